// Checks the generated stand-in fonts: that GDI realises "Terminal", "Courier"
// and "Lucida Console" for the requests the viewer makes, on the 8-pixel grid and
// inside the 12-pixel line of the Terminal cell; that blocks, shades and frames
// drawn through ExtTextOutA fill their cells and meet their neighbours without
// gaps; and that the outline twins for Unicode documents draw every character of
// their raster face pixel for pixel alike through ExtTextOutW, and any other
// character in one cell. The other fonts are found beside the first.
// Usage: font_test.exe Terminal.fon [LucidaConsole.fon]

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int passed = 0;
int failed = 0;

void Report(bool ok, const std::string& name, const std::string& detail = std::string()) {
    if (ok) {
        ++passed;
        std::printf("PASS %s\n", name.c_str());
    } else {
        ++failed;
        std::printf("FAIL %s%s%s\n", name.c_str(), detail.empty() ? "" : ": ", detail.c_str());
    }
}

bool ReadFileBytes(const char* path, std::vector<char>& bytes) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    return !bytes.empty();
}

// A white top-down 32-bit canvas whose pixels can be read back directly.
class TCanvas {
public:
    static const int width = 96;
    static const int height = 96;

    TCanvas() {
        dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels = static_cast<DWORD*>(bits);
        oldBitmap = SelectObject(dc, bitmap);
        RECT all = {0, 0, width, height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~TCanvas() {
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }

    void Draw(int x, int y, const char* text) {
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        SetBkMode(dc, OPAQUE);
        ExtTextOutA(dc, x, y, 0, nullptr, text, static_cast<UINT>(std::strlen(text)), nullptr);
        GdiFlush();
    }

    bool Ink(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && (pixels[y * width + x] & 0xFFFFFF) == 0;
    }

    int InkCount(int x0, int y0, int x1, int y1) const {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) count += Ink(x, y) ? 1 : 0;
        return count;
    }

    HDC dc;

private:
    HBITMAP bitmap;
    HGDIOBJ oldBitmap;
    DWORD* pixels;
};

HFONT MakeTerminal(BYTE charset) {
    return CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Terminal");
}

std::string Format(const char* format, int a, int b = 0, int c = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// Every pixel of a run of cells drawn from one byte is set: no gap row or
// column inside a line or between two stacked lines.
void CheckSolid(const TCanvas& canvas, const std::string& name, int x0, int y0, int x1, int y1) {
    int total = (x1 - x0) * (y1 - y0);
    int ink = canvas.InkCount(x0, y0, x1, y1);
    Report(ink == total, name, Format("%d of %d pixels set", ink, total));
}

// True when some column of [x0, x1) is set without a break from row `from`
// down to row `to` - 1.
bool VerticalRunCrosses(const TCanvas& canvas, int x0, int x1, int from, int to) {
    for (int x = x0; x < x1; ++x) {
        bool unbroken = true;
        for (int y = from; y < to && unbroken; ++y) unbroken = canvas.Ink(x, y);
        if (unbroken) return true;
    }
    return false;
}

void CheckCharset(BYTE charset, const char* label) {
    std::string prefix = std::string(label) + ": ";
    HFONT font = MakeTerminal(charset);
    TCanvas canvas;
    HGDIOBJ oldFont = SelectObject(canvas.dc, font);

    char face[LF_FACESIZE] = "";
    GetTextFaceA(canvas.dc, sizeof face, face);
    Report(std::strcmp(face, "Terminal") == 0, prefix + "realised face is Terminal",
           std::string("got \"") + face + "\"");

    TEXTMETRICA metrics = {};
    GetTextMetricsA(canvas.dc, &metrics);
    Report(metrics.tmHeight == 12 && metrics.tmAveCharWidth == 8, prefix + "cell is 8 x 12",
           Format("tmAveCharWidth %d, tmHeight %d", metrics.tmAveCharWidth, metrics.tmHeight));
    Report(metrics.tmInternalLeading == 0, prefix + "no internal leading",
           Format("tmInternalLeading %d", metrics.tmInternalLeading));
    // tmCharSet, not GetTextCharset: Wine 8 answers 1 from GetTextCharset for
    // an OEM raster font although it draws the bytes through the font's glyphs.
    Report(metrics.tmCharSet == OEM_CHARSET, prefix + "realised charset is OEM",
           Format("tmCharSet %d", metrics.tmCharSet));

    const int cellW = 8;
    const int cellH = 12;

    // Line 0: four solid blocks.
    canvas.Draw(0, 0, "\xDB\xDB\xDB\xDB");
    CheckSolid(canvas, prefix + "byte 219 fills its cells", 0, 0, 4 * cellW, cellH);

    // Line 1: medium shade, about half of the pixels.
    canvas.Draw(0, cellH, "\xB1\xB1\xB1\xB1");
    int shade = canvas.InkCount(0, cellH, 4 * cellW, 2 * cellH);
    int cells = 4 * cellW * cellH;
    Report(shade * 10 >= cells * 4 && shade * 10 <= cells * 6, prefix + "byte 177 is a medium shade",
           Format("%d of %d pixels set", shade, cells));

    // Lines 2 and 3: the top of a double frame and its sides one line below.
    const int frameTop = 2 * cellH;
    canvas.Draw(0, frameTop, "\xC9\xCD\xCD\xBB");
    canvas.Draw(0, frameTop + cellH, "\xBA\x20\x20\xBA");
    bool horizontal = false;
    for (int y = frameTop; y < frameTop + cellH && !horizontal; ++y) {
        int x = 0;
        while (x < cellW && !canvas.Ink(x, y)) ++x;
        int start = x;
        while (x < 4 * cellW && canvas.Ink(x, y)) ++x;
        horizontal = start < cellW && x > 3 * cellW;
    }
    Report(horizontal, prefix + "C9 CD CD BB draw one unbroken horizontal line");
    // The frame's sides must run from the corner line through the bottom of
    // the corner cell into the cell below and on to its bottom edge.
    Report(VerticalRunCrosses(canvas, 0, cellW, frameTop + cellH / 2 + 1, frameTop + 2 * cellH),
           prefix + "left side continues from C9 into BA below");
    Report(VerticalRunCrosses(canvas, 3 * cellW, 4 * cellW, frameTop + cellH / 2 + 1, frameTop + 2 * cellH),
           prefix + "right side continues from BB into BA below");
    int insideInk = canvas.InkCount(cellW, frameTop + cellH, 3 * cellW, frameTop + 2 * cellH);
    Report(insideInk == 0, prefix + "spaces inside the frame stay blank", Format("%d pixels set", insideInk));

    // Lines 4 and 5: solid blocks stacked; no gap row between the lines.
    const int stackTop = 4 * cellH;
    canvas.Draw(0, stackTop, "\xDB\xDB");
    canvas.Draw(0, stackTop + cellH, "\xDB\xDB");
    CheckSolid(canvas, prefix + "stacked lines of byte 219 touch", 0, stackTop, 2 * cellW, stackTop + 2 * cellH);

    SelectObject(canvas.dc, oldFont);
    DeleteObject(font);
}

HFONT MakeFont(const char* face, int height, BYTE charset) {
    return CreateFontA(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, face);
}

// 8 points at 96 DPI, as the viewer asks for it.
HFONT MakeLucida(BYTE charset) { return MakeFont("Lucida Console", 11, charset); }
// 10 points at 96 DPI.
HFONT MakeCourier(BYTE charset) { return MakeFont("Courier", 13, charset); }

// The face, the cell and the pitch that GDI realises for a request.
void CheckRealised(HFONT font, const std::string& prefix, const char* expectedFace, int width, int height, int ascent,
                   int charset) {
    TCanvas canvas;
    HGDIOBJ oldFont = SelectObject(canvas.dc, font);
    char face[LF_FACESIZE] = "";
    GetTextFaceA(canvas.dc, sizeof face, face);
    Report(std::strcmp(face, expectedFace) == 0, prefix + "realised face is " + expectedFace,
           std::string("got \"") + face + "\"");
    TEXTMETRICA metrics = {};
    GetTextMetricsA(canvas.dc, &metrics);
    Report(metrics.tmHeight == height && metrics.tmAscent == ascent,
           prefix + Format("cell is %d high, ascent %d", height, ascent),
           Format("tmHeight %d, tmAscent %d", metrics.tmHeight, metrics.tmAscent));
    SIZE one = {}, many = {};
    GetTextExtentPoint32A(canvas.dc, "W", 1, &one);
    GetTextExtentPoint32A(canvas.dc, "iiMM##", 6, &many);
    Report(one.cx == width && many.cx == 6 * width && (metrics.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0,
           prefix + Format("fixed pitch, %d pixels a character", width), Format("W %d, iiMM## %d", one.cx, many.cx));
    if (charset >= 0)
        Report(metrics.tmCharSet == charset, prefix + Format("realised charset is %d", charset),
               Format("tmCharSet %d", metrics.tmCharSet));
    SelectObject(canvas.dc, oldFont);
}

void CheckLucida(BYTE charset, const char* label) {
    std::string prefix = std::string("Lucida Console, ") + label + ": ";
    HFONT font = MakeLucida(charset);
    // As wide as the grid's cell; inside the Terminal cell's ascent 10 and descent 2.
    CheckRealised(font, prefix, "Lucida Console", 8, 11, 9, ANSI_CHARSET);
    TCanvas canvas;
    HGDIOBJ oldFont = SelectObject(canvas.dc, font);
    const int cellW = 8;
    const int cellH = 11;
    // Its bytes are the code page 1252 letters: 0x93 and 0x94 are quotes in the upper
    // half, 0xB7 is the middle dot, 0xE9 is e acute.
    canvas.Draw(0, 0, "\x93\x94\xB7\xE9");
    int quotesLow = canvas.InkCount(0, cellH / 2, 2 * cellW, cellH);
    int quotesHigh = canvas.InkCount(0, 0, 2 * cellW, cellH / 2);
    Report(quotesHigh > 0 && quotesLow == 0, prefix + "bytes 0x93 and 0x94 are quotes at the top of the cell",
           Format("%d pixels above, %d below the middle", quotesHigh, quotesLow));
    int dot = canvas.InkCount(2 * cellW, 0, 3 * cellW, cellH);
    int dotOutside =
            canvas.InkCount(2 * cellW, 0, 3 * cellW, 3) + canvas.InkCount(2 * cellW, cellH - 3, 3 * cellW, cellH);
    Report(dot > 0 && dot <= 6 && dotOutside == 0, prefix + "byte 0xB7 is the middle dot",
           Format("%d pixels, %d near the edges", dot, dotOutside));
    Report(canvas.InkCount(3 * cellW, 0, 4 * cellW, cellH) > 6, prefix + "byte 0xE9 is drawn");
    SelectObject(canvas.dc, oldFont);
    DeleteObject(font);
}

void CheckCourier(BYTE charset, const char* label) {
    std::string prefix = std::string("Courier, ") + label + ": ";
    HFONT font = MakeCourier(charset);
    // 10 points asks for 13 pixels: 12 rows with ascent 10 keep the line at 12.
    CheckRealised(font, prefix, "Courier", 8, 12, 10, ANSI_CHARSET);
    TCanvas canvas;
    HGDIOBJ oldFont = SelectObject(canvas.dc, font);
    // Capital A: two legs that reach the baseline row (9), a bar, nothing below.
    canvas.Draw(0, 0, "A");
    Report(canvas.Ink(1, 9) && canvas.Ink(6, 9) && canvas.InkCount(0, 10, 8, 12) == 0,
           prefix + "capital A stands on the baseline");
    canvas.Draw(8, 0, "g");
    Report(canvas.InkCount(8, 10, 16, 12) > 0, prefix + "g descends below the baseline");
    SelectObject(canvas.dc, oldFont);
    DeleteObject(font);
}

// The viewer's line is the largest ascent plus the largest descent of its
// styles; neither Lucida Console nor Courier may stretch it past the Terminal cell.
void CheckLineHeight() {
    TCanvas canvas;
    HFONT fonts[] = {MakeTerminal(OEM_CHARSET), MakeLucida(DEFAULT_CHARSET), MakeCourier(DEFAULT_CHARSET)};
    int ascent = 0, descent = 0;
    HGDIOBJ oldFont = SelectObject(canvas.dc, fonts[0]);
    for (HFONT font : fonts) {
        TEXTMETRICA m = {};
        SelectObject(canvas.dc, font);
        GetTextMetricsA(canvas.dc, &m);
        ascent = m.tmAscent > ascent ? m.tmAscent : ascent;
        descent = m.tmDescent > descent ? m.tmDescent : descent;
    }
    SelectObject(canvas.dc, oldFont);
    for (HFONT font : fonts) DeleteObject(font);
    Report(ascent + descent == 12, "Terminal 9, Lucida Console 8 and Courier 10 together keep a 12-pixel line",
           Format("ascent %d + descent %d", ascent, descent));
}

// One character drawn in a font, as a bit per pixel of its cell.
std::vector<bool> CellPixels(HFONT font, int cellW, int cellH, const wchar_t* wide, const char* narrow) {
    TCanvas canvas;
    HGDIOBJ oldFont = SelectObject(canvas.dc, font);
    SetTextColor(canvas.dc, RGB(0, 0, 0));
    SetBkColor(canvas.dc, RGB(255, 255, 255));
    if (wide)
        ExtTextOutW(canvas.dc, 8, 8, 0, nullptr, wide, static_cast<UINT>(wcslen(wide)), nullptr);
    else
        ExtTextOutA(canvas.dc, 8, 8, 0, nullptr, narrow, 1, nullptr);
    GdiFlush();
    std::vector<bool> bits;
    for (int y = 0; y < cellH + 16; ++y)
        for (int x = 0; x < cellW + 16; ++x) bits.push_back(canvas.Ink(x, y));
    SelectObject(canvas.dc, oldFont);
    return bits;
}

// The outline twin draws every byte's character as the raster face draws the byte.
void CheckTwin(const char* rasterFace, const char* twinFace, int height, int cellW, int cellH, UINT codePage) {
    const std::string prefix = std::string(twinFace) + ": ";
    HFONT raster = MakeFont(rasterFace, height, DEFAULT_CHARSET);
    HFONT twin = MakeFont(twinFace, height, DEFAULT_CHARSET);
    CheckRealised(twin, prefix, twinFace, cellW, cellH, cellH - 2, -1);
    int same = 0, compared = 0;
    std::string differing;
    for (int byte = 0x21; byte < 0x100; ++byte) {
        const char narrow[2] = {static_cast<char>(byte), 0};
        wchar_t wide[2] = {0, 0};
        if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, narrow, 1, wide, 1) != 1 || wide[0] == 0xA0) continue;
        ++compared;
        if (CellPixels(raster, cellW, cellH, nullptr, narrow) == CellPixels(twin, cellW, cellH, wide, nullptr))
            ++same;
        else if (differing.size() < 60)
            differing += Format(" %02X", byte);
    }
    Report(compared > 90 && same == compared,
           prefix + Format("every character of code page %d drawn as the raster ", static_cast<int>(codePage)) +
                   rasterFace + " draws its byte",
           Format("%d of %d alike;", same, compared) + differing);
    TCanvas canvas;
    HGDIOBJ oldFont = SelectObject(canvas.dc, twin);
    SIZE size = {};
    GetTextExtentPoint32W(canvas.dc, L"\x4E00\xD83D\xDE00\x0301x", 5, &size);
    Report(size.cx == 4 * cellW,
           prefix + "a CJK character, a character beyond U+FFFF and a combining accent take one cell each",
           Format("%d pixels for 4 cells", size.cx));
    ExtTextOutW(canvas.dc, 0, 0, 0, nullptr, L"\x4E00", 1, nullptr);
    GdiFlush();
    Report(canvas.InkCount(0, 0, cellW, cellH) > 0 && canvas.InkCount(cellW, 0, 3 * cellW, cellH) == 0,
           prefix + "a character it lacks shows the fallback glyph inside its cell");
    SelectObject(canvas.dc, oldFont);
    DeleteObject(raster);
    DeleteObject(twin);
}

HANDLE RegisterFile(const char* path) {
    std::vector<char> image;
    bool read = ReadFileBytes(path, image);
    Report(read, std::string("read ") + path);
    DWORD fonts = 0;
    HANDLE registered =
            read ? AddFontMemResourceEx(image.data(), static_cast<DWORD>(image.size()), nullptr, &fonts) : nullptr;
    Report(registered != nullptr && fonts > 0, std::string("AddFontMemResourceEx registers the fonts of ") + path,
           Format("handle %d, %d fonts", registered ? 1 : 0, static_cast<int>(fonts)));
    return registered;
}

std::string Beside(const char* path, const char* name) {
    std::string folder = path;
    const size_t slash = folder.find_last_of("\\/");
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    return folder + name;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("usage: font_test Terminal.fon [LucidaConsole.fon]\n");
        return 2;
    }
    // All are registered before any face is asked for: Wine keeps serving a
    // fallback it realised before the stand-in arrived.
    std::vector<HANDLE> handles;
    HANDLE terminal = RegisterFile(argv[1]);
    handles.push_back(terminal);
    const std::string lucidaPath = argc > 2 ? argv[2] : Beside(argv[1], "LucidaConsole.fon");
    HANDLE lucida = RegisterFile(lucidaPath.c_str());
    handles.push_back(lucida);
    const std::string others[] = {Beside(argv[1], "Courier.fon"), Beside(argv[1], "TerminalUnicode.ttf"),
                                  Beside(argv[1], "CourierUnicode.ttf"), Beside(argv[1], "LucidaConsoleUnicode.ttf")};
    bool all = terminal && lucida;
    for (const std::string& other : others) {
        handles.push_back(RegisterFile(other.c_str()));
        all = all && handles.back();
    }
    if (terminal) {
        CheckCharset(OEM_CHARSET, "OEM_CHARSET");
        CheckCharset(DEFAULT_CHARSET, "DEFAULT_CHARSET");
    }
    if (lucida) {
        CheckLucida(ANSI_CHARSET, "ANSI_CHARSET");
        CheckLucida(DEFAULT_CHARSET, "DEFAULT_CHARSET");
    }
    if (all) {
        CheckCourier(ANSI_CHARSET, "ANSI_CHARSET");
        CheckCourier(DEFAULT_CHARSET, "DEFAULT_CHARSET");
        CheckLineHeight();
        CheckTwin("Terminal", "QUARTZLOOM Terminal Unicode", 12, 8, 12, 437);
        CheckTwin("Courier", "QUARTZLOOM Courier Unicode", 13, 8, 12, 1252);
        CheckTwin("Lucida Console", "QUARTZLOOM Lucida Unicode", 11, 8, 11, 1252);
    }
    for (HANDLE handle : handles)
        if (handle) RemoveFontMemResourceEx(handle);
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
