// The editor window: renumbered messages, the facilities left out, the viewer's own
// messages, and the relay that hands Scintilla's notifications to the parent under our
// codes. Mouse and keys are in EditorMouse.cpp, line modes in EditorLineMode.cpp.
#include "component/win32/EditorWindow.h"

#include <commctrl.h>
#include <algorithm>
#include <cstring>
#include <iterator>

#include "common/win32/CallbackGuard.h"
#include "component/ViewerProtocol.h"
#include "component/win32/EditorState.h"
#include "QlLexers.h"

static_assert(viewer_protocol::kDocumentWithStyles == SC_DOCUMENTOPTION_DEFAULT &&
                      viewer_protocol::kDocumentStylesNone == SC_DOCUMENTOPTION_STYLES_NONE,
              "the host's document options are the component's");

namespace {
WNDPROC g_scintillaProc;
// Our state sits in the window's extra bytes after Scintilla's: a window property is
// a round trip to the server under Wine, and the state is looked up on every message.
int g_stateSlot = -1;
ATOM g_editorClass;
}  // namespace

EditorState* StateOf(HWND hwnd) {
    return g_stateSlot < 0 ? nullptr : reinterpret_cast<EditorState*>(::GetWindowLongPtrA(hwnd, g_stateSlot));
}

LRESULT Sci(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return ::CallWindowProcA(g_scintillaProc, hwnd, msg, wParam, lParam);
}

void NotifyParent(HWND hwnd, SCNotification& scn) {
    const int id = ::GetDlgCtrlID(hwnd);
    scn.nmhdr.hwndFrom = hwnd;
    scn.nmhdr.idFrom = static_cast<UINT_PTR>(id);
    ::SendMessageA(::GetParent(hwnd), WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&scn));
}

namespace {

using namespace viewer_protocol;

// Facilities this component leaves out: their published numbers are not answered
// under the host's numbering either (auto-completion and user lists, call tips, lexer
// properties, lexers by name, external lexer libraries, folding). Sorted.
const UINT kLeftOut[] = {
        // auto-completion and user lists
        2100,
        2101,
        2102,
        2103,
        2104,
        2105,
        2106,
        2107,
        2108,
        2110,
        2111,
        2112,
        2113,
        2114,
        2115,
        2116,
        2117,
        2118,
        2119,
        // call tips
        2200,
        2201,
        2202,
        2203,
        2204,
        2205,
        2206,
        2207,
        // auto-completion list size
        2208,
        2209,
        2210,
        2211,
        // call tips
        2212,
        2213,
        2214,
        // folding
        2222,
        2223,
        2224,
        2225,
        2229,
        2230,
        2231,
        2233,
        2237,
        2238,
        2239,
        // auto-completion
        2270,
        2271,
        2285,
        2286,
        // folding margin
        2290,
        2291,
        // list images, auto-completion
        2405,
        2408,
        2445,
        2610,
        // folding
        2618,
        // list images, auto-completion
        2627,
        2634,
        2635,
        2636,
        2637,
        2638,
        2639,
        2660,
        2661,
        // folding
        2662,
        2663,
        2664,
        2700,
        2701,
        2707,
        2722,
        2723,
        // lexer properties, lexer by name, external lexer libraries
        4004,
        4006,
        4007,
        4008,
        4009,
        4010,
        4012,
        4014,
        4015,
        4016,
};

bool IsLeftOut(UINT published) { return std::binary_search(std::begin(kLeftOut), std::end(kLeftOut), published); }

const UINT_PTR kRelayId = 0x514C;  // the parent subclass that renumbers notifications

bool IsEditor(HWND hwnd) {
    return hwnd && g_editorClass && ::GetClassWord(hwnd, GCW_ATOM) == g_editorClass && StateOf(hwnd) != nullptr;
}

LRESULT CALLBACK NotifyRelay(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR);

// Scintilla sends its notifications to the parent; this subclass of the parent gives
// them our numbering before the parent's own procedure sees them. The notifications we
// send ourselves carry their final codes (22000 and up) and pass untouched.
LRESULT RelayNotification(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY && lParam) {
        NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (IsEditor(hdr->hwndFrom) && IsPublishedStandard(hdr->code)) hdr->code = Notification(hdr->code);
    }
    if (msg == WM_NCDESTROY) ::RemoveWindowSubclass(hwnd, NotifyRelay, kRelayId);
    return ::DefSubclassProc(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK NotifyRelay(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    return StopExceptions(LRESULT{0}, [&] { return RelayNotification(hwnd, msg, wParam, lParam); });
}

// Scintilla 5 wants code page 0 for single-byte text: any single-byte page the host
// names becomes 0, UTF-8 and the double-byte pages stay as they are.
WPARAM ComponentCodePage(WPARAM codePage) {
    if (codePage == SC_CP_UTF8 || codePage == 0) return codePage;
    CPINFO info{};
    if (::GetCPInfo(static_cast<UINT>(codePage), &info) && info.MaxCharSize > 1) return codePage;
    return 0;
}

void SetDefaultStyle(HWND hwnd) {
    Sci(hwnd, SCI_STYLESETFONT, STYLE_DEFAULT, reinterpret_cast<LPARAM>("Terminal"));
    Sci(hwnd, SCI_STYLESETSIZE, STYLE_DEFAULT, 9);
}

void SelectLexer(HWND hwnd, WPARAM identifier) {
    Scintilla::ILexer5* lexer = CreateQlLexer(static_cast<int>(identifier));
    Sci(hwnd, SCI_SETILEXER, 0, reinterpret_cast<LPARAM>(lexer));
}

// Negative positions of the own selection messages: a negative second position is the
// document's end, a negative first position takes the second.
void ResolvePositions(HWND hwnd, Sci_Position& first, Sci_Position& second) {
    if (second < 0) second = Sci(hwnd, SCI_GETLENGTH);
    if (first < 0) first = second;
}

// Clearing first drops a rectangle, so that the new selection is a plain stream one.
void SelectStream(HWND hwnd, Sci_Position caret, Sci_Position anchor) {
    Sci(hwnd, SCI_CLEARSELECTIONS);
    Sci(hwnd, SCI_SETSELECTION, caret, anchor);
    Sci(hwnd, SCI_SCROLLCARET);
}

void SelectRectangle(HWND hwnd, const EditorState& state, Sci_Position caret, Sci_Position anchor) {
    Sci(hwnd, SCI_SETRECTANGULARSELECTIONANCHOR, anchor);
    Sci(hwnd, SCI_SETRECTANGULARSELECTIONCARET, caret);
    ApplyBoxEndX(hwnd, state);
    Sci(hwnd, SCI_SCROLLCARET);
}

void Select(HWND hwnd, const EditorState& state, Sci_Position caret, Sci_Position anchor) {
    if (state.boxSelect)
        SelectRectangle(hwnd, state, caret, anchor);
    else
        SelectStream(hwnd, caret, anchor);
}

LRESULT OnCreate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    EditorState* state = new EditorState();
    ::SetWindowLongPtrA(hwnd, g_stateSlot, reinterpret_cast<LONG_PTR>(state));
    const LRESULT result = Sci(hwnd, WM_CREATE, wParam, lParam);
    if (result == -1) return result;
    AdoptScintillaPopupClasses();
    SetDefaultStyle(hwnd);
    SelectLexer(hwnd, 1);
    // The relay is installed on the parent from the parent's own thread only: the common
    // controls keep a subclass's record in the window's property, which another thread
    // or process must not touch. A hidden editor made on a loading thread has the
    // message-only root of another process as its parent; subclassing that left a pointer
    // into this process's heap on a window every process shares, and the next program
    // to do the same wrote into its own memory at that address.
    HWND parent = ::GetParent(hwnd);
    if (parent && ::GetWindowThreadProcessId(parent, nullptr) == ::GetCurrentThreadId())
        ::SetWindowSubclass(parent, NotifyRelay, kRelayId, 0);
    return result;
}

void OnNcDestroy(HWND hwnd) {
    delete StateOf(hwnd);
    ::SetWindowLongPtrA(hwnd, g_stateSlot, 0);
}

LRESULT OnGetText(HWND hwnd, WPARAM size, LPARAM buffer) {
    char* out = reinterpret_cast<char*>(buffer);
    if (!out || size == 0) return 0;
    const Sci_Position length = Sci(hwnd, SCI_GETLENGTH);
    const Sci_Position count =
            length < static_cast<Sci_Position>(size - 1) ? length : static_cast<Sci_Position>(size - 1);
    const char* text = reinterpret_cast<const char*>(Sci(hwnd, SCI_GETRANGEPOINTER, 0, count));
    if (text && count > 0) std::memcpy(out, text, count);
    out[count > 0 ? count : 0] = '\0';
    return count;
}

LRESULT OnOwnMessage(HWND hwnd, EditorState& state, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case VM_GETHOTSPOTHOVERSTART:
        return state.hoverStart;
    case VM_GETHOTSPOTHOVEREND:
        return state.hoverEnd;
    case VM_SETHOTSPOTNEEDCTRL:
        SetHotspotNeedsCtrl(hwnd, state, wParam != 0);
        return 0;
    case VM_SETLINEMODECOMPACT:
        if (wParam)
            SetLineMode(hwnd, state, LineMode::Compact);
        else if (state.lineMode == LineMode::Compact)
            SetLineMode(hwnd, state, LineMode::None);
        return 0;
    case VM_SETLINEMODEEXACT:
        if (wParam)
            SetLineMode(hwnd, state, LineMode::Exact);
        else if (state.lineMode == LineMode::Exact)
            SetLineMode(hwnd, state, LineMode::None);
        return 0;
    case VM_SETLINEMODENONE:
        if (wParam) SetLineMode(hwnd, state, LineMode::None);
        return 0;
    case VM_SETBOXSELECTMODE:
        state.boxSelect = wParam != 0;
        return 0;
    case VM_SETSELCARETANCHOR: {
        Sci_Position caret = static_cast<Sci_Position>(wParam), anchor = static_cast<Sci_Position>(lParam);
        ResolvePositions(hwnd, caret, anchor);
        Select(hwnd, state, caret, anchor);
        return 0;
    }
    case VM_SETTOPLINE:
        Sci(hwnd, SCI_SETFIRSTVISIBLELINE, wParam);
        return 0;
    case VM_SETBOXSELECTENDX:
        state.boxEndX = static_cast<int>(wParam);
        return 0;
    case VM_GETBOXSELECTENDX:
        return state.boxEndX;
    case VM_SETSTREAMSEL: {
        Sci_Position anchor = static_cast<Sci_Position>(wParam), caret = static_cast<Sci_Position>(lParam);
        ResolvePositions(hwnd, anchor, caret);
        SelectStream(hwnd, caret, anchor);
        return 0;
    }
    case VM_SETSTREAMSELREVERSED: {
        Sci_Position caret = static_cast<Sci_Position>(wParam), anchor = static_cast<Sci_Position>(lParam);
        ResolvePositions(hwnd, caret, anchor);
        SelectStream(hwnd, caret, anchor);
        return 0;
    }
    case VM_CLEARHOTSPOTHOVER:
        ClearHotspotHover(hwnd, state);
        return 0;
    }
    return ::DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The style setters whose first parameter is a style number.
bool IsStyleSetter(UINT msg) {
    switch (msg) {
    case SCI_STYLESETFORE:
    case SCI_STYLESETBACK:
    case SCI_STYLESETBOLD:
    case SCI_STYLESETITALIC:
    case SCI_STYLESETSIZE:
    case SCI_STYLESETFONT:
    case SCI_STYLESETEOLFILLED:
    case SCI_STYLESETUNDERLINE:
    case SCI_STYLESETCASE:
    case SCI_STYLESETSIZEFRACTIONAL:
    case SCI_STYLESETWEIGHT:
    case SCI_STYLESETCHARACTERSET:
    case SCI_STYLESETVISIBLE:
    case SCI_STYLESETCHANGEABLE:
    case SCI_STYLESETHOTSPOT:
        return true;
    }
    return false;
}

// A published message reached under the host's numbering.
LRESULT OnStandardMessage(HWND hwnd, EditorState& state, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Style numbers past the 8-bit style range are ignored rather than growing the
    // style table to fit them.
    if (IsStyleSetter(msg)) {
        if (wParam > 255) return 0;
        state.stylesChanged = true;
    }
    if (IsLeftOut(msg)) return ::DefWindowProcA(hwnd, Standard(msg), wParam, lParam);
    switch (msg) {
    case SCI_STYLESETHOTSPOT:
        return SetHotspotWish(hwnd, state, wParam, lParam);
    case SCI_STYLEGETHOTSPOT:
        return wParam <= 255 && state.hotspotWish[wParam];
    case SCI_STYLECLEARALL: {
        const LRESULT result = Sci(hwnd, msg, wParam, lParam);
        AfterStyleClearAll(state);
        state.stylesChanged = true;
        return result;
    }
    case SCI_SETZOOM:
    case SCI_ZOOMIN:
    case SCI_ZOOMOUT:
    case SCI_SETFONTQUALITY:
        state.stylesChanged = true;
        break;
    case SCI_SETEXTRAASCENT:
        SetHostExtraAscent(hwnd, state, static_cast<int>(wParam));
        return 0;
    case SCI_SETEXTRADESCENT:
        SetHostExtraDescent(hwnd, state, static_cast<int>(wParam));
        return 0;
    case SCI_GETEXTRAASCENT:
        return state.hostExtraAscent;
    case SCI_GETEXTRADESCENT:
        return state.hostExtraDescent;
    case SCI_ASSIGNCMDKEY:
        // The command is named in the host's numbering too.
        if (static_cast<UINT>(lParam) > kStandardOffset) lParam -= kStandardOffset;
        break;
    case VM_SETCARETPOLICY:
    case VM_SETWRAPVISUALFLAGS:
        return ::DefWindowProcA(hwnd, Standard(msg), wParam, lParam);
    case SCI_SETCODEPAGE:
        return Sci(hwnd, msg, ComponentCodePage(wParam), lParam);
    case SCI_STYLERESETDEFAULT: {
        const LRESULT result = Sci(hwnd, msg, wParam, lParam);
        SetDefaultStyle(hwnd);
        AfterStyleResetDefault(state);
        state.stylesChanged = true;
        return result;
    }
    case SCI_SETSEL:
        if (state.boxSelect) {
            Sci_Position anchor = static_cast<Sci_Position>(wParam), caret = static_cast<Sci_Position>(lParam);
            if (caret < 0) caret = Sci(hwnd, SCI_GETLENGTH);
            if (anchor < 0) anchor = caret;
            SelectRectangle(hwnd, state, caret, anchor);
            return 0;
        }
        break;
    }
    return Sci(hwnd, msg, wParam, lParam);
}

LRESULT OnLexerMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (IsLeftOut(msg)) return ::DefWindowProcA(hwnd, Lexer(msg), wParam, lParam);
    switch (msg) {
    case PublishedLexer(VM_SETLEXER):
        SelectLexer(hwnd, wParam);
        return 0;
    case SCI_GETLEXER:
    case SCI_COLOURISE:
    case SCI_SETKEYWORDS:
        return Sci(hwnd, msg, wParam, lParam);
    }
    return ::DefWindowProcA(hwnd, Lexer(msg), wParam, lParam);
}

}  // namespace

void SetScintillaWindowProc(WNDPROC proc) { g_scintillaProc = proc; }

void SetEditorClass(ATOM atom, int stateSlot) {
    g_editorClass = atom;
    g_stateSlot = atom ? stateSlot : -1;
}

namespace {

LRESULT OnEditorMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    EditorState* state = StateOf(hwnd);
    if (!state) {
        if (msg == WM_CREATE) return OnCreate(hwnd, wParam, lParam);
        return Sci(hwnd, msg, wParam, lParam);
    }
    if (IsOwn(msg)) return OnOwnMessage(hwnd, *state, msg, wParam, lParam);
    if (IsPublishedStandard(msg)) {
        // Published numbers are not answered, but for the two the host sends that way.
        if (msg == VM_SETCARETPOLICY) {
            // The old combined form: one policy for both directions.
            Sci(hwnd, SCI_SETXCARETPOLICY, wParam, lParam);
            return Sci(hwnd, SCI_SETYCARETPOLICY, wParam, lParam);
        }
        if (msg == VM_SETWRAPVISUALFLAGS) return Sci(hwnd, msg, wParam, lParam);
        return ::DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    if (IsPublishedLexer(msg)) return ::DefWindowProcA(hwnd, msg, wParam, lParam);
    if (IsStandard(msg)) return OnStandardMessage(hwnd, *state, PublishedStandard(msg), wParam, lParam);
    if (IsLexer(msg)) return OnLexerMessage(hwnd, PublishedLexer(msg), wParam, lParam);
    switch (msg) {
    case WM_MOUSEMOVE:
        return OnMouseMove(hwnd, *state, wParam, lParam);
    case WM_LBUTTONDOWN:
        return OnLButtonDown(hwnd, *state, wParam, lParam);
    case WM_LBUTTONUP:
        return OnLButtonUp(hwnd, *state, wParam, lParam);
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        return OnOtherButtonDown(hwnd, *state, msg, wParam, lParam);
    case WM_MOUSELEAVE:
        return OnMouseLeave(hwnd, *state, wParam, lParam);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return OnKeyDown(hwnd, *state, msg, wParam, lParam);
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return OnKeyUp(hwnd, *state, msg, wParam, lParam);
    case WM_PAINT:
        BeforePaint(hwnd, *state);
        break;
    case WM_GETTEXT:
        return OnGetText(hwnd, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return Sci(hwnd, SCI_GETLENGTH);
    case WM_SETTEXT:
        return Sci(hwnd, SCI_SETTEXT, 0, lParam);
    case WM_NCDESTROY: {
        const LRESULT result = Sci(hwnd, msg, wParam, lParam);
        OnNcDestroy(hwnd);
        return result;
    }
    }
    return Sci(hwnd, msg, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK EditorWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A create that threw leaves no window behind.
    return StopExceptions(LRESULT{msg == WM_CREATE ? -1 : 0},
                          [&] { return OnEditorMessage(hwnd, msg, wParam, lParam); });
}
