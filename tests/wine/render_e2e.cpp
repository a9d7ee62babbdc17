// End-to-end checks of what the viewer draws: the character grid from the component's
// own layout for every real file, the pixels of stacked blocks and frames, the same art
// in every encoding, and the window of a first start. Each case drives QUARTZLOOM.exe
// from this process, like a user's screen would show it.
// Usage: render_e2e.exe <case> <QUARTZLOOM.exe> <corpus folder> <work folder>

#include "E2eHarness.h"

#include "component/ViewerProtocol.h"
#include "resources/Commands.h"

#include <algorithm>
#include <map>

using namespace e2e;

namespace {

struct TFace {
    const char* name;
    int command;
};
const TFace kFaces[] = {{"Terminal face", IDM_FACETERMINAL}, {"Courier face", IDM_FACECOURIER}};

struct TLineMode {
    const char* name;
    int message;
};
const TLineMode kLineModes[] = {{"exact lines", VM_SETLINEMODEEXACT}, {"compact lines", VM_SETLINEMODECOMPACT}};

// The grid at the display's resolution: the 9-point "Terminal" cell, 8 x 12 at 96 DPI.
int ScreenDpi() {
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return dpi;
}
int CellWidth() { return ::MulDiv(8, ScreenDpi(), 96); }
int CellHeight() { return ::MulDiv(9, ScreenDpi(), 72); }

void SelectFace(const TProgram& p, const TFace& face) { ::SendMessageA(p.main, WM_COMMAND, face.command, 0); }

// Starts the program on a file with no settings (so with the default face) and waits
// until the file is shown.
bool StartOn(TProgram& p, const std::string& caseName, const std::string& file, const std::string& settings = "") {
    if (!Start(p, PrepareProgram(caseName, settings), file)) return false;
    const std::string title = NamePart(file) + " - QUARTZLOOM";
    if (WaitFor([&] { return TitleOf(p.main) == title; }, 10000)) return true;
    std::printf("title \"%s\", expected \"%s\"\n", TitleOf(p.main).c_str(), title.c_str());
    return false;
}

// No settings are kept from these runs: ending the process at once saves Wine's two
// seconds of orderly shutdown per start.
void Kill(TProgram& p) {
    ::TerminateProcess(p.pi.hProcess, 0);
    ::WaitForSingleObject(p.pi.hProcess, 5000);
    ::CloseHandle(p.pi.hThread);
    ::CloseHandle(p.pi.hProcess);
    p = TProgram();
}

// The shown document's bytes, read in one message through a buffer in the program's
// own memory (one message per byte would take minutes over a whole corpus).
std::string DocumentBytes(const TProgram& p) {
    const int length = static_cast<int>(Viewer(p, VM_GETLENGTH));
    char* remote = static_cast<char*>(
            ::VirtualAllocEx(p.pi.hProcess, nullptr, static_cast<SIZE_T>(length) + 1, MEM_COMMIT, PAGE_READWRITE));
    if (!remote) return "";
    Viewer(p, VM_GETTEXT, static_cast<WPARAM>(length) + 1, reinterpret_cast<LPARAM>(remote));
    std::string bytes(static_cast<size_t>(length), '\0');
    SIZE_T read = 0;
    ::ReadProcessMemory(p.pi.hProcess, remote, &bytes[0], bytes.size(), &read);
    ::VirtualFreeEx(p.pi.hProcess, remote, 0, MEM_RELEASE);
    return bytes;
}

// Columns of a line's text: one per character (per byte outside UTF-8), a tab to the
// next tab stop.
int ColumnsOf(const std::string& text, size_t from, size_t to, bool utf8, int tabWidth) {
    int column = 0;
    for (size_t i = from; i < to; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\t')
            column = (column / tabWidth + 1) * tabWidth;
        else if (!utf8 || (c & 0xC0) != 0x80)
            ++column;
    }
    return column;
}

// The lines of the shown document that leave the grid: the x where a line's text ends
// (from the viewer's own layout) must be the line's first x plus its columns times the
// cell. A narrower or wider glyph anywhere in the line moves its end; a proportional
// font moves nearly every end. In a few lines of each file every character is checked
// as well (all of them would take minutes at a quarter millisecond a message).
constexpr int kCharacterLinesPerFile = 6;

struct TGridResult {
    int lines = 0;
    int charLines = 0;  // lines whose every character was checked
    int offGrid = 0;
    std::string firstOffGrid;
};

TGridResult MeasureGrid(const TProgram& p) {
    TGridResult result;
    const int cell = CellWidth();
    const int tabWidth = std::max(1, static_cast<int>(Viewer(p, VM_GETTABWIDTH)));
    const bool utf8 = Viewer(p, VM_GETCODEPAGE) == 65001;
    const std::string text = DocumentBytes(p);
    const int x0 = static_cast<int>(Viewer(p, VM_POINTXFROMPOSITION, 0, 0));
    // Lines end at CR LF, CR or LF, as the component splits them; found here rather
    // than asked for, since every message to the other process costs a quarter of a
    // millisecond under Wine.
    int line = 0;
    for (size_t start = 0; start < text.size(); ++line) {
        size_t end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        if (end > start) {
            ++result.lines;
            const int columns = ColumnsOf(text, start, end, utf8, tabWidth);
            const int x = static_cast<int>(Viewer(p, VM_POINTXFROMPOSITION, 0, static_cast<LPARAM>(end)));
            bool off = x != x0 + columns * cell;
            if (off && result.offGrid == 0)
                result.firstOffGrid = "line " + std::to_string(line + 1) + " ends at x " + std::to_string(x) +
                                      " instead of " + std::to_string(x0 + columns * cell);
            // Every character of the first lines that mix classes (bytes above 127 or
            // tabs beside plain text), where a narrow glyph could hide behind a wide one.
            const bool mixed = std::any_of(text.begin() + static_cast<std::ptrdiff_t>(start),
                                           text.begin() + static_cast<std::ptrdiff_t>(end),
                                           [](char c) { return static_cast<unsigned char>(c) >= 0x80 || c == '\t'; });
            if (!off && mixed && result.charLines < kCharacterLinesPerFile) {
                ++result.charLines;
                for (size_t pos = start; pos < end && !off; ++pos) {
                    if (utf8 && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) continue;
                    const int expected = x0 + ColumnsOf(text, start, pos, utf8, tabWidth) * cell;
                    const int at = static_cast<int>(Viewer(p, VM_POINTXFROMPOSITION, 0, static_cast<LPARAM>(pos)));
                    off = at != expected;
                    if (off && result.offGrid == 0)
                        result.firstOffGrid = "line " + std::to_string(line + 1) + " byte " +
                                              std::to_string(pos - start) + " at x " + std::to_string(at) +
                                              " instead of " + std::to_string(expected);
                }
            }
            result.offGrid += off ? 1 : 0;
        }
        start = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
    }
    return result;
}

std::vector<std::string> CorpusFiles() {
    std::vector<std::string> files;
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA((g_corpus + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return files;
    do {
        const std::string name = found.cFileName;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (name == "INDEX.tsv" || name == "README.md") continue;
        files.push_back(name);
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    std::sort(files.begin(), files.end());
    return files;
}

// Shows the bytes in the running program: the shown file is rewritten and reloaded
// (F5's command, handled before SendMessage returns), so one start serves every file.
void ShowBytes(const TProgram& p, const std::string& shownFile, const std::string& bytes) {
    WriteFileBytes(shownFile, bytes);
    ::SendMessageA(p.main, WM_COMMAND, 40037, 0);
}

// Every real file in one face, both line modes, in one start.
void Grid(const TFace& face) {
    const std::vector<std::string> files = CorpusFiles();
    Check(!files.empty(), "the corpus has files (" + std::to_string(files.size()) + ")");
    const std::string shown = WriteInputFile("grid_input", "shown.nfo", "x\r\n");
    TProgram p;
    const bool started = StartOn(p, "grid", shown);
    Check(started, "the program shows its first file");
    if (!started) {
        Kill(p);
        return;
    }
    {
        SelectFace(p, face);
        int offGrid = 0, lines = 0, charLines = 0, badHeights = 0, filesOff = 0;
        for (const std::string& name : files) {
            ShowBytes(p, shown, ReadFileBytes(g_corpus + "\\" + name));
            for (const TLineMode& mode : kLineModes) {
                Viewer(p, mode.message, 1);
                const int height = static_cast<int>(Viewer(p, VM_TEXTHEIGHT, 0));
                if (height != CellHeight() && badHeights++ < 4)
                    Check(false, name + ", " + face.name + ", " + mode.name + ": lines are " + std::to_string(height) +
                                         " pixels apart, the block glyph's height is " + std::to_string(CellHeight()));
            }
            const TGridResult grid = MeasureGrid(p);
            lines += grid.lines;
            charLines += grid.charLines;
            offGrid += grid.offGrid;
            if (grid.offGrid > 0 && filesOff++ < 10)
                std::printf("  %s, %s: %d of %d lines off the grid (first: %s)\n", name.c_str(), face.name,
                            grid.offGrid, grid.lines, grid.firstOffGrid.c_str());
        }
        Check(badHeights == 0, std::string(face.name) +
                                       ": lines are the block glyph's height apart in both line "
                                       "modes in every file (" +
                                       std::to_string(badHeights) + " file and mode pairs not)");
        Check(offGrid == 0, std::string(face.name) + ": " + std::to_string(offGrid) + " of " + std::to_string(lines) +
                                    " lines off the grid in " + std::to_string(files.size()) + " files (" +
                                    std::to_string(filesOff) + " files with such lines; every character checked in " +
                                    std::to_string(charLines) + " lines)");
    }
    Kill(p);
}

void CaseGridTerminal() { Grid(kFaces[0]); }
void CaseGridCourier() { Grid(kFaces[1]); }

// --- pixels ------------------------------------------------------------------------

// The viewer's client area as the screen shows it, with the window on top and the
// caret hidden (its blinking would differ from one picture to the next).
TShot ShotOfViewer(const TProgram& p, const std::string& name) {
    Viewer(p, VM_SETCARETWIDTH, 0);
    ::SetWindowPos(p.main, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetForegroundWindow(p.main);
    ::RedrawWindow(p.viewer, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::Sleep(400);
    TShot shot;
    TakeShot(p.viewer, shot, g_work + "\\" + name + ".bmp");
    return shot;
}

struct TCellBox {
    int x0, x1, y0, y1;
};

TCellBox CellAt(const TProgram& p, int line, int column) {
    const int pos = static_cast<int>(Viewer(p, VM_POSITIONFROMLINE, line)) + column;
    const int x = static_cast<int>(Viewer(p, VM_POINTXFROMPOSITION, 0, pos));
    const int y = static_cast<int>(Viewer(p, VM_POINTYFROMPOSITION, 0, pos));
    const int next = static_cast<int>(Viewer(p, VM_POINTXFROMPOSITION, 0, pos + 1));
    return {x, next, y, y + static_cast<int>(Viewer(p, VM_TEXTHEIGHT, 0))};
}

int PixelsNotOf(const TShot& shot, COLORREF ink, int x0, int x1, int y0, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            count += (x < 0 || y < 0 || x >= shot.width || y >= shot.height || shot.At(x, y) != ink) ? 1 : 0;
    return count;
}

// Five lines: a column of byte 219 at column 2, byte 220 over byte 223 at column 4, and
// a double frame with text inside from column 7.
const char kFramesArt[] =
        "  \xDB \xDC  \xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB\r\n"
        "  \xDB \xDF  \xBA Wide text  \xBA\r\n"
        "  \xDB    \xBA [tag] #ch  \xBA\r\n"
        "  \xDB    \xBA iiiiMMMMWW \xBA\r\n"
        "  \xDB    \xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC\r\n";

void CaseBlocksAndFrames() {
    const std::string file = WriteInputFile("frames_input", "frames.nfo", kFramesArt);
    TProgram p;
    const bool started = StartOn(p, "frames", file);
    Check(started, "the program shows the art");
    for (const TFace& face : kFaces) {
        if (!started) break;
        SelectFace(p, face);
        for (const TLineMode& mode : kLineModes) {
            Viewer(p, mode.message, 1);
            const std::string what = std::string(face.name) + ", " + mode.name + ": ";
            const TShot shot = ShotOfViewer(p, std::string("frames_") + face.name + "_" + mode.name);
            const COLORREF block = static_cast<COLORREF>(Viewer(p, VM_STYLEGETFORE, 11));
            const COLORREF line = static_cast<COLORREF>(Viewer(p, VM_STYLEGETFORE, 13));
            const TCellBox top = CellAt(p, 0, 2), bottom = CellAt(p, 4, 2);
            Check(PixelsNotOf(shot, block, top.x0, top.x1, top.y0, bottom.y1) == 0,
                  what + "the column of byte 219 over five lines is one unbroken bar (" +
                          std::to_string(PixelsNotOf(shot, block, top.x0, top.x1, top.y0, bottom.y1)) +
                          " other pixels in " + std::to_string(top.x1 - top.x0) + " x " +
                          std::to_string(bottom.y1 - top.y0) + ")");
            const TCellBox lower = CellAt(p, 0, 4), upper = CellAt(p, 1, 4);
            const int halfTop = lower.y0 + (lower.y1 - lower.y0) / 2, halfBottom = upper.y0 + (upper.y1 - upper.y0) / 2;
            Check(lower.y1 == upper.y0 && PixelsNotOf(shot, block, lower.x0, lower.x1, halfTop, halfBottom) == 0,
                  what + "byte 220 over byte 223 closes into one cell-high block (" +
                          std::to_string(PixelsNotOf(shot, block, lower.x0, lower.x1, halfTop, halfBottom)) + " gaps)");
            // The right edge: one pixel column of the line colour from the corner at the
            // top to the corner at the bottom, through the lines of text between.
            const TCellBox corner = CellAt(p, 0, 20), end = CellAt(p, 4, 20);
            bool straight = false;
            for (int x = corner.x0; x < corner.x1 && !straight; ++x)
                straight = PixelsNotOf(shot, line, x, x + 1, corner.y0 + (corner.y1 - corner.y0) / 2 + 2,
                                       end.y0 + (end.y1 - end.y0) / 2 - 1) == 0;
            int rightEdges = 0;
            for (int l = 0; l < 5; ++l) rightEdges += CellAt(p, l, 20).x0 == corner.x0 ? 1 : 0;
            Check(straight && rightEdges == 5,
                  what + "the double frame closes: its right edge is one straight column (" +
                          std::to_string(rightEdges) + " of 5 lines end there)");
        }
    }
    Kill(p);
}

// --- one art, five encodings -----------------------------------------------------------

// The code page 437 bytes of the art and the characters they stand for.
const struct {
    unsigned char byte;
    unsigned code;
} kCp437[] = {
        {0xDB, 0x2588}, {0xDC, 0x2584}, {0xDF, 0x2580}, {0xB0, 0x2591}, {0xB1, 0x2592}, {0xB2, 0x2593},
        {0xC4, 0x2500}, {0xB3, 0x2502}, {0xDA, 0x250C}, {0xBF, 0x2510}, {0xC0, 0x2514}, {0xD9, 0x2518},
        {0xCD, 0x2550}, {0xBA, 0x2551}, {0xC9, 0x2554}, {0xBB, 0x2557}, {0xC8, 0x255A}, {0xBC, 0x255D},
};

const char kEncodedArt[] =
        "\xDB\xDB\xB2\xB2\xB1\xB1\xB0\xB0 ASCII text \xDC\xDF\r\n"
        "\xDA\xC4\xC4\xC4\xC4\xBF \xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB\r\n"
        "\xB3 ab \xB3 \xBA [tag] \xBA\r\n"
        "\xC0\xC4\xC4\xC4\xC4\xD9 \xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC\r\n"
        "#quartz on http://example.org/art \xDB\r\n";

std::vector<unsigned> Characters(const std::string& cp437) {
    std::vector<unsigned> chars;
    for (unsigned char c : cp437) {
        unsigned code = c;
        for (const auto& m : kCp437)
            if (m.byte == c) code = m.code;
        chars.push_back(code);
    }
    return chars;
}

std::string Utf8(const std::vector<unsigned>& chars) {
    std::string out;
    for (unsigned c : chars) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string Utf16(const std::vector<unsigned>& chars, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (unsigned c : chars) {
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

// The style of every character of the shown document (of its first byte), and whether
// all bytes of each character share it; read in one message through the program's memory.
std::vector<int> CharacterStyles(const TProgram& p, bool& bytesAgree) {
    const int length = static_cast<int>(Viewer(p, VM_GETLENGTH));
    const bool utf8 = Viewer(p, VM_GETCODEPAGE) == 65001;
    const SIZE_T cells = 2 * static_cast<SIZE_T>(length) + 2;
    struct TRemoteRange {
        LONG cpMin, cpMax;
        char* text;
    };
    char* remote = static_cast<char*>(
            ::VirtualAllocEx(p.pi.hProcess, nullptr, sizeof(TRemoteRange) + cells, MEM_COMMIT, PAGE_READWRITE));
    std::vector<int> styles;
    bytesAgree = true;
    if (!remote) return styles;
    TRemoteRange range{0, length, remote + sizeof(TRemoteRange)};
    SIZE_T done = 0;
    ::WriteProcessMemory(p.pi.hProcess, remote, &range, sizeof range, &done);
    Viewer(p, VM_GETSTYLEDTEXT, 0, reinterpret_cast<LPARAM>(remote));
    std::string styled(cells, '\0');
    ::ReadProcessMemory(p.pi.hProcess, remote + sizeof(TRemoteRange), &styled[0], cells, &done);
    ::VirtualFreeEx(p.pi.hProcess, remote, 0, MEM_RELEASE);
    for (int i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(styled[2 * i]);
        const int style = static_cast<unsigned char>(styled[2 * i + 1]);
        if (utf8 && (c & 0xC0) == 0x80) {
            bytesAgree = bytesAgree && !styles.empty() && styles.back() == style;
            continue;
        }
        styles.push_back(style);
    }
    return styles;
}

int PixelsDiffering(const TShot& a, const TShot& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int count = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) count += a.pixels[i] != b.pixels[i] ? 1 : 0;
    return count;
}

void CaseEncodings() {
    const std::string cp437 = kEncodedArt;
    const std::vector<unsigned> chars = Characters(cp437);
    const struct {
        const char* name;
        std::string bytes;
    } encodings[] = {
            {"UTF-8", Utf8(chars)},
            {"UTF-8 with signature", "\xEF\xBB\xBF" + Utf8(chars)},
            {"UTF-16 LE", Utf16(chars, false)},
            {"UTF-16 BE", Utf16(chars, true)},
    };
    const std::string shown = WriteInputFile("encodings_input", "art.nfo", cp437);
    TProgram p;
    const bool started = StartOn(p, "encodings", shown);
    Check(started, "the program shows the code page 437 art");
    for (const TFace& face : kFaces) {
        if (!started) break;
        SelectFace(p, face);
        ShowBytes(p, shown, cp437);
        bool agree = true;
        const std::vector<int> byteStyles = CharacterStyles(p, agree);
        const TShot reference = ShotOfViewer(p, std::string("encodings_") + face.name + "_CP437");
        // The glyphs alone, whatever the lexer makes of the bytes: every character in
        // style 0, which is "Terminal" in the Terminal face (in the Courier face style 0
        // draws code page 437 bytes as their code page 1252 letters, so only the
        // Terminal face can compare them with the Unicode characters).
        const bool plainComparable = face.command == IDM_FACETERMINAL;
        TShot plainReference;
        if (plainComparable) {
            Viewer(p, 44001, 1);
            Viewer(p, 44003, 0, -1);
            plainReference = ShotOfViewer(p, std::string("encodings_") + face.name + "_CP437_plain");
        }
        for (const auto& e : encodings) {
            ShowBytes(p, shown, e.bytes);
            const std::string what = std::string(face.name) + ", " + e.name + ": ";
            Check(Viewer(p, VM_GETCODEPAGE) == 65001,
                  what + "shown as Unicode (code page " + std::to_string(Viewer(p, VM_GETCODEPAGE)) + ")");
            const std::vector<int> styles = CharacterStyles(p, agree);
            int differing = styles.size() == byteStyles.size() ? 0 : -1;
            for (size_t i = 0; differing >= 0 && i < styles.size(); ++i)
                differing += styles[i] != byteStyles[i] ? 1 : 0;
            Check(differing == 0 && agree, what + "the same style for every character as in code page 437 (" +
                                                   std::to_string(differing) + " characters differ" +
                                                   (agree ? "" : ", bytes of a character disagree") + ")");
            const TShot shot = ShotOfViewer(p, std::string("encodings_") + face.name + "_" + e.name);
            const int pixels = PixelsDiffering(reference, shot);
            Check(pixels == 0, what + "the same pixels as in code page 437 (" + std::to_string(pixels) + " of " +
                                       std::to_string(shot.width * shot.height) + " differ)");
            if (plainComparable) {
                Viewer(p, 44001, 1);
                Viewer(p, 44003, 0, -1);
                const TShot plain = ShotOfViewer(p, std::string("encodings_") + face.name + "_" + e.name + "_plain");
                const int glyphPixels = PixelsDiffering(plainReference, plain);
                Check(glyphPixels == 0, what + "in one style, the same glyphs as in code page 437 (" +
                                                std::to_string(glyphPixels) + " pixels differ)");
            }
        }
    }
    Kill(p);
}

// --- first start --------------------------------------------------------------------

void CaseFirstStart() {
    const std::string file = WriteInputFile("first_start_input", "art.nfo", kFramesArt);
    TProgram p;
    const bool started = StartOn(p, "first_start", file);
    Check(started, "the program starts without a settings file");
    if (started) {
        RECT client{}, window{}, work{};
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        // The height follows the document once it is shown.
        WaitFor(
                [&] {
                    ::GetWindowRect(p.main, &window);
                    return window.bottom - window.top < (work.bottom - work.top) * 3 / 4;
                },
                3000);
        ::GetClientRect(p.viewer, &client);
        ::GetWindowRect(p.main, &window);
        // The viewer's text starts 5 pixels in and keeps 1 pixel at its right.
        const int textWidth = client.right - 6;
        Check(textWidth >= 80 * CellWidth(), "the viewer shows 80 cells across: " + std::to_string(textWidth) +
                                                     " pixels for text, " + std::to_string(80 * CellWidth()) +
                                                     " needed");
        const int left = window.left - work.left, right = work.right - window.right;
        const int above = window.top - work.top, below = work.bottom - window.bottom;
        Check(left - right <= 1 && right - left <= 1 && above - below <= 1 && below - above <= 1,
              "the window is centred on the work area (" + std::to_string(left) + " " + std::to_string(right) + " " +
                      std::to_string(above) + " " + std::to_string(below) + ")");
        Check(window.bottom - window.top <= (work.bottom - work.top) * 3 / 4 + 1,
              "the window is at most three quarters of the work area high");
        const int lines = static_cast<int>(Viewer(p, VM_GETLINECOUNT));
        const int shown = (client.bottom - ::GetSystemMetrics(SM_CYHSCROLL)) / CellHeight();
        Check(shown >= lines, "the viewer shows all " + std::to_string(lines) + " lines of the document (room for " +
                                      std::to_string(shown) + ")");
        Check(window.bottom - window.top < (work.bottom - work.top) * 3 / 4,
              "a short document gets a window lower than three quarters of the work area (" +
                      std::to_string(window.bottom - window.top) + " pixels)");
    }
    Kill(p);
}

}  // namespace

int main(int argc, char** argv) {
    static const TCase cases[] = {
            {"grid_terminal", CaseGridTerminal},
            {"grid_courier", CaseGridCourier},
            {"blocks_and_frames", CaseBlocksAndFrames},
            {"encodings", CaseEncodings},
            {"first_start", CaseFirstStart},
    };
    return RunCase(argc, argv, cases);
}
