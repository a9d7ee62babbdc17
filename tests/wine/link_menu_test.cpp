// The viewer's context menus on text, web, e-mail and file links, the link commands
// chosen from them (the clipboard texts, the file operations on a linked file) and the
// shell's own menu for a linked file. Menus cannot be read from another process, so the
// main window is made in this process as start-up makes it.
//
// Usage: link_menu_test [QUARTZLOOM.exe]  (default: the program beside this folder)
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <set>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "InProcessStart.h"
#include "WineCheck.h"
#include "app/win32/App.h"
#include "app/win32/Startup.h"
#include "language/LangTables.h"
#include "language/win32/LangWin32.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/win32/SettingsPlatformWin32.h"
#include "viewer/win32/Document.h"
#include "viewer/win32/FileOps.h"
#include "viewer/win32/Viewer.h"

namespace {

using wine_check::Check;

// SetUp fills both: g_docs is the folder of the document and the files it links to, below
// g_folder, which also takes the files the commands write.
std::string g_folder, g_docs;
HWND g_main;
using inprocess::ProgramBesideThisFolder;
std::string ClipboardText() { return inprocess::ClipboardText(g_main); }
void SetClipboardText(const std::string& text) { inprocess::SetClipboardText(g_main, text); }

// Binary mode keeps each \r\n as it stands, and truncation replaces an earlier file of the same
// name.
void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string, so comparing it with expected contents
// fails without a separate check.
std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// --- the menu that is shown, read from inside its loop -------------------------------

struct TShownItem {
    UINT id;
    bool greyed;
    std::string text;
};
// The items of the last menu read. ReadMenu fills it while the menu is open, and it stays valid
// after the menu has closed, until the next right click.
std::vector<TShownItem> g_shown;
// Set at the first pop-up message of a menu and also the guard against reading a second one. It
// must be false again before each new menu is asked for.
bool g_menuShown;
bool g_offered;      // the shell menu's handler took the pop-up's message
int g_offeredCount;  // pop-ups that came while its drawing interface was kept
// Zero means the menu is closed as soon as it has been read; otherwise this character is posted to
// it and chooses an item.
char g_menuKey;      // pressed in the menu instead of closing it

// Both are private to this test and caught in WatchingMainProc. They are posted, so that they
// arrive once the menu's or dialog's own message loop is running.
constexpr UINT kEndTheMenu = WM_APP + 2;
constexpr UINT kRunDialogStep = WM_APP + 1;

// One step for each dialog a case expects, in the order they will come. It has to be filled before
// the command is sent, because the dialogs run inside that call.
std::deque<std::function<void(HWND)>> g_dialogSteps;
// The program's own window procedure, which WatchingMainProc calls in its turn.
WNDPROC g_mainProc;
HHOOK g_activationHook;

// Works by position and not by command, so the list keeps the menu's order and CheckMenus can look
// at the first item.
void ReadMenu(HMENU menu) {
    g_shown.clear();
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        ::GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof(text), MF_BYPOSITION);
        const UINT state = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        // Separators are left out, so the size of g_shown is the number of real items, which
        // CheckMenu compares.
        if (state & MF_SEPARATOR) continue;
        g_shown.push_back({::GetMenuItemID(menu, i), (state & (MF_GRAYED | MF_DISABLED)) != 0, text});
    }
}

std::string DialogTexts(HWND dialog);

// A dialog nobody expected is reported and closed, so that a fault ends in a failed
// check instead of a wait.
int g_unexpectedDialogs;

// Each dialog gets one step, however often it is announced; a dialog gone before its
// announcement came gets none.
std::set<HWND> g_handledDialogs;

void RunDialogStep(HWND dialog) {
    // A dialog can be announced twice, by WM_ENTERIDLE and by ActivationHook. The first insert
    // succeeds and goes on; the second finds the handle in the set and returns, so it cannot use
    // up the step meant for the next dialog.
    if (!::IsWindow(dialog) || !g_handledDialogs.insert(dialog).second) return;
    if (g_dialogSteps.empty()) {
        // main checks at the end that this count is still 0, so a stray dialog fails the run even
        // if the case it came in passed.
        ++g_unexpectedDialogs;
        std::printf("  unexpected dialog: %s\n", DialogTexts(dialog).c_str());
        ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        ::PostMessageA(dialog, WM_CLOSE, 0, 0);
        return;
    }
    // Taken off the queue before it runs, so a dialog announced in the meantime gets the next step
    // and not this one again.
    std::function<void(HWND)> step = std::move(g_dialogSteps.front());
    g_dialogSteps.pop_front();
    step(dialog);
}

// Sits in front of the program's own procedure and sees each message to the main window first.
// Menus are read and ended here and dialogs answered here, because while a menu or modal dialog is
// open the test's own code is still waiting inside SendMessage.
LRESULT CALLBACK WatchingMainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // In both messages lParam is the dialog's window. A modal dialog sends WM_ENTERIDLE only to
    // its owner; for dialogs with another owner the message posted by ActivationHook does the same
    // work.
    if ((msg == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX) || msg == kRunDialogStep)
        RunDialogStep(reinterpret_cast<HWND>(lParam));
    // Submenus send this message too; the flag keeps them from replacing the items of the menu
    // that was asked for.
    if (msg == WM_INITMENUPOPUP && !g_menuShown) {
        g_menuShown = true;
        // The shell's handler sees the message first; what it makes of it is read after.
        const LRESULT result = ::CallWindowProcA(g_mainProc, hwnd, msg, wParam, lParam);
        // Counted while the menu is still open, as the interface is expected to be gone once it
        // has closed.
        if (ShellContextMenuOpen()) ++g_offeredCount;
        LRESULT offered = 0;
        // A second offer of the same message, made only to learn whether the handler takes it. Its
        // answer is dropped; Windows gets the result of the program's own procedure.
        g_offered = OfferToShellContextMenu(hwnd, msg, wParam, lParam, offered);
        // Read after the program and the shell's handler have had the message, so items they add
        // or change on opening are seen.
        ReadMenu(reinterpret_cast<HMENU>(wParam));
        // Posted because the menu begins to take input only after this message has been answered;
        // the posted one waits in the queue until then.
        if (g_menuKey)
            ::PostMessageA(hwnd, WM_CHAR, static_cast<WPARAM>(g_menuKey), 0);
        else
            ::PostMessageA(hwnd, kEndTheMenu, 0, 0);
        return result;
    }
    // EndMenu works on the calling thread's active menu, so it has to be called from here, while
    // the menu's loop is handing out messages.
    if (msg == kEndTheMenu) {
        ::EndMenu();
        return 0;
    }
    return ::CallWindowProcA(g_mainProc, hwnd, msg, wParam, lParam);
}

// Posts instead of running the step at once, because the hook is called before the window is
// active. The value of CallNextHookEx is passed back, so the activation itself is not held up.
LRESULT CALLBACK ActivationHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        HWND window = reinterpret_cast<HWND>(wParam);
        char cls[16] = {};
        ::GetClassNameA(window, cls, sizeof(cls));
        if (std::strcmp(cls, "#32770") == 0)
            ::PostMessageA(g_main, kRunDialogStep, 0, reinterpret_cast<LPARAM>(window));
    }
    return ::CallNextHookEx(g_activationHook, code, wParam, lParam);
}

// Adds a line for every child, even one without text, so a dialog with a single control already
// gives a string that is not empty.
BOOL CALLBACK CollectText(HWND hwnd, LPARAM lParam) {
    char text[2048] = {};
    ::GetWindowTextA(hwnd, text, sizeof(text));
    *reinterpret_cast<std::string*>(lParam) += std::string(text) + "\n";
    return TRUE;
}

std::string DialogTexts(HWND dialog) {
    std::string all;
    ::EnumChildWindows(dialog, CollectText, reinterpret_cast<LPARAM>(&all));
    return all;
}

// A step that records the box's texts and presses button.
std::function<void(HWND)> Answer(int button, std::string* said = nullptr) {
    // The pointer is kept until the dialog comes, so the string behind it must outlive the step.
    // The texts are taken before the button is posted, while the box is still whole.
    return [button, said](HWND box) {
        if (said) *said = DialogTexts(box);
        ::PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
    };
}

// The name box is an edit control or, in newer dialogs, an editable combo box.
std::function<void(HWND)> SaveAs(const std::string& path) {
    // The path is copied into the step, which runs later than this call. Both control numbers are
    // tried and the one that exists is filled, before OK is posted.
    return [path](HWND dialog) {
        for (int id : {0x480 /* edt1 */, 0x47c /* cmb13 */})
            if (HWND box = ::GetDlgItem(dialog, id)) ::SetWindowTextA(box, path.c_str());
        ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
}

// Lets the queued dialogs come and go.
void PumpFor(DWORD ms) {
    // The main window lives on this thread, so posted messages and late dialogs get nowhere unless
    // someone pumps. It runs for the full time and does not stop when the queue is empty. The
    // unsigned subtraction stays right when the tick count wraps.
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < ms) {
        MSG m;
        while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&m);
            ::DispatchMessageA(&m);
        }
        ::Sleep(20);
    }
}

// Returns only when the command has been handled, with any modal dialogs it opened, so dialog
// steps must be queued beforehand.
void Command(int id) { ::SendMessageA(g_main, WM_COMMAND, static_cast<WPARAM>(id), 0); }

// The files the clipboard holds as dropped files.
std::string ClipboardFiles() {
    // Each name is followed by ";", so one file gives "path;". The result is empty both when the
    // clipboard holds no file list and when it cannot be opened.
    std::string files;
    if (!::OpenClipboard(g_main)) return files;
    if (HANDLE data = ::GetClipboardData(CF_HDROP)) {
        HDROP drop = static_cast<HDROP>(data);
        // The index 0xFFFFFFFF asks for the number of files instead of a name. The handle still
        // belongs to the clipboard and must not be freed here.
        const UINT count = ::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            char name[MAX_PATH] = {};
            ::DragQueryFileA(drop, i, name, sizeof(name));
            files += std::string(name) + ";";
        }
    }
    ::CloseClipboard();
    return files;
}

// --- the document --------------------------------------------------------------------

const char kDocument[] =
        "web http://www.example.com/page\r\n"
        "mail viewer@example.org\r\n"
        "file file://data.txt\r\n"
        "gone file://gone.txt\r\n"
        "plain words only here\r\n";

int PositionOf(const std::string& text) { return static_cast<int>(std::string(kDocument).find(text)); }

// A right click on the third character of text, as the viewer passes it on.
void RightClick(const std::string& text) {
    // Forgets the previous menu first, so a right click that brings up none cannot pass on old
    // items. The message at the end is sent, not posted: when it returns, the menu has been shown,
    // read and closed.
    g_menuShown = false;
    g_shown.clear();
    const int position = PositionOf(text) + 2;
    POINT pt{static_cast<int>(SendViewer(VM_POINTXFROMPOSITION, 0, position)),
             static_cast<int>(SendViewer(VM_POINTYFROMPOSITION, 0, position)) + 4};
    ::ClientToScreen(Viewer().viewer, &pt);
    ::SendMessageA(g_main, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Viewer().viewer), MAKELPARAM(pt.x, pt.y));
}

// The pointer leads into g_shown and holds only until the next menu is read; an item that is not
// there gives null.
const TShownItem* Item(UINT id) {
    for (const TShownItem& item : g_shown)
        if (item.id == id) return &item;
    return nullptr;
}

std::string Describe() {
    std::string s;
    for (const TShownItem& item : g_shown) s += std::to_string(item.id) + (item.greyed ? "(grey) " : " ");
    return s;
}

// Every listed command is in the menu shown, greyed exactly when expected.
void CheckMenu(const std::string& when, const std::vector<std::pair<UINT, bool>>& expected) {
    Check(g_menuShown, when + ": a menu is shown");
    std::string wrong;
    for (const auto& [id, enabled] : expected) {
        const TShownItem* item = Item(id);
        // The pair holds "enabled" and the item holds "greyed", so equal values mean a mismatch:
        // {40219, kOff} wants greyed true, and true == false reports nothing. An item that is
        // missing counts as wrong as well.
        if (!item || item->greyed == enabled) wrong += std::to_string(id) + " ";
    }
    // The equal sizes rule out extra items that the expected list does not name. The order of the
    // items is not compared.
    Check(wrong.empty() && g_shown.size() == expected.size(),
          when + ": its items and their states (wrong: " + wrong + "; shown: " + Describe() + ")");
}

constexpr bool kOn = true, kOff = false;

void CheckMenus() {
    RightClick("words");
    CheckMenu("plain text", {{40005, kOn}, {40006, kOn}, {40007, kOn}});
    Check(g_shown.size() == 3 && g_shown[0].text == "Copy\tCtrl+C",
          "the text menu shows the language's texts (saw \"" + (g_shown.empty() ? std::string() : g_shown[0].text) +
                  "\")");
    // RightClick aims at the third character of its text, hence the 2.
    Check(SendViewer(VM_GETCURRENTPOS) == PositionOf("words") + 2,
          "a right click on plain text without a selection moves the caret there");
    // Selects "web" at the start of the document, far from the next click, so a selection that was
    // lost or moved would show.
    SendViewer(VM_SETSEL, 0, 3);
    RightClick("only");
    Check(SendViewer(VM_GETSELECTIONSTART) == 0 && SendViewer(VM_GETSELECTIONEND) == 3, "with a selection it stays");
    SendViewer(VM_SETSEL, 0, 0);

    RightClick("http://");
    CheckMenu("a web link", {{40218, kOn}, {40219, kOn}, {40220, kOn}, {40223, kOn}, {40006, kOn}, {40007, kOn}});
    // A known text goes in first, so the check cannot pass on something left on the clipboard
    // earlier.
    SetClipboardText("marker");
    // The menu has already closed without a choice; the command sent now acts on the link that was
    // right-clicked last.
    Command(40223);
    Check(ClipboardText() == "http://www.example.com/page",
          "Copy Shortcut (as Text) puts the web link on the clipboard (saw \"" + ClipboardText() + "\")");

    RightClick("viewer@");
    CheckMenu("an e-mail link", {{40218, kOn}, {40219, kOff}, {40220, kOn}, {40223, kOn}, {40006, kOn}, {40007, kOn}});
    // No marker is needed here: the clipboard still holds the web link, which differs from the
    // address expected now.
    Command(40223);
    Check(ClipboardText() == "mailto:viewer@example.org",
          "an e-mail link is copied in its \"mailto:\" form (saw \"" + ClipboardText() + "\")");

    // Without the shell's link object (wired by the application) no .lnk can be made.
    const bool shortcuts = LinkFileShortcutsAvailable();
    RightClick("file://data");
    CheckMenu("a file link", {{40211, kOn},
                              {40221, kOn},
                              {40212, kOn},
                              {40222, kOn},
                              {40214, kOn},
                              {40213, kOn},
                              {40215, shortcuts},
                              {40216, kOn},
                              {40217, kOn},
                              {40223, kOn},
                              {40006, kOn},
                              {40007, kOn}});
    Command(40223);
    Check(ClipboardText() == g_docs + "\\data.txt",
          "a file link is copied as its full path (saw \"" + ClipboardText() + "\")");

    RightClick("file://gone");
    // Everything that would touch the file is greyed, while 40223 stays available, since copying
    // the link's text needs no file.
    CheckMenu("a link to a missing file", {{40211, kOff},
                                           {40221, kOff},
                                           {40212, kOff},
                                           {40222, kOff},
                                           {40214, kOff},
                                           {40213, kOff},
                                           {40215, kOff},
                                           {40216, kOff},
                                           {40217, kOff},
                                           {40223, kOn},
                                           {40006, kOn},
                                           {40007, kOn}});

    // From the keyboard the menu is that of the link at the caret.
    SendViewer(VM_GOTOPOS, static_cast<WPARAM>(PositionOf("viewer@") + 3));
    // RightClick is not used for this one, so the flag is reset by hand. Coordinates of -1, -1 are
    // how Windows marks a context menu that was asked for from the keyboard.
    g_menuShown = false;
    ::SendMessageA(g_main, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Viewer().viewer), MAKELPARAM(-1, -1));
    CheckMenu("the keyboard's menu at an e-mail link",
              {{40218, kOn}, {40219, kOff}, {40220, kOn}, {40223, kOn}, {40006, kOn}, {40007, kOn}});
    Check(SendViewer(VM_GETCURRENTPOS) == PositionOf("viewer@") + 3,
          "the keyboard's menu leaves the caret where it was");

    // Changed directly in the running settings, and the document is not opened again. It has to be
    // switched back on below, as the later cases all right-click links.
    g_Settings.EnableURLDetection = false;
    RightClick("http://");
    CheckMenu("a web link with URL detection off", {{40005, kOn}, {40006, kOn}, {40007, kOn}});
    SetClipboardText("marker");
    Command(40223);
    Check(ClipboardText() == "marker", "and its link commands do nothing");
    g_Settings.EnableURLDetection = true;
}

// One ruled comment line of the .url file: "; ", 55 hyphens and the line end, 59 bytes in all.
std::string Hyphens() { return "; " + std::string(55, '-') + "\r\n"; }

void CheckInternetShortcut() {
    // With the icon off, the index and file set here are still expected in the output, but behind
    // a ";" as comments.
    g_Settings.InternetSCutUseIcon = false;
    g_Settings.InternetSCutIconFile = "C:\\icons\\web.ico";
    g_Settings.InternetSCutIconIndex = 3;
    const std::string target = g_folder + "\\site.url";
    RightClick("http://");
    std::string first;
    // The single step both records the dialog's texts and fills in the name. If the "WarnExecFile"
    // question came first, it would use up this step and its words would be found in first.
    g_dialogSteps = {[&](HWND dialog) {
        first = DialogTexts(dialog);
        SaveAs(target)(dialog);
    }};
    Command(40220);
    PumpFor(300);
    // The text must be there as well: an empty one would mean no dialog came, and would pass the
    // search for the question.
    Check(!first.empty() && first.find("Are you sure") == std::string::npos,
          "Copy Shortcut to... on a web link goes straight to the Save dialog, even with \"WarnExecFile\" on");
    const std::string expected =
            "\r\n" + Hyphens() +
            "; Test Comment FavInternetShortcut 0\r\n"
            "; Test Comment FavInternetShortcut 1\r\n; Test Comment FavInternetShortcut 2\r\n"
            "; Test Comment FavInternetShortcut 3\r\n" +
            Hyphens() +
            "\r\n[DEFAULT]\r\n"
            "BASEURL=http://www.example.com/page\r\n\r\n[InternetShortcut]\r\nURL=http://www.example.com/page\r\n"
            "; IconIndex=3\r\n; IconFile=\"C:\\icons\\web.ico\"\r\n";
    const std::string written = ReadFileBytes(target);
    Check(written == expected, "the .url file holds the link, byte for byte (saw " + std::to_string(written.size()) +
                                       " bytes:\n" + written + ")");
    // Steps can hold references to this function's local variables, so none may stay queued after
    // it returns.
    g_dialogSteps.clear();
}

// Copy File is the shell's "copy" verb on the file through its context-menu handler.
// Wine's ShellExecuteEx runs such verbs only through handlers registered for the file's
// class and answers "Invalid parameter" for the built-in ones, so here the question
// before it and the request reaching the shell are what can be seen; the shell's own
// menu below shows the same copy carried out.
void CheckShellVerbs() {
    const std::string data = g_docs + "\\data.txt";
    RightClick("file://data");
    std::string asked, shellSaid;
    // The second step is there in case the shell reports something. It may stay unused, so what it
    // records is printed below and not checked, and the queue is emptied at the end.
    g_dialogSteps = {Answer(IDYES, &asked), Answer(IDOK, &shellSaid)};
    Command(40221);
    PumpFor(500);
    Check(asked.find("Are you sure want to open this file") != std::string::npos &&
                  asked.find(data) != std::string::npos,
          "Copy File asks about the file first");
    std::printf("  the shell answered the \"copy\" verb with: %s\n", shellSaid.empty() ? "nothing" : shellSaid.c_str());
    g_dialogSteps.clear();
}

void CheckFileOperations() {
    const std::string data = g_docs + "\\data.txt", keep = g_docs + "\\keep.txt";
    // Copies and moves go to a folder of their own, so they cannot be confused with the linked
    // files in g_docs.
    const std::string out = g_folder + "\\out";
    ::CreateDirectoryA(out.c_str(), nullptr);

    // "WarnExecFile" No cancels even Delete, Properties and Goto Folder.
    for (int command : {40213, 40217, 40216}) {
        RightClick("file://data");
        std::string said;
        g_dialogSteps = {Answer(IDNO, &said)};
        Command(command);
        PumpFor(300);
        Check(said.find("Are you sure want to open this file") != std::string::npos &&
                      said.find(data) != std::string::npos,
              std::to_string(command) + " first asks about the file (saw \"" + said + "\")");
        // The empty queue shows that the question came and was answered; the file still being
        // there shows that the No was obeyed.
        Check(Exists(data) && g_dialogSteps.empty(), std::to_string(command) + " answered No does nothing");
    }

    RightClick("file://data");
    // The steps stand in the order of the dialogs: first the question, then the Save dialog.
    // Swapped, the Save dialog would get the Yes and the question a file name.
    g_dialogSteps = {Answer(IDYES), SaveAs(out + "\\copy.txt")};
    Command(40212);
    PumpFor(500);
    Check(ReadFileBytes(out + "\\copy.txt") == "data bytes\r\n" && ReadFileBytes(data) == "data bytes\r\n",
          "Copy File to... copies the linked file to the name chosen and keeps it");

    RightClick("file://data");
    g_dialogSteps = {Answer(IDYES), SaveAs(out + "\\moved.txt")};
    Command(40214);
    PumpFor(500);
    // The file is gone from here on, so it is put back before the delete case, which needs it in
    // its first place.
    Check(ReadFileBytes(out + "\\moved.txt") == "data bytes\r\n" && !Exists(data),
          "Move File to... moves the linked file to the name chosen");

    // Back in place, for the delete.
    ::MoveFileA((out + "\\moved.txt").c_str(), data.c_str());
    RightClick("file://data");
    std::string confirm;
    // Two questions are answered Yes: the program's own, then the shell's confirmation, whose text
    // is kept to prove that it was asked.
    g_dialogSteps = {Answer(IDYES), Answer(IDYES, &confirm)};
    Command(40213);
    PumpFor(800);
    Check(!confirm.empty(), "Delete File lets the shell ask its own question (saw \"" + confirm + "\")");
    Check(!Exists(data) && Exists(keep) && Exists(g_docs + "\\links.nfo"),
          "Delete File takes the linked file from its folder and nothing else");
    g_dialogSteps.clear();
}

void CheckShellMenu() {
    const std::string keep = g_docs + "\\keep.txt";
    // The link to keep.txt: the same document, another name.
    g_Settings.ExplorerContextMenu = true;
    RightClick("file://gone");
    CheckMenu("a missing file with \"ExplorerContextMenu\" on keeps the program's menu", {{40211, kOff},
                                                                                          {40221, kOff},
                                                                                          {40212, kOff},
                                                                                          {40222, kOff},
                                                                                          {40214, kOff},
                                                                                          {40213, kOff},
                                                                                          {40215, kOff},
                                                                                          {40216, kOff},
                                                                                          {40217, kOff},
                                                                                          {40223, kOn},
                                                                                          {40006, kOn},
                                                                                          {40007, kOn}});
    // Creating the file is the only change between the two right clicks, so the different menu
    // comes from the file's existence alone.
    WriteFileBytes(g_docs + "\\gone.txt", "now here\r\n");
    // Set back so that the count covers just the next menu.
    g_offeredCount = 0;
    RightClick("file://gone");
    // 40211 and 40223 are commands of the program's own file menu; with both absent, this is
    // another menu.
    Check(g_menuShown && !g_shown.empty() && !Item(40211) && !Item(40223),
          "an existing file with \"ExplorerContextMenu\" on gets the shell's own menu (shown: " + Describe() + ")");
    bool inRange = true;
    // GetMenuItemID gives 0xFFFFFFFF for an item that opens a submenu, so such an item would fail
    // this check too.
    for (const TShownItem& item : g_shown) inRange = inRange && item.id >= 1 && item.id <= 32767;
    Check(inRange, "its commands are numbered 1 to 32767");
    std::string texts;
    for (const TShownItem& item : g_shown) texts += item.text + "|";
    std::printf("  the shell's menu: %s\n", texts.c_str());
    Check(g_offeredCount == 1, "while it is open its handler's drawing interface is kept for the menu messages");
    std::printf("  the handler %s the pop-up's menu message\n", g_offered ? "took" : "did not take");
    LRESULT result = 0;
    // RightClick has returned, so the menu is closed: the state must be cleared, and a menu
    // message offered now must be refused.
    Check(!ShellContextMenuOpen() && !OfferToShellContextMenu(g_main, WM_INITMENUPOPUP, 0, 0, result),
          "once it closed nothing more is passed on");

    // A command chosen from it asks first, then the shell carries it out.
    SetClipboardText("marker");
    // From here WatchingMainProc no longer closes the menu but types this letter into it, which
    // picks the entry with the mnemonic c.
    g_menuKey = 'c';
    std::string said;
    g_dialogSteps = {Answer(IDNO, &said)};
    RightClick("file://gone");
    PumpFor(300);
    Check(said.find("Are you sure want to open this file") != std::string::npos,
          "&Copy chosen in the shell's menu asks first");
    // The clipboard was given plain text above, so a file list could only have come from the copy
    // that was refused.
    Check(ClipboardFiles().empty(), "answered No, the shell does nothing");
    g_dialogSteps = {Answer(IDYES)};
    RightClick("file://gone");
    PumpFor(300);
    // Has to be 0 again before any later menu, which would otherwise have an item chosen instead
    // of being closed.
    g_menuKey = 0;
    Check(ClipboardFiles() == g_docs + "\\gone.txt;",
          "answered Yes, the shell's Copy puts the file on the clipboard (saw \"" + ClipboardFiles() + "\")");
    g_Settings.ExplorerContextMenu = false;
}

// The shell expects a list of names, each ended by a zero, with one more zero to end the list,
// hence the two. The flags suppress questions, progress and error messages, so a folder that does
// not exist passes without a dialog.
void RemoveFolder(const std::string& folder) {
    std::vector<char> from(folder.begin(), folder.end());
    from.push_back('\0');
    from.push_back('\0');
    SHFILEOPSTRUCTA operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.data();
    operation.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    ::SHFileOperationA(&operation);
}

// --- set-up as start-up does it -------------------------------------------------------

const char kSettings[] =
        "[General Settings]\r\n"
        "LanguageIndex=0\r\n"
        "ReuseWindow=0\r\n"
        "RegisterShellOnStartUp=0\r\n"
        "CopyOnSelect=0\r\n"
        "EnableURLDetection=1\r\n"
        "WarnExecFile=1\r\n"
        "ExplorerContextMenu=0\r\n"
        "URLExecNoKey=1\r\n";

bool SetUp(const std::string& program) {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    g_folder = std::string(temp) + "ql-link-menu-test-" + std::to_string(::GetCurrentProcessId());
    g_docs = g_folder + "\\docs";
    RemoveFolder(g_folder);  // process numbers come again, and with them an old run's files
    ::CreateDirectoryA(g_folder.c_str(), nullptr);
    ::CreateDirectoryA(g_docs.c_str(), nullptr);

    // Everything after this needs the window. On false, main skips all the cases and goes straight
    // to the summary.
    g_main = inprocess::StartProgramInProcess(program, g_folder, kSettings);
    if (!g_main) return false;
    // From here on the test sees the window's messages first. Both this and the hook must be in
    // place before the first menu or dialog, or nobody would close it.
    g_mainProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(g_main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchingMainProc)));
    // Limited to this thread, which is where the program's dialogs run, so no module handle is
    // needed.
    g_activationHook = ::SetWindowsHookExA(WH_CBT, ActivationHook, nullptr, ::GetCurrentThreadId());
    ::ShowWindow(g_main, SW_SHOWNORMAL);
    ::UpdateWindow(g_main);

    // gone.txt is left out on purpose: the menus for a missing file depend on it, and
    // CheckShellMenu creates it later.
    WriteFileBytes(g_docs + "\\data.txt", "data bytes\r\n");
    WriteFileBytes(g_docs + "\\keep.txt", "keep\r\n");
    const std::string document = g_docs + "\\links.nfo";
    WriteFileBytes(document, kDocument);
    Check(OpenDocument(document.c_str(), false), "the document with the links opens");
    // Styles 1, 2, 17 and 0 stand for web, e-mail and file links and plain text. The menu cases
    // right-click these same places.
    Check(SendViewer(VM_GETSTYLEAT, PositionOf("http://") + 2) == 1 &&
                  SendViewer(VM_GETSTYLEAT, PositionOf("viewer@") + 2) == 2 &&
                  SendViewer(VM_GETSTYLEAT, PositionOf("file://data") + 2) == 17 &&
                  SendViewer(VM_GETSTYLEAT, PositionOf("words")) == 0,
          "the lexer styles the links");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const std::string program = argc > 1 ? argv[1] : ProgramBesideThisFolder();
    const DWORD start = ::GetTickCount();
    // The time is counted from the start of main, so a phase's own length is the difference
    // between two lines.
    auto phase = [start](const char* name) { std::printf("  %s done after %lu ms\n", name, ::GetTickCount() - start); };
    if (SetUp(program)) {
        phase("set-up");
        // The order of the cases matters: CheckFileOperations ends by deleting data.txt, which the
        // menu and shell verb cases need, and CheckShellMenu creates gone.txt, which must be
        // missing until then.
        CheckMenus();
        phase("menus");
        CheckInternetShortcut();
        phase("internet shortcut");
        CheckShellVerbs();
        phase("shell verbs");
        CheckFileOperations();
        phase("file operations");
        CheckShellMenu();
        phase("shell menu");
        Check(g_unexpectedDialogs == 0, "no dialog came that was not asked for");
        ::DestroyWindow(g_main);
    }
    return wine_check::Summary();
}
