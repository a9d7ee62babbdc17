// The harness of the end-to-end tests: start QUARTZLOOM.exe in a folder of its own,
// find its windows, talk to its viewer, and count checks.
#pragma once
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "DcPixels.h"
#include "WineCheck.h"
#include "component/ViewerProtocol.h"
#include "viewer/ViewerFilter.h"

namespace e2e {

using wine_check::Check;

// RunCase fills these three paths from the command line and then runs the chosen case, so helpers
// that use them work only from inside a case. A case usually takes a program copy from
// PrepareProgram, starts it with Start or StartRaw, talks to its windows through messages and ends
// it with Stop. The program runs as a separate process, so its state is reached by polling with
// WaitFor and by messages that carry plain numbers.
inline std::string g_exe, g_corpus, g_work;

// Binary mode keeps CR LF as it is. A file that cannot be opened gives an empty string, the same
// as an empty file.
inline std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder with its own copy of the program, so that its settings file is new
// (or holds just the given text).
inline std::string PrepareProgram(const std::string& caseName, const std::string& settings = "") {
    // CreateDirectoryA makes one level only, so the work folder comes first and its own parent
    // must exist. A folder left by an earlier run is used again, which is why the two settings
    // files are deleted below.
    const std::string folder = g_work + "\\" + caseName;
    ::CreateDirectoryA(g_work.c_str(), nullptr);
    ::CreateDirectoryA(folder.c_str(), nullptr);
    const std::string exe = folder + "\\QUARTZLOOM.exe";
    ::DeleteFileA((folder + "\\QUARTZLOOM.INI").c_str());
    ::DeleteFileA((folder + "\\QUARTZLOOMScheme.INI").c_str());
    // Without settings text no file is written at all, so the program starts as it would for the
    // first time.
    if (!settings.empty()) WriteFileBytes(folder + "\\QUARTZLOOM.INI", settings);
    ::CopyFileA(g_exe.c_str(), exe.c_str(), FALSE);
    return exe;
}

// Start fills all three members, StartRaw only pi. The process and thread handles stay open until
// Stop closes them.
struct TProgram {
    PROCESS_INFORMATION pi{};
    HWND main = nullptr;
    HWND viewer = nullptr;
};

// Tests the condition every 50 ms and once more after the time is up, so a late success still
// counts. The unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
// is 0x20, or 32 ms.
inline bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 20000) {
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < timeoutMs) {
        if (condition()) return true;
        ::Sleep(50);
    }
    return condition();
}

// Carries the search through the LPARAM of a window enumeration. found must start as null, because
// the callbacks write it only on a match.
struct TFind {
    DWORD pid;
    const char* className;
    HWND found;
};

// Returning FALSE ends the enumeration at the first match. Hidden windows are passed over, so a
// window counts only once it is shown.
inline BOOL CALLBACK FindWindowOfProcess(HWND hwnd, LPARAM lParam) {
    TFind* f = reinterpret_cast<TFind*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    char cls[64] = {};
    ::GetClassNameA(hwnd, cls, sizeof(cls));
    if (pid == f->pid && std::strcmp(cls, f->className) == 0 && ::IsWindowVisible(hwnd)) {
        f->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

inline HWND FindTopWindow(DWORD pid, const char* className) {
    TFind f{pid, className, nullptr};
    ::EnumWindows(FindWindowOfProcess, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

inline std::string TitleOf(HWND hwnd) {
    char text[1024] = {};
    ::GetWindowTextA(hwnd, text, sizeof(text));
    return text;
}

inline bool Start(TProgram& p, const std::string& exe, const std::string& argument) {
    std::string cmd = "\"" + exe + "\"";
    if (!argument.empty()) cmd += " \"" + argument + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof(si);
    // CreateProcessA takes the command line as a non-const pointer, so it gets a writable copy
    // with its own terminating zero.
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back('\0');
    if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &p.pi)) return false;
    ::WaitForInputIdle(p.pi.hProcess, 10000);
    WaitFor([&] { return (p.main = FindTopWindow(p.pi.dwProcessId, "QUARTZLOOM")) != nullptr; });
    if (p.main) p.viewer = ::FindWindowExA(p.main, nullptr, kViewerClassName, nullptr);
    // False can also mean that the process runs but showed no window in time; then p.pi.hProcess
    // is set and Stop is still needed. True promises the main window only, as viewer may be null.
    return p.main != nullptr;
}

// Asks the window to close and ends the process by force if it still runs after ten seconds. The
// handles are closed but not cleared in p, so call this once for each started process.
inline void Stop(TProgram& p) {
    if (p.main) ::PostMessageA(p.main, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(p.pi.hProcess, 10000) != WAIT_OBJECT_0) ::TerminateProcess(p.pi.hProcess, 1);
    ::CloseHandle(p.pi.hThread);
    ::CloseHandle(p.pi.hProcess);
}

// Waits until the viewer has handled the message. A pointer in l would mean nothing in the other
// process, so pass plain numbers.
inline LRESULT Viewer(const TProgram& p, UINT msg, WPARAM w = 0, LPARAM l = 0) {
    return ::SendMessageA(p.viewer, msg, w, l);
}

// The viewer's bytes, read one by one with its char-at message (sign-extended).
inline std::string ViewerText(const TProgram& p) {
    const int length = static_cast<int>(Viewer(p, VM_GETLENGTH));
    std::string text(length, '\0');
    // The mask undoes the sign extension: byte 0xE9 arrives as -23 and becomes 233 again.
    for (int i = 0; i < length; ++i) text[i] = static_cast<char>(Viewer(p, VM_GETCHARAT, i) & 0xFF);
    return text;
}

inline std::string NamePart(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Gives the text to compare with ViewerText when a file's raw bytes are known.
inline std::string Filtered(const std::string& bytes) { return FilterViewerText(bytes.data(), bytes.size()); }

// A file of a few lines in its own input folder.
inline std::string WriteInputFile(const std::string& folderName, const std::string& name, const std::string& bytes) {
    const std::string folder = g_work + "\\" + folderName;
    ::CreateDirectoryA(g_work.c_str(), nullptr);
    ::CreateDirectoryA(folder.c_str(), nullptr);
    const std::string file = folder + "\\" + name;
    WriteFileBytes(file, bytes);
    return file;
}

// Starts the program with an already quoted argument text.
inline bool StartRaw(TProgram& p, const std::string& exe, const std::string& arguments) {
    // The arguments are added as they stand, so a case can test its own quoting or several files.
    // Nothing waits for a window here; while p.main is null, Stop posts no close message and can
    // only wait for the process to end or terminate it.
    std::string cmd = "\"" + exe + "\" " + arguments;
    STARTUPINFOA si{};
    si.cb = sizeof(si);
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back('\0');
    return ::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &p.pi) != 0;
}

inline BOOL CALLBACK FindMessageBoxOf(HWND hwnd, LPARAM lParam) {
    TFind* f = reinterpret_cast<TFind*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    char cls[64] = {};
    ::GetClassNameA(hwnd, cls, sizeof(cls));
    // "#32770" is the window class of standard dialogs, so any visible dialog of the process
    // matches, not only a message box.
    if (pid == f->pid && std::strcmp(cls, "#32770") == 0 && ::IsWindowVisible(hwnd)) {
        f->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// Adds one line for each child window, an empty one if it has no text, and returns TRUE to go on
// to the next.
inline BOOL CALLBACK CollectChildText(HWND hwnd, LPARAM lParam) {
    char text[2048] = {};
    ::GetWindowTextA(hwnd, text, sizeof(text));
    *reinterpret_cast<std::string*>(lParam) += std::string(text) + "\n";
    return TRUE;
}

// Waits for a message box of the program, returns its texts and presses its OK button;
// empty when none came.
inline std::string TakeMessageBox(const TProgram& p, DWORD timeoutMs = 20000) {
    TFind f{p.pi.dwProcessId, "#32770", nullptr};
    WaitFor(
            [&] {
                ::EnumWindows(FindMessageBoxOf, reinterpret_cast<LPARAM>(&f));
                return f.found != nullptr;
            },
            timeoutMs);
    if (!f.found) return "";
    // The texts are read before OK is pressed, because the box and its children are gone
    // afterwards.
    std::string text;
    ::EnumChildWindows(f.found, CollectChildText, reinterpret_cast<LPARAM>(&text));
    ::PostMessageA(f.found, WM_COMMAND, IDOK, 0);
    // Waits for the box to disappear, so that a following call does not find the same one again.
    WaitFor([&] { return !::IsWindow(f.found); }, 5000);
    return text;
}

// Screen pixels of a window's client area; the picture is also kept as a BMP file for a
// person to look at.
struct TShot {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    // Rows are stored from the top, each of them width pixels long: at width 100 the point (3, 2)
    // is entry 203. x and y must lie inside the picture, as nothing checks them.
    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline bool TakeShot(HWND window, TShot& shot, const std::string& bmpPath) {
    RECT rc;
    ::GetClientRect(window, &rc);
    POINT origin{0, 0};
    ::ClientToScreen(window, &origin);
    shot.width = rc.right;
    shot.height = rc.bottom;
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    void* bits = nullptr;
    HBITMAP bmp = CreateTopDownSection(screen, shot.width, shot.height, &bits, &bi.bmiHeader);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    const bool ok = ::BitBlt(mem, 0, 0, shot.width, shot.height, screen, origin.x, origin.y, SRCCOPY) != 0;
    ::GdiFlush();
    shot.pixels.assign(static_cast<size_t>(shot.width) * shot.height, 0);
    const unsigned char* p = static_cast<const unsigned char*>(bits);
    for (size_t i = 0; i < shot.pixels.size(); ++i) shot.pixels[i] = RGB(p[i * 4 + 2], p[i * 4 + 1], p[i * 4 + 0]);
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(bi.bmiHeader);
    fh.bfSize = fh.bfOffBits + static_cast<DWORD>(shot.pixels.size() * 4);
    std::ofstream out(bmpPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&fh), sizeof(fh));
    out.write(reinterpret_cast<const char*>(&bi.bmiHeader), sizeof(bi.bmiHeader));
    out.write(static_cast<const char*>(bits), static_cast<std::streamsize>(shot.pixels.size() * 4));
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return ok;
}

struct TCase {
    const char* name;
    void (*run)();
};

// main() of an end-to-end program: <case> <QUARTZLOOM.exe> <corpus folder> <work folder>.
template <size_t N>
int RunCase(int argc, char** argv, const TCase (&cases)[N]) {
    // argv[0] counts too, so four arguments make five entries.
    if (argc < 5) {
        std::printf("usage: %s <case> <QUARTZLOOM.exe> <corpus> <work folder>\n", argv[0]);
        return 2;
    }
    const std::string name = argv[1];
    g_exe = argv[2];
    g_corpus = argv[3];
    g_work = argv[4];
    bool found = false;
    for (const TCase& c : cases) {
        if (name == c.name) {
            found = true;
            c.run();
        }
    }
    // An unknown name is counted as a failed check, so a mistyped case does not look like a run
    // without failures.
    if (!found) Check(false, "known case " + name);
    return wine_check::Summary();
}

}  // namespace e2e
