// End-to-end tests of one window for all starts, driven from this process as a user's
// second start would: a second QUARTZLOOM.exe hands its file to the running window and
// ends without a window of its own; malformed copy-data blocks change nothing; with
// "ReuseWindow" off the placement of a lone window is written at once, and nothing is
// written while two windows run. All cases share a few program starts.
//
// Usage: instance_e2e_test <QUARTZLOOM.exe> <corpus folder> <work folder>
#include "E2eHarness.h"

using namespace e2e;

namespace {

struct TSecondStart {
    DWORD exitCode = STILL_ACTIVE;
    bool ended = false;
    bool hadWindow = false;  // a visible window of the second process was ever seen
};

BOOL CALLBACK AnyVisibleWindowOf(HWND hwnd, LPARAM lParam) {
    auto* f = reinterpret_cast<TFind*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    if (pid == f->pid && ::IsWindowVisible(hwnd)) {
        f->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// Starts exe with arguments in folder and watches it until it ends.
TSecondStart RunSecondStart(const std::string& exe, const std::string& arguments, const std::string& folder) {
    TSecondStart result;
    std::string cmd = "\"" + exe + "\"" + (arguments.empty() ? "" : " " + arguments);
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back('\0');
    STARTUPINFOA si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          folder.empty() ? nullptr : folder.c_str(), &si, &pi))
        return result;
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < 15000) {
        TFind f{pi.dwProcessId, "", nullptr};
        ::EnumWindows(AnyVisibleWindowOf, reinterpret_cast<LPARAM>(&f));
        if (f.found) result.hadWindow = true;
        if (::WaitForSingleObject(pi.hProcess, 5) == WAIT_OBJECT_0) {
            result.ended = true;
            break;
        }
    }
    if (!result.ended) ::TerminateProcess(pi.hProcess, 1);
    ::GetExitCodeProcess(pi.hProcess, &result.exitCode);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return result;
}

std::string Describe(const TSecondStart& s) {
    return std::string(s.ended ? "ended" : "did not end") + ", exit code " + std::to_string(s.exitCode) +
           (s.hadWindow ? ", showed a window" : ", no window");
}

bool Shows(const TProgram& p, const std::string& name) {
    return WaitFor([&] { return TitleOf(p.main).find(name) == 0; }, 5000);
}

LRESULT SendBlock(const TProgram& p, ULONG_PTR id, const void* bytes, DWORD size) {
    COPYDATASTRUCT data{};
    data.dwData = id;
    data.cbData = size;
    data.lpData = const_cast<void*>(bytes);
    DWORD_PTR answer = 0;
    if (!::SendMessageTimeoutA(p.main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 10000,
                               &answer))
        return -1;
    return static_cast<LRESULT>(answer);
}

void HandOverCases() {
    const std::string exe = PrepareProgram("handover");
    const std::string first = WriteInputFile("handover_in", "first.nfo", "FIRST FILE\r\n");
    const std::string relative = WriteInputFile("handover_in\\sub", "second.nfo", "SECOND \xDB\xDB FILE\r\n");
    TProgram p;
    Check(Start(p, exe, first), "the first instance shows its file");
    Check(Shows(p, "first.nfo"), "its title names first.nfo");

    // A relative name, resolved in the second start's own folder.
    TSecondStart s = RunSecondStart(exe, "sub\\second.nfo", g_work + "\\handover_in");
    Check(s.ended && s.exitCode == 0 && !s.hadWindow,
          "a second start with a relative name ends with code 0 and no window (" + Describe(s) + ")");
    Check(Shows(p, "second.nfo"), "the first window shows the handed-over file (title \"" + TitleOf(p.main) + "\")");
    Check(ViewerText(p) == Filtered("SECOND \xDB\xDB FILE\r\n"), "the first window's viewer holds that file's text");

    // Without arguments, from the minimised state: the window comes back and to the front.
    ::ShowWindow(p.main, SW_MINIMIZE);
    WaitFor([&] { return ::IsIconic(p.main) != FALSE; }, 3000);
    s = RunSecondStart(exe, "", "");
    Check(s.ended && s.exitCode == 0 && !s.hadWindow, "a second start without a file ends too (" + Describe(s) + ")");
    Check(WaitFor([&] { return !::IsIconic(p.main); }, 5000), "the first window is restored from minimised");
    Check(Shows(p, "second.nfo"), "and still shows its file");

    // Hidden in the notification area: a second start brings it out, and the icon goes.
    ::SendMessageA(p.main, WM_COMMAND, 40013, 0);  // Minimize To Tray
    ::SendMessageA(p.main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Check(WaitFor([&] { return !::IsWindowVisible(p.main); }, 5000), "minimised to the tray the window is hidden");
    s = RunSecondStart(exe, "", "");
    Check(s.ended && s.exitCode == 0 && !s.hadWindow, "a second start then ends as well (" + Describe(s) + ")");
    Check(WaitFor([&] { return ::IsWindowVisible(p.main) && !::IsIconic(p.main); }, 5000),
          "and the window is back out of the notification area");
    ::SendMessageA(p.main, WM_COMMAND, 40013, 0);

    // Blocks the receiver must not take.
    const std::string before = TitleOf(p.main);
    std::vector<char> noZero(600, 'A');
    Check(SendBlock(p, 56944, noZero.data(), static_cast<DWORD>(noZero.size())) == TRUE,
          "a block without a terminator is answered with true");
    std::vector<char> shortNoZero(first.begin(), first.end());
    Check(SendBlock(p, 56944, shortNoZero.data(), static_cast<DWORD>(shortNoZero.size())) == TRUE,
          "a path whose block ends before its terminator is answered with true");
    std::vector<char> other(first.begin(), first.end());
    other.resize(522, '\0');
    Check(SendBlock(p, 12345, other.data(), static_cast<DWORD>(other.size())) == TRUE,
          "a block with another identifier is answered with true");
    Check(SendBlock(p, 56944, other.data(), 0) == TRUE, "a block of 0 bytes is answered with true");
    std::vector<char> big(1u << 20, 'Z');
    Check(SendBlock(p, 56944, big.data(), static_cast<DWORD>(big.size())) == TRUE,
          "a block of 1 MB without a terminator is answered with true");
    ::Sleep(300);
    Check(::IsWindow(p.main) && TitleOf(p.main) == before,
          "none of them changed the shown file (title \"" + TitleOf(p.main) + "\")");
    Check(TakeMessageBox(p, 300).empty(), "and none of them brought up a message");

    // A well-formed block from this process opens the file it names.
    Check(SendBlock(p, 56944, other.data(), static_cast<DWORD>(other.size())) == TRUE && Shows(p, "first.nfo"),
          "a well-formed block opens its file");
    Stop(p);
}

bool HasPlacement(const std::string& ini) { return ReadFileBytes(ini).find("MainWindow=") != std::string::npos; }

void SeveralInstanceCases() {
    const std::string exe = PrepareProgram("several", "[General Settings]\r\nReuseWindow=0\r\n");
    const std::string ini = exe.substr(0, exe.find_last_of('\\')) + "\\QUARTZLOOM.INI";
    TProgram a;
    Check(Start(a, exe, ""), "with ReuseWindow off the first instance starts");
    ::SetWindowPos(a.main, nullptr, 30, 40, 620, 430, SWP_NOZORDER | SWP_NOACTIVATE);
    Check(WaitFor([&] { return HasPlacement(ini); }, 3000), "moving the lone window writes MainWindow at once");

    TProgram b;
    Check(Start(b, exe, ""), "a second start opens a window of its own");
    Check(a.main != b.main, "two main windows run");
    ::DeleteFileA(ini.c_str());
    ::SetWindowPos(a.main, nullptr, 50, 60, 630, 440, SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(b.main, nullptr, 70, 80, 640, 450, SWP_NOZORDER | SWP_NOACTIVATE);
    ::Sleep(500);
    Check(!HasPlacement(ini), "with two running, moving either writes nothing");
    Stop(b);
    Check(HasPlacement(ini), "the closing instance writes its placement at close");
    Stop(a);
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc < 4) {
        std::printf("usage: %s <QUARTZLOOM.exe> <corpus> <work folder>\n", argv[0]);
        return 2;
    }
    g_exe = argv[1];
    g_corpus = argv[2];
    g_work = argv[3];
    HandOverCases();
    SeveralInstanceCases();
    return wine_check::Summary();
}
