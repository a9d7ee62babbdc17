// Drives the editing component as the program maps it (the embedded image through our
// loader) with real mouse and key messages, and records what its parent is told: the
// message numbering, the facilities left out, hotspots and the Ctrl rule, box selection
// and its end x, clicks in a row, the compact line mode, the lexers, and the window
// classes coming and going with the component, and the backgrounds it paints. Prints
// one line per check and a summary.
#include <windows.h>
#include <psapi.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DcPixels.h"
#include "Scintilla.h"
#include "WineCheck.h"
#include "component/ViewerProtocol.h"
#include "component/loader/win32/EmbeddedComponent.h"

extern "C" const unsigned char ql_component_image[];
extern "C" const unsigned char ql_component_image_end[];

namespace {

const char* const kEditorClass = kViewerClassName;
// These names must match what the component registers, because CheckClasses looks up each one
// exactly, both while it is mapped and after release.
const char kCallTipClass[] = "dummyclass2";
const char kListClass[] = "Tovrin";
const char kParentClass[] = "QlComponentTestParent";
constexpr int kEditorId = kViewerControlId;

// The program's numbering of the published names.
constexpr UINT Std(UINT published) { return viewer_protocol::Standard(published); }
// Lexer messages are shifted by a different amount than the rest: SCI_COLOURISE, published as
// 4003, goes out as 44003, while SCI_SETSEL goes from 2160 to 22160.
constexpr UINT Lex(UINT published) { return viewer_protocol::Lexer(published); }

using wine_check::Check;

// Copies the fields out of the SCNotification, since that structure belongs to the sender and
// cannot be relied on once the parent has returned.
struct TNote {
    UINT code;
    Sci_Position position;
    int y;
    int modifiers;
    LRESULT boxEndXInside;  // VM_GETBOXSELECTENDX asked while the parent handles the note
};

// Stays null while an editor is being created, so ParentProc records nothing until CreateEditor
// has returned and main has stored the handle.
HWND g_editor;
// Keeps its value after a release, so that ClassExists can still ask under the old base whether
// the classes are gone.
HINSTANCE g_componentBase;
// Grows until a check clears it. A check clears it just before the action it examines, so that
// FindNote cannot pick up a note from earlier steps.
std::vector<TNote> g_notes;

// Records notes from the current editor and passes messages other than WM_NOTIFY to the default
// procedure. It runs inside the SendMessage call that caused the note.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY && lParam) {
        const SCNotification* scn = reinterpret_cast<const SCNotification*>(lParam);
        // The second test matters when g_editor is null: a note with a null sender would otherwise
        // compare equal.
        if (scn->nmhdr.hwndFrom == g_editor && g_editor) {
            TNote note{scn->nmhdr.code, scn->position, scn->y, scn->modifiers, -1};
            // Asked here and not after the drag, because the value exists only while the parent
            // handles this note; CheckBoxSelection expects 0 once the release has returned.
            if (note.code == VN_MOUSEBUTTONUP) note.boxEndXInside = ::SendMessageA(g_editor, VM_GETBOXSELECTENDX, 0, 0);
            g_notes.push_back(note);
        }
        return 0;
    }
    return ::DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The window belongs to this thread, so SendMessageA runs the editor's procedure directly. When Ed
// returns, the notes that the message set off synchronously are already in g_notes and no pumping
// is needed.
LRESULT Ed(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) { return ::SendMessageA(g_editor, msg, wParam, lParam); }

LRESULT EdText(UINT msg, WPARAM wParam, const char* text) { return Ed(msg, wParam, reinterpret_cast<LPARAM>(text)); }

// Returns the first match in order of arrival, or null. The pointer goes into g_notes, so it holds
// only until the vector is cleared or takes another note.
const TNote* FindNote(UINT code) {
    for (const TNote& note : g_notes)
        if (note.code == code) return &note;
    return nullptr;
}

// Window classes are registered per module, so a lookup with a null instance does not cover a
// class registered under the component's base. Both are tried, and with no base known the second
// lookup is skipped.
bool ClassExists(const char* name) {
    WNDCLASSEXA info{};
    info.cbSize = sizeof info;
    if (::GetClassInfoExA(nullptr, name, &info)) return true;
    return g_componentBase && ::GetClassInfoExA(g_componentBase, name, &info);
}

// Empties the queue and returns without waiting, so posted input left over from window creation or
// cursor moves is handled before a check sends its own messages.
void PumpMessages() {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// The key state GetKeyState reports to this thread.
void SetKeys(bool ctrl, bool shift, bool alt) {
    // Reading the current state first keeps the other keys as they are. The change lasts until the
    // next call, so each check that presses a key has to release it again.
    BYTE keys[256];
    ::GetKeyboardState(keys);
    // The high bit, 0x80, marks a key as down. The general and the left-hand code are set
    // together, so code that asks for either one gets the same answer.
    keys[VK_CONTROL] = keys[VK_LCONTROL] = ctrl ? 0x80 : 0;
    keys[VK_SHIFT] = keys[VK_LSHIFT] = shift ? 0x80 : 0;
    keys[VK_MENU] = keys[VK_LMENU] = alt ? 0x80 : 0;
    ::SetKeyboardState(keys);
}

// A point in the middle of the height of the character cell that starts at a position.
POINT PointAt(Sci_Position position, int dx = 1) {
    // Scintilla takes the position in lParam here; wParam is unused. The answers are client
    // coordinates and shift with scrolling, so points should be worked out shortly before use.
    const int x = static_cast<int>(Ed(Std(SCI_POINTXFROMPOSITION), 0, position));
    const int y = static_cast<int>(Ed(Std(SCI_POINTYFROMPOSITION), 0, position));
    const int height = static_cast<int>(Ed(Std(SCI_TEXTHEIGHT), 0));
    // The default dx of 1 lands just inside the cell, so the hit test rounds to this position and
    // not to the next one. With y 32 and a height of 16, the point is at y 40.
    return POINT{x + dx, y + height / 2};
}

// Mouse messages carry x in the low word and y in the high word, 16 bits each.
LPARAM Lp(POINT pt) { return MAKELPARAM(pt.x, pt.y); }

// MK_LBUTTON is in the flags of a press but not of a release, because the flags describe the
// buttons as they are after the event.
void Press(POINT pt, WPARAM keys = 0) { Ed(WM_LBUTTONDOWN, MK_LBUTTON | keys, Lp(pt)); }

void Release(POINT pt, WPARAM keys = 0) { Ed(WM_LBUTTONUP, keys, Lp(pt)); }

void Click(POINT pt, WPARAM keys = 0) {
    Press(pt, keys);
    Release(pt, keys);
}

// Sends a whole left-button drag. It begins by collapsing the selection, so that the press starts
// a new one and does not land inside one left by an earlier check.
void Drag(POINT from, POINT to) {
    Ed(Std(SCI_GOTOPOS), 0);
    Press(from);
    // One move halfway and one to the end imitate a real drag: from (10,20) to (110,60) the first
    // move goes to (60,40).
    const POINT middle{(from.x + to.x) / 2, (from.y + to.y) / 2};
    Ed(WM_MOUSEMOVE, MK_LBUTTON, Lp(middle));
    Ed(WM_MOUSEMOVE, MK_LBUTTON, Lp(to));
    Release(to);
}

Sci_Position Caret() { return Ed(Std(SCI_GETCURRENTPOS)); }

bool SelectionEmpty() { return Ed(Std(SCI_GETSELECTIONSTART)) == Ed(Std(SCI_GETSELECTIONEND)); }

std::string Num(long long value) { return std::to_string(value); }

// Line 0 holds a link; line 2 is short, so that a rectangle dragged to its right
// reaches past its end.
const char kText[] =
        "Visit http://quartzloom.org today for news\r\n"
        "plain words on the second line of text here\r\n"
        "short\r\n"
        "another longer line with more characters in it\r\n";
// Filled by PutText. The link runs from 6 up to but not including 27, and the lines start at 0,
// 44, 89 and 96, each line end counting two bytes.
Sci_Position g_linkStart;
Sci_Position g_linkEnd;
Sci_Position g_line[4];

// Sets up the text, styles and positions that the later checks rely on, so it has to run before
// them.
void PutText() {
    // A single-byte code page makes one character one position, so offsets found in kText can be
    // used as editor positions.
    Ed(Std(SCI_SETCODEPAGE), 1252);
    EdText(Std(SCI_SETTEXT), 0, kText);
    Ed(VM_SETLEXER, 79);
    // Style 1 is what lexer 79 gives the link, so this makes the link a hotspot. The next message
    // then styles from 0 to the end of the text, which is what -1 means.
    Ed(Std(SCI_STYLESETHOTSPOT), 1, 1);
    Ed(Lex(SCI_COLOURISE), 0, -1);
    const std::string text(kText);
    g_linkStart = static_cast<Sci_Position>(text.find("http://"));
    g_linkEnd = static_cast<Sci_Position>(text.find(" today"));
    for (int i = 0; i < 4; ++i) g_line[i] = Ed(Std(SCI_POSITIONFROMLINE), i);
    Ed(Std(SCI_GOTOPOS), 0);
    // Comes last, because a read-only document would refuse the SCI_SETTEXT above. From here on,
    // keys and clicks cannot alter the text the positions were taken from.
    Ed(Std(SCI_SETREADONLY), 1);
    ::RedrawWindow(g_editor, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

Sci_Position WordIn(int line, const char* word) {
    const std::string text(kText);
    return static_cast<Sci_Position>(text.find(word, static_cast<size_t>(g_line[line])));
}

void CheckNumbering() {
    Ed(Std(SCI_GOTOPOS), 0);
    // Sent without Std on purpose. The same range is then sent through Std, which shows that the
    // first attempt failed because of its number and not its arguments.
    Ed(SCI_SETSEL, 2, 7);
    Check(SelectionEmpty(), "SCI_SETSEL under its published number 2160 selects nothing");
    Check(Ed(SCI_GETLENGTH) == 0, "the published number 2006 (SCI_GETLENGTH) answers 0");
    Ed(Std(SCI_SETSEL), 2, 7);
    Check(Ed(Std(SCI_GETSELECTIONSTART)) == 2 && Ed(Std(SCI_GETSELECTIONEND)) == 7, "22160 selects 2..7");
    // sizeof counts the terminating null, which the editor does not hold, hence the minus 1.
    Check(Ed(Std(SCI_GETLENGTH)) == static_cast<LRESULT>(sizeof kText - 1), "22006 answers the length");
    Check(Ed(Std(SCI_GETSTYLEAT), g_linkStart + 3) == 1, "the link has style 1 after 44001 79 and 44003");
    Ed(Std(SCI_GOTOPOS), 0);
}

// One message expected to do nothing. The text field is passed on as the raw lParam, so the
// fold-level row can put a number in it.
struct TLeftOut {
    UINT msg;
    WPARAM wParam;
    const char* text;
    UINT probe;  // a reader that would show an effect, 0 for none
    const char* name;
};

void CheckLeftOut() {
    const TLeftOut cases[] = {
            {Std(SCI_AUTOCSHOW), 0, "alpha beta", Std(SCI_AUTOCACTIVE), "22100 SCI_AUTOCSHOW"},
            {Std(SCI_USERLISTSHOW), 1, "alpha beta", Std(SCI_AUTOCACTIVE), "22117 SCI_USERLISTSHOW"},
            {Std(SCI_CALLTIPSHOW), 0, "a tip", Std(SCI_CALLTIPACTIVE), "22200 SCI_CALLTIPSHOW"},
            {Lex(SCI_SETPROPERTY), reinterpret_cast<WPARAM>("fold"), "1", 0, "44004 SCI_SETPROPERTY"},
            {Lex(SCI_GETPROPERTYINT), reinterpret_cast<WPARAM>("fold"), nullptr, 0, "44010 SCI_GETPROPERTYINT"},
            {VM_SETLEXERLANGUAGE, 0, "cpp", Lex(SCI_GETLEXER), "44006 SCI_SETLEXERLANGUAGE"},
            {VM_LOADLEXERLIBRARY, 0, "lexers.dll", 0, "44007 SCI_LOADLEXERLIBRARY"},
            {Std(SCI_SETFOLDLEVEL), 0, reinterpret_cast<const char*>(SC_FOLDLEVELBASE | SC_FOLDLEVELHEADERFLAG), 0,
             "22222 SCI_SETFOLDLEVEL"},
            {Std(SCI_GETFOLDLEVEL), 0, nullptr, 0, "22223 SCI_GETFOLDLEVEL"},
            {Std(SCI_TOGGLEFOLD), 0, nullptr, 0, "22231 SCI_TOGGLEFOLD"},
    };
    for (const TLeftOut& c : cases) {
        const LRESULT answer = Ed(c.msg, c.wParam, reinterpret_cast<LPARAM>(c.text));
        // A row without a probe counts as 0 here, so only its answer is tested.
        const LRESULT probe = c.probe ? Ed(c.probe) : 0;
        // The other probes must read 0, but the lexer probe must still read 79, the lexer PutText
        // chose, which shows that asking for "cpp" by name did not replace it.
        const bool probeOk = c.probe != Lex(SCI_GETLEXER) ? probe == 0 : probe == 79;
        Check(answer == 0 && probeOk, std::string(c.name) + " answers 0 and changes nothing (answer " + Num(answer) +
                                              ", probe " + Num(probe) + ")");
    }
    Check(::FindWindowA(kCallTipClass, nullptr) == nullptr && ::FindWindowA("CallTip", nullptr) == nullptr,
          "no call-tip window was made");
    Check(Ed(Std(SCI_STYLEGETHOTSPOT), 1) == 1, "22493 (SCI_STYLEGETHOTSPOT) reads back the hotspot wish of style 1");
}

void CheckHotspotsWithoutCtrlNeeded() {
    Ed(VM_SETHOTSPOTNEEDCTRL, 0);
    // The caret put here is the reference for the link click further down, which must leave it
    // where it is.
    const Sci_Position plain = WordIn(1, "words");
    Click(PointAt(plain));
    Check(Caret() == plain, "needs-Ctrl off: a click on plain text puts the caret there (" + Num(Caret()) + ")");

    Ed(WM_MOUSEMOVE, 0, Lp(PointAt(g_linkStart + 2)));
    Check(Ed(VM_GETHOTSPOTHOVERSTART) == g_linkStart && Ed(VM_GETHOTSPOTHOVEREND) == g_linkEnd,
          "needs-Ctrl off: moving over the link without Ctrl hovers the link run " + Num(g_linkStart) + ".." +
                  Num(g_linkEnd) + " (saw " + Num(Ed(VM_GETHOTSPOTHOVERSTART)) + ".." + Num(Ed(VM_GETHOTSPOTHOVEREND)) +
                  ")");
    // Only the message's own MK_CONTROL says that Ctrl is down; the thread's key state is left
    // alone for these moves.
    Ed(WM_MOUSEMOVE, MK_CONTROL, Lp(PointAt(g_linkStart + 4)));
    Check(Ed(VM_GETHOTSPOTHOVERSTART) == -1 && Ed(VM_GETHOTSPOTHOVEREND) == -1,
          "needs-Ctrl off: moving over the link with Ctrl hovers nothing");
    // The Ctrl move has just ended the hover, so it is brought back first; otherwise the clear
    // message would have nothing to clear.
    Ed(WM_MOUSEMOVE, 0, Lp(PointAt(g_linkStart + 6)));
    Ed(VM_CLEARHOTSPOTHOVER);
    Check(Ed(VM_GETHOTSPOTHOVERSTART) == -1 && Ed(VM_GETHOTSPOTHOVEREND) == -1, "6015 clears the hover range");

    g_notes.clear();
    Click(PointAt(g_linkStart + 6));
    const TNote* click = FindNote(Std(SCN_HOTSPOTCLICK));
    Check(click && click->position == g_linkStart + 6,
          "needs-Ctrl off: a click on the link sends 22019 with the clicked position" +
                  (click ? " (" + Num(click->position) + ")" : std::string(" (none)")));
    Check(Caret() == plain && SelectionEmpty(),
          "needs-Ctrl off: the click on the link leaves the caret (" + Num(Caret()) + ")");
    Check(FindNote(VN_MOUSEBUTTONUP) != nullptr, "the release after the link click sends 22023");

    // Elsewhere first, so that the Ctrl-click is not the second click of a pair.
    const Sci_Position other = WordIn(3, "longer");
    Click(PointAt(other));
    g_notes.clear();
    // The key state and MK_CONTROL are set together, so the click looks the same whichever of the
    // two the component consults.
    SetKeys(true, false, false);
    Click(PointAt(g_linkStart + 10), MK_CONTROL);
    SetKeys(false, false, false);
    Check(FindNote(Std(SCN_HOTSPOTCLICK)) == nullptr, "needs-Ctrl off: a Ctrl-click on the link sends no 22019");
    Check(Caret() == g_linkStart + 10,
          "needs-Ctrl off: the Ctrl-click puts the caret in the link (" + Num(Caret()) + ")");
}

void CheckHotspotsWithCtrlNeeded() {
    Ed(VM_SETHOTSPOTNEEDCTRL, 1);
    g_notes.clear();
    Click(PointAt(g_linkStart + 3));
    Check(FindNote(Std(SCN_HOTSPOTCLICK)) == nullptr, "needs-Ctrl on: a plain click on the link sends no 22019");
    Check(Caret() == g_linkStart + 3,
          "needs-Ctrl on: the plain click puts the caret in the link (" + Num(Caret()) + ")");

    Ed(WM_MOUSEMOVE, 0, Lp(PointAt(g_linkStart + 5)));
    Check(Ed(VM_GETHOTSPOTHOVERSTART) == -1, "needs-Ctrl on: moving over the link without Ctrl hovers nothing");
    Ed(WM_MOUSEMOVE, MK_CONTROL, Lp(PointAt(g_linkStart + 7)));
    Check(Ed(VM_GETHOTSPOTHOVERSTART) == g_linkStart && Ed(VM_GETHOTSPOTHOVEREND) == g_linkEnd,
          "needs-Ctrl on: moving over the link with Ctrl hovers the link run");

    // Moves the caret to plain text, away from the link, so that the check below can tell whether
    // the Ctrl-click moved it.
    const Sci_Position other = WordIn(1, "second");
    Click(PointAt(other));
    g_notes.clear();
    SetKeys(true, false, false);
    Click(PointAt(g_linkStart + 12), MK_CONTROL);
    SetKeys(false, false, false);
    const TNote* click = FindNote(Std(SCN_HOTSPOTCLICK));
    Check(click && click->position == g_linkStart + 12 && (click->modifiers & SCMOD_CTRL),
          "needs-Ctrl on: a Ctrl-click on the link sends 22019 with its position and Ctrl");
    Check(Caret() == other && SelectionEmpty(),
          "needs-Ctrl on: the Ctrl-click leaves the caret (" + Num(Caret()) + ")");

    // A double click on the link counts whatever the Ctrl state: here the first press is
    // the link's, which Scintilla never sees.
    Click(PointAt(WordIn(3, "characters")));
    g_notes.clear();
    SetKeys(true, false, false);
    // Two full clicks at one point in quick succession form the double click; no separate
    // double-click message is sent.
    Click(PointAt(g_linkStart + 14), MK_CONTROL);
    Click(PointAt(g_linkStart + 14), MK_CONTROL);
    SetKeys(false, false, false);
    const TNote* twice = FindNote(Std(SCN_HOTSPOTDOUBLECLICK));
    Check(twice && twice->position == g_linkStart + 14, "a double click on the link sends 22020");
    Check(FindNote(Std(SCN_DOUBLECLICK)) != nullptr, "a double click sends 22006 (SCN_DOUBLECLICK)");
}

// Ctrl pressed and released with the mouse resting over the link: hover follows the key.
void CheckCtrlKeyRefreshesHover() {
    Ed(VM_SETHOTSPOTNEEDCTRL, 1);
    Ed(Std(SCI_GOTOPOS), 0);  // no hover over a selection
    // ClientToScreen converts this point in place, so the client coordinates are kept in a second
    // variable for the move message.
    POINT screen = PointAt(g_linkStart + 8);
    const POINT client = screen;
    ::ClientToScreen(g_editor, &screen);
    ::SetCursorPos(screen.x, screen.y);
    // Handles the mouse move that placing the cursor may have queued, so that it cannot arrive
    // later and disturb the hover state.
    PumpMessages();
    Ed(WM_MOUSEMOVE, 0, Lp(client));
    const bool before = Ed(VM_GETHOTSPOTHOVERSTART) == -1;
    // The key state changes before the key message is sent, as with real input, so the handler
    // already finds Ctrl down. The release below follows the same order.
    SetKeys(true, false, false);
    Ed(WM_KEYDOWN, VK_CONTROL, 0x001D0001);
    const LRESULT during = Ed(VM_GETHOTSPOTHOVERSTART);
    SetKeys(false, false, false);
    // The two top bits, set on a WM_KEYUP, mark a key that was down and is now let go.
    Ed(WM_KEYUP, VK_CONTROL, static_cast<LPARAM>(0xC01D0001));
    const LRESULT after = Ed(VM_GETHOTSPOTHOVERSTART);
    Check(before && during == g_linkStart && after == -1,
          "needs-Ctrl on, mouse resting on the link: Ctrl down hovers it, Ctrl up ends the hover (saw " + Num(during) +
                  " then " + Num(after) + ")");
}

// Runs through box mode in order: a drag and its end x, what clears that end x, and which
// selections follow the mode. It ends with the mode off and the selection collapsed, the state
// CheckClicksInARow starts from.
void CheckBoxSelection() {
    Ed(VM_SETBOXSELECTMODE, 1);
    g_notes.clear();
    const POINT from = PointAt(g_line[0] + 1);
    const POINT to = PointAt(g_line[3] + 9);
    Drag(from, to);
    Check(Ed(Std(SCI_SELECTIONISRECTANGLE)) == 1, "box select on: a drag makes a rectangle");
    const TNote* up = FindNote(VN_MOUSEBUTTONUP);
    // The recorded value was read during the note; the query after the drag, below, must answer 0
    // instead.
    Check(up && up->boxEndXInside == to.x,
          "while the parent handles 22023, 6012 answers the release x " + Num(to.x) +
                  (up ? " (saw " + Num(up->boxEndXInside) + ")" : std::string(" (no 22023)")));
    // The note's y field holds an x coordinate here, so it is compared with to.x.
    Check(up && up->y == to.x && up->position == Ed(Std(SCI_POSITIONFROMPOINT), to.x, to.y),
          "22023 carries the release x in y and the position under the mouse");
    Check(Ed(VM_GETBOXSELECTENDX) == 0, "after 22023, 6012 answers 0");

    // Dragged to the right of the short line 2: the far edge is the release x, not the
    // end of the caret's line.
    const POINT farTo = PointAt(g_line[2] + 15);
    const POINT farColumn = PointAt(g_line[0] + 15);
    Drag(PointAt(g_line[0] + 3), POINT{farColumn.x - 1, farTo.y});
    const LRESULT selections = Ed(Std(SCI_GETSELECTIONS));
    const LRESULT end0 = Ed(Std(SCI_GETSELECTIONNEND), 0);
    Check(selections == 3 && end0 == g_line[0] + 15,
          "a rectangle dragged past the end of its last line reaches the release x on longer lines (" +
                  Num(selections) + " lines, line 0 ends at " + Num(end0 - g_line[0]) + ")");

    g_notes.clear();
    // A value no drag here produced, so reading it back after the Shift release proves it was kept
    // and not worked out again.
    Ed(VM_SETBOXSELECTENDX, 123);
    Check(Ed(VM_GETBOXSELECTENDX) == 123, "6011 sets box end x");
    SetKeys(false, true, false);
    Ed(WM_KEYDOWN, VK_RIGHT, 0x014D0001);
    Ed(WM_KEYUP, VK_RIGHT, static_cast<LPARAM>(0xC14D0001));
    Check(Ed(VM_GETBOXSELECTENDX) == 123 && FindNote(VN_KEYUPNOSHIFT) == nullptr,
          "a key release with Shift keeps box end x and sends no 22024");
    SetKeys(false, false, false);
    Ed(WM_KEYDOWN, VK_RIGHT, 0x014D0001);
    Ed(WM_KEYUP, VK_RIGHT, static_cast<LPARAM>(0xC14D0001));
    Check(Ed(VM_GETBOXSELECTENDX) == 0 && FindNote(VN_KEYUPNOSHIFT) != nullptr,
          "a key release without Shift clears box end x and sends 22024");
    Ed(VM_SETBOXSELECTENDX, 77);
    const POINT somewhere = PointAt(WordIn(3, "line"));
    // Press and Release are called separately because the release resets the end x as well; the
    // value has to be read between them to show that the press alone clears it.
    Press(somewhere);
    Check(Ed(VM_GETBOXSELECTENDX) == 0, "a button press clears box end x");
    Release(somewhere);

    // Alt plays no part: box select off with Alt held still gives a stream.
    Ed(VM_SETBOXSELECTMODE, 0);
    // Mouse messages have no flag for Alt, so the key state is the only way to present it.
    SetKeys(false, false, true);
    Drag(PointAt(g_line[0] + 2), PointAt(g_line[1] + 6));
    SetKeys(false, false, false);
    // The second condition rules out a drag that selected nothing, which would also not be a
    // rectangle.
    Check(Ed(Std(SCI_SELECTIONISRECTANGLE)) == 0 && !SelectionEmpty(),
          "box select off: a drag with Alt held makes a stream selection");
    Ed(VM_SETBOXSELECTMODE, 1);
    Drag(PointAt(g_line[0] + 5), PointAt(g_line[1] + 9));
    Check(Ed(Std(SCI_SELECTIONISRECTANGLE)) == 1, "box select on: a drag without Alt makes a rectangle");
    Ed(Std(SCI_SETSEL), g_line[0] + 1, g_line[1] + 4);
    Check(Ed(Std(SCI_SELECTIONISRECTANGLE)) == 1, "box select on: 22160 makes a rectangle");
    Ed(VM_SETBOXSELECTMODE, 0);
    Ed(Std(SCI_SETSEL), g_line[0] + 1, g_line[1] + 4);
    Check(Ed(Std(SCI_SELECTIONISRECTANGLE)) == 0, "box select off: 22160 makes a stream selection");
    Ed(Std(SCI_GOTOPOS), 0);
}

// Sends four clicks at one point and checks the selection after each. They count as a row only
// while they come within the system's double-click time, so nothing slow should be put between
// them.
void CheckClicksInARow() {
    const Sci_Position word = WordIn(1, "second");
    const Sci_Position wordEnd = word + 6;
    // Two characters into the word, so the first click's caret (65) differs from both ends of the
    // word (63 and 69).
    const POINT pt = PointAt(word + 2, 2);
    // A click on another line first, so that the next one starts a new row and does not continue
    // an earlier one.
    Click(PointAt(WordIn(3, "another")));
    g_notes.clear();
    Click(pt);
    Check(Caret() == word + 2 && SelectionEmpty(), "first click: caret at the click (" + Num(Caret()) + ")");
    Click(pt);
    const Sci_Position start = Ed(Std(SCI_GETSELECTIONSTART)), end = Ed(Std(SCI_GETSELECTIONEND));
    Check(start == word && end == wordEnd && Ed(Std(SCI_SELECTIONISRECTANGLE)) == 0,
          "second click: the word is selected as a stream (" + Num(start) + ".." + Num(end) + ")");
    Check(::GetCapture() != g_editor, "after the double click the mouse is not captured");
    Ed(WM_MOUSEMOVE, MK_LBUTTON, Lp(PointAt(g_line[3] + 20)));
    Check(Ed(Std(SCI_GETSELECTIONSTART)) == word && Ed(Std(SCI_GETSELECTIONEND)) == wordEnd,
          "moving after the double click does not extend the word");
    Click(pt);
    // The caret stays at the word's end, 69, where the second click left it, and does not go to
    // the clicked position 65.
    Check(SelectionEmpty() && Caret() == wordEnd,
          "third click: an empty selection at the caret (" + Num(Caret()) + ")");
    Click(pt);
    Check(Ed(Std(SCI_GETSELECTIONSTART)) == word && Ed(Std(SCI_GETSELECTIONEND)) == wordEnd,
          "fourth click: the word again");
    Ed(Std(SCI_GOTOPOS), 0);
}

int LineSpacing() {
    ::RedrawWindow(g_editor, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return static_cast<int>(Ed(Std(SCI_POINTYFROMPOSITION), 0, g_line[1]) -
                            Ed(Std(SCI_POINTYFROMPOSITION), 0, g_line[0]));
}

void CheckLineModes() {
    EdText(Std(SCI_STYLESETFONT), STYLE_DEFAULT, "Courier");
    Ed(Std(SCI_STYLESETSIZE), STYLE_DEFAULT, 10);
    // Copies the default style over the others; without it the styles used by the text would keep
    // their old font and size.
    Ed(Std(SCI_STYLECLEARALL));
    Ed(VM_SETLINEMODEEXACT, 1);
    const int exact = LineSpacing();
    // Also guards the checks below: if the natural height were 12 or less, the compact result
    // would prove little.
    Check(exact > 12, "exact mode: a 10-point Courier line is " + Num(exact) + " pixels, more than 12");
    Ed(VM_SETLINEMODECOMPACT, 1);
    const int compact = LineSpacing();
    // Measures a second pair of lines, to show that the spacing holds further down and not only at
    // the top.
    const int third = static_cast<int>(Ed(Std(SCI_POINTYFROMPOSITION), 0, g_line[3]) -
                                       Ed(Std(SCI_POINTYFROMPOSITION), 0, g_line[2]));
    Check(compact == 12 && third == 12,
          "compact mode: consecutive lines are painted 12 pixels apart (saw " + Num(compact) + ", " + Num(third) + ")");
    // Larger styles make the editor work out its line height anew, which must not undo the compact
    // spacing.
    Ed(Std(SCI_STYLESETSIZE), STYLE_DEFAULT, 14);
    Ed(Std(SCI_STYLECLEARALL));
    Check(LineSpacing() == 12, "compact mode: after the styles grow to 14 points lines stay 12 pixels apart");
    Ed(VM_SETLINEMODECOMPACT, 0);
    const int back = LineSpacing();
    Check(back > 12, "compact switched off: the 14-point line is " + Num(back) + " pixels again");
    // Returns to the 10-point size of the first measurement, so the height can be compared for
    // equality and not just with 12.
    Ed(Std(SCI_STYLESETSIZE), STYLE_DEFAULT, 10);
    Ed(Std(SCI_STYLECLEARALL));
    Ed(VM_SETLINEMODEEXACT, 1);
    Check(LineSpacing() == exact, "exact mode again: the natural height " + Num(exact));
}

// Tries each lexer number on the same text. A styleOfLink of 0 means that the whole text must be
// unstyled, not just the link.
void CheckLexers() {
    struct TCase {
        int lexer;
        int styleOfLink;
    };
    // Order matters: 0 comes after 79, so it must wipe the style 1 that 79 left on the link.
    // Placed first, it could pass without wiping anything.
    const TCase cases[] = {{1, 0}, {5, 0}, {79, 1}, {0, 0}};
    for (const TCase& c : cases) {
        Ed(VM_SETLEXER, c.lexer);
        // Restyles the whole text at once, so the style bytes read below come from the lexer just
        // chosen.
        Ed(Lex(SCI_COLOURISE), 0, -1);
        bool allDefault = true;
        const LRESULT length = Ed(Std(SCI_GETLENGTH));
        for (LRESULT i = 0; i < length; ++i)
            if (Ed(Std(SCI_GETSTYLEAT), i) != 0) allDefault = false;
        const LRESULT link = Ed(Std(SCI_GETSTYLEAT), g_linkStart + 1);
        if (c.styleOfLink == 0)
            Check(allDefault, "44001 with " + Num(c.lexer) + ": every byte has style 0");
        else
            Check(link == c.styleOfLink, "44001 with " + Num(c.lexer) + ": the link has style " + Num(c.styleOfLink));
    }
}

std::string Hex(COLORREF colour) {
    char text[16];
    std::snprintf(text, sizeof text, "%06lX", static_cast<unsigned long>(colour));
    return text;
}

// Runs of styles whose text is drawn in its own background colour: every pixel of a run's
// cells, to its last column, and of the line after its end, shows exactly the background
// of its style (the component fills them through its own rectangle fill).
void CheckBackgroundFills() {
    struct TRun {
        int from, to, style;
        COLORREF back;
    };
    const char text[] = "1111222 3333\r\n";
    const TRun runs[] = {{0, 4, 1, RGB(200, 30, 30)},
                         {4, 7, 2, RGB(30, 200, 30)},
                         {7, 8, 3, RGB(30, 30, 200)},
                         {8, 12, 1, RGB(200, 30, 30)}};
    const COLORREF lineEnd = RGB(250, 240, 10);
    Ed(Std(SCI_SETREADONLY), 0);
    Ed(VM_SETLEXER, 0);
    EdText(Std(SCI_SETTEXT), 0, text);
    Ed(Std(SCI_STYLESETBACK), STYLE_DEFAULT, lineEnd);
    Ed(Std(SCI_STYLESETFORE), STYLE_DEFAULT, lineEnd);
    Ed(Std(SCI_STYLECLEARALL));
    for (const TRun& run : runs) {
        Ed(Std(SCI_STYLESETBACK), run.style, run.back);
        Ed(Std(SCI_STYLESETFORE), run.style, run.back);
        Ed(Std(SCI_STARTSTYLING), run.from);
        Ed(Std(SCI_SETSTYLING), run.to - run.from, run.style);
    }
    // Styled to its end, the text is not styled again by the lexer when it is painted.
    Ed(Std(SCI_SETSTYLING), 2, 0);
    Ed(Std(SCI_GOTOPOS), 14);
    ::RedrawWindow(g_editor, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT client{};
    ::GetClientRect(g_editor, &client);
    HDC dc = ::GetDC(g_editor);
    const TDcPixels screen = CopyDcPixels(dc, 0, 0, client.right, client.bottom);
    ::ReleaseDC(g_editor, dc);
    Check(!screen.pixels.empty(), "the editor's pixels are read back");
    if (screen.pixels.empty()) return;
    const int top = static_cast<int>(Ed(Std(SCI_POINTYFROMPOSITION), 0, 0));
    const int height = static_cast<int>(Ed(Std(SCI_TEXTHEIGHT), 0));
    auto xOf = [](Sci_Position position) { return static_cast<int>(Ed(Std(SCI_POINTXFROMPOSITION), 0, position)); };
    auto checkArea = [&](int x0, int x1, COLORREF expected, const std::string& what) {
        int wrong = 0;
        std::string first;
        for (int y = top; y < top + height && y < client.bottom; ++y)
            for (int x = x0; x < x1 && x < client.right; ++x)
                if (screen.At(x, y) != expected && wrong++ == 0)
                    first = " first at " + Num(x) + "," + Num(y) + ": " + Hex(screen.At(x, y));
        Check(x1 > x0 && wrong == 0, what + ": every pixel of x " + Num(x0) + "-" + Num(x1 - 1) +
                                             " is its background (" + Num(wrong) + " are not" + first + ")");
    };
    for (const TRun& run : runs)
        checkArea(xOf(run.from), xOf(run.to), run.back, "style " + Num(run.style) + " at " + Num(run.from));
    checkArea(xOf(12), xOf(12) + 40, lineEnd, "after the line's end");
    Ed(Std(SCI_SETREADONLY), 1);
}

// Called once per mapping. The second time the class is still registered, so registering fails
// harmlessly and the window is made from the first registration.
HWND CreateParent() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kParentClass;
    ::RegisterClassExA(&wc);
    return ::CreateWindowExA(0, kParentClass, "component test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 700, 420,
                             nullptr, nullptr, wc.hInstance, nullptr);
}

HWND CreateEditor(HWND parent) {
    // Needs the component mapped, since that is what provides the class; otherwise the result is
    // null. For a child window the menu argument carries the control id.
    return ::CreateWindowExA(0, kEditorClass, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0, 660, 360,
                             parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditorId)),
                             ::GetModuleHandleA(nullptr), nullptr);
}

// Checks both directions: the classes must exist while the component is mapped and be gone after
// its release. The original names are tested only while it is mapped, when their absence says
// something.
void CheckClasses(bool expected, const std::string& when) {
    const char* names[] = {kEditorClass, kCallTipClass, kListClass};
    for (const char* name : names)
        Check(ClassExists(name) == expected,
              std::string("class \"") + name + "\" " + (expected ? "exists " : "is gone ") + when);
    if (expected)
        Check(!ClassExists("Scintilla") && !ClassExists("CallTip") && !ClassExists("ListBoxX"),
              "Scintilla's own class names are not offered " + when);
}

// The pages of the component's file inside this program's image that are in the working set.
size_t ResidentStoredPages(size_t& pages) {
    const auto first = reinterpret_cast<uintptr_t>(ql_component_image) & ~uintptr_t{4095};
    const auto end = reinterpret_cast<uintptr_t>(ql_component_image_end);
    std::vector<PSAPI_WORKING_SET_EX_INFORMATION> info;
    for (uintptr_t page = first; page < end; page += 4096) {
        PSAPI_WORKING_SET_EX_INFORMATION one{};
        one.VirtualAddress = reinterpret_cast<void*>(page);
        info.push_back(one);
    }
    pages = info.size();
    if (!::QueryWorkingSetEx(::GetCurrentProcess(), info.data(), static_cast<DWORD>(info.size() * sizeof(info[0]))))
        return pages;
    size_t resident = 0;
    for (const auto& one : info) resident += one.VirtualAttributes.Valid ? 1 : 0;
    return resident;
}

}  // namespace

int main() {
    g_componentBase = static_cast<HINSTANCE>(LoadEmbeddedComponent());
    Check(g_componentBase != nullptr, "the embedded component is mapped");
    // It is copied from a view of this program's file, which goes once it is mapped: the
    // copy inside the program's image stays on disk, but for its first page (compared with
    // the file's) and what the system maps around that page at once (Linux: up to 64 KB).
    size_t storedPages = 0;
    const size_t resident = ResidentStoredPages(storedPages);
    Check(storedPages > 100 && resident <= 20, "the program's stored copy of the component is not held in memory (" +
                                                       std::to_string(resident) + " of " + std::to_string(storedPages) +
                                                       " pages resident)");
    CheckClasses(true, "after the component is mapped");

    HWND parent = CreateParent();
    g_editor = CreateEditor(parent);
    Check(parent && g_editor, "the editor is created in its own top-level window");
    if (!g_editor) {
        wine_check::Summary();
        return 1;
    }
    CheckClasses(true, "while an editor exists");
    PumpMessages();
    SetKeys(false, false, false);
    PutText();

    CheckNumbering();
    CheckLeftOut();
    CheckHotspotsWithoutCtrlNeeded();
    CheckHotspotsWithCtrlNeeded();
    CheckCtrlKeyRefreshesHover();
    CheckBoxSelection();
    CheckClicksInARow();
    CheckLineModes();
    CheckLexers();
    CheckBackgroundFills();

    ::DestroyWindow(parent);
    g_editor = nullptr;
    ReleaseEmbeddedComponent();
    CheckClasses(false, "after ReleaseEmbeddedComponent");

    // The loader may map the component a second time.
    g_componentBase = static_cast<HINSTANCE>(LoadEmbeddedComponent());
    Check(g_componentBase != nullptr, "the component is mapped a second time");
    CheckClasses(true, "after the second mapping");
    parent = CreateParent();
    g_editor = CreateEditor(parent);
    if (g_editor) EdText(Std(SCI_SETTEXT), 0, "again");
    Check(g_editor && Ed(Std(SCI_GETLENGTH)) == 5, "an editor of the second mapping takes text");
    ::DestroyWindow(parent);
    g_editor = nullptr;
    ReleaseEmbeddedComponent();
    CheckClasses(false, "after the second release");

    return wine_check::Summary();
}
