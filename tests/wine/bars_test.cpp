// The main window's bars and drops in this process, created as start-up creates it:
// the toolbar's 18 buttons, their states, tips and the customise dialog's Reset; the
// status bar's three parts and their texts (status-bar texts cannot be read from
// another process); files dropped as the shell drops them (a DROPFILES block in this
// process's memory); hiding to the notification area and the tray icon's callbacks.
//
// Usage: bars_test [QUARTZLOOM.exe]  (default: the program beside this folder)
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "InProcessStart.h"
#include "E2eHarness.h"
#include "app/BarsLayout.h"
#include "app/win32/App.h"
#include "app/win32/Bars.h"
#include "app/win32/Startup.h"
#include "language/LangTables.h"
#include "resources/Commands.h"
#include "schemes/FontFaces.h"
#include "schemes/SchemeModel.h"
#include "settings/Settings.h"
#include "settings/win32/SettingsPlatformWin32.h"
#include "viewer/win32/Document.h"
#include "viewer/win32/Viewer.h"

using wine_check::Check;

namespace {

// Set by SetUp, without a closing backslash. It holds the settings file, the test documents and
// the screen shots.
std::string g_folder;
// Set by SetUp and used by the helpers and checks below, so none of them may run before it
// succeeds; main destroys it at the end.
HWND g_main;
using inprocess::ProgramBesideThisFolder;

// The checks lean on these values: wrap and box selection off and link detection on are the first
// button states expected, MinimizeToTray=1 is what CheckTray needs, and LanguageIndex=0 goes with
// the English texts compared below.
const char kSettings[] =
        "[General Settings]\r\n"
        "LanguageIndex=0\r\n"
        "ShowToolbar=1\r\n"
        "ShowStatusbar=1\r\n"
        "RegisterShellOnStartUp=0\r\n"
        "MinimizeToTray=1\r\n"
        "WrapON=0\r\n"
        "BoxSelection=0\r\n"
        "EnableURLDetection=1\r\n"
        "LastActiveScheme=0\r\n"
        "LastActiveFontFace=1\r\n";

// False when no main window came up. The failed step has then already been counted as a check, so
// main can skip the rest and still end with a failing exit code.
bool SetUp(const std::string& program) {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    // GetTempPathA ends its result with a backslash, so the name follows directly. The process
    // number keeps two runs at the same time apart: process 1234 uses ql-bars-test-1234.
    g_folder = std::string(temp) + "ql-bars-test-" + std::to_string(::GetCurrentProcessId());
    ::CreateDirectoryA(g_folder.c_str(), nullptr);
    g_main = inprocess::StartProgramInProcess(program, g_folder, kSettings);
    if (!g_main) return false;
    ::SetWindowPos(g_main, nullptr, 20, 20, 800, 500, SWP_NOZORDER);
    ::ShowWindow(g_main, SW_SHOWNORMAL);
    ::UpdateWindow(g_main);
    // The test runs no steady message loop, so the button states and status texts are brought up
    // to date by direct calls, here and after each document is opened.
    UpdateToolbarState();
    UpdateStatusTexts();
    return true;
}

// Handles what is already queued and returns as soon as the queue is empty; it does not wait for
// messages still to come.
void Pump() {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

std::string Title() { return e2e::TitleOf(g_main); }
// Fetched anew at each call, not kept in a variable: a theme change makes the bars again, and a
// stored handle would then name a destroyed window.
HWND Toolbar() { return App().main.bars.toolbar; }
HWND StatusBar() { return App().main.bars.statusBar; }

// SB_GETTEXTA is told no buffer size, so text must be larger than the longest status text a check
// produces, including long paths.
std::string PartText(int part) {
    char text[1024] = {};
    ::SendMessageA(StatusBar(), SB_GETTEXTA, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
    return text;
}

// TB_GETSTATE takes the command, not the position. For a command without a button it returns -1,
// which has each bit set, so Checked and Enabled would both be true; ask only for commands that
// are on the toolbar.
UINT ButtonState(int command) {
    return static_cast<UINT>(::SendMessageA(Toolbar(), TB_GETSTATE, static_cast<WPARAM>(command), 0));
}
bool Checked(int command) { return (ButtonState(command) & TBSTATE_CHECKED) != 0; }
bool Enabled(int command) { return (ButtonState(command) & TBSTATE_ENABLED) != 0; }

// The buttons as one string, commands separated by spaces and "|" for a separator: button 101, a
// separator and button 102 give "101 | 102". One comparison then covers order and number, and the
// string can go into a message.
std::string ButtonOrder() {
    std::string out;
    const int n = static_cast<int>(::SendMessageA(Toolbar(), TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        TBBUTTON b{};
        ::SendMessageA(Toolbar(), TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
        out += (out.empty() ? "" : " ") + ((b.fsStyle & BTNS_SEP) ? std::string("|") : std::to_string(b.idCommand));
    }
    return out;
}

// Must write the same format as ButtonOrder, since the two strings are compared directly.
std::string TableOrder() {
    std::string out;
    for (const TToolbarRow& row : kToolbarRows)
        out += (out.empty() ? "" : " ") +
               (row.style == TToolbarButtonStyle::Separator ? std::string("|") : std::to_string(row.command));
    return out;
}

// The window's own scheme counts when there is one; otherwise the current index decides.
std::string ActiveScheme() {
    const EDITLEXER* scheme = g_MainWindowScheme ? g_MainWindowScheme : SchemeByIndex(g_CurrentSchemeIndex);
    return scheme->Name;
}

// Sent, not posted, so the command has been carried out when this returns.
void Command(int id) { ::SendMessageA(g_main, WM_COMMAND, static_cast<WPARAM>(id), 0); }

// header must be the first member of the larger notification structure, because the receiver gets
// its address and casts it back. The window's return value is dropped; checks that need it send
// the message themselves.
void Notify(HWND from, int id, UINT code, NMHDR* header) {
    header->hwndFrom = from;
    header->idFrom = static_cast<UINT_PTR>(id);
    header->code = code;
    ::SendMessageA(g_main, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(header));
}

// Has to run before a document is opened, as it expects the texts of an empty one.
void CheckEmptyStatus() {
    Check(StatusBar() && ::IsWindowVisible(StatusBar()), "the status bar is shown");
    Check(::SendMessageA(StatusBar(), SB_GETPARTS, 0, 0) == 3, "it has three parts");
    Check(PartText(0) == "Empty document", "part 0 says \"Empty document\" (\"" + PartText(0) + "\")");
    Check(PartText(1) == kFontFaceTable[g_CurrentFaceIndex].Caption, "part 1 names the face (\"" + PartText(1) + "\")");
    const EDITLEXER* scheme = g_MainWindowScheme ? g_MainWindowScheme : SchemeByIndex(g_CurrentSchemeIndex);
    Check(PartText(2) == scheme->Name, "part 2 names the scheme (\"" + PartText(2) + "\")");
    // SB_GETPARTS fills in the right edge of each part, not its width, so the scheme part's width
    // is edges[2] - edges[1].
    int edges[3] = {};
    ::SendMessageA(StatusBar(), SB_GETPARTS, 3, reinterpret_cast<LPARAM>(edges));
    RECT client{};
    ::GetClientRect(StatusBar(), &client);
    // In a client area 790 wide the last edge must be 770, and the edge before it at least 690.
    Check(edges[2] == client.right - 20 && edges[1] < edges[2] && edges[0] < edges[1] && edges[2] - edges[1] <= 80,
          "the parts end at R - 20 with the scheme part at most 80 wide (" + std::to_string(edges[0]) + ", " +
                  std::to_string(edges[1]) + ", " + std::to_string(edges[2]) + ")");
}

// The steps build on each other: the empty document's states come first, then a file is opened,
// then a selection is made, and each command starts from the state the one before it left.
void CheckToolbar() {
    Check(Toolbar() && App().main.bars.rebar && ::IsWindowVisible(App().main.bars.rebar),
          "the rebar with the toolbar is shown");
    // WM_NOTIFY messages carry these identifiers, and the notifications sent below use the same
    // numbers.
    Check(::GetDlgCtrlID(Toolbar()) == 64257 && ::GetDlgCtrlID(App().main.bars.rebar) == 64258 &&
                  ::GetDlgCtrlID(StatusBar()) == 64256,
          "the bars carry their control identifiers");
    // TB_BUTTONCOUNT counts separators as buttons, so they are part of the 18.
    Check(::SendMessageA(Toolbar(), TB_BUTTONCOUNT, 0, 0) == 18, "the toolbar holds 18 buttons");
    Check(ButtonOrder() == TableOrder(), "in the table's order (" + ButtonOrder() + ")");
    const LRESULT ex = ::SendMessageA(Toolbar(), TB_GETEXTENDEDSTYLE, 0, 0);
    Check((ex & TBSTYLE_EX_DRAWDDARROWS) && (ex & TBSTYLE_EX_MIXEDBUTTONS), "drop-down arrows and mixed buttons");
    Check(::SendMessageA(App().main.bars.rebar, RB_GETBANDCOUNT, 0, 0) == 1, "the rebar has one band");
    Check(App().main.bars.rebarHeight > 16,
          "the rebar's height is kept (" + std::to_string(App().main.bars.rebarHeight) + ")");

    // Empty document: nothing to reload, wrap or copy.
    Check(!Enabled(IDT_RELOAD) && !Enabled(IDT_TOGGLEWRAP) && !Enabled(IDT_COPY),
          "the empty document greys Reload, Wrap and Copy");
    // These are the starting values in kSettings: WrapON=0, BoxSelection=0 and
    // EnableURLDetection=1.
    Check(!Checked(IDT_TOGGLEWRAP) && Checked(IDT_NORMALSELECT) && !Checked(IDT_BOXSELECT) &&
                  Checked(IDT_ENABLEHYPERLINK) && !Checked(IDT_DISABLEHYPERLINK),
          "the check states follow the settings file");

    const std::string file = g_folder + "\\states.nfo";
    e2e::WriteFileBytes(file, "Some text\r\nhttp://example.org\r\n");
    OpenDocument(file.c_str(), false);
    Pump();
    UpdateToolbarState();
    Check(Enabled(IDT_RELOAD) && Enabled(IDT_TOGGLEWRAP) && !Enabled(IDT_COPY), "a shown file enables Reload and Wrap");
    // Copy was still grey with the file open, so it is the selection that must enable it.
    Command(IDM_SELECTALL);
    Pump();
    UpdateToolbarState();
    Check(Enabled(IDT_COPY), "a selection enables Copy");
    // From here on UpdateToolbarState is no longer called before a check: the command's own
    // handling has to bring the buttons up to date.
    Command(IDM_WRAP);
    Check(Checked(IDT_TOGGLEWRAP), "Enable Wrap checks Toggle Wrap");
    Command(IDM_WRAP);
    Check(!Checked(IDT_TOGGLEWRAP), "and turning it off clears it");
    Command(IDT_BOXSELECT);
    Check(Checked(IDT_BOXSELECT) && !Checked(IDT_NORMALSELECT) && g_Settings.BoxSelection,
          "the box-select button selects as a box");
    // The toolbar has a button for each selection mode, while the menu has one command that
    // toggles; used while box selection is on, it must bring back normal selection.
    Command(IDM_BOXSELECT);
    Check(!Checked(IDT_BOXSELECT) && Checked(IDT_NORMALSELECT), "the menu's Box Select Mode switches back");
    Command(IDM_URLDETECTION);
    Check(!Checked(IDT_ENABLEHYPERLINK) && Checked(IDT_DISABLEHYPERLINK),
          "link detection off checks Disable Hyperlink");
    Command(IDT_ENABLEHYPERLINK);
    Check(Checked(IDT_ENABLEHYPERLINK) && g_Settings.EnableURLDetection, "Enable Hyperlink turns it on again");

    // Tips: the language text of the command.
    NMTTDISPINFOA tip{};
    Notify(Toolbar(), IDT_OPEN, TTN_GETDISPINFOA, &tip.hdr);
    // The window answers by setting lpszText in the structure. A pointer left null is read as an
    // empty text, so a missing tip fails the check instead of breaking std::string.
    Check(std::string(tip.lpszText ? tip.lpszText : "") == "Open", "the Open button's tip is \"Open\"");
    NMTTDISPINFOA exitTip{};
    Notify(Toolbar(), IDT_EXIT, TTN_GETDISPINFOA, &exitTip.hdr);
    Check(std::string(exitTip.lpszText ? exitTip.lpszText : "") == "Exit :(", "the Exit button's tip is \"Exit :(\"");

    // The customise dialog: help hidden, the table as the list of buttons, Reset.
    NMTOOLBARA nm{};
    Notify(Toolbar(), 64257, TBN_INITCUSTOMIZE, &nm.hdr);
    // Notify has filled in the header but thrown the answer away, so the same structure is sent
    // once more to read the return value.
    Check(::SendMessageA(g_main, WM_NOTIFY, 64257, reinterpret_cast<LPARAM>(&nm)) == TBNRF_HIDEHELP,
          "the customise dialog's Help button is hidden");
    char text[128] = {};
    nm = NMTOOLBARA{};
    // For this notification iItem is a position in the table counted from 0, and the button's text
    // is written into the buffer given here.
    nm.iItem = 12;
    nm.pszText = text;
    nm.cchText = sizeof(text);
    nm.hdr.hwndFrom = Toolbar();
    nm.hdr.idFrom = 64257;
    nm.hdr.code = TBN_GETBUTTONINFOA;
    const LRESULT has12 = ::SendMessageA(g_main, WM_NOTIFY, 64257, reinterpret_cast<LPARAM>(&nm));
    Check(has12 && nm.tbButton.idCommand == IDT_SELECTFACE && (nm.tbButton.fsStyle & BTNS_DROPDOWN) &&
                  std::string(text) == "Select FontFace",
          "button information 12 is the face drop-down (\"" + std::string(text) + "\")");
    // Positions 0 to 17 are the 18 buttons, so 18 is the first beyond the end; FALSE there is what
    // ends the customise dialog's list.
    nm.iItem = 18;
    Check(::SendMessageA(g_main, WM_NOTIFY, 64257, reinterpret_cast<LPARAM>(&nm)) == FALSE, "there is no button 18");
    ::SendMessageA(Toolbar(), TB_DELETEBUTTON, 3, 0);
    ::SendMessageA(Toolbar(), TB_DELETEBUTTON, 0, 0);
    // Two buttons have just been deleted, the higher position first, as removing 0 first would
    // have shifted the others. With Exit inserted at the front, 17 buttons remain in a different
    // order, so Reset has both number and order to restore.
    TBBUTTON moved{};
    moved.iBitmap = 11;
    moved.idCommand = IDT_EXIT;
    moved.fsState = TBSTATE_ENABLED;
    ::SendMessageA(Toolbar(), TB_INSERTBUTTONA, 0, reinterpret_cast<LPARAM>(&moved));
    Check(ButtonOrder() != TableOrder(), "buttons rearranged (" + ButtonOrder() + ")");
    NMTOOLBARA reset{};
    Notify(Toolbar(), 64257, TBN_RESET, &reset.hdr);
    Check(ButtonOrder() == TableOrder(), "Reset brings the 18 buttons back in their order (" + ButtonOrder() + ")");
    // Ends the adjustment that TBN_INITCUSTOMIZE began, so that the later checks do not run in the
    // middle of one.
    Notify(Toolbar(), 64257, TBN_ENDADJUST, &reset.hdr);

    // The scheme button's drop-down: the five schemes at the button's corner + (1, 4), the
    // active one checked.
    {
        // TB_GETRECT finds the button by its command and answers in the toolbar's own coordinates;
        // the corner is turned into screen coordinates because the menu's rectangle is in those.
        RECT schemeButton{};
        ::SendMessageA(Toolbar(), TB_GETRECT, IDT_SELECTSCHEME, reinterpret_cast<LPARAM>(&schemeButton));
        // A button with its left edge at 200 and its bottom at 30 gives (201, 34) before the
        // conversion.
        POINT corner{schemeButton.left + 1, schemeButton.bottom + 4};
        ::ClientToScreen(Toolbar(), &corner);
        RECT menuRect{};
        // -1 means that no checked item was seen, and it equals no scheme's index.
        int items = 0, checkedItem = -1;
        bool done = false;
        // The notification does not return while the menu is open, so a second thread has to find
        // the menu, read it and close it. It tries 100 times with 30 ms between, about three
        // seconds, and then gives up.
        std::thread watch([&] {
            for (int i = 0; i < 100 && !done; ++i) {
                // "#32768" is the window class of Windows menus. The search is not limited to this
                // process, so no other menu may be open on the desktop.
                HWND menu = ::FindWindowA("#32768", nullptr);
                if (menu && ::IsWindowVisible(menu)) {
                    ::GetWindowRect(menu, &menuRect);
                    // Items and check marks are read before the menu is told to close, since its
                    // handle is of no use afterwards.
                    HMENU h = reinterpret_cast<HMENU>(::SendMessageA(menu, MN_GETHMENU, 0, 0));
                    items = h ? ::GetMenuItemCount(h) : 0;
                    for (int k = 0; k < items; ++k)
                        if (::GetMenuState(h, static_cast<UINT>(k), MF_BYPOSITION) & MF_CHECKED) checkedItem = k;
                    ::PostMessageA(g_main, WM_CANCELMODE, 0, 0);
                    ::keybd_event(VK_ESCAPE, 0, 0, 0);
                    ::keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
                    break;
                }
                ::Sleep(30);
            }
        });
        NMTOOLBARA drop{};
        // In TBN_DROPDOWN iItem is the button's command, unlike the position used for
        // TBN_GETBUTTONINFOA above.
        drop.iItem = IDT_SELECTSCHEME;
        Notify(Toolbar(), 64257, TBN_DROPDOWN, &drop.hdr);
        // Reached once the menu has closed, or at once if none opened; in that case the flag ends
        // the search early. The results are read only after the join, when the thread no longer
        // writes them.
        done = true;
        watch.join();
        // The checked item's position is compared with the scheme's index, so the menu must list
        // the schemes in index order.
        Check(items == 5 && checkedItem == SchemeIndexOf(g_MainWindowScheme ? g_MainWindowScheme
                                                                            : SchemeByIndex(g_CurrentSchemeIndex)),
              "the scheme drop-down lists five schemes with the active one checked (" + std::to_string(items) +
                      " items, " + std::to_string(checkedItem) + " checked)");
        Check(menuRect.left == corner.x && menuRect.top == corner.y,
              "it opens at the button's lower-left corner moved by (1, 4) (" + std::to_string(menuRect.left) + ", " +
                      std::to_string(menuRect.top) + " for " + std::to_string(corner.x) + ", " +
                      std::to_string(corner.y) + ")");
    }

    // A change of visual style makes the bars again, with their buttons and texts.
    ::SendMessageA(g_main, WM_THEMECHANGED, 0, 0);
    // Toolbar() and PartText fetch the new handles here, so this looks at the bars made after the
    // change.
    Check(Toolbar() && ::SendMessageA(Toolbar(), TB_BUTTONCOUNT, 0, 0) == 18 && PartText(2) == ActiveScheme(),
          "after a theme change the bars are back with 18 buttons and the scheme's name (" +
                  std::to_string(::SendMessageA(Toolbar(), TB_BUTTONCOUNT, 0, 0)) + " buttons, \"" + PartText(2) +
                  "\")");

    // On screen: the Open button shows the folder's yellow.
    RECT button{};
    ::SendMessageA(Toolbar(), TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&button));
    ::RedrawWindow(g_main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::Sleep(200);
    // The shot is of the toolbar window, so the button's rectangle in toolbar coordinates can be
    // used directly on its pixels.
    e2e::TShot shot;
    Check(e2e::TakeShot(Toolbar(), shot, g_folder + "\\toolbar.bmp"), "the toolbar can be read from the screen");
    int yellow = 0, magenta = 0;
    for (int y = button.top; y < button.bottom && y < shot.height; ++y)
        for (int x = button.left; x < button.right && x < shot.width; ++x) {
            // Each comparison adds 1 or 0. The yellow belongs to the folder picture; magenta is
            // the picture's transparent colour, so a single such pixel on screen means the masking
            // did not work.
            yellow += shot.At(x, y) == RGB(236, 196, 72);
            magenta += shot.At(x, y) == RGB(255, 0, 255);
        }
    Check(yellow > 20 && magenta == 0, "the Open button draws the folder, magenta shows through (" +
                                               std::to_string(yellow) + " yellow, " + std::to_string(magenta) +
                                               " magenta pixels)");
}

void CheckStatusBar() {
    // A long path is cut to its first three characters, "..." and its end.
    std::string folder = g_folder;
    for (int i = 0; i < 6; ++i) {
        folder += "\\a rather long folder name " + std::to_string(i);
        ::CreateDirectoryA(folder.c_str(), nullptr);
    }
    const std::string file = folder + "\\the release.nfo";
    e2e::WriteFileBytes(file, "text\r\n");
    OpenDocument(file.c_str(), false);
    Pump();
    UpdateStatusTexts();
    const std::string shown = PartText(0);
    const std::string path = CurrentFileInfo().fullPath;
    Check(shown.size() < path.size() && shown.compare(0, 6, path.substr(0, 3) + "...") == 0 &&
                  path.compare(path.size() - (shown.size() - 6), std::string::npos, shown.substr(6)) == 0,
          "a path wider than part 0 shows as its start, \"...\" and its end (\"" + shown + "\")");
    // Wide enough: the whole path.
    ::SetWindowPos(g_main, nullptr, 0, 0, 1270, 500, SWP_NOZORDER | SWP_NOMOVE);
    const std::string shortFile = g_folder + "\\s.nfo";
    e2e::WriteFileBytes(shortFile, "text\r\n");
    OpenDocument(shortFile.c_str(), false);
    // The shell's icon of the file comes after the text is shown, and replaces the
    // default document icon in part 0 by itself.
    const HICON shownFirst = reinterpret_cast<HICON>(::SendMessageA(StatusBar(), SB_GETICON, 0, 0));
    const DWORD asked = ::GetTickCount();
    while (!CurrentFileInfo().smallIcon && ::GetTickCount() - asked < 3000) {
        Pump();
        ::Sleep(5);
    }
    const HICON fileIcon = CurrentFileInfo().smallIcon;
    Check(fileIcon && shownFirst != fileIcon &&
                  reinterpret_cast<HICON>(::SendMessageA(StatusBar(), SB_GETICON, 0, 0)) == fileIcon,
          "part 0 shows the default icon, then the shell's icon of the file");
    UpdateStatusTexts();
    Check(PartText(0) == CurrentFileInfo().fullPath, "a short path shows whole (\"" + PartText(0) + "\")");
    Check(::SendMessageA(StatusBar(), SB_GETICON, 0, 0) != 0, "part 0 shows the document's icon");

    // On screen: part 0 draws the document's icon left of its text.
    RECT part{};
    ::SendMessageA(StatusBar(), SB_GETRECT, 0, reinterpret_cast<LPARAM>(&part));
    ::RedrawWindow(StatusBar(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ::Sleep(150);
    e2e::TShot shot;
    Check(e2e::TakeShot(StatusBar(), shot, g_folder + "\\statusbar.bmp"), "the status bar can be read from the screen");
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    int drawn = 0;
    for (int y = part.top + 2; y < part.bottom - 2 && y < shot.height; ++y)
        for (int x = part.left + 2; x < part.left + 20 && x < shot.width; ++x) drawn += shot.At(x, y) != face;
    Check(drawn > 30, "part 0 shows an icon at its left (" + std::to_string(drawn) + " pixels drawn)");

    // Double clicks: part 2 the next scheme, part 1 the next face.
    const int schemeBefore = g_CurrentSchemeIndex;
    NMMOUSE click{};
    click.dwItemSpec = 2;
    Notify(StatusBar(), 64256, NM_DBLCLK, &click.hdr);
    Check(g_CurrentSchemeIndex == (schemeBefore + 1) % 5 && PartText(2) == SchemeByIndex(g_CurrentSchemeIndex)->Name,
          "a double click on part 2 shows the next scheme (\"" + PartText(2) + "\")");
    const int faceBefore = g_CurrentFaceIndex;
    click.dwItemSpec = 1;
    Notify(StatusBar(), 64256, NM_DBLCLK, &click.hdr);
    Check(g_CurrentFaceIndex == (faceBefore + 1) % 2 && PartText(1) == kFontFaceTable[g_CurrentFaceIndex].Caption,
          "a double click on part 1 shows the next face (\"" + PartText(1) + "\")");
}

// A drop as the shell makes it: a DROPFILES block with the names, zero-separated, in
// memory of this process.
HDROP MakeDrop(const std::vector<std::string>& names) {
    // Each name takes its length and a zero, and one more zero ends the list: "a.nfo" and "b.nfo"
    // need 6 + 6 + 1 = 13 bytes after the header.
    size_t size = sizeof(DROPFILES) + 1;
    for (const std::string& n : names) size += n.size() + 1;
    // The zeroed memory supplies the list's final zero, which the copying below does not write,
    // and clears the header fields that are not set.
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
    // pFiles is the distance from the start of the block to the first name, and fWide is FALSE
    // because the names are single-byte text.
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = FALSE;
    char* at = reinterpret_cast<char*>(drop) + sizeof(DROPFILES);
    for (const std::string& n : names) {
        std::memcpy(at, n.c_str(), n.size() + 1);
        at += n.size() + 1;
    }
    ::GlobalUnlock(memory);
    // Nothing here frees the block: it goes with WM_DROPFILES to the window that receives it,
    // which is to release it with DragFinish.
    return static_cast<HDROP>(memory);
}

// Drops the names and answers the message boxes that come meanwhile; their texts.
std::string DropAndAnswer(const std::vector<std::string>& names) {
    std::string boxes;
    bool done = false;
    // A message box holds up the SendMessageA below until it is answered, so the answering has to
    // be done by a second thread.
    std::thread answer([&] {
        // The program runs in this very process, so a TProgram with just the process number filled
        // in is enough to look for its boxes.
        e2e::TProgram self;
        self.pi.dwProcessId = ::GetCurrentProcessId();
        while (!done) {
            const std::string text = e2e::TakeMessageBox(self, 200);
            // The texts of several boxes are joined, and the result stays empty when none came;
            // the first check in CheckDrops relies on that.
            boxes += text;
        }
    });
    ::SendMessageA(g_main, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(names)), 0);
    // Handles what the drop left in the queue while the other thread is still there to answer. The
    // flag is set only after a further pause, so a late box is caught too.
    Pump();
    ::Sleep(300);
    done = true;
    answer.join();
    return boxes;
}

void CheckDrops() {
    Check((::GetWindowLongA(g_main, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0, "the window accepts dropped files");
    const std::string a = g_folder + "\\dropped one.nfo", b = g_folder + "\\two.nfo", c = g_folder + "\\three.nfo";
    e2e::WriteFileBytes(a, "DROPPED ONE\r\n");
    e2e::WriteFileBytes(b, "TWO\r\n");
    e2e::WriteFileBytes(c, "THREE\r\n");

    // The second name is dropped alone first, so that the later drop of a, b and c has to change
    // the title to show that the first of them opened.
    std::string boxes = DropAndAnswer({b});
    Check(boxes.empty() && Title().find("two.nfo") == 0,
          "one dropped file opens without a message (\"" + Title() + "\")");

    ::ShowWindow(g_main, SW_MINIMIZE);
    boxes = DropAndAnswer({a, b, c});
    Check(boxes.find("Only one file can be dropped at the same time!") != std::string::npos,
          "three dropped files bring text 10023 (\"" + boxes + "\")");
    Check(Title().find("dropped one.nfo") == 0, "then the first of them opens (\"" + Title() + "\")");
    // The window was minimised just before the drop of three files, so that one drop tests the
    // message, the file chosen and the restoring.
    Check(!::IsIconic(g_main), "a drop on the minimised window restores it");

    // No such file is created: the name alone is longer than MAX_PATH.
    const std::string longName = g_folder + "\\" + std::string(560, 'n') + ".nfo";
    boxes = DropAndAnswer({longName});
    // Only the first 20 letters of the name are looked for, so the check does not depend on how
    // much of it the message shows. The title must still be that of the previous drop.
    Check(boxes.find("File \"" + std::string(20, 'n')) != std::string::npos && Title().find("dropped one.nfo") == 0,
          "a name longer than the path buffers is refused with text 10025, the shown file stays (\"" + boxes +
                  "\", \"" + Title() + "\")");
}

// Plays the shell's part by sending the tray callback directly, with the mouse message in lParam.
// Each check starts from the window and icon state the one before it left.
void CheckTray() {
    Check(g_Settings.MinimizeToTray, "\"MinimizeToTray\" is on");
    ::SendMessageA(g_main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Check(!::IsWindowVisible(g_main) && TrayIconShown(), "minimising hides the window and adds the tray icon");
    ::SendMessageA(g_main, kTrayCallbackMessage, 0, WM_MOUSEMOVE);
    Check(!::IsWindowVisible(g_main) && TrayIconShown(), "a mouse move over the icon changes nothing");
    ::SendMessageA(g_main, kTrayCallbackMessage, 0, WM_LBUTTONDBLCLK);
    // A double click ends with a button release that arrives as a message of its own, so the two
    // are sent and checked separately: the first shows the window, the second takes the icon away.
    Check(::IsWindowVisible(g_main) && TrayIconShown(),
          "a double click restores the window; the icon stays until release");
    ::SendMessageA(g_main, kTrayCallbackMessage, 0, WM_LBUTTONUP);
    Check(!TrayIconShown(), "the release removes the icon");
    ::SendMessageA(g_main, kTrayCallbackMessage, 0, WM_LBUTTONUP);
    // The window is already shown and the icon gone, so a second release has nothing left to do
    // and must not hide or add anything.
    Check(::IsWindowVisible(g_main) && !TrayIconShown(), "a lone release changes nothing");

    // The tray menu dismissed without a choice leaves the window hidden.
    ::SendMessageA(g_main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    bool done = false;
    bool sawMenu = false;
    // The tray menu also holds up the sending thread while it is open, so it is dismissed from
    // here in the same way as the scheme menu.
    std::thread dismiss([&] {
        for (int i = 0; i < 100 && !done; ++i) {
            HWND menu = ::FindWindowA("#32768", nullptr);
            if (menu && ::IsWindowVisible(menu)) {
                // Noted before the menu is closed; without it the check for an unchanged window
                // would also hold if no menu had come up.
                sawMenu = true;
                ::PostMessageA(g_main, WM_CANCELMODE, 0, 0);
                ::keybd_event(VK_ESCAPE, 0, 0, 0);
                ::keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
                break;
            }
            ::Sleep(30);
        }
    });
    ::SendMessageA(g_main, kTrayCallbackMessage, 0, WM_RBUTTONUP);
    done = true;
    dismiss.join();
    Check(sawMenu, "the tray menu shows");
    Check(!::IsWindowVisible(g_main) && TrayIconShown(),
          "the tray menu dismissed without a choice leaves the window hidden and the icon there");
    // Its first item, "Open QUARTZLOOM", brings the window back and removes the icon. What
    // dismissed the last menu is taken off the queue first.
    ::Sleep(200);
    Pump();
    std::string itemText;
    // This loop has no flag to end it early: if no menu shows, it runs through its 100 tries, and
    // the join below waits for them.
    std::thread choose([&] {
        for (int i = 0; i < 100; ++i) {
            HWND menu = ::FindWindowA("#32768", nullptr);
            if (menu && ::IsWindowVisible(menu)) {
                HMENU h = reinterpret_cast<HMENU>(::SendMessageA(menu, MN_GETHMENU, 0, 0));
                char text[128] = {};
                // The text is read before the keys are pressed, since Down and Return choose the
                // item and close the menu.
                if (h) ::GetMenuStringA(h, 0, text, sizeof(text), MF_BYPOSITION);
                // The substitute text lets the check's message tell a menu without a handle from
                // one whose first item has another text.
                itemText = h ? text : "(no menu handle)";
                ::keybd_event(VK_DOWN, 0, 0, 0);
                ::keybd_event(VK_DOWN, 0, KEYEVENTF_KEYUP, 0);
                ::Sleep(50);
                ::keybd_event(VK_RETURN, 0, 0, 0);
                ::keybd_event(VK_RETURN, 0, KEYEVENTF_KEYUP, 0);
                break;
            }
            ::Sleep(30);
        }
    });
    ::SendMessageA(g_main, kTrayCallbackMessage, 0, WM_RBUTTONUP);
    // itemText is written by the other thread, so it may be read only after the join.
    choose.join();
    Check(itemText == "Open QUARTZLOOM" && ::IsWindowVisible(g_main) && !TrayIconShown(),
          "the tray menu's \"" + itemText + "\" brings the window back and removes the icon (visible " +
                  std::to_string(::IsWindowVisible(g_main)) + ", icon " + std::to_string(TrayIconShown()) + ")");
}

}  // namespace

int main(int argc, char** argv) {
    // Without buffering each check's line is out as soon as it is printed, so the lines before a
    // crash are not lost.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const std::string program = argc > 1 ? argv[1] : ProgramBesideThisFolder();
    if (SetUp(program)) {
        // The order counts: the empty document is checked before CheckToolbar opens the first
        // file, and the window is destroyed only after the last check that uses it.
        CheckEmptyStatus();
        CheckToolbar();
        CheckStatusBar();
        CheckDrops();
        CheckTray();
        ::DestroyWindow(g_main);
        // Asks the program's own record of the icon, which can still be read after the window has
        // been destroyed.
        Check(!TrayIconShown(), "no tray icon remains after the window is gone");
    }
    // Also reached when SetUp failed; the checks that failed during start-up then make the exit
    // code 1.
    return wine_check::Summary();
}
