// The main window in this process, created as start-up creates it: its menu bar in
// both languages, the check and enable states the settings and the document give it,
// the language switch, the minimum tracking size, the About dialog and the Open and
// Save dialogs. Menus cannot be read from another process, so this runs in-process.
//
// Usage: menu_test [QUARTZLOOM.exe]  (default: the program beside this folder, whose
// dialogs, icons and cursors the window loads, since this program carries none)
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>
#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "InProcessStart.h"
#include "WineCheck.h"
#include "app/win32/AboutDialog.h"
#include "app/win32/App.h"
#include "app/win32/HandOver.h"
#include "app/win32/Startup.h"
#include "fileinfo/win32/FileInfo.h"
#include "options/win32/OptionsDialog.h"
#include "recent/win32/RecentFilesDialog.h"
#include "viewer/win32/DocumentDialogs.h"
#include "common/win32/GenHelperWin.h"
#include "component/loader/win32/EmbeddedComponent.h"
#include "language/LangTables.h"
#include "language/win32/LangWin32.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/win32/SettingsPlatformWin32.h"
#include "viewer/win32/Document.h"
#include "viewer/win32/Viewer.h"

namespace {

using wine_check::Check;

// Line ends shown as escapes, so that every check stays on one line.
std::string Visible(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

// The scratch folder that SetUp makes under the temp folder. The documents the checks write go
// here, and the file dialogs are pointed at it.
std::string g_folder;
// The main window under test. SetUp fills it before anything reads it; when it stays null, main
// skips Run, so the helpers below use it without testing it.
HWND g_main;
using inprocess::ProgramBesideThisFolder;
std::string ClipboardText() { return inprocess::ClipboardText(g_main); }
void SetClipboardText(const std::string& text) { inprocess::SetClipboardText(g_main, text); }

// Binary mode keeps each "\r\n" as the two bytes given instead of widening it to "\r\r\n", and
// truncation lets a path be written again with shorter contents. A failed write is not reported
// here.
void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// --- reading the menu bar ---------------------------------------------------------

// The bar in pre-order: "P<caption text>" opens a pop-up, "<" closes it, "-" is a
// separator, a number is a command item.
void Flatten(HMENU menu, std::vector<std::string>& out) {
    // For a null or invalid menu the count is -1, so the loop does not run and the list stays as
    // it was.
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU;
        ::GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info);
        char text[256] = {};
        ::GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof(text), MF_BYPOSITION);
        // The recursion sits between the opening and the closing mark, so nesting survives in the
        // flat list. A pop-up "[ &INFO ]" holding 40026, a separator and 40041 comes out as "P[
        // &INFO ]", "40026", "-", "40041", "<".
        if (info.hSubMenu) {
            out.push_back(std::string("P") + text);
            Flatten(info.hSubMenu, out);
            out.push_back("<");
        } else if (info.fType & MFT_SEPARATOR) {
            out.push_back("-");
        } else {
            out.push_back(std::to_string(info.wID));
        }
    }
}

// Puts one blank between parts and none at either end, which is the spacing ExpectedStructure
// uses. Captions contain blanks themselves, so the result serves for comparing and printing and
// cannot be split back into its parts.
std::string Joined(const std::vector<std::string>& parts) {
    std::string s;
    for (const std::string& p : parts) s += (s.empty() ? "" : " ") + p;
    return s;
}

// Builds the text that Flatten and Joined must give for a correct bar. The captions come in
// pre-order too: number 3 belongs to the Esc pop-up, which lies inside pop-up 2, so its "<" comes
// before the rest of pop-up 2's items and the bar itself has five pop-ups, not six. A new menu
// item needs its number here and a row in kItemTexts.
std::string ExpectedStructure(const char* const captions[6]) {
    const std::string p[] = {std::string("P") + captions[0], std::string("P") + captions[1],
                             std::string("P") + captions[2], std::string("P") + captions[3],
                             std::string("P") + captions[4], std::string("P") + captions[5]};
    return p[0] + " 40001 40037 40002 - 40003 - 40004 < " + p[1] + " 40005 40006 - 40007 < " + p[2] +
           " 40008 40009 40010 40028 - 40011 40012 40013 - 40015 40016 40017 40018 40034 40035 " + p[3] +
           " 40019 40020 40021 < - 40022 40023 40024 40033 - 40025 < " + p[4] + " 40038 40039 - 40040 < " + p[5] +
           " 40026 - 40041 <";
}

// One command with its full text in each language, including the "&" mnemonic mark and the tab
// before the shortcut, since the menu hands both back as stored.
struct TItemText {
    int command;
    const char* english;
    const char* indonesian;
};

// The items' texts, typed from the translators' table.
const TItemText kItemTexts[] = {
        {40001, "&Open...\tCtrl+O", "&Buka...\tCtrl+O"},
        {40037, "Reload\tF5", "Buka Ulang\tF5"},
        {40002, "&Recent Files...\tCtrl+R", "&Resensi File...\tCtrl+R"},
        {40003, "File Info\tCtrl+I", "File Info\tCtrl+I"},
        {40004, "E&xit\tAlt+F4", "&Keluar\tAlt+F4"},
        {40005, "&Copy\tCtrl+C", "&Salin\tCtrl+C"},
        {40006, "Copy &All\tAlt+C", "Salin &Semua\tAlt+C"},
        {40007, "&Select All\tCtrl+A", "&Pilih Semua\tCtrl+A"},
        {40008, "Show &Toolbar", "Tampilkan &Toolbar"},
        {40009, "&Customize Toolbar...", "&Set Toolbar..."},
        {40010, "Show &Statusbar", "Tampilkan &StatusBar"},
        {40028, "Show Option\tF3", "Tampilkan Pengesetan Window\tF3"},
        {40011, "&Reuse Window", "&Pakai Ulang Window"},
        {40012, "&Always On Top", "Se&lalu di Depan"},
        {40013, "&Minimize To Tray", "&Kecilkan di Tray"},
        {40015, "Enable &URL Detection", "Aktifkan Deteksi &URL"},
        {40016, "Enable Rand&omize", "Aktifkan Peng&acakan"},
        {40017, "Enable &Wrap", "Aktifkan &Wrap"},
        {40018, "Enable &Direct Scrolling", "Aktifkan &DirectScroll"},
        {40034, "Copy on Select", "Salin Saat Memilih"},
        {40035, "&Box Select Mode", "Pilih &BoxMode"},
        {40019, "&Minimize QUARTZLOOM", "&Kecilkan QUARTZLOOM"},
        {40020, "E&xit QUARTZLOOM", "K&eluar QUARTZLOOM"},
        {40021, "&Do Nothing", "&Tanpa Fungsi"},
        {40022, "Remember Last &FontFace", "Ingat &FontFace Terakhir"},
        {40023, "Remember Last Sc&heme", "Ingat &Scheme Terakhir"},
        {40024, "Remember Last R&ecent Files", "Ingat &Resensi File"},
        {40033, "Clear Recent Files on Next Start", "Hapus Resensi File Saat Mulai"},
        {40025, "Register Shell Extension", "Register ShellExtension Saat Mulai"},
        {40038, "English   (default)", "Inggris   (default)"},
        {40039, "Indonesian", "Indonesia"},
        {40040, "You want To Contrib??", "Kamu Mau Kontribusi??"},
        {40026, "About QUARTZLOOM\tF1", "Mengenai QUARTZLOOM\tF1"},
        {40041, "About Translation", "Mengenai Alih Bahasa"},
};

// The order is the one ExpectedStructure indexes by, with the nested Esc pop-up fourth. The
// mnemonic marks count in the comparison: the English File and Edit captions have none, while the
// Indonesian ones do.
const char* const kEnglishCaptions[6] = {"[ FILE ]",          "[ EDIT ]",      "[ &QUARTZLOOM SETTINGS ]",
                                         "Esc &Key Function", "[ &LANGUAGE ]", "[ &INFO ]"};
const char* const kIndonesianCaptions[6] = {"[ &FILE ]",       "[ &EDIT ]",   "[ &PENGESETAN QUARTZLOOM ]",
                                            "Fungsi &ESC key", "[ &BAHASA ]", "[ &INFO ]"};

// Checks the bar in two passes. Flatten covers captions, order and separators but records an item
// only by its number, so the second pass compares the items' texts one by one.
void CheckBar(bool indonesian) {
    const std::string language = indonesian ? "Indonesian" : "English";
    HMENU bar = ::GetMenu(g_main);
    Check(bar != nullptr, language + ": the window has a menu bar");
    std::vector<std::string> flat;
    Flatten(bar, flat);
    const std::string expected = ExpectedStructure(indonesian ? kIndonesianCaptions : kEnglishCaptions);
    Check(Joined(flat) == expected, language + ": pop-ups, items and separators in order (saw " + Joined(flat) + ")");
    // Mismatches are counted and printed singly, but the whole table makes one check, so a wrong
    // language does not bury the summary under dozens of failures.
    int wrong = 0;
    for (const TItemText& t : kItemTexts) {
        // Cleared for each row: a command the menu lacks then reads as an empty text and counts as
        // wrong, instead of showing the text of the row before. The lookup by command searches the
        // pop-ups too, so the bar's handle is enough.
        char text[256] = {};
        ::GetMenuStringA(bar, static_cast<UINT>(t.command), text, sizeof(text), MF_BYCOMMAND);
        const char* want = indonesian ? t.indonesian : t.english;
        if (std::strcmp(text, want) != 0) {
            ++wrong;
            std::printf("  item %d reads \"%s\", expected \"%s\"\n", t.command, text, want);
        }
    }
    Check(wrong == 0, language + ": every item's text (" + std::to_string(wrong) + " wrong)");
}

// --- menu states --------------------------------------------------------------------

enum TState { kOff, kOn };

// One expected state. `flag` picks which property is looked at, so a command can be tested for its
// check mark in one row and for being greyed in another.
struct TStateCase {
    int command;
    UINT flag;  // MF_CHECKED or MF_GRAYED
    TState expected;
};

UINT StateOf(int command) { return ::GetMenuState(::GetMenu(g_main), static_cast<UINT>(command), MF_BYCOMMAND); }

// Sends what Windows sends when the user is about to open the menu. Nobody opens it here, so
// without this the states read would be those left from the last time the message came.
void RefreshStates() { ::SendMessageA(g_main, WM_INITMENU, reinterpret_cast<WPARAM>(::GetMenu(g_main)), 0); }

// Refreshes the states once and then reads them all, so the cases of one call describe the same
// moment. A case with kOff demands that the flag is absent; it is not a case to be skipped.
void CheckStates(const std::string& when, const std::vector<TStateCase>& cases) {
    RefreshStates();
    for (const TStateCase& c : cases) {
        const UINT state = StateOf(c.command);
        // A command that does not exist gives -1, which has every bit set. Without the first test
        // it would pass for both checked and greyed.
        const bool on = state != static_cast<UINT>(-1) && (state & c.flag) != 0;
        Check(on == (c.expected == kOn), when + ": " + std::to_string(c.command) + " is " +
                                                 (c.expected == kOn ? "" : "not ") +
                                                 (c.flag == MF_CHECKED ? "checked" : "greyed"));
    }
}

// Acts as a menu choice: a zero high word and a zero lParam mark the message as coming from a
// menu. The call returns after the window has handled it, so the result can be checked on the next
// line. For a command that opens a modal dialog that means after the dialog has ended, so
// g_dialogStep must be set beforehand.
void Command(int id) { ::SendMessageA(g_main, WM_COMMAND, static_cast<WPARAM>(id), 0); }

std::string Title() {
    char text[512] = {};
    ::GetWindowTextA(g_main, text, sizeof(text));
    return text;
}

// --- modal dialogs ------------------------------------------------------------------

// A modal dialog's loop tells its owner when it waits for input; the step runs then,
// inside the loop, and ends the dialog itself.
// Not every modal loop tells its owner when it waits (message boxes do not), so a
// dialog's activation also posts the step into its loop; whichever comes first runs it.
std::function<void(HWND)> g_dialogStep;
// The window procedure the program gave its main window. SetUp stores it when it puts
// WatchingMainProc in front, which hands every message on to it.
WNDPROC g_mainProc;
HHOOK g_activationHook;
// Carries the dialog's handle in lParam, just as WM_ENTERIDLE does, so WatchingMainProc can treat
// both messages alike.
constexpr UINT kRunDialogStep = WM_APP + 1;

// Runs the waiting step at most once. The global is emptied before the call, because a step sends
// messages to the dialog and a second notice may arrive while it works or after it; that notice
// then finds nothing to run. The explicit null is needed since a moved-from function object has no
// guaranteed state. An empty g_dialogStep afterwards also tells the checks that the step was
// taken.
void RunDialogStep(HWND dialog) {
    if (!g_dialogStep) return;
    std::function<void(HWND)> step = std::move(g_dialogStep);
    g_dialogStep = nullptr;
    step(dialog);
}

LRESULT CALLBACK WatchingMainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // WM_ENTERIDLE also comes while a menu is open, and then with another wParam and the menu's
    // window in lParam, so only the dialog case may start a step.
    if ((msg == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX) || msg == kRunDialogStep)
        RunDialogStep(reinterpret_cast<HWND>(lParam));
    return ::CallWindowProcA(g_mainProc, hwnd, msg, wParam, lParam);
}

// The hook is called before the activation takes place, when the dialog may not be fully set up.
// It therefore posts the message instead of running the step, and the dialog's own modal loop
// picks it up later.
LRESULT CALLBACK ActivationHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        HWND window = reinterpret_cast<HWND>(wParam);
        char cls[16] = {};
        ::GetClassNameA(window, cls, sizeof(cls));
        // "#32770" is the system's window class for dialogs, which message boxes and the common
        // file dialogs share. A class name too long for the buffer is cut to 15 characters and so
        // cannot match by accident.
        if (std::strcmp(cls, "#32770") == 0)
            ::PostMessageA(g_main, kRunDialogStep, 0, reinterpret_cast<LPARAM>(window));
    }
    // The next hook's answer is passed back, because a non-zero result from this kind of hook
    // would prevent the activation.
    return ::CallNextHookEx(g_activationHook, code, wParam, lParam);
}

// A null or vanished window gives an empty text, so a missing control shows up as a failed
// comparison.
std::string TextOf(HWND window) {
    char text[1024] = {};
    ::GetWindowTextA(window, text, sizeof(text));
    return text;
}

struct TLinkLook {
    bool underlined = false;
    COLORREF colour = 0;
    HBRUSH brush = nullptr;
};

// What the dialog tells a static control to draw with, as the control itself asks.
TLinkLook LookOf(HWND dialog, int id) {
    // Plays the part of the control: it offers the dialog a scratch device context, lets it set
    // font and text colour there, and reads both back. The brush is the message's answer. Nothing
    // is drawn, so the result does not depend on when the dialog last repainted.
    TLinkLook look;
    HDC dc = ::CreateCompatibleDC(nullptr);
    look.brush = reinterpret_cast<HBRUSH>(::SendMessageA(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                         reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id))));
    // The font belongs to whoever selected it into the context and is only read here. This must
    // happen before the context is deleted.
    LOGFONTA lf{};
    ::GetObjectA(::GetCurrentObject(dc, OBJ_FONT), sizeof(lf), &lf);
    look.underlined = lf.lfUnderline != 0;
    look.colour = ::GetTextColor(dc);
    ::DeleteDC(dc);
    return look;
}

// Gives the middle of a control in the dialog's client coordinates, packed as the mouse messages
// expect. With the dialog's client area at (100, 200) on the screen and a control from (110, 220)
// to (233, 233), the middle (171, 226) becomes (71, 26).
LPARAM CentreOf(HWND dialog, int id) {
    RECT rc;
    ::GetWindowRect(::GetDlgItem(dialog, id), &rc);
    POINT pt{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ::ScreenToClient(dialog, &pt);
    return MAKELPARAM(pt.x, pt.y);
}

int WidthOf(HWND control) {
    RECT rc;
    ::GetWindowRect(control, &rc);
    return rc.right - rc.left;
}

// The program's hand cursor points with the fingertip at (5, 0); the system's arrow
// and hand cursors have other hot spots.
bool IsLinkHand(HCURSOR cursor) {
    ICONINFO info{};
    // A null cursor is refused before the query and counts as not being the hand.
    if (!cursor || !::GetIconInfo(cursor, &info)) return false;
    // GetIconInfo makes new copies of the bitmaps that the caller owns, so they are deleted on
    // each call. A monochrome cursor has no colour bitmap, hence the separate tests.
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    return !info.fIcon && info.xHotspot == 5 && info.yHotspot == 0;
}

// The step for the About dialog, run inside its modal loop. It first reads the contents at rest
// and then drives the links with sent mouse messages, each check starting from the hover state the
// one before left. The closing OK is posted, not sent, so the dialog ends only after this function
// has returned.
void AboutSteps(HWND dialog) {
    const int mail = 1079, web = 1081;
    Check(TextOf(dialog) == "Info", "the About dialog's caption is \"Info\" (saw \"" + TextOf(dialog) + "\")");
    const std::string version = TextOf(::GetDlgItem(dialog, 1077));
    Check(version == "QUARTZLOOM  - vol.  o.o.1f. Portable - Build Date: May o1, 2oo7",
          "the version line (saw \"" + version + "\")");
    Check(TextOf(::GetDlgItem(dialog, mail)) == "viewer@quartzloom.org", "the e-mail link shows the address");
    Check(TextOf(::GetDlgItem(dialog, web)) == "http://www.quartzloom.org", "the web link shows the address");
    Check(WidthOf(::GetDlgItem(dialog, mail)) == 123, "the e-mail link is widened to 123 pixels");
    Check(WidthOf(::GetDlgItem(dialog, web)) == 185, "the web link is widened to 185 pixels");

    HWND banner = nullptr;
    // The banner is found by what it holds, not by an id: the child that answers with a bitmap, or
    // the last such child if there are several. With none, `bm` stays zero and the check below
    // reports 0 x 0.
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::SendMessageA(child, STM_GETIMAGE, IMAGE_BITMAP, 0)) banner = child;
    BITMAP bm{};
    if (banner)
        ::GetObjectA(reinterpret_cast<HBITMAP>(::SendMessageA(banner, STM_GETIMAGE, IMAGE_BITMAP, 0)), sizeof(bm), &bm);
    Check(bm.bmWidth == 318 && bm.bmHeight == 116, "the banner is a 318 x 116 picture (saw " +
                                                           std::to_string(bm.bmWidth) + " x " +
                                                           std::to_string(bm.bmHeight) + ")");

    // GetSysColor returns 0 both for black and for a colour the system does not have. Asking for
    // the brush tells the two apart, since it is null for an unknown index; the link is then
    // expected in plain blue.
    const COLORREF linkColour = ::GetSysColorBrush(COLOR_HOTLIGHT) ? ::GetSysColor(COLOR_HOTLIGHT) : RGB(0, 0, 255);
    TLinkLook rest = LookOf(dialog, mail);
    Check(rest.underlined, "at rest the e-mail link is underlined");
    Check(rest.colour == linkColour, "the link has the hot-track colour");
    Check(rest.brush == ::GetSysColorBrush(COLOR_BTNFACE), "statics get the button-face brush");
    Check(!LookOf(dialog, 1077).underlined, "the version line is not underlined");

    ::SetActiveWindow(dialog);
    Check(::GetActiveWindow() == dialog, "the dialog is the active window");
    ::SendMessageA(dialog, WM_MOUSEMOVE, 0, CentreOf(dialog, mail));
    Check(!LookOf(dialog, mail).underlined, "under the mouse the e-mail link loses its underline");
    Check(LookOf(dialog, web).underlined, "the web link keeps its underline meanwhile");
    Check(IsLinkHand(::GetCursor()), "over a link the cursor is the program's hand (cursor 100)");
    ::SendMessageA(dialog, WM_MOUSEMOVE, 0, CentreOf(dialog, IDOK));
    Check(LookOf(dialog, mail).underlined, "leaving the link restores its underline");
    Check(::GetCursor() == ::LoadCursor(nullptr, IDC_ARROW), "elsewhere the cursor is the arrow");
    ::SendMessageA(dialog, WM_MOUSEMOVE, 0, CentreOf(dialog, web));
    Check(!LookOf(dialog, web).underlined, "under the mouse the web link loses its underline");
    ::SendMessageA(dialog, WM_ACTIVATE, WA_INACTIVE, 0);
    // The mouse was last over the web link, so that link is the one without an underline just
    // before the deactivation; the e-mail link must simply keep its own.
    Check(LookOf(dialog, web).underlined && LookOf(dialog, mail).underlined,
          "losing activation restores both underlines");

    RECT d, o;
    ::GetWindowRect(dialog, &d);
    ::GetWindowRect(g_main, &o);
    // Half of the spare width should lie on each side: a main window 800 wide and a dialog 340
    // wide leave 460, so the dialog should start 230 to the right of the main window's left edge,
    // give or take a pixel of rounding. With 20 pixels or less to spare the position is not
    // compared. Only the horizontal placement is looked at.
    const int spareX = (o.right - o.left) - (d.right - d.left);
    Check(spareX <= 20 || std::abs(d.left - (o.left + spareX / 2)) <= 1, "the dialog is centred over the main window");
    ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

// cmb1 is the id the common file dialogs give their file type box.
int ComboCount(HWND dialog) { return static_cast<int>(::SendDlgItemMessageA(dialog, cmb1, CB_GETCOUNT, 0, 0)); }

// The message takes no buffer size, so the entry must fit in 255 characters. An index that is out
// of range leaves the text empty.
std::string ComboText(HWND dialog, int index) {
    char text[256] = {};
    ::SendDlgItemMessageA(dialog, cmb1, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

std::string FolderShown(HWND dialog) {
    char folder[MAX_PATH] = {};
    ::SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof(folder), reinterpret_cast<LPARAM>(folder));
    return folder;
}

std::string NameField(HWND dialog) {
    char name[MAX_PATH] = {};
    ::SendMessageA(dialog, CDM_GETSPEC, sizeof(name), reinterpret_cast<LPARAM>(name));
    return name;
}

// The name box is an edit control or, in newer dialogs, an editable combo box.
void TypeName(HWND dialog, const char* name) {
    for (int id : {edt1, cmb13})
        if (HWND box = ::GetDlgItem(dialog, id)) ::SetWindowTextA(box, name);
}

void ChooseFilter(HWND dialog, int index) {
    // Setting the selection from code does not notify the dialog, so the two messages below are
    // needed for it to take the new filter. The index counts from 0, while the settings store
    // filters from 1: choosing 1 here is remembered as 2.
    HWND combo = ::GetDlgItem(dialog, cmb1);
    ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // What a choice in the box sends, in the order a user's choice sends it.
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo));
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

// Compares paths as Windows does, without regard to case, and serves for file paths as well as
// folders. Nothing is normalised, so a trailing backslash on one side makes them differ.
bool SameFolder(const std::string& a, const std::string& b) { return ::lstrcmpiA(a.c_str(), b.c_str()) == 0; }

void CheckDialogIcon(HWND dialog, const std::string& which) {
    const HICON icon = reinterpret_cast<HICON>(::SendMessageA(dialog, WM_GETICON, ICON_SMALL, 0));
    Check(icon != nullptr, which + " shows the program's icon");
}

// Opens the dialog twice in a fixed order: the first is cancelled after its filter was changed,
// and the second must come up with that filter. Each step is set before the call that shows the
// dialog, because that call does not return until the step has ended it.
void CheckOpenDialogs() {
    g_Settings.LastOpenFilterIndex = 7;  // outside 1..3: the first filter
    // A recognisable content, so that a cancelled dialog which cleared or overwrote the buffer
    // would be noticed.
    char chosen[kPathBufferSize] = "untouched";
    g_dialogStep = [](HWND dialog) {
        Check(ComboCount(dialog) == 3, "the Open dialog offers three filters");
        Check(ComboText(dialog, 0) == "All Supported Files (*.nfo,*.diz,*.asc)" &&
                      ComboText(dialog, 1) == "Text Files (*.txt)" && ComboText(dialog, 2) == "All Files (*.*)",
              "the Open dialog's filters in order");
        Check(::SendDlgItemMessageA(dialog, cmb1, CB_GETCURSEL, 0, 0) == 0,
              "a remembered index outside 1..3 shows the first filter");
        Check(SameFolder(FolderShown(dialog), g_folder),
              "the Open dialog starts in the given folder (saw " + FolderShown(dialog) + ")");
        Check(NameField(dialog).empty(), "the name field starts empty");
        CheckDialogIcon(dialog, "the Open dialog");
        ChooseFilter(dialog, 1);
        ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    };
    const bool first = ShowOpenDocumentDialog(g_main, chosen, sizeof(chosen), false, g_folder.c_str());
    Check(!first && std::strcmp(chosen, "untouched") == 0, "a cancelled Open dialog leaves the buffer unchanged");
    Check(g_Settings.LastOpenFilterIndex == 2, "the filter left in a cancelled dialog is remembered (saw " +
                                                       std::to_string(g_Settings.LastOpenFilterIndex) + ")");
    Check(g_Settings.LastOpenFilterIndexConfig == 1, "the scheme page's index stays as it was");

    // The file is made first, so that the name typed into the second dialog belongs to a file that
    // exists.
    WriteFileBytes(g_folder + "\\chosen.nfo", "chosen\r\n");
    g_dialogStep = [](HWND dialog) {
        Check(::SendDlgItemMessageA(dialog, cmb1, CB_GETCURSEL, 0, 0) == 1, "the next Open dialog shows filter 2");
        TypeName(dialog, "chosen.nfo");
        ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    const bool second = ShowOpenDocumentDialog(g_main, chosen, sizeof(chosen), false, g_folder.c_str());
    Check(second && SameFolder(chosen, g_folder + "\\chosen.nfo"),
          std::string("a confirmed name comes back (saw ") + chosen + ")");
}

// Runs the copy, export and internet-shortcut dialogs one after another. They share `path`, which
// carries the proposed name in and the chosen path out, as well as the remembered folder and
// filter, so the order of the blocks matters.
void CheckSaveDialogs() {
    const std::string outFolder = g_folder + "\\out";
    ::CreateDirectoryA(outFolder.c_str(), nullptr);
    g_Settings.LastPathSaveDialog = outFolder;
    g_Settings.LastSaveDialogFilterIndex = 1;
    char path[kPathBufferSize];
    lstrcpynA(path, (g_folder + "\\readme.nfo").c_str(), sizeof(path));
    g_dialogStep = [&](HWND dialog) {
        Check(NameField(dialog) == "readme", "the copy dialog proposes \"readme\" (saw \"" + NameField(dialog) + "\")");
        Check(ComboCount(dialog) == 2 && ComboText(dialog, 0) == "Default Extension (*.nfo)" &&
                      ComboText(dialog, 1) == "All Files (*.*)",
              "the copy dialog offers the file's extension and all files");
        Check(SameFolder(FolderShown(dialog), outFolder), "the Save dialog starts in \"LastPathSaveDialog\"");
        CheckDialogIcon(dialog, "the Save dialog");
        ChooseFilter(dialog, 1);
        ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    };
    Check(!ShowCopySaveDialog(g_main, path, sizeof(path), 0), "a cancelled copy dialog answers false");
    Check(SameFolder(path, g_folder + "\\readme.nfo"), "and leaves the buffer unchanged");
    Check(g_Settings.LastSaveDialogFilterIndex == 1, "a cancelled copy dialog remembers no filter");
    Check(SameFolder(SaveFolderCapture(), outFolder),
          "the hook captured the folder shown (saw " + std::string(SaveFolderCapture()) + ")");

    // The cancelled copy dialog left "readme.nfo" in `path`, and the export dialog makes its
    // proposal "readme_Info" from that.
    g_dialogStep = [&](HWND dialog) {
        Check(NameField(dialog) == "readme_Info", "the export dialog proposes \"readme_Info\"");
        Check(ComboCount(dialog) == 3 && ComboText(dialog, 1) == "Info Files (*.nfo)", "the export dialog's filters");
        TypeName(dialog, "report");
        // The third filter is chosen after a name without an extension was typed. The dialog must
        // therefore add ".txt" itself, and 3 must be remembered.
        ChooseFilter(dialog, 2);
        ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    // This folder is never created, which forces the dialog to fall back to the program's folder.
    g_Settings.LastPathSaveDialog = g_folder + "\\gone";
    const bool exported = ShowExportSaveDialog(g_main, path, sizeof(path));
    Check(exported, "the export dialog is confirmed");
    Check(SameFolder(path, std::string(AppPaths().programFolder) + "\\report.txt"),
          "without an existing \"LastPathSaveDialog\" it starts in the program's folder and adds \".txt\" (saw " +
                  std::string(path) + ")");
    Check(SameFolder(g_Settings.LastPathSaveDialog, AppPaths().programFolder),
          "confirming the export remembers the folder shown");
    Check(g_Settings.LastSaveDialogFilterIndex == 3, "and the filter chosen");

    // An address instead of a file name: its last part "news.html" turns up in the proposal with
    // the dot replaced by an underscore.
    lstrcpynA(path, "http://www.quartzloom.org/news.html", sizeof(path));
    g_dialogStep = [&](HWND dialog) {
        Check(NameField(dialog) == "Shortcut to news_html",
              "the internet-shortcut dialog proposes \"Shortcut to news_html\"");
        Check(ComboCount(dialog) == 1 && ComboText(dialog, 0) == "Shortcut Default Extension (*.url)",
              "and offers .url only");
        ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    };
    // The step cancels this dialog, so the answer carries nothing worth checking; the checks are
    // inside the step. The last argument, 8 instead of 0, is what makes it the internet-shortcut
    // dialog.
    ShowCopySaveDialog(g_main, path, sizeof(path), 8);
}

// --- toolbar commands ----------------------------------------------------------------

std::string DialogTexts(HWND dialog) {
    // Collects the texts of all direct children, so the message of a message box comes together
    // with its button captions. Callers search the result for a phrase instead of comparing it
    // whole.
    std::string all;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        all += TextOf(child) + "\n";
    return all;
}

// A toolbar button forwards to its menu command only while that command is enabled.
void CheckToolbarForwarding() {
    const std::string file = g_folder + "\\toolbar.nfo";
    WriteFileBytes(file, "toolbar text\r\n");
    OpenDocument(file.c_str(), false);
    // With a known text on the clipboard, a button that copied nothing can be told from one that
    // copied an empty text.
    SetClipboardText("marker");
    // Start and end are equal, so nothing is selected. The later range from 0 to 7 covers exactly
    // the word "toolbar".
    SendViewer(VM_SETSEL, 3, 3);
    Command(40702);
    Check(ClipboardText() == "marker", "Copy on the toolbar without a selection copies nothing");
    SendViewer(VM_SETSEL, 0, 7);
    Command(40702);
    // Box selection is on here, and a rectangle's rows end in line ends.
    const std::string expected = g_Settings.BoxSelection ? "toolbar\r\n" : "toolbar";
    Check(ClipboardText() == expected,
          "Copy on the toolbar with a selection copies it (saw \"" + Visible(ClipboardText()) + "\")");

    // The old value is kept because the button toggles: if wrap was on, the viewer must answer 0
    // afterwards, and if it was off, 1. The second press puts the setting back for the checks that
    // follow.
    const bool wrap = g_Settings.WrapON;
    Command(40703);
    Check(g_Settings.WrapON != wrap && SendViewer(VM_GETWRAPMODE) == (wrap ? 0 : 1),
          "Toggle Wrap forwards to Enable Wrap");
    Command(40703);

    Command(40701);
    Check(Title() == "toolbar.nfo - QUARTZLOOM", "Reload on the toolbar reloads a file that exists");
    ::DeleteFileA(file.c_str());
    // Filled by the step while the box is open and read once the command has returned. If no box
    // appears it stays empty and the check fails.
    std::string said;
    g_dialogStep = [&](HWND box) {
        said = DialogTexts(box);
        ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    };
    Command(40701);
    Check(said.find("The specified file was not found.") != std::string::npos,
          "Reload on the toolbar without the file says text 10014 (saw \"" + Visible(said) + "\")");
    // If no box came up, the step is still waiting; it must not run in the next dialog, which
    // would be a different one.
    g_dialogStep = nullptr;
}

// --- set-up as start-up does it -------------------------------------------------------

const char kSettings[] =
        "[General Settings]\r\n"
        "LanguageIndex=0\r\n"
        "WrapON=1\r\n"
        "BoxSelection=1\r\n"
        "EscFunction=1\r\n"
        "ShowToolbar=0\r\n"
        "ReuseWindow=0\r\n"
        "RegisterShellOnStartUp=0\r\n"
        "AlwaysOnTop=0\r\n"
        "CopyOnSelect=1\r\n"
        "EnableRandomize=0\r\n"
        "MinimizeToTray=0\r\n"
        "RememberRecentFiles=1\r\n"
        "ClearRecentFilesOnNextStart=0\r\n";

// Starts the program and then puts the test's watchers in place. The window procedure and the hook
// must both be installed before any command opens a dialog, or nothing would end that dialog and
// the test would hang in its modal loop.
bool SetUp(const std::string& program) {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    // The temp path already ends in a backslash. The process id keeps two runs at the same time
    // out of each other's files.
    g_folder = std::string(temp) + "ql-menu-test-" + std::to_string(::GetCurrentProcessId());
    ::CreateDirectoryA(g_folder.c_str(), nullptr);

    g_main = inprocess::StartProgramInProcess(program, g_folder, kSettings);
    if (!g_main) return false;
    // The call returns the procedure it replaces, which is the one WatchingMainProc has to pass
    // messages on to.
    g_mainProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(g_main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchingMainProc)));
    // The hook covers this thread only. The dialogs the main window opens run on the same thread,
    // and windows of other programs are left alone.
    g_activationHook = ::SetWindowsHookExA(WH_CBT, ActivationHook, nullptr, ::GetCurrentThreadId());
    ::ShowWindow(g_main, SW_SHOWNORMAL);
    ::UpdateWindow(g_main);
    return true;
}

// One long session on a single window: every block starts from the settings, language and document
// the blocks before it left. The first table holds only for a fresh start, and the toolbar check
// runs with the box selection still on. Moving a block means checking the states it expects again.
void Run() {
    CheckBar(false);
    Check(Title() == "Empty document - QUARTZLOOM", "the title names the empty document (saw \"" + Title() + "\")");

    // The expected states follow from kSettings: "EscFunction" 1 puts the mark on 40020 alone
    // among the three Esc choices, "LanguageIndex" 0 marks 40038, and with the toolbar off 40009
    // is greyed. The commands that need a document, a selection or a recent file are greyed
    // because there is none yet.
    CheckStates("as the settings file says", {
                                                     {40017, MF_CHECKED, kOn},
                                                     {40035, MF_CHECKED, kOn},
                                                     {40008, MF_CHECKED, kOff},
                                                     {40009, MF_GRAYED, kOn},
                                                     {40010, MF_CHECKED, kOn},
                                                     {40011, MF_CHECKED, kOff},
                                                     {40025, MF_CHECKED, kOff},
                                                     {40012, MF_CHECKED, kOff},
                                                     {40034, MF_CHECKED, kOn},
                                                     {40016, MF_CHECKED, kOff},
                                                     {40013, MF_CHECKED, kOff},
                                                     {40024, MF_CHECKED, kOn},
                                                     {40033, MF_CHECKED, kOff},
                                                     {40015, MF_CHECKED, kOn},
                                                     {40018, MF_CHECKED, kOn},
                                                     {40022, MF_CHECKED, kOn},
                                                     {40023, MF_CHECKED, kOn},
                                                     {40019, MF_CHECKED, kOff},
                                                     {40020, MF_CHECKED, kOn},
                                                     {40021, MF_CHECKED, kOff},
                                                     {40038, MF_CHECKED, kOn},
                                                     {40039, MF_CHECKED, kOff},
                                                     {40003, MF_GRAYED, kOn},
                                                     {40037, MF_GRAYED, kOn},
                                                     {40002, MF_GRAYED, kOn},
                                                     {40005, MF_GRAYED, kOn},
                                                     {40006, MF_GRAYED, kOn},
                                                     {40007, MF_GRAYED, kOn},
                                                     {40028, MF_GRAYED, OptionsDialogAvailable() ? kOff : kOn},
                                             });
    Check(((::GetWindowLongA(g_main, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0) == HandOverAvailable(),
          "the window accepts dropped files exactly when the hand-over can open them");

    // Another instance writes the file: the next menu shows its values.
    {
        std::string text = kSettings;
        // The counts are the lengths of the texts replaced, 13 and 24 characters. Both keys must
        // stay in kSettings with the value 0; if one were missing, the search would give npos and
        // the replacement would throw.
        text.replace(text.find("ReuseWindow=0"), 13, "ReuseWindow=1");
        text.replace(text.find("RegisterShellOnStartUp=0"), 24, "RegisterShellOnStartUp=1");
        WriteFileBytes(g_SettingsFilePath, text);
    }
    CheckStates("after another instance wrote the file", {
                                                                 {40011, MF_CHECKED, kOn},
                                                                 {40025, MF_CHECKED, kOn},
                                                         });
    // Looks behind the menu: the marks could be right while the program went on working with its
    // old values.
    Check(g_Settings.ReuseWindow && g_Settings.RegisterShellOnStartUp, "the live settings took the file's values");

    // Each command is sent once and flips or sets its setting. The Esc commands exclude one
    // another, so choosing 40021 must also take the mark from 40020, which had it from the start.
    Command(40017);
    Command(40021);
    Command(40008);
    Command(40012);
    CheckStates("after Wrap, Esc: Do Nothing, Show Toolbar and Always On Top",
                {
                        {40017, MF_CHECKED, kOff},
                        {40019, MF_CHECKED, kOff},
                        {40020, MF_CHECKED, kOff},
                        {40021, MF_CHECKED, kOn},
                        {40008, MF_CHECKED, kOn},
                        {40009, MF_GRAYED, BarsAvailable() ? kOff : kOn},
                        {40012, MF_CHECKED, kOn},
                });
    Check(SendViewer(VM_GETWRAPMODE) == 0, "wrap off reaches the viewer");
    Check((::GetWindowLongA(g_main, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, "Always On Top makes the window topmost");
    Command(40012);
    Check((::GetWindowLongA(g_main, GWL_EXSTYLE) & WS_EX_TOPMOST) == 0, "and again makes it not topmost");
    Command(40019);
    CheckStates("after Esc: Minimize", {{40019, MF_CHECKED, kOn}, {40021, MF_CHECKED, kOff}});
    Check(g_Settings.EscFunction == 2, "Esc: Minimize sets \"EscFunction\" 2");

    // A shown file enables its commands and the recent-files list.
    const std::string file = g_folder + "\\shown.nfo";
    WriteFileBytes(file, "shown \xDB\xDB\r\nsecond line\r\n");
    Check(OpenDocument(file.c_str(), false), "a file opens");
    Check(Title() == "shown.nfo - QUARTZLOOM", "the title names it (saw \"" + Title() + "\")");
    CheckStates("with a file shown", {
                                             {40003, MF_GRAYED, FileInfoAvailable() ? kOff : kOn},
                                             {40037, MF_GRAYED, kOff},
                                             {40002, MF_GRAYED, RecentFilesDialogAvailable() ? kOff : kOn},
                                             {40006, MF_GRAYED, kOff},
                                             {40007, MF_GRAYED, kOff},
                                             {40005, MF_GRAYED, kOn},
                                     });
    // Positions 0 to 5 cover the word "shown". The selection alone must enable Copy, which was
    // still greyed in the table above although a file was open.
    SendViewer(VM_SETSEL, 0, 5);
    CheckStates("with a selection", {{40005, MF_GRAYED, kOff}});
    ::DeleteFileA(file.c_str());
    // Nothing tells the window that the file has gone. The menu can only be right if the file's
    // existence is looked up again when the menu opens.
    CheckStates("after the shown file was deleted", {{40003, MF_GRAYED, kOn}, {40037, MF_GRAYED, kOn}});

    // The language switch rebuilds the bar and the title.
    Command(40039);
    CheckBar(true);
    Check(Title() == "shown.nfo - QUARTZLOOM", "the title is set again (saw \"" + Title() + "\")");
    Check(g_Settings.LanguageIndex == 1, "\"LanguageIndex\" is 1");
    CheckStates("in Indonesian", {{40038, MF_CHECKED, kOff}, {40039, MF_CHECKED, kOn}});
    // A file's title reads the same in both languages, so the translated title can be seen only
    // with an empty document. That document stays open for the switch back to English, where the
    // title has to change without anything being opened.
    OpenEmptyDocument();
    Check(Title() == "Dokumen baru - QUARTZLOOM", "the empty document's title in Indonesian (saw \"" + Title() + "\")");
    Command(40038);
    CheckBar(false);
    Check(Title() == "Empty document - QUARTZLOOM", "back in English the title follows (saw \"" + Title() + "\")");
    CheckStates("back in English", {{40038, MF_CHECKED, kOn}, {40039, MF_CHECKED, kOff}});

    CheckToolbarForwarding();

    // Starts from zero, so the numbers checked can only have been put there by the window's own
    // handling of the message.
    MINMAXINFO info{};
    ::SendMessageA(g_main, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    Check(info.ptMinTrackSize.x == 400 && info.ptMinTrackSize.y == 260, "the minimum tracking size is 400 x 260");

    // The viewer fills the client area between the bars, inset by the frame's border.
    const int ix = App().main.frame.insetX, iy = App().main.frame.insetY;
    // `status` starts as an empty rectangle, so a status bar that is missing or hidden counts with
    // a height of 0 in the sums below.
    RECT client, viewer, status{};
    ::GetClientRect(g_main, &client);
    ::GetWindowRect(Viewer().viewer, &viewer);
    ::MapWindowPoints(nullptr, g_main, reinterpret_cast<POINT*>(&viewer), 2);
    // The viewer's rectangle has been brought from screen to client coordinates by now, as two
    // points. The status bar's stays in screen coordinates, since only its height is used.
    const TMainBars& bars = App().main.bars;
    if (bars.statusBar && ::IsWindowVisible(bars.statusBar)) ::GetWindowRect(bars.statusBar, &status);
    const int top = g_Settings.ShowToolbar ? bars.rebarHeight + bars.rebarGap : 0;
    // With insets of 2, bars taking 30 at the top and 20 at the bottom, and a client area of 784 x
    // 500, the viewer must reach from (2, 32) to (782, 478).
    Check(viewer.left == ix && viewer.top == top + iy && viewer.right == client.right - ix &&
                  viewer.bottom == client.bottom - (status.bottom - status.top) - iy,
          "the viewer fills the client area between the bars inside the frame's insets (" + std::to_string(ix) + ", " +
                  std::to_string(iy) + ", status bar " + std::to_string(status.bottom - status.top) + ")");

    // Set before the command, which returns only when the dialog has closed. If the dialog never
    // opened, the step would still be waiting, and the check after the command would show it.
    g_dialogStep = AboutSteps;
    Command(40026);
    Check(g_dialogStep == nullptr, "the About dialog opened and ran its checks");

    CheckOpenDialogs();
    CheckSaveDialogs();
    Check(g_dialogStep == nullptr, "every file dialog opened");
}

// After the program's end the component and its classes are gone: a main window made
// then has no viewer, and says so instead of running without one.
void CheckWithoutComponent() {
    // Needs the first main window to be destroyed already, as main does, because its viewer
    // belongs to a class whose code goes away with the component.
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    FinishProgram(instance);
    WNDCLASSEXA info{};
    info.cbSize = sizeof(info);
    Check(!::GetClassInfoExA(nullptr, kViewerClassName, &info), "the viewer's class goes with the component");
    // Starts as false, so the check proves that CreateMainWindow named the viewer as the cause and
    // did not merely fail.
    bool viewerFailed = false;
    HWND window = CreateMainWindow(instance, &viewerFailed);
    Check(window == nullptr && viewerFailed,
          "without the viewer's class no main window is made, and the viewer is named as the cause");
    if (window) ::DestroyWindow(window);
    DestroyMainWindowClass(instance);
}

}  // namespace

int main(int argc, char** argv) {
    // Output is unbuffered, so the lines printed before a crash or a hang still reach the log and
    // show how far the run came.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const std::string program = argc > 1 ? argv[1] : ProgramBesideThisFolder();
    if (SetUp(program)) {
        Run();
        // A step whose dialog never opened may still be waiting; it is dropped so that it cannot
        // run in a dialog that appears while the window is closed down.
        g_dialogStep = nullptr;
        ::DestroyWindow(g_main);
        CheckWithoutComponent();
    }
    return wine_check::Summary();
}
