// Opening a file: the time from starting a program with the file to the whole text being
// in its editor window, and the peak working set of the process, read from here a second
// after that.
//
// Usage:
//   open_bench [--floor] <QUARTZLOOM.exe or floor_window.exe> <file>
//       one start of the viewer (or of the floor), a line of figures and a line "ticks" with
//       QueryPerformanceCounter before the start, when done, and its frequency.
//   open_bench --rounds <n> [--peer <Sc1.exe>] [--floor <floor_window.exe>] [--least <least_viewer.exe>]
//              <QUARTZLOOM.exe> <file>...
//       n rounds; in each, every program opens every file in turn. One tab-separated line
//       per start: "result", program, file, round, milliseconds, peak working set in MB,
//       1 when the whole text arrived, the file's size in MB. For the viewer, a line "jump"
//       follows: program, file, round, the milliseconds from a jump to the end of the text
//       until it is styled there, and the peak working set in MB after that.
//
// The viewer is done when its viewer window (class "TNFO_Or_DIEClass", which takes the
// component's messages at published number + 20000) holds every byte it shows for the file;
// the peer, a Scintilla editor, when one of its "Scintilla" windows (published numbers) holds
// the file's text; the floor, a program that only shows a window, and the least viewer, which
// shows the file before its window, when a visible window of it answers a message.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "component/ViewerProtocol.h"
#include "viewer/DocumentDecode.h"
#include "viewer/ViewerFilter.h"
#include "viewer/win32/DecodeWin32.h"

namespace {

enum class TKind { Viewer, Peer, Floor, LeastViewer };

const char* KindName(TKind kind) {
    switch (kind) {
    case TKind::Viewer:
        return "QUARTZLOOM";
    case TKind::Peer:
        return "SciTE";
    case TKind::Floor:
        return "floor";
    case TKind::LeastViewer:
        return "least viewer";
    }
    return "";
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// What the viewer must hold once the file is shown.
size_t ViewerLength(const std::string& bytes, int32_t& encoding) {
    const size_t size = ReadBufferSize(bytes.size());
    std::unique_ptr<char[]> buffer(new char[size]());
    std::copy(bytes.begin(), bytes.end(), buffer.get());
    TWin32DecodePlatform platform;
    TDecodedDocument doc;
    if (!DecodeDocument(buffer.get(), size, bytes.size(), platform, &doc)) return 0;
    encoding = doc.encoding;
    std::unique_ptr<char[]> filtered(new char[FilteredCapacity(doc.length)]);
    return FilterViewerText(doc.text, doc.length, filtered.get());
}

// What a plain Scintilla editor holds: the bytes as they are, a UTF-16 file with its
// signature converted to UTF-8, a UTF-8 signature dropped.
size_t PeerLength(const std::string& bytes) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        const int units = static_cast<int>((bytes.size() - 2) / 2);
        return static_cast<size_t>(::WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<const wchar_t*>(bytes.data() + 2),
                                                         units, nullptr, 0, nullptr, nullptr));
    }
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return bytes.size() - 3;
    return bytes.size();
}

struct TSearch {
    DWORD pid;
    TKind kind;
    std::vector<HWND> windows;  // the windows whose length is polled, or the floor's window
};

BOOL CALLBACK CollectScintilla(HWND hwnd, LPARAM lParam) {
    char name[32];
    if (::GetClassNameA(hwnd, name, sizeof name) && std::strcmp(name, "Scintilla") == 0)
        reinterpret_cast<TSearch*>(lParam)->windows.push_back(hwnd);
    return TRUE;
}

BOOL CALLBACK FindWindows(HWND hwnd, LPARAM lParam) {
    TSearch* s = reinterpret_cast<TSearch*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    if (pid != s->pid) return TRUE;
    switch (s->kind) {
    case TKind::Viewer:
        if (HWND viewer = ::FindWindowExA(hwnd, nullptr, "TNFO_Or_DIEClass", nullptr)) s->windows.push_back(viewer);
        break;
    case TKind::Peer:
        ::EnumChildWindows(hwnd, CollectScintilla, lParam);
        break;
    case TKind::Floor:
    case TKind::LeastViewer:
        if (::IsWindowVisible(hwnd)) s->windows.push_back(hwnd);
        break;
    }
    return s->windows.empty();
}

// A message box of the process, with the longest of its static texts (the message).
struct TMessageBox {
    DWORD pid;
    std::string text;
    bool found = false;
};

BOOL CALLBACK LongestStatic(HWND hwnd, LPARAM lParam) {
    char name[16], text[1024];
    TMessageBox* box = reinterpret_cast<TMessageBox*>(lParam);
    if (::GetClassNameA(hwnd, name, sizeof name) && std::strcmp(name, "Static") == 0 &&
        ::GetWindowTextA(hwnd, text, sizeof text) > static_cast<int>(box->text.size()))
        box->text = text;
    return TRUE;
}

BOOL CALLBACK FindMessageBox(HWND hwnd, LPARAM lParam) {
    TMessageBox* box = reinterpret_cast<TMessageBox*>(lParam);
    DWORD pid = 0;
    char name[16];
    ::GetWindowThreadProcessId(hwnd, &pid);
    if (pid != box->pid || !::IsWindowVisible(hwnd) || !::GetClassNameA(hwnd, name, sizeof name) ||
        std::strcmp(name, "#32770") != 0)
        return TRUE;
    box->found = true;
    ::EnumChildWindows(hwnd, LongestStatic, lParam);
    for (char& c : box->text)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    return FALSE;
}

struct TMeasure {
    std::string message;  // the text of a message box the program showed instead
    double ms = 0;
    double peakMB = 0;
    double peakPrivateMB = 0;
    size_t length = 0;
    bool complete = false;
    bool answered = false;                 // the window answered the last poll (the program was not busy)
    long long startTick = 0, endTick = 0;  // QueryPerformanceCounter before the start and when done
    // The viewer after that: a jump to the end of the text, until it is styled there (-1 when
    // not measured or not reached), and the peak working set then.
    double jumpMs = -1;
    double jumpPeakMB = 0;
};

// Starts program with file as its one argument.
bool StartWithFile(const std::string& program, const std::string& file, PROCESS_INFORMATION* pi) {
    std::string cmd = "\"" + program + "\" \"" + file + "\"";
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back('\0');
    STARTUPINFOA si{};
    si.cb = sizeof(si);
    return ::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, pi) != FALSE;
}

constexpr DWORD kSettleMs = 1000;

// The viewer styles a long text only as far as it has been shown: a jump to its end styles
// the text up to there. Measured from the jump until the component's styled end is the text's
// end (at most 20 s).
void JumpToEnd(HANDLE process, HWND viewer, TMeasure& m) {
    LARGE_INTEGER freq, t0, t1;
    ::QueryPerformanceFrequency(&freq);
    ::QueryPerformanceCounter(&t0);
    DWORD_PTR result = 0;
    if (!::SendMessageTimeoutA(viewer, VM_DOCUMENTEND, 0, 0, SMTO_NORMAL, 20000, &result)) return;
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < 20000) {
        if (::SendMessageTimeoutA(viewer, VM_GETENDSTYLED, 0, 0, SMTO_NORMAL, 20000, &result) &&
            static_cast<size_t>(result) >= m.length) {
            ::QueryPerformanceCounter(&t1);
            m.jumpMs = 1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(freq.QuadPart);
            break;
        }
        ::Sleep(1);
    }
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof(pmc);
    ::GetProcessMemoryInfo(process, &pmc, sizeof(pmc));
    m.jumpPeakMB = pmc.PeakWorkingSetSize / 1048576.0;
}

// Starts program with file and waits (at most timeoutMs) until it shows the expected length;
// then, with jumpToEnd, the viewer's jump to the end.
TMeasure Measure(TKind kind, const std::string& program, const std::string& file, size_t expected, bool atLeast,
                 DWORD timeoutMs, bool jumpToEnd = false) {
    TMeasure m;
    PROCESS_INFORMATION pi{};
    LARGE_INTEGER freq, t0, t1;
    ::QueryPerformanceFrequency(&freq);
    ::QueryPerformanceCounter(&t0);
    if (!StartWithFile(program, file, &pi)) {
        std::fprintf(stderr, "cannot start %s\n", program.c_str());
        return m;
    }
    const DWORD start = ::GetTickCount();
    DWORD lastBoxSearch = start;
    TSearch search{pi.dwProcessId, kind, {}};
    while (::GetTickCount() - start < timeoutMs) {
        if (search.windows.empty()) ::EnumWindows(FindWindows, reinterpret_cast<LPARAM>(&search));
        if (kind == TKind::Peer && search.windows.size() < 2) {
            search.windows.clear();  // the editor and the output pane come one after the other
            ::EnumWindows(FindWindows, reinterpret_cast<LPARAM>(&search));
        }
        for (HWND w : search.windows) {
            DWORD_PTR result = 0;
            const UINT message =
                    kind == TKind::Floor
                            ? WM_NULL
                            : (kind == TKind::Viewer ? VM_GETLENGTH : viewer_protocol::PublishedStandard(VM_GETLENGTH));
            m.answered = ::SendMessageTimeoutA(w, message, 0, 0, SMTO_NORMAL, 100, &result) != 0;
            if (!m.answered) continue;
            if (kind == TKind::Floor)
                m.complete = true;
            else if (static_cast<size_t>(result) > m.length || static_cast<size_t>(result) == expected)
                m.length = static_cast<size_t>(result);
        }
        if (kind != TKind::Floor && (m.length == expected || (atLeast && m.length >= expected))) m.complete = true;
        if (m.complete || ::WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) break;
        // Looking for a message box walks every window of the desktop, a few milliseconds
        // under Wine: done every 50 ms, so that the polls above come often enough for the
        // end to be seen within about a millisecond.
        if (kind != TKind::Floor && ::GetTickCount() - lastBoxSearch >= 50) {
            lastBoxSearch = ::GetTickCount();
            TMessageBox box{pi.dwProcessId, {}};
            ::EnumWindows(FindMessageBox, reinterpret_cast<LPARAM>(&box));
            if (box.found) {
                m.message = box.text.empty() ? "(a dialog without text)" : box.text;
                break;
            }
        }
        ::Sleep(1);
    }
    ::QueryPerformanceCounter(&t1);
    // The peak is read once the program has had time to settle: what it does right after
    // the text is in (the first styling, the first paint) counts as much as the load.
    if (m.complete) ::Sleep(kSettleMs);
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof(pmc);
    ::GetProcessMemoryInfo(pi.hProcess, &pmc, sizeof(pmc));
    m.ms = 1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(freq.QuadPart);
    m.startTick = t0.QuadPart;
    m.endTick = t1.QuadPart;
    m.peakMB = pmc.PeakWorkingSetSize / 1048576.0;
    m.peakPrivateMB = pmc.PeakPagefileUsage / 1048576.0;
    if (kind == TKind::Viewer && m.complete && jumpToEnd && !search.windows.empty())
        JumpToEnd(pi.hProcess, search.windows[0], m);
    // Ending the process keeps its settings as they were for the next start.
    ::TerminateProcess(pi.hProcess, 0);
    ::WaitForSingleObject(pi.hProcess, 20000);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return m;
}

BOOL CALLBACK CloseTopWindows(HWND hwnd, LPARAM pid) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(hwnd, &owner);
    if (owner == static_cast<DWORD>(pid) && ::IsWindowVisible(hwnd)) ::PostMessageA(hwnd, WM_CLOSE, 0, 0);
    return TRUE;
}

// The viewer keeps its settings (QUARTZLOOM.INI) in its own folder, and its very first start
// fits the window to the first file once. The measured starts are those of a program that has
// run before: without a settings file beside it, the viewer opens the file once and is closed
// the normal way, so that it writes its settings.
void SettleViewer(const std::string& program, const std::string& file, size_t expected, bool atLeast) {
    const std::string settings = program.substr(0, program.find_last_of("\\/") + 1) + "QUARTZLOOM.INI";
    if (::GetFileAttributesA(settings.c_str()) != INVALID_FILE_ATTRIBUTES) return;
    PROCESS_INFORMATION pi{};
    // A build with start-up marks writes none for this start.
    char marks[1024] = {};
    const bool marking = ::GetEnvironmentVariableA("QL_STARTUP_TRACE_FILE", marks, sizeof marks) > 0;
    ::SetEnvironmentVariableA("QL_STARTUP_TRACE_FILE", nullptr);
    const bool started = StartWithFile(program, file, &pi);
    if (marking) ::SetEnvironmentVariableA("QL_STARTUP_TRACE_FILE", marks);
    if (!started) return;
    TSearch search{pi.dwProcessId, TKind::Viewer, {}};
    const DWORD start = ::GetTickCount();
    size_t length = 0;
    while (::GetTickCount() - start < 120000 && !(length == expected || (atLeast && length >= expected))) {
        if (search.windows.empty()) ::EnumWindows(FindWindows, reinterpret_cast<LPARAM>(&search));
        for (HWND w : search.windows) {
            DWORD_PTR result = 0;
            if (::SendMessageTimeoutA(w, VM_GETLENGTH, 0, 0, SMTO_NORMAL, 100, &result)) length = result;
        }
        ::Sleep(10);
    }
    ::EnumWindows(CloseTopWindows, static_cast<LPARAM>(pi.dwProcessId));
    if (::WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) ::TerminateProcess(pi.hProcess, 0);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    std::printf("settled\t%s\t%s\n", program.c_str(),
                ::GetFileAttributesA(settings.c_str()) != INVALID_FILE_ATTRIBUTES ? "settings written"
                                                                                  : "no settings file");
}

struct TProgram {
    TKind kind;
    std::string path;
};

struct TFile {
    std::string path;
    double mb;
    size_t viewerLength;
    size_t peerLength;
    int32_t encoding = -1;
    bool atLeast = false;  // done when the window holds at least the expected length
};

// Files this large cannot be decoded here beside the program under test (this process
// has 32-bit room only); for them the viewer must hold at least the file's bytes, which
// is what the filter keeps of a code page 437 text.
constexpr double kLargeFileMB = 256;

TFile Examine(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    const uint64_t size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    TFile f{path, size / 1048576.0, 0, 0};
    if (f.mb > kLargeFileMB) {
        f.viewerLength = f.peerLength = static_cast<size_t>(size);
        f.atLeast = true;
        return f;
    }
    const std::string bytes = ReadWhole(path);
    f.viewerLength = ViewerLength(bytes, f.encoding);
    f.peerLength = PeerLength(bytes);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const bool floorOnce = argc == 4 && std::strcmp(argv[1], "--floor") == 0;
    if (argc == 3 || floorOnce) {
        const TFile f = Examine(argv[argc - 1]);
        if (!floorOnce) SettleViewer(argv[argc - 2], f.path, f.viewerLength, f.atLeast);
        const TMeasure m = Measure(floorOnce ? TKind::Floor : TKind::Viewer, argv[argc - 2], f.path, f.viewerLength,
                                   f.atLeast, 300000);
        std::printf(
                "%s: %.1f MB, encoding %d, viewer holds %lu of %lu bytes after %.0f ms; "
                "peak working set %.1f MB (%.2f x file), peak private bytes %.1f MB\n",
                f.path.c_str(), f.mb, static_cast<int>(f.encoding), static_cast<unsigned long>(m.length),
                static_cast<unsigned long>(f.viewerLength), m.ms, m.peakMB, m.peakMB / f.mb, m.peakPrivateMB);
        if (!m.message.empty()) std::printf("message box: %s\n", m.message.c_str());
        LARGE_INTEGER freq;
        ::QueryPerformanceFrequency(&freq);
        std::printf("ticks\t%lld\t%lld\t%lld\n", m.startTick, m.endTick, static_cast<long long>(freq.QuadPart));
        return m.complete ? 0 : 1;
    }
    int rounds = 0;
    DWORD timeoutMs = 120000;
    std::vector<TProgram> programs;
    std::string viewer;
    std::vector<TFile> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc)
            rounds = std::atoi(argv[++i]);
        else if (arg == "--timeout" && i + 1 < argc)
            timeoutMs = static_cast<DWORD>(std::atoi(argv[++i])) * 1000;
        else if (arg == "--peer" && i + 1 < argc)
            programs.push_back({TKind::Peer, argv[++i]});
        else if (arg == "--floor" && i + 1 < argc)
            programs.push_back({TKind::Floor, argv[++i]});
        else if (arg == "--least" && i + 1 < argc)
            programs.push_back({TKind::LeastViewer, argv[++i]});
        else if (viewer.empty())
            viewer = arg;
        else
            files.push_back(Examine(arg));
    }
    programs.insert(programs.begin(), {TKind::Viewer, viewer});
    if (rounds <= 0 || files.empty()) {
        std::printf(
                "usage: open_bench <QUARTZLOOM.exe> <file>\n"
                "       open_bench --rounds <n> [--timeout <s>] [--peer <Sc1.exe>] [--floor <floor.exe>] "
                "[--least <least_viewer.exe>] "
                "<QUARTZLOOM.exe> <file>...\n");
        return 2;
    }
    SettleViewer(viewer, files.front().path, files.front().viewerLength, files.front().atLeast);
    bool allComplete = true;
    for (int round = 1; round <= rounds; ++round) {
        for (const TFile& f : files) {
            for (const TProgram& p : programs) {
                const size_t expected = p.kind == TKind::Viewer ? f.viewerLength : f.peerLength;
                const TKind measured = p.kind == TKind::LeastViewer ? TKind::Floor : p.kind;
                const TMeasure m = Measure(measured, p.path, f.path, expected, f.atLeast, timeoutMs, !f.atLeast);
                std::printf("result\t%s\t%s\t%d\t%.1f\t%.1f\t%d\t%.3f\n", KindName(p.kind), f.path.c_str(), round, m.ms,
                            m.peakMB, m.complete ? 1 : 0, f.mb);
                if (m.jumpMs >= 0)
                    std::printf("jump\t%s\t%s\t%d\t%.1f\t%.1f\n", KindName(p.kind), f.path.c_str(), round, m.jumpMs,
                                m.jumpPeakMB);
                if (!m.complete) {
                    std::printf("note\t%s\t%s\tholds %lu of %lu bytes, %s%s%s\n", KindName(p.kind), f.path.c_str(),
                                static_cast<unsigned long>(m.length), static_cast<unsigned long>(expected),
                                m.answered ? "window idle" : "window busy or missing",
                                m.message.empty() ? "" : "; message box: ", m.message.c_str());
                    allComplete = false;
                }
                std::fflush(stdout);
            }
        }
    }
    return allComplete ? 0 : 1;
}
