// Clicks on links in the running program, driven from this process: web and e-mail
// links reach the shell (a stand-in handler registered for the test's schemes records
// what it was asked to open), a file link asks the "WarnExecFile" question and starts
// the file, a missing one says text 10014, each with both "URLExecNoKey" values.
//
// Usage: link_click_test [QUARTZLOOM.exe]  (default: the program beside this folder)
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "E2eHarness.h"

namespace {

using namespace e2e;

// BuildFolder fills g_recorder and main fills g_marker. Both must hold their paths before
// RegisterRecorder runs, because it writes them into the command line the shell will start.
std::string g_folder, g_marker, g_recorder;

// Cuts two names off this test's own path: C:\b\tests\link_click_test.exe gives C:\b\tests, where
// the recorder is expected, and then C:\b as the result. Setting g_recorder on the way is a side
// effect, so main needs this call even when the program's path is given as an argument.
std::string BuildFolder() {
    char self[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path = self;
    path = path.substr(0, path.find_last_of('\\'));  // tests
    g_recorder = path + "\\link_recorder.exe";
    return path.substr(0, path.find_last_of('\\'));
}

// The handler of a scheme, as the shell reads it from the classes root.
struct TSavedHandler {
    std::string scheme;
    // Decides what Restore does: true writes the old command back, false removes the scheme's
    // whole tree.
    bool existed = false;
    std::string command;
};

std::string CommandKey(const std::string& scheme) { return scheme + "\\shell\\open\\command"; }

// Reads the scheme's present command before overwriting it. The caller has to keep the result and
// hand it to Restore, as the old value is held nowhere else.
TSavedHandler RegisterRecorder(const std::string& scheme) {
    TSavedHandler saved;
    saved.scheme = scheme;
    char value[1024] = {};
    LONG size = sizeof(value);
    saved.existed = ::RegQueryValueA(HKEY_CLASSES_ROOT, CommandKey(scheme).c_str(), value, &size) == ERROR_SUCCESS;
    saved.command = value;
    HKEY key;
    // The "URL Protocol" value is what marks a class as a URL scheme for the shell. Its text is
    // empty, so the size of 1 counts just the terminating zero.
    if (::RegCreateKeyA(HKEY_CLASSES_ROOT, scheme.c_str(), &key) == ERROR_SUCCESS) {
        ::RegSetValueExA(key, "URL Protocol", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1);
        ::RegCloseKey(key);
    }
    // The shell puts the link in place of %1. Each part has its own quotes, so a folder name with
    // spaces still arrives as one argument.
    const std::string command = "\"" + g_recorder + "\" \"" + g_marker + "\" \"%1\"";
    ::RegSetValueA(HKEY_CLASSES_ROOT, CommandKey(scheme).c_str(), REG_SZ, command.c_str(),
                   static_cast<DWORD>(command.size()));
    return saved;
}

void Restore(const TSavedHandler& saved) {
    if (saved.existed)
        ::RegSetValueA(HKEY_CLASSES_ROOT, CommandKey(saved.scheme).c_str(), REG_SZ, saved.command.c_str(),
                       static_cast<DWORD>(saved.command.size()));
    else
        ::RegDeleteTreeA(HKEY_CLASSES_ROOT, saved.scheme.c_str());
}

std::string Recorded() { return ReadFileBytes(g_marker); }

// Waits for the recorder's line; a click that should do nothing gets a short wait.
std::string TakeRecorded(DWORD timeoutMs) {
    // The wait's result is not needed: after a timeout the text is empty, which is what the "opens
    // nothing" checks look for. The pause after it lets a recorder that has just begun its output
    // finish. Deleting the marker afterwards keeps this click's record out of the next one's.
    WaitFor([] { return !Recorded().empty(); }, timeoutMs);
    ::Sleep(100);
    const std::string text = Recorded();
    ::DeleteFileA(g_marker.c_str());
    return text;
}

const char kDocument[] =
        "news snews://news.example.org/group1\r\n"
        "mail viewer@example.org\r\n"
        "file file://mark.cmd\r\n"
        "gone file://gone.txt\r\n";

// Gives the first occurrence, so the text must be one that does not turn up earlier: "snews" is
// found at 5, behind "news ". A text that is not in the document would give -1.
int PositionOf(const std::string& text) { return static_cast<int>(std::string(kDocument).find(text)); }

// The mouse over the link's third character, then a click, Ctrl held or not: what a
// user's hand sends.
void Click(const TProgram& p, const std::string& linkText, bool ctrl) {
    const int position = PositionOf(linkText) + 2;
    const int x = static_cast<int>(Viewer(p, VM_POINTXFROMPOSITION, 0, position));
    const int y = static_cast<int>(Viewer(p, VM_POINTYFROMPOSITION, 0, position)) + 4;
    // Ctrl travels only in the wParam of these messages; posting them does not change the keyboard
    // state. They are posted and not sent, so Click returns before the program has handled them,
    // and the caller must wait for the effect.
    const WPARAM keys = ctrl ? MK_CONTROL : 0;
    ::PostMessageA(p.viewer, WM_MOUSEMOVE, keys, MAKELPARAM(x, y));
    ::PostMessageA(p.viewer, WM_MOUSEMOVE, keys, MAKELPARAM(x + 1, y));
    ::PostMessageA(p.viewer, WM_LBUTTONDOWN, keys | MK_LBUTTON, MAKELPARAM(x + 1, y));
    ::PostMessageA(p.viewer, WM_LBUTTONUP, keys, MAKELPARAM(x + 1, y));
}

// Waits for a message box of the program, returns its texts and presses button.
std::string AnswerMessageBox(const TProgram& p, int button, DWORD timeoutMs = 5000) {
    TFind f{p.pi.dwProcessId, "#32770", nullptr};
    WaitFor(
            [&] {
                ::EnumWindows(FindMessageBoxOf, reinterpret_cast<LPARAM>(&f));
                return f.found != nullptr;
            },
            timeoutMs);
    // A box that never came gives an empty text, so the caller's search for the expected words
    // fails instead of hanging.
    if (!f.found) return "";
    // The texts have to be read before the button is pressed, since the controls go with the box.
    std::string text;
    ::EnumChildWindows(f.found, CollectChildText, reinterpret_cast<LPARAM>(&text));
    ::PostMessageA(f.found, WM_COMMAND, static_cast<WPARAM>(button), 0);
    // Without this wait the next call could find the box that is still closing and take it for a
    // new one.
    WaitFor([&] { return !::IsWindow(f.found); }, 5000);
    return text;
}

// The two runs differ only in "URLExecNoKey". "WarnExecFile" must stay on, because the file link
// cases wait for its question.
std::string Settings(bool noKey) {
    return std::string(
                   "[General Settings]\r\nReuseWindow=0\r\nRegisterShellOnStartUp=0\r\nEnableURLDetection=1\r\n"
                   "URLExecOn=0\r\nWarnExecFile=1\r\nCopyOnSelect=0\r\nURLExecNoKey=") +
           (noKey ? "1" : "0") + "\r\n";
}

bool StartWith(TProgram& p, const std::string& name, bool noKey, const std::string& document) {
    const std::string exe = PrepareProgram(name, Settings(noKey));
    const bool started = Start(p, exe, document);
    Check(started && p.viewer, name + ": the program starts with the document");
    // The positions from PositionOf fit only once the whole text is in the viewer. The 1 taken off
    // is the literal's terminating zero.
    if (started) WaitFor([&] { return Viewer(p, VM_GETLENGTH) == static_cast<LRESULT>(sizeof(kDocument) - 1); }, 5000);
    return started && p.viewer;
}

// Declared here because RunWithoutKey calls it midway, ahead of the menu helpers it is built on.
void RunMenuCommands(const TProgram& p);

// The order of the last cases matters: the click answered No must come before the one answered
// Yes, because cmdMarker exists from then on and its absence could no longer be checked.
void RunWithoutKey(const std::string& document, const std::string& cmdMarker) {
    TProgram p;
    if (!StartWith(p, "nokey", true, document)) return;
    // Read at the same third character that Click aims at, so a link the lexer missed is reported
    // here and not just as a click without effect.
    Check(Viewer(p, VM_GETSTYLEAT, PositionOf("snews") + 2) == 1 &&
                  Viewer(p, VM_GETSTYLEAT, PositionOf("viewer@") + 2) == 2 &&
                  Viewer(p, VM_GETSTYLEAT, PositionOf("file://mark") + 2) == 17,
          "the lexer styles the web, e-mail and file links");

    Click(p, "snews://", false);
    std::string seen = TakeRecorded(5000);
    Check(seen == "snews://news.example.org/group1\n",
          "with \"URLExecNoKey\" on a plain click opens the web link (saw \"" + seen + "\")");
    // Nothing is expected here, so the full second always passes before the empty record counts as
    // proof.
    Click(p, "snews://", true);
    seen = TakeRecorded(1000);
    Check(seen.empty(), "with \"URLExecNoKey\" on a Ctrl+click opens nothing (saw \"" + seen + "\")");

    Click(p, "viewer@", false);
    seen = TakeRecorded(5000);
    Check(seen == "mailto:viewer@example.org\n",
          "an e-mail link opens with \"mailto:\" in front (saw \"" + seen + "\")");
    RunMenuCommands(p);

    Click(p, "file://gone", false);
    std::string box = AnswerMessageBox(p, IDOK);
    Check(box.find("The specified file was not found.") != std::string::npos,
          "a link to a missing file says text 10014 (saw \"" + box + "\")");

    // The link names just mark.cmd. The question is expected to show it joined to the document's
    // folder, which proves what a relative file link is resolved against.
    const std::string folder = document.substr(0, document.find_last_of('\\'));
    Click(p, "file://mark", false);
    box = AnswerMessageBox(p, IDNO);
    Check(box.find("Are you sure want to open this file") != std::string::npos &&
                  box.find("(\"" + folder + "\\mark.cmd\")") != std::string::npos,
          "a file link first asks the \"WarnExecFile\" question with the file's full path (saw \"" + box + "\")");
    ::Sleep(1500);
    // The pause before this gives a script that was started in spite of the No time to write its
    // marker.
    Check(::GetFileAttributesA(cmdMarker.c_str()) == INVALID_FILE_ATTRIBUTES, "answered No, the file is not started");
    Click(p, "file://mark", false);
    box = AnswerMessageBox(p, IDYES);
    Check(!box.empty(), "the question comes again on the next click");
    Check(WaitFor([&] { return ::GetFileAttributesA(cmdMarker.c_str()) != INVALID_FILE_ATTRIBUTES; }, 8000),
          "answered Yes, the linked file beside the document is started (it wrote its marker)");
    Stop(p);
}

// "#32768" is the system's window class for pop-up menus. Hidden ones are passed over, and
// returning FALSE ends the enumeration at the first match.
inline BOOL CALLBACK FindMenuOf(HWND hwnd, LPARAM lParam) {
    TFind* f = reinterpret_cast<TFind*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    char cls[64] = {};
    ::GetClassNameA(hwnd, cls, sizeof(cls));
    if (pid == f->pid && std::strcmp(cls, "#32768") == 0 && ::IsWindowVisible(hwnd)) {
        f->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// A right click on the link, then the keys that choose the menu's downs-th item.
bool ChooseFromMenu(const TProgram& p, const std::string& linkText, int downs) {
    const int position = PositionOf(linkText) + 2;
    // WM_CONTEXTMENU carries screen coordinates, while the viewer answers in its own client
    // coordinates, so the point is converted before it is posted.
    POINT pt{static_cast<int>(Viewer(p, VM_POINTXFROMPOSITION, 0, position)),
             static_cast<int>(Viewer(p, VM_POINTYFROMPOSITION, 0, position)) + 4};
    ::ClientToScreen(p.viewer, &pt);
    ::PostMessageA(p.main, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(p.viewer), MAKELPARAM(pt.x, pt.y));
    TFind f{p.pi.dwProcessId, "#32768", nullptr};
    if (!WaitFor(
                [&] {
                    ::EnumWindows(FindMenuOf, reinterpret_cast<LPARAM>(&f));
                    return f.found != nullptr;
                },
                5000))
        return false;
    // A freshly opened menu has no item selected, so the first Down reaches item one: downs = 2
    // chooses the second item.
    for (int i = 0; i < downs; ++i) ::PostMessageA(p.main, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageA(p.main, WM_KEYDOWN, VK_RETURN, 0);
    // Tests visibility and not existence, so a menu window that is merely hidden counts as closed
    // as well.
    return WaitFor([&] { return !::IsWindowVisible(f.found); }, 5000);
}

void RunMenuCommands(const TProgram& p) {
    Check(ChooseFromMenu(p, "snews://", 1), "the web link's menu opens and closes on its first item");
    std::string seen = TakeRecorded(5000);
    Check(seen == "snews://news.example.org/group1\n", "Open Weblink opens the link (saw \"" + seen + "\")");
    Check(ChooseFromMenu(p, "snews://", 2), "the web link's menu chooses its second item");
    // TakeRecorded is content with the first output it sees and then deletes the marker. Waiting
    // for both names first keeps the second opening from being lost.
    WaitFor(
            [] {
                const std::string r = Recorded();
                return r.find("snews") != std::string::npos && r.find("about:blank") != std::string::npos;
            },
            5000);
    seen = TakeRecorded(1000);
    // The two openings are two processes of the handler, which record in the order they
    // happen to run; the order the program asks for them in is held by the native tests.
    Check(seen == "about:blank\nsnews://news.example.org/group1\n" ||
                  seen == "snews://news.example.org/group1\nabout:blank\n",
          "Open in New Window opens \"about:blank\" and the link (saw \"" + seen + "\")");
}

// The counterpart of RunWithoutKey with the setting off: the plain click must now do nothing and
// the Ctrl+click must open the link.
void RunWithKey(const std::string& document) {
    TProgram p;
    if (!StartWith(p, "needkey", false, document)) return;
    Click(p, "snews://", false);
    std::string seen = TakeRecorded(1000);
    Check(seen.empty(), "with \"URLExecNoKey\" off a plain click opens nothing (saw \"" + seen + "\")");
    Click(p, "snews://", true);
    seen = TakeRecorded(5000);
    Check(seen == "snews://news.example.org/group1\n",
          "with \"URLExecNoKey\" off a Ctrl+click opens the web link (saw \"" + seen + "\")");
    Click(p, "viewer@", true);
    seen = TakeRecorded(5000);
    Check(seen == "mailto:viewer@example.org\n", "and a Ctrl+click on an e-mail link (saw \"" + seen + "\")");
    Stop(p);
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const std::string build = BuildFolder();
    g_exe = argc > 1 ? argv[1] : build + "\\QUARTZLOOM.exe";
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    g_work = std::string(temp) + "ql-link-click-" + std::to_string(::GetCurrentProcessId());
    g_marker = g_work + "\\recorded.txt";
    const std::string cmdMarker = g_work + "\\docs\\started.txt";
    // Process numbers come again, and with them an old run's markers.
    ::DeleteFileA(g_marker.c_str());
    ::DeleteFileA(cmdMarker.c_str());
    const std::string document = WriteInputFile("docs", "links.nfo", kDocument);
    // %~dp0 expands to the script's own folder with a closing backslash, so the marker lands
    // beside the script, at cmdMarker, whatever the current folder is.
    WriteFileBytes(g_work + "\\docs\\mark.cmd", "@echo started>\"%~dp0started.txt\"\r\n");
    // All three schemes must be registered before the program starts its first link; "about" is
    // needed for the about:blank that Open in New Window asks for.
    const TSavedHandler snews = RegisterRecorder("snews"), mailto = RegisterRecorder("mailto"),
                        about = RegisterRecorder("about");
    RunWithoutKey(document, cmdMarker);
    RunWithKey(document);
    // Only after both runs, since each of them clicks links that must reach the recorder.
    Restore(snews);
    Restore(mailto);
    Restore(about);
    return wine_check::Summary();
}
