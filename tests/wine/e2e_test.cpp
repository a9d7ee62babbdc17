// End-to-end tests: start QUARTZLOOM.exe as a user would and drive it from this
// process with window messages, reading back the title, the viewer's text and what
// the screen shows.
//
// Usage: e2e_test <case> <QUARTZLOOM.exe> <corpus folder> <work folder>
#include <windows.h>
#include <psapi.h>

#include "E2eHarness.h"
#include "resources/Commands.h"

using namespace e2e;

namespace {

// The paths of the libraries of that file name in the program's process.
std::vector<std::string> LoadedLibraries(const TProgram& p, const char* fileName) {
    std::vector<HMODULE> modules(1024);
    DWORD needed = 0;
    std::vector<std::string> found;
    if (!::EnumProcessModules(p.pi.hProcess, modules.data(), static_cast<DWORD>(modules.size() * sizeof(HMODULE)),
                              &needed))
        return found;
    for (size_t i = 0; i < needed / sizeof(HMODULE) && i < modules.size(); ++i) {
        char path[MAX_PATH] = {};
        if (!::GetModuleFileNameExA(p.pi.hProcess, modules[i], path, MAX_PATH)) continue;
        const char* slash = std::strrchr(path, '\\');
        if (::lstrcmpiA(slash ? slash + 1 : path, fileName) == 0) found.push_back(path);
    }
    return found;
}

// --- cases --------------------------------------------------------------------

void CaseEmptyDocument() {
    TProgram p;
    Check(Start(p, PrepareProgram("empty_document"), ""), "the main window appears");
    Check(WaitFor([&] { return TitleOf(p.main) == "Empty document - QUARTZLOOM"; }),
          "title is \"Empty document - QUARTZLOOM\" (saw \"" + TitleOf(p.main) + "\")");
    Check(p.viewer != nullptr, "the viewer window exists");
    Check(Viewer(p, VM_GETLENGTH) == 0, "the viewer is empty");
    Check(Viewer(p, VM_GETREADONLY) == 1, "the viewer is read-only");
    // The program's manifest asks for common controls 6, the visual styles' version, which
    // the program loads when it starts rather than importing it; version 6 lives in the
    // side-by-side store, in a folder named after its assembly.
    const std::vector<std::string> libraries = LoadedLibraries(p, "comctl32.dll");
    Check(!libraries.empty(), "the common-controls library is loaded");
    for (std::string path : libraries) {
        const std::string shown = path;
        ::CharLowerA(&path[0]);
        Check(path.find("microsoft.windows.common-controls_6595b64144ccf1df_6.") != std::string::npos,
              "the common-controls library is version 6 (saw \"" + shown + "\")");
    }
    Stop(p);
}

void CaseShowsNfoBytes() {
    const std::string file = g_corpus + "\\dcnfo-ccc-sc.nfo";
    const std::string bytes = ReadFileBytes(file);
    Check(!bytes.empty(), "the corpus file is readable");
    TProgram p;
    Check(Start(p, PrepareProgram("shows_nfo_bytes"), file), "the main window appears");
    // A read-only file's name is followed by a space and text 10004 (a space).
    const DWORD attributes = ::GetFileAttributesA(file.c_str());
    const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    const std::string title = NamePart(file) + (readOnly ? "  " : "") + " - QUARTZLOOM";
    Check(WaitFor([&] { return TitleOf(p.main) == title; }),
          "title is \"" + title + "\" (saw \"" + TitleOf(p.main) + "\")");
    const std::string expected = Filtered(bytes);
    const std::string shown = ViewerText(p);
    Check(shown.size() == expected.size(), "viewer length " + std::to_string(shown.size()) +
                                                   " equals the filtered length " + std::to_string(expected.size()));
    Check(shown == expected, "every viewer byte equals the filtered file byte");
    Check(shown.find('\xDB') != std::string::npos && shown.find('\xB1') != std::string::npos,
          "block bytes DB and B1 reach the viewer unchanged");
    Check(Viewer(p, VM_GETREADONLY) == 1, "the viewer is read-only");
    Stop(p);
}

// Starts the program with argument, expects a message box containing expected, closes
// it, and expects the empty document to be shown.
void ExpectMessageThenEmptyDocument(const std::string& caseName, const std::string& argument,
                                    const std::string& expected) {
    TProgram p;
    Check(StartRaw(p, PrepareProgram(caseName), "\"" + argument + "\""), "the program starts");
    const std::string text = TakeMessageBox(p);
    Check(!text.empty(), "a message box appears");
    Check(text.find(expected) != std::string::npos, "it says \"" + expected + "\" (saw: " + text + ")");
    WaitFor([&] { return (p.main = FindTopWindow(p.pi.dwProcessId, "QUARTZLOOM")) != nullptr; });
    const bool empty = WaitFor([&] { return p.main && TitleOf(p.main) == "Empty document - QUARTZLOOM"; });
    Check(empty, "the empty document is shown (title \"" + (p.main ? TitleOf(p.main) : std::string()) + "\")");
    if (p.main) {
        p.viewer = ::FindWindowExA(p.main, nullptr, kViewerClassName, nullptr);
        Check(Viewer(p, VM_GETLENGTH) == 0, "the viewer stays empty");
    }
    Stop(p);
}

void CaseMissingFile() {
    ExpectMessageThenEmptyDocument("missing_file", g_work + "\\nowhere\\missing-art.nfo",
                                   "File \"missing-art.nfo\" not found!!");
}

// A path longer than the program's 520-byte path buffers is refused as a whole, not cut
// into the name of some other file.
void CaseOverlongPath() {
    std::string path = g_work;
    while (path.size() < 600) path += "\\deeper-folder-name";
    path += "\\art.nfo";
    ExpectMessageThenEmptyDocument("overlong_path", path, "File \"art.nfo\" not found!!");
}

// Another process holds the file open without sharing: the read fails with text 10009.
void CaseLockedFile() {
    const std::string file = WriteInputFile("locked_input", "locked.nfo", "");
    WriteFileBytes(file, "locked \xDB\xDB\r\n");
    HANDLE lock = ::CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    Check(lock != INVALID_HANDLE_VALUE, "the file is held open without sharing");
    ExpectMessageThenEmptyDocument("locked_file", file,
                                   "Error while opening \"" + file + "\"!\nLocked by other application??");
    ::CloseHandle(lock);
}

void CaseUtf16File() {
    // "Grüße ░▒▓█" and a second line, as UTF-16 little-endian with its signature.
    const wchar_t text[] = L"Gr\u00fc\u00dfe \u2591\u2592\u2593\u2588\r\nline two\r\n";
    std::string bytes = "\xFF\xFE";
    bytes.append(reinterpret_cast<const char*>(text), (sizeof(text) / sizeof(wchar_t) - 1) * 2);
    const std::string file = WriteInputFile("utf16_input", "unicode.nfo", "");
    WriteFileBytes(file, bytes);
    const std::string utf8 =
            "Gr\xC3\xBC\xC3\x9F"
            "e \xE2\x96\x91\xE2\x96\x92\xE2\x96\x93\xE2\x96\x88\r\nline two\r\n";

    TProgram p;
    Check(Start(p, PrepareProgram("utf16_file"), file), "the main window appears");
    Check(WaitFor([&] { return TitleOf(p.main) == "unicode.nfo - QUARTZLOOM"; }), "title names the file");
    const std::string shown = ViewerText(p);
    Check(shown == Filtered(utf8),
          "the viewer holds the UTF-8 text without the signature (" + std::to_string(shown.size()) + " bytes)");
    Check(Viewer(p, VM_GETCODEPAGE) == 65001, "the viewer's code page is UTF-8");
    Stop(p);
}

// UTF-8 art takes three bytes for each block character and one column: the horizontal scroll
// bar is there only for lines wider than the viewer, and scrolls as far as the widest line's
// columns reach (8 pixels a column), not its bytes.
void CaseUtf8ScrollWidth() {
    std::string blocks;
    for (int i = 0; i < 60; ++i) blocks += "\xE2\x96\x88";  // U+2588, 60 columns in 180 bytes
    const std::string narrow = WriteInputFile("utf8_width_input", "narrow.nfo", blocks + "\r\n" + blocks + "\r\n");
    std::string wideLine;
    for (int i = 0; i < 5; ++i) wideLine += blocks;  // 300 columns
    const std::string wide = WriteInputFile("utf8_width_input", "wide.nfo", "\xC3\xA9 " + wideLine + "\r\nend\r\n");

    const auto hasHorizontalBar = [](HWND viewer) { return (::GetWindowLongA(viewer, GWL_STYLE) & WS_HSCROLL) != 0; };
    for (int round = 0; round < 2; ++round) {
        const bool isWide = round == 1;
        TProgram p;
        Check(Start(p, PrepareProgram(isWide ? "utf8_scroll_width_wide" : "utf8_scroll_width"), isWide ? wide : narrow),
              "the main window appears");
        Check(WaitFor([&] { return TitleOf(p.main) == NamePart(isWide ? wide : narrow) + " - QUARTZLOOM"; }),
              "title names the file");
        Check(Viewer(p, VM_GETCODEPAGE) == 65001, "the viewer's code page is UTF-8");
        RECT client{};
        ::GetClientRect(p.viewer, &client);
        const int columns = (client.right - client.left) / 8;
        if (!isWide) {
            // Meaningful only where 60 columns fit and 180 bytes would not.
            Check(columns >= 62 && columns < 182, "the viewer is " + std::to_string(columns) + " columns wide");
            Check(!hasHorizontalBar(p.viewer), "no horizontal scroll bar for 60-column lines");
        } else {
            Check(hasHorizontalBar(p.viewer), "a horizontal scroll bar for a 303-column line");
            // "é", a space, 300 blocks and CR LF: 304 columns with the line end (908 bytes). The
            // scroll bar's range belongs to the other process under Wine; the component says
            // what it scrolls over (its scroll-width message).
            const LRESULT width = Viewer(p, viewer_protocol::Standard(2275));
            Check(width == 8 * 304, "the bar scrolls over 8 x 304 pixels (saw " + std::to_string(width) + ")");
        }
        Stop(p);
    }
}

void CaseReloadKeepsTopLine() {
    const std::string file = WriteInputFile("reload_input", "long.nfo", "");
    std::string bytes;
    for (int i = 0; i < 300; ++i) bytes += "line " + std::to_string(i) + " \xDB\xDB\xB1\xB0\r\n";
    WriteFileBytes(file, bytes);

    TProgram p;
    Check(Start(p, PrepareProgram("reload_keeps_top_line"), file), "the main window appears");
    Check(WaitFor([&] { return TitleOf(p.main) == "long.nfo - QUARTZLOOM"; }), "the file is shown");
    Viewer(p, VM_SETTOPLINE, 120);
    Check(Viewer(p, VM_GETFIRSTVISIBLELINE) == 120, "line 120 is the first visible line");
    // The file changes on disk; F5 must show the new text at the same place.
    WriteFileBytes(file, "changed\r\n" + bytes);
    ::SetForegroundWindow(p.main);
    ::PostMessageA(p.viewer, WM_KEYDOWN, VK_F5, 0x003F0001);
    ::PostMessageA(p.viewer, WM_KEYUP, VK_F5, 0xC03F0001);
    Check(WaitFor([&] { return Viewer(p, VM_GETCHARAT, 0) == 'c'; }, 10000), "F5 read the file again");
    Check(Viewer(p, VM_GETFIRSTVISIBLELINE) == 120, "after F5 line 120 is still the first visible line (saw " +
                                                            std::to_string(Viewer(p, VM_GETFIRSTVISIBLELINE)) + ")");
    Stop(p);
}

// The position of the first occurrence of needle in the viewer's text, -1 when none.
int Find(const std::string& text, const std::string& needle, size_t from = 0) {
    const size_t at = text.find(needle, from);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int StyleAt(const TProgram& p, int position) { return static_cast<int>(Viewer(p, VM_GETSTYLEAT, position)); }

// Every byte of needle's first occurrence carries style.
void CheckRunStyle(const TProgram& p, const std::string& text, const std::string& needle, int style,
                   const std::string& what) {
    const int at = Find(text, needle);
    bool ok = at >= 0;
    int seen = -1;
    for (size_t i = 0; ok && i < needle.size(); ++i) {
        seen = StyleAt(p, at + static_cast<int>(i));
        ok = seen == style;
    }
    Check(ok, what + " has style " + std::to_string(style) + " (saw " + std::to_string(seen) + " at " +
                      std::to_string(at) + ")");
}

std::string SamplePath() {
    const size_t slash = g_exe.find_last_of('\\');
    return g_exe.substr(0, slash) + "\\generated\\sample.nfo";
}

void CaseSampleStyles() {
    TProgram p;
    Check(Start(p, PrepareProgram("sample_styles"), SamplePath()), "the main window appears");
    Check(WaitFor([&] { return TitleOf(p.main).find("sample.nfo") == 0; }), "the sample is shown");
    const std::string text = ViewerText(p);
    CheckRunStyle(p, text, std::string(11, '\xDB'), 11, "a run of solid blocks");
    CheckRunStyle(p, text, std::string(11, '\xB2'), 8, "a run of dark shade");
    CheckRunStyle(p, text, std::string(11, '\xB1'), 7, "a run of medium shade");
    CheckRunStyle(p, text, std::string(11, '\xB0'), 6, "a run of light shade");
    CheckRunStyle(p, text, "\xC9\xCD\xCD\xCD\xCD\xCB", 13, "a double frame line");
    CheckRunStyle(p, text, "http://quartzloom.org", 1, "the web address");
    CheckRunStyle(p, text, "mailto:viewer@quartzloom.org", 2, "the mailto address");
    CheckRunStyle(p, text, "file://somefile.zip", 17, "the file link");
    CheckRunStyle(p, text, "#quartzloomusers", 5, "the IRC channel");
    Check(StyleAt(p, Find(text, "<block type>")) == 0, "plain text has style 0");
    Stop(p);
}

void CaseCorpusStyles() {
    const std::string file = g_corpus + "\\sceners-evc.nfo";
    TProgram p;
    Check(Start(p, PrepareProgram("corpus_styles"), file), "the main window appears");
    Check(WaitFor([&] { return TitleOf(p.main).find("sceners-evc.nfo") == 0; }), "the file is shown");
    const std::string text = ViewerText(p);
    CheckRunStyle(p, text, "evc_viper@hotmail.com", 2, "the e-mail address");
    const int block = Find(text, "\xDB");
    Check(block >= 0 && StyleAt(p, block) == 11, "a solid block has style 11");
    int unknown = 0;
    for (int i = 0; i < static_cast<int>(text.size()); i += 7) {
        const int st = StyleAt(p, i);
        if (st != 0 && st != 1 && st != 2 && st != 4 && st != 5 && st != 6 && st != 7 && st != 8 && st != 11 &&
            st != 12 && st != 13 && st != 14 && st != 15 && st != 17)
            ++unknown;
    }
    Check(unknown == 0, "every sampled byte carries one of the lexer's styles");
    Stop(p);
}

bool IsDark(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 96; }

void CaseBlocksRenderSolid() {
    const std::string file = WriteInputFile("blocks_input", "blocks.nfo", "");
    // Line 0: twenty solid blocks. Lines 1-4: one block at column 2 (a vertical bar).
    std::string bytes = "  " + std::string(20, '\xDB') + "\r\n";
    for (int i = 0; i < 4; ++i) bytes += "  \xDB\r\n";
    WriteFileBytes(file, bytes);

    TProgram p;
    // The "Terminal Font Face": every style in the 9-point Terminal cell.
    Check(Start(p, PrepareProgram("blocks_render_solid", "[General Settings]\r\nLastActiveFontFace=0\r\n"), file),
          "the main window appears");
    Check(WaitFor([&] { return TitleOf(p.main) == "blocks.nfo - QUARTZLOOM"; }), "the file is shown");
    ::SetWindowPos(p.main, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetForegroundWindow(p.main);
    ::RedrawWindow(p.viewer, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::Sleep(700);

    const int lineHeight = static_cast<int>(Viewer(p, VM_TEXTHEIGHT, 0));
    const int x0 = static_cast<int>(Viewer(p, VM_POINTXFROMPOSITION, 0, 2));
    const int x1 = static_cast<int>(Viewer(p, VM_POINTXFROMPOSITION, 0, 22));
    const int y0 = static_cast<int>(Viewer(p, VM_POINTYFROMPOSITION, 0, 2));
    const int bar = static_cast<int>(Viewer(p, VM_POSITIONFROMLINE, 1)) + 2;  // line 1, column 2
    const int yBar = static_cast<int>(Viewer(p, VM_POINTYFROMPOSITION, 0, bar));
    const int xBar = static_cast<int>(Viewer(p, VM_POINTXFROMPOSITION, 0, bar));
    const int xBarEnd = static_cast<int>(Viewer(p, VM_POINTXFROMPOSITION, 0, bar + 1));
    std::printf("line height %d, blocks x %d..%d at y %d, bar x %d..%d from y %d\n", lineHeight, x0, x1, y0, xBar,
                xBarEnd, yBar);
    Check(lineHeight == 12, "a line is 12 pixels high (the 9-point Terminal cell)");
    Check(x1 - x0 == 20 * 8, "twenty blocks are 160 pixels wide (8-pixel cells)");

    TShot shot;
    Check(TakeShot(p.viewer, shot, g_work + "\\blocks_render_solid.bmp"), "the screen can be read");
    int lightInRow = 0;
    for (int y = y0; y < y0 + lineHeight && y < shot.height; ++y)
        for (int x = x0; x < x1 && x < shot.width; ++x) lightInRow += IsDark(shot.At(x, y)) ? 0 : 1;
    Check(lightInRow == 0, "the line of byte 219 is solid: " + std::to_string(lightInRow) + " light pixels inside it");
    int lightInBar = 0;
    for (int y = y0; y < yBar + 4 * lineHeight && y < shot.height; ++y)
        for (int x = xBar; x < xBarEnd && x < shot.width; ++x) lightInBar += IsDark(shot.At(x, y)) ? 0 : 1;
    Check(lightInBar == 0, "the column of byte 219 on five lines is one unbroken bar: " + std::to_string(lightInBar) +
                                   " light pixels inside it");
    int darkOutside = 0;
    for (int x = x1 + 8; x < x1 + 40 && x < shot.width; ++x)
        darkOutside += IsDark(shot.At(x, y0 + lineHeight / 2)) ? 1 : 0;
    Check(darkOutside == 0, "the background beside the blocks stays light");
    Stop(p);
}

// --- main-window commands and keys --------------------------------------------

const char kSmallArt[] = "first line \xDB\xDB\xB1\r\nsecond line \xB0\xB0\r\nthird line\r\n";

// Keys as the program's message loop gets them: posted to the viewer, with the
// modifier held in the keyboard state that the two threads share while attached.
class THeldControl {
public:
    explicit THeldControl(const TProgram& p)
        : mine_(::GetCurrentThreadId()), theirs_(::GetWindowThreadProcessId(p.viewer, nullptr)) {
        attached_ = ::AttachThreadInput(mine_, theirs_, TRUE) != 0;
        ::GetKeyboardState(saved_);
        BYTE held[256];
        std::memcpy(held, saved_, sizeof(held));
        held[VK_CONTROL] = held[VK_LCONTROL] = 0x80;
        ::SetKeyboardState(held);
    }
    ~THeldControl() {
        ::SetKeyboardState(saved_);
        if (attached_) ::AttachThreadInput(mine_, theirs_, FALSE);
    }
    bool Attached() const { return attached_; }

private:
    DWORD mine_, theirs_;
    bool attached_ = false;
    BYTE saved_[256] = {};
};

void PostKey(const TProgram& p, WPARAM key) {
    const UINT scan = ::MapVirtualKeyA(static_cast<UINT>(key), 0);
    ::PostMessageA(p.viewer, WM_KEYDOWN, key, 1 | (scan << 16));
    ::PostMessageA(p.viewer, WM_KEYUP, key, 1 | (scan << 16) | 0xC0000000u);
}

std::string ClipboardText() {
    std::string text;
    if (!::OpenClipboard(nullptr)) return text;
    if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
        if (const char* bytes = static_cast<const char*>(::GlobalLock(data))) {
            text = bytes;
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

void EmptyTheClipboard() {
    if (::OpenClipboard(nullptr)) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
}

HWND FindProcessDialog(const TProgram& p) {
    TFind box{p.pi.dwProcessId, "#32770", nullptr};
    ::EnumWindows(FindMessageBoxOf, reinterpret_cast<LPARAM>(&box));
    return box.found;
}

void CaseSelectAllCopy() {
    const std::string file = WriteInputFile("select_all_input", "copy.nfo", kSmallArt);
    TProgram p;
    Check(Start(p, PrepareProgram("select_all_copy"), file), "the main window appears");
    Check(WaitFor([&] { return TitleOf(p.main) == "copy.nfo - QUARTZLOOM"; }), "the file is shown");
    EmptyTheClipboard();
    const int length = static_cast<int>(Viewer(p, VM_GETLENGTH));
    {
        THeldControl control(p);
        Check(control.Attached(), "the key state is shared with the program's thread");
        PostKey(p, 'A');
        Check(WaitFor([&] { return Viewer(p, VM_GETSELECTIONSTART) == 0 && Viewer(p, VM_GETSELECTIONEND) == length; },
                      10000),
              "Ctrl+A selects the whole text (" + std::to_string(Viewer(p, VM_GETSELECTIONSTART)) + ".." +
                      std::to_string(Viewer(p, VM_GETSELECTIONEND)) + " of " + std::to_string(length) + ")");
        PostKey(p, 'C');
        Check(WaitFor([&] { return !ClipboardText().empty(); }, 10000), "Ctrl+C puts text on the clipboard");
    }
    const std::string copied = ClipboardText();
    Check(copied == Filtered(kSmallArt),
          "the clipboard holds the whole text (" + std::to_string(copied.size()) + " bytes)");
    Stop(p);
}

// F5 while no file can be read again: the accelerator finds Reload disabled. A command
// posted after the key shows when the key has been handled.
void CaseF5WithoutFile() {
    TProgram p;
    Check(Start(p, PrepareProgram("f5_without_file"), ""), "the main window appears");
    Check(WaitFor([&] { return TitleOf(p.main) == "Empty document - QUARTZLOOM"; }), "the empty document is shown");
    PostKey(p, VK_F5);
    ::PostMessageA(p.main, WM_COMMAND, 40012, 0);
    Check(WaitFor([&] { return (::GetWindowLongA(p.main, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }),
          "the command posted after F5 has run");
    Check(FindProcessDialog(p) == nullptr, "F5 with no file shows nothing");
    Check(TitleOf(p.main) == "Empty document - QUARTZLOOM", "and the empty document stays");
    Stop(p);

    const std::string file = WriteInputFile("f5_input", "gone.nfo", kSmallArt);
    TProgram q;
    Check(Start(q, PrepareProgram("f5_without_file"), file), "the main window appears with a file");
    Check(WaitFor([&] { return TitleOf(q.main) == "gone.nfo - QUARTZLOOM"; }), "the file is shown");
    Check(::DeleteFileA(file.c_str()) != 0, "the shown file is deleted");
    const int length = static_cast<int>(Viewer(q, VM_GETLENGTH));
    PostKey(q, VK_F5);
    ::PostMessageA(q.main, WM_COMMAND, 40007, 0);
    Check(WaitFor([&] { return Viewer(q, VM_GETSELECTIONEND) == length && length > 0; }),
          "the command posted after F5 has run");
    Check(FindProcessDialog(q) == nullptr, "F5 after the file was deleted shows no message");
    Check(Viewer(q, VM_GETLENGTH) == length && TitleOf(q.main) == "gone.nfo - QUARTZLOOM", "and the text stays shown");
    Stop(q);
}

void CaseEscCloses() {
    TProgram p;
    Check(Start(p, PrepareProgram("esc_closes", "[General Settings]\r\nEscFunction=1\r\n"), ""),
          "the main window appears");
    PostKey(p, VK_ESCAPE);
    Check(::WaitForSingleObject(p.pi.hProcess, 20000) == WAIT_OBJECT_0, "Esc with \"EscFunction\" 1 ends the program");
    DWORD code = 1;
    ::GetExitCodeProcess(p.pi.hProcess, &code);
    Check(code == 0, "with exit code 0");
    p.main = nullptr;
    Stop(p);
}

void CaseWindowCommands() {
    const std::string file = WriteInputFile("window_commands_input", "modes.nfo", kSmallArt);
    TProgram p;
    Check(Start(p, PrepareProgram("window_commands"), file), "the main window appears");
    Check(WaitFor([&] { return TitleOf(p.main) == "modes.nfo - QUARTZLOOM"; }), "the file is shown");
    auto command = [&](int id) { ::SendMessageA(p.main, WM_COMMAND, static_cast<WPARAM>(id), 0); };
    auto topmost = [&] { return (::GetWindowLongA(p.main, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };

    Check(!topmost(), "the window starts not topmost");
    command(40012);
    Check(topmost(), "Always On Top makes it topmost");
    command(40012);
    Check(!topmost(), "a second Always On Top makes it not topmost");

    Check(Viewer(p, VM_GETWRAPMODE) == 0, "wrap starts off");
    command(40017);
    Check(Viewer(p, VM_GETWRAPMODE) == 1, "Enable Wrap sets the viewer's wrap mode to \"WrapMode\" 1");
    command(40017);
    Check(Viewer(p, VM_GETWRAPMODE) == 0, "a second Enable Wrap turns wrapping off");

    Viewer(p, VM_SETSEL, 3, 25);
    Check(Viewer(p, VM_SELECTIONISRECTANGLE) == 0, "a selection is a stream while box selection is off");
    command(40035);
    Viewer(p, VM_SETSEL, 3, 25);
    Check(Viewer(p, VM_SELECTIONISRECTANGLE) == 1, "after Box Select Mode the same selection is rectangular");
    command(40035);
    Viewer(p, VM_SETSEL, 3, 25);
    Check(Viewer(p, VM_SELECTIONISRECTANGLE) == 0, "a second Box Select Mode makes it a stream again");

    ::SetWindowPos(p.main, nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT rc;
    ::GetWindowRect(p.main, &rc);
    Check(rc.right - rc.left == 400 && rc.bottom - rc.top == 260, "sizing to 100 x 100 stops at 400 x 260 (saw " +
                                                                          std::to_string(rc.right - rc.left) + " x " +
                                                                          std::to_string(rc.bottom - rc.top) + ")");
    Stop(p);
}

HWND FindDialogTitled(const TProgram& p, const std::string& title) {
    HWND found = FindProcessDialog(p);
    return found && TitleOf(found) == title ? found : nullptr;
}

void CaseAboutDialog() {
    TProgram p;
    Check(Start(p, PrepareProgram("about_dialog"), ""), "the main window appears");
    PostKey(p, VK_F1);
    HWND about = nullptr;
    Check(WaitFor([&] { return (about = FindDialogTitled(p, "Info")) != nullptr; }), "F1 opens the \"Info\" dialog");
    if (about) {
        Check(TitleOf(::GetDlgItem(about, 1077)) == "QUARTZLOOM  - vol.  o.o.1f. Portable - Build Date: May o1, 2oo7",
              "the version line (saw \"" + TitleOf(::GetDlgItem(about, 1077)) + "\")");
        Check(TitleOf(::GetDlgItem(about, 1079)) == "viewer@quartzloom.org", "the e-mail link");
        Check(TitleOf(::GetDlgItem(about, 1081)) == "http://www.quartzloom.org", "the web link");
        ::PostMessageA(about, WM_COMMAND, IDOK, 0);
        Check(WaitFor([&] { return !::IsWindow(about); }), "OK closes it");
    }
    Stop(p);
}

// What the disk says about a file, read without opening it.
struct TFileFacts {
    bool ok = false;
    std::string bytes;
    FILETIME lastWrite{};
    DWORD attributes = 0;
};

TFileFacts FactsOf(const std::string& path) {
    TFileFacts f;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    f.ok = ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) != FALSE;
    f.lastWrite = data.ftLastWriteTime;
    f.attributes = data.dwFileAttributes;
    f.bytes = ReadFileBytes(path);
    return f;
}

void CheckUnchanged(const std::string& path, const TFileFacts& before, const std::string& when) {
    const TFileFacts now = FactsOf(path);
    Check(now.ok && now.bytes == before.bytes, when + ": the file's bytes are the same (" +
                                                       std::to_string(now.bytes.size()) + " of " +
                                                       std::to_string(before.bytes.size()) + ")");
    Check(now.ok && ::CompareFileTime(&now.lastWrite, &before.lastWrite) == 0 && now.attributes == before.attributes,
          when + ": its last-write time and attributes are the same");
}

// Showing and reloading read the file and never write it. The file is big-endian UTF-16 with CR CR LF
// line ends, so its text is byte-swapped, converted and filtered in memory on the way, and its
// last-write time lies years back, so a write of any kind would show.
void CaseViewedFileUnchanged() {
    std::string art = ReadFileBytes(g_corpus + "\\dcnfo-alp-zone.nfo");
    Check(art.find("\r\r\n") != std::string::npos, "the corpus file has CR CR LF line ends");
    std::string wide = "\xFE\xFF";
    for (char c : art) wide += std::string{'\0', c};
    const std::string file = WriteInputFile("viewed_file_unchanged_input", "art-be.nfo", wide);
    SYSTEMTIME old{2001, 2, 0, 3, 4, 5, 6, 0};
    FILETIME oldTime{};
    ::SystemTimeToFileTime(&old, &oldTime);
    HANDLE h = ::CreateFileA(file.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    Check(h != INVALID_HANDLE_VALUE && ::SetFileTime(h, nullptr, nullptr, &oldTime),
          "the file's last-write time is set back to 2001");
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    const TFileFacts before = FactsOf(file);
    Check(before.ok && before.bytes == wide, "the file is in place");

    TProgram p;
    Check(Start(p, PrepareProgram("viewed_file_unchanged"), file), "the main window appears");
    const bool titled = WaitFor([&] { return TitleOf(p.main) == "art-be.nfo - QUARTZLOOM"; });
    Check(titled, "the file is shown (title \"" + TitleOf(p.main) + "\")");
    // Its 164 lines and the line the viewer appends; read through counts, since byte-by-byte reading
    // across processes is slow.
    const LRESULT length = Viewer(p, VM_GETLENGTH), lines = Viewer(p, VM_GETLINECOUNT);
    Check(length > static_cast<LRESULT>(art.size()) && lines == 166,
          "its text is in the viewer (" + std::to_string(length) + " bytes, " + std::to_string(lines) + " lines)");
    CheckUnchanged(file, before, "after it was shown");

    // Reload puts the caret back at the start unless a selection was to be restored.
    Viewer(p, VM_GOTOPOS, 7);
    Check(Viewer(p, VM_GETCURRENTPOS) == 7, "the caret is moved away from the start");
    ::SetForegroundWindow(p.main);
    PostKey(p, VK_F5);
    Check(WaitFor([&] { return Viewer(p, VM_GETCURRENTPOS) == 0; }, 10000), "F5 reloads the file");
    Check(Viewer(p, VM_GETLENGTH) == length && Viewer(p, VM_GETLINECOUNT) == lines,
          "the reloaded text is as long as before");
    CheckUnchanged(file, before, "after F5");

    Viewer(p, VM_GOTOPOS, 7);
    ::SendMessageA(p.main, WM_COMMAND, IDM_RELOAD, 0);
    Check(Viewer(p, VM_GETCURRENTPOS) == 0 && Viewer(p, VM_GETLENGTH) == length,
          "the reload command reloads the same text");
    CheckUnchanged(file, before, "after the reload command");
    Stop(p);
    CheckUnchanged(file, before, "after the program ended");
}

// --- files too large for memory ------------------------------------------------------

// A file of size bytes that holds no data blocks: the file system keeps it sparse.
bool MakeSparseFile(const std::string& path, unsigned long long size) {
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    const bool ok = ::SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
    ::CloseHandle(file);
    return ok;
}

// The viewer's whole text in one window message, which the platform carries across
// processes (reading it byte by byte takes seconds for a few thousand bytes).
std::string WholeViewerText(const TProgram& p) {
    const LRESULT length = Viewer(p, VM_GETLENGTH);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const LRESULT got = ::SendMessageA(p.viewer, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(got >= 0 && got <= length ? static_cast<size_t>(got) : 0);
    return text;
}

// Opens a file as a user does: the Open command, the name typed into its dialog, OK.
bool OpenThroughDialog(const TProgram& p, const std::string& path) {
    ::PostMessageA(p.main, WM_COMMAND, IDM_OPEN, 0);
    HWND dialog = nullptr;
    if (!WaitFor([&] { return (dialog = FindProcessDialog(p)) != nullptr; }, 10000)) return false;
    // The name box is an edit control (edt1) or, in newer dialogs, an editable combo box (cmb13).
    for (int id : {0x480, 0x47c})
        if (HWND box = ::GetDlgItem(dialog, id))
            ::SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    return WaitFor([&] { return !::IsWindow(dialog); }, 10000);
}

// Files past what the 32-bit program can hold, chosen in the Open dialog while another
// file is shown: each gets the "too large for memory" message, and the shown text, its
// title, the view's first line and selection and the recent-files list stay. 4 GB would
// read as 0 bytes in 32-bit arithmetic.
void CaseHugeFilesKeepDocument() {
    std::string art;
    for (int i = 0; i < 300; ++i) art += "shown line " + std::to_string(i) + " \xDB\xDB\xB1\xB0\r\n";
    const std::string shown = WriteInputFile("huge_input", "shown.nfo", art);
    const std::string exe = PrepareProgram(
            "huge_files_keep_document",
            "[General Settings]\r\nReuseWindow=0\r\nRememberRecentFiles=1\r\nBoxSelection=0\r\nWrapON=0\r\n");
    const std::string settingsFile = exe.substr(0, exe.find_last_of('\\')) + "\\QUARTZLOOM.INI";
    const struct {
        const char* name;
        unsigned long long size;
    } sizes[] = {
            {"two-gigabytes.nfo", 1ull << 31},
            {"four-gigabytes.nfo", 1ull << 32},
    };

    TProgram p;
    Check(Start(p, exe, shown), "the main window appears");
    Check(WaitFor([&] { return TitleOf(p.main) == "shown.nfo - QUARTZLOOM"; }), "the first file is shown");
    const std::string text = WholeViewerText(p);
    Check(text == Filtered(art), "the viewer holds its filtered bytes");
    Check(WaitFor([&] { return ReadFileBytes(settingsFile).find(shown) != std::string::npos; }, 5000),
          "the settings file lists it among the recent files");
    Viewer(p, VM_SETSEL, 2000, 2100);
    Viewer(p, VM_SETTOPLINE, 120);
    const LRESULT firstLine = Viewer(p, VM_GETFIRSTVISIBLELINE);

    for (const auto& size : sizes) {
        const std::string what = std::string(" (") + size.name + ")";
        const std::string huge = g_work + "\\huge_input\\" + size.name;
        if (!MakeSparseFile(huge, size.size)) {
            Check(false, "a sparse file can be made" + what);
            continue;
        }
        const std::string settingsBefore = ReadFileBytes(settingsFile);
        Check(OpenThroughDialog(p, huge), "the Open dialog takes the name" + what);
        const std::string message = TakeMessageBox(p);
        Check(message.find("Error while opening \"") != std::string::npos &&
                      message.find(size.name) != std::string::npos &&
                      message.find("The file is too large for memory.") != std::string::npos &&
                      message.find("Locked") == std::string::npos,
              "the message names the file and says it is too large for memory" + what + " (saw: " + message + ")");
        Check(TitleOf(p.main) == "shown.nfo - QUARTZLOOM",
              "the title stays" + what + " (saw \"" + TitleOf(p.main) + "\")");
        Check(WholeViewerText(p) == text, "the viewer keeps the shown text" + what);
        Check(Viewer(p, VM_GETFIRSTVISIBLELINE) == firstLine && Viewer(p, VM_GETSELECTIONSTART) == 2000 &&
                      Viewer(p, VM_GETSELECTIONEND) == 2100,
              "the view keeps its first line and selection" + what);
        Check(Viewer(p, VM_VISIBLEFROMDOCLINE, 301) == 301, "the viewer still lays out all 302 lines" + what);
        const std::string settingsAfter = ReadFileBytes(settingsFile);
        Check(settingsAfter == settingsBefore && settingsAfter.find(size.name) == std::string::npos,
              "the recent-files list in the settings file stays as it was" + what);
        ::DeleteFileA(huge.c_str());
    }
    Check(::IsWindow(p.main) != FALSE, "the program is still running");
    Stop(p);
}

}  // namespace

int main(int argc, char** argv) {
    static const TCase cases[] = {
            {"empty_document", CaseEmptyDocument},
            {"shows_nfo_bytes", CaseShowsNfoBytes},
            {"missing_file", CaseMissingFile},
            {"overlong_path", CaseOverlongPath},
            {"locked_file", CaseLockedFile},
            {"sample_styles", CaseSampleStyles},
            {"corpus_styles", CaseCorpusStyles},
            {"utf16_file", CaseUtf16File},
            {"utf8_scroll_width", CaseUtf8ScrollWidth},
            {"reload_keeps_top_line", CaseReloadKeepsTopLine},
            {"blocks_render_solid", CaseBlocksRenderSolid},
            {"select_all_copy", CaseSelectAllCopy},
            {"f5_without_file", CaseF5WithoutFile},
            {"esc_closes", CaseEscCloses},
            {"window_commands", CaseWindowCommands},
            {"about_dialog", CaseAboutDialog},
            {"viewed_file_unchanged", CaseViewedFileUnchanged},
            {"huge_files_keep_document", CaseHugeFilesKeepDocument},
    };
    return RunCase(argc, argv, cases);
}
