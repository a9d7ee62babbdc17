// Loads that run out of memory, in this process: the main window is created as start-up
// creates it, and each step of a load that takes memory is made to fail in turn through
// the load platform (or, for the buffers of the pieces read and converted, through this
// program's own allocator). Every failure must leave the shown
// document, its title, the viewer's view of it and the recent-files list as they were,
// and say "too large for memory" in a message box; the same files load once the
// failure is gone.
//
// Usage: load_failure_test [QUARTZLOOM.exe]  (default: the program beside this folder,
// whose resources the window loads)
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <psapi.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "InProcessStart.h"
#include "E2eHarness.h"
#include "ILoader.h"
#include "app/win32/App.h"
#include "app/win32/Startup.h"
#include "common/win32/GenHelperWin.h"
#include "language/LangTables.h"
#include "recent/MRUList.h"
#include "settings/Settings.h"
#include "settings/win32/SettingsPlatformWin32.h"
#include "viewer/DocumentDecode.h"
#include "viewer/ViewerFilter.h"
#include "viewer/win32/DecodeWin32.h"
#include "viewer/win32/Document.h"
#include "viewer/win32/Viewer.h"

// The loading core takes the buffers of the pieces it reads and converts from the
// standard allocator; above the limit it fails as it would in a full address space.
// (The standard operator delete gives the memory back to malloc's heap.)
namespace {
std::atomic<size_t> g_allocationLimit{SIZE_MAX};
}

void* operator new(std::size_t size) {
    if (size > g_allocationLimit.load()) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

using e2e::Check;

namespace {

constexpr int kStatusBadAlloc = 2;                              // SC_STATUS_BADALLOC
constexpr UINT kDeleteRange = viewer_protocol::Standard(2645);  // SCI_DELETERANGE
constexpr UINT kAppendText = viewer_protocol::Standard(2282);   // SCI_APPENDTEXT

std::string g_folder;
HWND g_main;
using inprocess::ProgramBesideThisFolder;

std::string Title() { return e2e::TitleOf(g_main); }

std::string ViewerBytes() {
    const LRESULT length = SendViewer(VM_GETLENGTH);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendViewer(VM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(length));
    return text;
}

// What the whole-file path shows for a file: decoded at once, then filtered at once.
std::string WholeFileText(const std::string& bytes) {
    std::vector<char> buffer(ReadBufferSize(bytes.size()), '\0');
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    TWin32DecodePlatform platform;
    TDecodedDocument doc;
    if (!DecodeDocument(buffer.data(), buffer.size(), bytes.size(), platform, &doc)) return "(not decoded)";
    return FilterViewerText(doc.text, doc.length);
}

// Longer than a piece of the load (1 MB): a CR LF pair across the first piece's end and
// a CR CR LF run across the second's, code page 437 art between.
std::string ManyPiecesBytes() {
    std::string bytes;
    while (bytes.size() < (5u << 19)) bytes += "pieces \xDB\xB2\xB1 art\r\nand an LF line\nthen CR\r";
    const size_t piece = 1u << 20;
    bytes[piece - 1] = '\r';
    bytes[piece] = '\n';
    bytes[2 * piece - 2] = '\r';
    bytes[2 * piece - 1] = '\r';
    bytes[2 * piece] = '\n';
    return bytes;
}

// UTF-16 with its signature over more than a piece, a surrogate pair across the first
// piece's end (the text starts after the signature) and another across the second's.
std::string ManyPiecesUtf16() {
    std::u16string units;
    while (units.size() < (3u << 19)) units += u"\u2588\u2593 Gr\u00fc\u00dfe \u2554\u2550\u2557\r\n";
    const size_t piece = 1u << 19;  // units in a piece
    units[piece - 1] = 0xD83D;
    units[piece] = 0xDE00;
    units[2 * piece] = 0xD83D;
    units[2 * piece + 1] = 0xDE00;
    std::string bytes = "\xFF\xFE";
    for (char16_t u : units) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return bytes;
}

// --- the failures --------------------------------------------------------------------

enum class TLoaderFault { None, BadAlloc, Short, Slow };
TLoaderFault g_loaderFault = TLoaderFault::None;

// The component's loader with one fault: AddData reports memory exhaustion, or adds all
// but the last byte and says it took everything, or takes its time (a slow disk).
class TFaultyLoader final : public Scintilla::ILoader {
public:
    TFaultyLoader(Scintilla::ILoader* real, TLoaderFault fault) : real_(real), fault_(fault) {}
    int SCI_METHOD Release() override {
        const int left = real_->Release();
        delete this;
        return left;
    }
    int SCI_METHOD AddData(const char* data, Sci_Position length) override {
        if (fault_ == TLoaderFault::BadAlloc) return kStatusBadAlloc;
        if (fault_ == TLoaderFault::Short) length = length > 0 ? length - 1 : 0;
        if (fault_ == TLoaderFault::Slow) {
            // As if the window were uncovered now and then while the file loads.
            ::InvalidateRect(Viewer().viewer, nullptr, FALSE);
            ::Sleep(10);
        }
        return real_->AddData(data, length);
    }
    void* SCI_METHOD ConvertToDocument() override {
        void* document = real_->ConvertToDocument();
        delete this;
        return document;
    }

private:
    Scintilla::ILoader* real_;
    TLoaderFault fault_;
};

Scintilla::ILoader* NoLoader(HWND, size_t) { return nullptr; }

Scintilla::ILoader* FaultyLoader(HWND editor, size_t reserve) {
    Scintilla::ILoader* real = DefaultWin32LoadPlatform().CreateDocumentLoader(editor, reserve);
    return real ? new TFaultyLoader(real, g_loaderFault) : nullptr;
}

// The viewer takes the new document, then reports that laying it out ran out of memory;
// the hidden editor where the document is checked first takes it without a fault.
void AttachFailingInViewer(HWND editor, void* document) {
    DefaultWin32LoadPlatform().AttachDocument(editor, document);
    if (editor == Viewer().viewer) ::SendMessageA(editor, VM_SETSTATUS, kStatusBadAlloc, 0);
}

struct TFailureCase {
    const char* what;
    void (*install)(TWin32LoadPlatform& platform);
    bool utf16File;  // the file read is UTF-16, so that the decoder converts it
};

const TFailureCase kFailures[] = {
        // The 1500-byte file's read buffer and its filtered piece are 1500 and 1502 bytes.
        {"the read buffer cannot be had", [](TWin32LoadPlatform&) { g_allocationLimit = 1000; }, false},
        // The UTF-16 file's raw and unit buffers are about 3010 bytes, its conversion buffer 4500.
        {"the UTF-16 conversion buffer cannot be had", [](TWin32LoadPlatform&) { g_allocationLimit = 4000; }, true},
        {"the component cannot create a document", [](TWin32LoadPlatform& p) { p.CreateDocumentLoader = NoLoader; },
         false},
        {"the component's AddData runs out of memory",
         [](TWin32LoadPlatform& p) {
             g_loaderFault = TLoaderFault::BadAlloc;
             p.CreateDocumentLoader = FaultyLoader;
         },
         false},
        {"the component's document comes out a byte short",
         [](TWin32LoadPlatform& p) {
             g_loaderFault = TLoaderFault::Short;
             p.CreateDocumentLoader = FaultyLoader;
         },
         true},
        {"the viewer runs out of memory taking the document",
         [](TWin32LoadPlatform& p) { p.AttachDocument = AttachFailingInViewer; }, false},
};

// --- the documents ---------------------------------------------------------------------

// 300 lines, long enough to scroll: the view's first line and selection must survive.
std::string ShownBytes() {
    std::string bytes;
    for (int i = 0; i < 300; ++i) bytes += "shown line " + std::to_string(i) + " \xDB\xDB\xB1\xB0\r\n";
    return bytes;
}

// The file that fails to load: 1500 bytes of code page 437 art, or the same text as
// UTF-16 with its signature (3002 bytes).
std::string FailingBytes(bool utf16) {
    std::string art;
    while (art.size() < 1500) art += "big \xDB\xB2\xB1\xB0 art\r\n";
    if (!utf16) return art;
    std::string bytes = "\xFF\xFE";
    for (char c : art) {
        const wchar_t unit = static_cast<unsigned char>(c) < 0x80 ? static_cast<wchar_t>(c) : L'\u2588';
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

std::string SettingsText() { return e2e::ReadFileBytes(g_SettingsFilePath); }

bool ListNames(const std::string& path) {
    if (!g_RecentFiles) return false;
    for (const std::string& item : g_RecentFiles->Items())
        if (::lstrcmpiA(item.c_str(), path.c_str()) == 0) return true;
    return false;
}

// OpenDocument on this thread while another one watches for its message box, reads it
// and presses OK; the watch ends when OpenDocument has returned.
bool OpenWatchingForMessage(const std::string& path, std::string& message) {
    std::atomic<bool> done{false};
    std::future<std::string> box = std::async(std::launch::async, [&done] {
        e2e::TFind f{::GetCurrentProcessId(), "#32770", nullptr};
        while (!done && !f.found) {
            ::EnumWindows(e2e::FindMessageBoxOf, reinterpret_cast<LPARAM>(&f));
            if (!f.found) ::Sleep(20);
        }
        std::string text;
        if (f.found) {
            ::EnumChildWindows(f.found, e2e::CollectChildText, reinterpret_cast<LPARAM>(&text));
            ::PostMessageA(f.found, WM_COMMAND, IDOK, 0);
        }
        return text;
    });
    const bool opened = OpenDocument(path.c_str(), false);
    done = true;
    message = box.get();
    return opened;
}

void RunFailure(const TFailureCase& c, const std::string& shownPath, const std::string& shownText) {
    const std::string file = g_folder + "\\" + (c.utf16File ? "failing-utf16.nfo" : "failing.nfo");
    e2e::WriteFileBytes(file, FailingBytes(c.utf16File));
    const std::string what = std::string(" (") + c.what + ")";

    SendViewer(VM_SETSEL, 2000, 2100);
    SendViewer(VM_SETTOPLINE, 120);
    const LRESULT firstLine = SendViewer(VM_GETFIRSTVISIBLELINE);
    const std::string settingsBefore = SettingsText();

    TWin32LoadPlatform& platform = Win32LoadPlatform();
    c.install(platform);
    std::string message;
    const bool opened = OpenWatchingForMessage(file, message);
    platform = DefaultWin32LoadPlatform();
    g_allocationLimit = SIZE_MAX;
    g_loaderFault = TLoaderFault::None;

    Check(!opened, "the load reports failure" + what);
    Check(message.find("Error while opening \"" + file + "\"!\nThe file is too large for memory.") != std::string::npos,
          "the message names the file and says it is too large for memory" + what + " (saw \"" + message + "\")");
    Check(Title() == "shown.nfo - QUARTZLOOM",
          "the title stays \"shown.nfo - QUARTZLOOM\"" + what + " (saw \"" + Title() + "\")");
    Check(ViewerBytes() == shownText, "the viewer keeps the shown text" + what);
    // 300 lines, the empty line after the CR LF the filter appends, and the last one.
    Check(SendViewer(VM_GETLINECOUNT) == 302,
          "and all its lines" + what + " (saw " + std::to_string(SendViewer(VM_GETLINECOUNT)) + ")");
    Check(SendViewer(VM_GETFIRSTVISIBLELINE) == firstLine && SendViewer(VM_GETSELECTIONSTART) == 2000 &&
                  SendViewer(VM_GETSELECTIONEND) == 2100,
          "the view keeps its first line and selection" + what + " (saw line " +
                  std::to_string(SendViewer(VM_GETFIRSTVISIBLELINE)) + ", " +
                  std::to_string(SendViewer(VM_GETSELECTIONSTART)) + ".." +
                  std::to_string(SendViewer(VM_GETSELECTIONEND)) + ")");
    // Laid out as before: all 302 lines on the display, line 130 ten lines below the top.
    const LRESULT height = SendViewer(VM_TEXTHEIGHT, 0);
    const LRESULT y130 = SendViewer(VM_POINTYFROMPOSITION, 0, SendViewer(VM_POSITIONFROMLINE, 130));
    Check(SendViewer(VM_VISIBLEFROMDOCLINE, 301) == 301 && height > 0 && y130 == 10 * height,
          "the viewer still lays out every line" + what + " (last line on display line " +
                  std::to_string(SendViewer(VM_VISIBLEFROMDOCLINE, 301)) + ", line 130 at y " + std::to_string(y130) +
                  " with lines " + std::to_string(height) + " high)");
    Check(SendViewer(VM_GETREADONLY) == 1, "the viewer stays read-only" + what);
    Check(std::string(DocumentState().path) == shownPath && std::string(CurrentFileInfo().fullPath) == shownPath,
          "the document's path stays" + what);
    Check(!ListNames(file) && g_RecentFiles && !g_RecentFiles->Items().empty() &&
                  ::lstrcmpiA(g_RecentFiles->Items().front().c_str(), shownPath.c_str()) == 0,
          "the recent-files list does not take the file and still starts with the shown one" + what);
    Check(SettingsText() == settingsBefore, "the settings file is not written" + what);
}

// --- progress of a long load ---------------------------------------------------------------

std::vector<std::string> g_events;  // "status <text>" and "paint", in order
WNDPROC g_statusProc, g_viewerProc;

LRESULT CALLBACK RecordingStatusProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == SB_SETTEXTA && lParam)
        g_events.push_back(std::string("status ") + reinterpret_cast<const char*>(lParam));
    return ::CallWindowProcA(g_statusProc, hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK RecordingViewerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) g_events.push_back("paint");
    return ::CallWindowProcA(g_viewerProc, hwnd, msg, wParam, lParam);
}

// A 20 MB file read slowly (10 ms a piece, the viewer's area made invalid at each): the
// status bar counts the load up in percent, a few times a second, while the viewer, which
// still shows the previous document, repaints; then the file's own title.
void RunProgress() {
    const std::string file = g_folder + "\\long.nfo";
    std::string bytes;
    while (bytes.size() < (20u << 20)) bytes += "long \xDB\xB2\xB1\xB0 load line\r\n";
    e2e::WriteFileBytes(file, bytes);
    g_events.clear();
    HWND status = App().main.bars.statusBar;
    Check(status != nullptr, "the main window has its status bar");
    if (!status) return;
    g_statusProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(status, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingStatusProc)));
    g_viewerProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(Viewer().viewer, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingViewerProc)));
    ::InvalidateRect(Viewer().viewer, nullptr, FALSE);
    std::string message;
    g_loaderFault = TLoaderFault::Slow;
    Win32LoadPlatform().CreateDocumentLoader = FaultyLoader;
    const DWORD started = ::GetTickCount();
    const bool opened = OpenWatchingForMessage(file, message);
    const DWORD took = ::GetTickCount() - started;
    Win32LoadPlatform() = DefaultWin32LoadPlatform();
    g_loaderFault = TLoaderFault::None;
    ::SetWindowLongPtrA(status, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_statusProc));
    ::SetWindowLongPtrA(Viewer().viewer, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_viewerProc));
    Check(opened && message.empty(), "the 20 MB file opens without a message (saw \"" + message + "\")");

    const std::string prefix = "status Opening \"long.nfo\"... ";
    int firstPercent = -1, last = -1, count = 0;
    bool rising = true, paintedBetween = false;
    size_t first = g_events.size(), end = g_events.size();
    for (size_t i = 0; i < g_events.size(); ++i) {
        const std::string& e = g_events[i];
        if (e.compare(0, prefix.size(), prefix) == 0 && e.back() == '%') {
            const int percent = std::atoi(e.c_str() + prefix.size());
            rising = rising && percent > last;
            if (firstPercent < 0) firstPercent = percent;
            last = percent;
            ++count;
            if (first == g_events.size()) first = i;
            end = i;
        }
    }
    for (size_t i = first; i < end; ++i) paintedBetween = paintedBetween || g_events[i] == "paint";
    // A report soon after the start, then one every 100 ms at most.
    const int most = static_cast<int>(took / 100) + 2;
    Check(firstPercent >= 0 && firstPercent <= 10 && count >= 3 && count <= most && rising && last >= 75,
          "the status bar counts the load from " + std::to_string(firstPercent) + " up to " + std::to_string(last) +
                  "% in " + std::to_string(count) + " rising steps (at most " + std::to_string(most) + " in " +
                  std::to_string(took) + " ms)");
    Check(paintedBetween, "the viewer repaints while the file loads");
    Check(Title() == "long.nfo - QUARTZLOOM", "then the title names the file (saw \"" + Title() + "\")");
    // Its text and styles are the component's large blocks, which threads made ready before
    // the text came in: every byte arrives as it was.
    Check(ViewerBytes() == e2e::Filtered(bytes), "and the viewer holds its text, every byte of it");
}

// Lets the window do its waiting work (paints, timers, idle styling) for up to ms, or until
// done says it is finished.
template <typename Done>
bool PumpUntil(DWORD ms, Done done) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start > ms) return false;
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::Sleep(5);
    }
    return true;
}

// The styles at every 997th position and at the last 300.
std::vector<LRESULT> SampledStyles() {
    const LRESULT length = SendViewer(VM_GETLENGTH);
    std::vector<LRESULT> styles;
    for (LRESULT pos = 0; pos < length; pos += 997) styles.push_back(SendViewer(VM_GETSTYLEAT, pos));
    for (LRESULT pos = length > 300 ? length - 300 : 0; pos < length; ++pos)
        styles.push_back(SendViewer(VM_GETSTYLEAT, pos));
    return styles;
}

// The memory of this process in use now, in MB.
double WorkingSetMB() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<double>(counters.WorkingSetSize) / 1048576.0;
}

std::string MB(double mb) { return std::to_string(static_cast<int>(mb + 0.5)) + " MB"; }

// The 20 MB file, larger than what a scheme styles at once and longer than what is styled
// while the program waits: the shown lines are coloured before they are drawn and the
// rest is left, its styles taking no memory; a jump to the end colours the lines up to it,
// to the same colours one pass over the whole text gives. Text put in place of the styled
// text starts unstyled.
void RunLongDocumentStyling() {
    const std::string file = g_folder + "\\long.nfo";
    const std::string small = g_folder + "\\small.nfo";
    e2e::WriteFileBytes(small, "small \xDB\r\n");
    Check(OpenDocument(small.c_str(), false), "a small file opens in place of the long one");
    ::UpdateWindow(Viewer().viewer);
    const double before = WorkingSetMB();
    Check(OpenDocument(file.c_str(), false), "the 20 MB file opens again");
    // Nothing of it is filtered out, so the load gets exactly its bytes. The lexer reads
    // the text in one piece, with a zero after it: the first styling must find room for
    // that zero rather than move the whole text into a larger block.
    const LRESULT loadedAt = SendViewer(VM_GETRANGEPOINTER, 0, 1);
    ::UpdateWindow(Viewer().viewer);
    Check(loadedAt != 0 && SendViewer(VM_GETRANGEPOINTER, 0, 1) == loadedAt,
          "the first styling leaves the text where the load put it");
    const LRESULT length = SendViewer(VM_GETLENGTH);
    const LRESULT styledAtFirst = SendViewer(VM_GETENDSTYLED);
    Check(styledAtFirst < length, "right after opening, not all of it is styled (styled to " +
                                          std::to_string(styledAtFirst) + " of " + std::to_string(length) + ")");
    Check(SendViewer(VM_GETSTYLEAT, 5) == 11 && SendViewer(VM_GETSTYLEAT, 6) == 8,
          "the shown first line is coloured: solid block " + std::to_string(SendViewer(VM_GETSTYLEAT, 5)) + ", shade " +
                  std::to_string(SendViewer(VM_GETSTYLEAT, 6)));
    const bool styledWhileWaiting = PumpUntil(1500, [length] { return SendViewer(VM_GETENDSTYLED) == length; });
    const LRESULT styledAfterWaiting = SendViewer(VM_GETENDSTYLED);
    Check(!styledWhileWaiting && styledAfterWaiting < (1 << 20),
          "the rest is not styled while the program waits (styled to " + std::to_string(styledAfterWaiting) + ")");
    const double loaded = WorkingSetMB() - before;
    Check(loaded < 20 + 8,
          "the text takes its 20 MB, its unstyled part's styles no memory (the document took " + MB(loaded) + ")");

    const LRESULT lastLine = SendViewer(VM_GETLINECOUNT) - 1;
    SendViewer(VM_SETFIRSTVISIBLELINE, lastLine > 5 ? lastLine - 5 : 0);
    ::UpdateWindow(Viewer().viewer);
    const LRESULT at = SendViewer(VM_POSITIONFROMLINE, lastLine - 2) + 5;
    Check(SendViewer(VM_GETSTYLEAT, at) == 11 && SendViewer(VM_GETSTYLEAT, at + 1) == 8,
          "after a jump to the end the shown lines are coloured (" + std::to_string(SendViewer(VM_GETSTYLEAT, at)) +
                  ", " + std::to_string(SendViewer(VM_GETSTYLEAT, at + 1)) + ")");
    const double styled = WorkingSetMB() - before;
    Check(styled > loaded + 15,
          "styled to its end, its styles take their memory (" + MB(loaded) + ", then " + MB(styled) + ")");
    const std::vector<LRESULT> shown = SampledStyles();
    SendViewer(VM_COLOURISE, 0, -1);
    Check(SampledStyles() == shown, "to the colours of one pass over the whole text");

    // All but the first byte taken out and put back: the text goes into the room it left
    // in the same blocks, where its styles are cleared, not left as they were, and the
    // pages of the old ones are given back.
    {
        const std::string text = ViewerBytes();
        SendViewer(VM_SETREADONLY, 0);
        SendViewer(kDeleteRange, 1, length - 1);
        SendViewer(kAppendText, text.size() - 1, reinterpret_cast<LPARAM>(text.data() + 1));
        SendViewer(VM_SETREADONLY, 1);
        Check(ViewerBytes() == text && SendViewer(VM_GETRANGEPOINTER, 0, 1) == loadedAt,
              "the text taken out and put back is the same, in the same place");
    }
    Check(SendViewer(VM_GETENDSTYLED) <= 1,
          "text put back is unstyled (styled to " + std::to_string(SendViewer(VM_GETENDSTYLED)) + ")");
    bool cleared = true;
    for (LRESULT pos = length / 4; pos < length; pos += 997) cleared = cleared && SendViewer(VM_GETSTYLEAT, pos) == 0;
    for (LRESULT pos = length - 300; pos < length; ++pos) cleared = cleared && SendViewer(VM_GETSTYLEAT, pos) == 0;
    Check(cleared, "its styles beyond the shown lines are cleared");
    const double replaced = WorkingSetMB() - before;
    Check(replaced < styled - 10,
          "and the old styles' memory is given back (" + MB(styled) + ", then " + MB(replaced) + ")");
}

// A file whose text fits the address space but not beside its styles (as a text near
// 1 GB in a 32-bit process under Wine): it is shown, every byte, without colours, its art
// in the blocks' font; with the room back the same file is coloured again.
int OneBlockFits(size_t) { return 1; }

void RunOnlyRoomForText() {
    const std::string file = g_folder + "\\room.nfo";
    std::string bytes;
    while (bytes.size() < (3u << 20)) bytes += "room \xDB\xB2\xB1\xB0 for the text\r\n";
    e2e::WriteFileBytes(file, bytes);
    std::string message;
    Win32LoadPlatform().BlocksThatFit = OneBlockFits;
    const bool opened = OpenWatchingForMessage(file, message);
    Win32LoadPlatform() = DefaultWin32LoadPlatform();
    Check(opened && message.empty(), "the file opens without a message (saw \"" + message + "\")");
    Check(Title() == "room.nfo - QUARTZLOOM", "the title names it (saw \"" + Title() + "\")");
    Check(ViewerBytes() == e2e::Filtered(bytes), "the viewer holds its text, every byte of it");
    SendViewer(VM_SETFIRSTVISIBLELINE, 0);
    SendViewer(VM_SETXOFFSET, 0);
    ::SetForegroundWindow(g_main);
    ::RedrawWindow(Viewer().viewer, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    SendViewer(VM_COLOURISE, 0, -1);
    Check(SendViewer(VM_GETSTYLEAT, 5) == 0 && SendViewer(VM_GETSTYLEAT, 6) == 0,
          "its blocks have no colours of their own (styles " + std::to_string(SendViewer(VM_GETSTYLEAT, 5)) + ", " +
                  std::to_string(SendViewer(VM_GETSTYLEAT, 6)) + ")");
    // On screen the solid block (the sixth character) fills its cell, as in the art's
    // font; in the text's font it would be a letter.
    ::Sleep(150);
    e2e::TShot shot;
    Check(e2e::TakeShot(Viewer().viewer, shot, g_folder + "\\room.bmp"), "the viewer can be read from the screen");
    const int left = static_cast<int>(SendViewer(VM_POINTXFROMPOSITION, 0, 5));
    const int right = static_cast<int>(SendViewer(VM_POINTXFROMPOSITION, 0, 6));
    const int top = static_cast<int>(SendViewer(VM_POINTYFROMPOSITION, 0, 5));
    const int height = static_cast<int>(SendViewer(VM_TEXTHEIGHT, 0));
    const COLORREF paper = static_cast<COLORREF>(SendViewer(VM_STYLEGETBACK, 0));
    int cell = 0, inked = 0;
    for (int y = top; y < top + height && y < shot.height; ++y)
        for (int x = left; x < right && x < shot.width && x >= 0; ++x, ++cell) inked += shot.At(x, y) != paper;
    Check(cell > 20 && inked * 10 >= cell * 8,
          "the solid block fills its cell (" + std::to_string(inked) + " of " + std::to_string(cell) + " pixels)");
    Check(OpenDocument(file.c_str(), false), "with the room back it opens again");
    ::UpdateWindow(Viewer().viewer);
    Check(SendViewer(VM_GETSTYLEAT, 5) == 11 && SendViewer(VM_GETSTYLEAT, 6) == 8,
          "coloured: solid block " + std::to_string(SendViewer(VM_GETSTYLEAT, 5)) + ", shade " +
                  std::to_string(SendViewer(VM_GETSTYLEAT, 6)));
}

// --- set-up as start-up does it ----------------------------------------------------------

// "ReuseWindow" off: every change of the recent-files list is written at once.
const char kSettings[] =
        "[General Settings]\r\n"
        "LanguageIndex=0\r\n"
        "ReuseWindow=0\r\n"
        "RegisterShellOnStartUp=0\r\n"
        "WrapON=0\r\n"
        "BoxSelection=0\r\n"
        "RememberRecentFiles=1\r\n"
        "ClearRecentFilesOnNextStart=0\r\n"
        "EnableRandomize=0\r\n";

bool SetUp(const std::string& program) {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    g_folder = std::string(temp) + "ql-load-failure-" + std::to_string(::GetCurrentProcessId());
    ::CreateDirectoryA(g_folder.c_str(), nullptr);

    g_main = inprocess::StartProgramInProcess(program, g_folder, kSettings);
    if (!g_main) return false;
    ::ShowWindow(g_main, SW_SHOWNORMAL);
    ::UpdateWindow(g_main);
    return true;
}

// The parent of message-only windows, a window of another process that every program
// shares.
HWND MessageRoot() {
    HWND probe = ::CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    HWND root = probe ? ::GetParent(probe) : nullptr;
    if (probe) ::DestroyWindow(probe);
    return root;
}

void Run() {
    const std::string shownPath = g_folder + "\\shown.nfo";
    e2e::WriteFileBytes(shownPath, ShownBytes());
    // The load's hidden editor is a message-only window made on the loading thread; the
    // shared root above it must not be given a subclass record of this process (a second
    // program would write into its own memory at that record's address).
    HWND root = MessageRoot();
    DWORD rootProcess = 0;
    if (root) ::GetWindowThreadProcessId(root, &rootProcess);
    Check(root && rootProcess != ::GetCurrentProcessId(), "the message-only root belongs to another process");
    if (root) ::RemovePropW(root, L"CC32SubclassInfo");
    Check(OpenDocument(shownPath.c_str(), false), "the first file opens");
    Check(root && !::GetPropW(root, L"CC32SubclassInfo"), "the load leaves the shared root without a subclass record");
    const std::string shownText = ViewerBytes();
    Check(shownText == e2e::Filtered(ShownBytes()), "the viewer shows its filtered bytes");
    Check(Title() == "shown.nfo - QUARTZLOOM", "the title names it (saw \"" + Title() + "\")");
    Check(ListNames(shownPath), "the recent-files list holds it");
    Check(SettingsText().find(shownPath) != std::string::npos, "the settings file holds it");

    for (const TFailureCase& c : kFailures) RunFailure(c, shownPath, shownText);
    RunProgress();
    RunLongDocumentStyling();
    RunOnlyRoomForText();

    // Without the faults the same files load, in every encoding and with mixed line ends.
    struct TLater {
        const char* name;
        std::string bytes;
        std::string shown;  // the expected viewer bytes
        LRESULT codePage;
    };
    const std::string mixed = "a\r\r\nb\n\nc\rd\r\n\n\re\r";
    const TLater later[] = {
            {"failing.nfo", FailingBytes(false), e2e::Filtered(FailingBytes(false)), static_cast<LRESULT>(::GetACP())},
            {"failing-utf16.nfo", FailingBytes(true), "", 65001},
            {"mixed.nfo", mixed, e2e::Filtered(mixed), static_cast<LRESULT>(::GetACP())},
            {"empty.nfo", "", "", static_cast<LRESULT>(::GetACP())},
            {"pieces.nfo", ManyPiecesBytes(), WholeFileText(ManyPiecesBytes()), static_cast<LRESULT>(::GetACP())},
            {"pieces-utf16.nfo", ManyPiecesUtf16(), WholeFileText(ManyPiecesUtf16()), 65001},
    };
    for (const TLater& l : later) {
        const std::string file = g_folder + "\\" + l.name;
        e2e::WriteFileBytes(file, l.bytes);
        std::string message;
        const bool opened = OpenWatchingForMessage(file, message);
        const std::string name = std::string(l.name);
        Check(opened && message.empty(), name + " opens without a message (saw \"" + message + "\")");
        Check(Title() == name + " - QUARTZLOOM", "the title names " + name + " (saw \"" + Title() + "\")");
        const std::string bytes = ViewerBytes();
        if (!l.shown.empty() || l.bytes.empty())
            Check(bytes == l.shown, "the viewer shows the filtered bytes of " + name);
        else
            Check(bytes.size() > 1500 && bytes.find("big ") == 0,
                  "the viewer shows the converted text of " + name + " (" + std::to_string(bytes.size()) + " bytes)");
        const LRESULT codePage = SendViewer(VM_GETCODEPAGE);
        Check(codePage == l.codePage || (l.codePage != 65001 && codePage == 0),
              "the viewer's code page for " + name + " (saw " + std::to_string(codePage) + ")");
        Check(SendViewer(VM_GETREADONLY) == 1 && SendViewer(VM_GETTABWIDTH) == 2,
              "the new document is read-only with the viewer's tab width 2 (" + name + ")");
        Check(ListNames(file) && SettingsText().find(file) != std::string::npos,
              "the recent-files list and the settings file take " + name);
    }
}

// The files of the run (tens of MB) go with it.
void RemoveWorkFolder() {
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA((g_folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                ::DeleteFileA((g_folder + "\\" + found.cFileName).c_str());
        } while (::FindNextFileA(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryA(g_folder.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const std::string program = argc > 1 ? argv[1] : ProgramBesideThisFolder();
    if (SetUp(program)) {
        Run();
        ::DestroyWindow(g_main);
    }
    RemoveWorkFolder();
    return wine_check::Summary();
}
