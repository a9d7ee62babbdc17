// Checks the generated stand-in "Terminal" font: that GDI realises it for the
// requests the viewer makes, and that blocks, shades and frames drawn through
// ExtTextOutA fill their cells and meet their neighbours without gaps. With a
// second argument, checks the stand-in "Lucida Console" the same way, and that
// beside "Terminal" it keeps the line at the 12 pixels of the Terminal cell.
// Usage: font_test.exe Terminal.fon [LucidaConsole.fon]

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int passed = 0;
int failed = 0;

void Report(bool ok, const std::string &name, const std::string &detail = std::string()) {
	if (ok) {
		++passed;
		std::printf("PASS %s\n", name.c_str());
	} else {
		++failed;
		std::printf("FAIL %s%s%s\n", name.c_str(), detail.empty() ? "" : ": ", detail.c_str());
	}
}

bool ReadFileBytes(const char *path, std::vector<char> &bytes) {
	FILE *file = std::fopen(path, "rb");
	if (!file)
		return false;
	char chunk[4096];
	size_t got;
	while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
		bytes.insert(bytes.end(), chunk, chunk + got);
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
		void *bits = nullptr;
		bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
		pixels = static_cast<DWORD *>(bits);
		oldBitmap = SelectObject(dc, bitmap);
		RECT all = {0, 0, width, height};
		FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
	}
	~TCanvas() {
		SelectObject(dc, oldBitmap);
		DeleteObject(bitmap);
		DeleteDC(dc);
	}

	void Draw(int x, int y, const char *text) {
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
			for (int x = x0; x < x1; ++x)
				count += Ink(x, y) ? 1 : 0;
		return count;
	}

	HDC dc;

private:
	HBITMAP bitmap;
	HGDIOBJ oldBitmap;
	DWORD *pixels;
};

HFONT MakeTerminal(BYTE charset) {
	return CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset, OUT_DEFAULT_PRECIS,
	                   CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Terminal");
}

std::string Format(const char *format, int a, int b = 0, int c = 0) {
	char text[160];
	std::snprintf(text, sizeof text, format, a, b, c);
	return text;
}

// Every pixel of a run of cells drawn from one byte is set: no gap row or
// column inside a line or between two stacked lines.
void CheckSolid(const TCanvas &canvas, const std::string &name, int x0, int y0, int x1, int y1) {
	int total = (x1 - x0) * (y1 - y0);
	int ink = canvas.InkCount(x0, y0, x1, y1);
	Report(ink == total, name, Format("%d of %d pixels set", ink, total));
}

// True when some column of [x0, x1) is set without a break from row `from`
// down to row `to` - 1.
bool VerticalRunCrosses(const TCanvas &canvas, int x0, int x1, int from, int to) {
	for (int x = x0; x < x1; ++x) {
		bool unbroken = true;
		for (int y = from; y < to && unbroken; ++y)
			unbroken = canvas.Ink(x, y);
		if (unbroken)
			return true;
	}
	return false;
}

void CheckCharset(BYTE charset, const char *label) {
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
		while (x < cellW && !canvas.Ink(x, y))
			++x;
		int start = x;
		while (x < 4 * cellW && canvas.Ink(x, y))
			++x;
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

HFONT MakeLucida(BYTE charset) {
	// 8 points at 96 DPI, as the viewer asks for it.
	return CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset, OUT_DEFAULT_PRECIS,
	                   CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Lucida Console");
}

void CheckLucida(BYTE charset, const char *label) {
	std::string prefix = std::string("Lucida Console, ") + label + ": ";
	HFONT font = MakeLucida(charset);
	TCanvas canvas;
	HGDIOBJ oldFont = SelectObject(canvas.dc, font);

	char face[LF_FACESIZE] = "";
	GetTextFaceA(canvas.dc, sizeof face, face);
	Report(std::strcmp(face, "Lucida Console") == 0, prefix + "realised face is Lucida Console",
		   std::string("got \"") + face + "\"");
	TEXTMETRICA metrics = {};
	GetTextMetricsA(canvas.dc, &metrics);
	Report(metrics.tmHeight == 11 && metrics.tmAscent == 9 && metrics.tmDescent == 2,
		   prefix + "cell is 11 high, ascent 9, descent 2",
		   Format("tmHeight %d, tmAscent %d, tmDescent %d", metrics.tmHeight, metrics.tmAscent, metrics.tmDescent));
	Report(metrics.tmInternalLeading == 0 && metrics.tmAveCharWidth == 7, prefix + "7 wide, no internal leading",
		   Format("tmAveCharWidth %d, tmInternalLeading %d", metrics.tmAveCharWidth, metrics.tmInternalLeading));
	Report(metrics.tmCharSet == OEM_CHARSET, prefix + "realised charset is OEM",
		   Format("tmCharSet %d", metrics.tmCharSet));

	const int cellW = 7;
	const int cellH = 11;
	canvas.Draw(0, 0, "\xDB\xDB\xDB");
	canvas.Draw(0, cellH, "\xDB\xDB\xDB");
	CheckSolid(canvas, prefix + "stacked lines of byte 219 fill their cells", 0, 0, 3 * cellW, 2 * cellH);

	// Byte 183 is the corner with a single line in from the left and a double
	// line down. A substitute font draws its code page 1252 letter, the middle
	// dot, which neither stays clear of the top of the cell while inking it
	// nor reaches its bottom edge in two separate columns.
	const int top = 3 * cellH;
	canvas.Draw(0, top, "\xB7");
	int ink = canvas.InkCount(0, top, cellW, top + cellH);
	int inkAbove = canvas.InkCount(0, top, cellW, top + cellH / 2 - 1);
	Report(ink > 0 && inkAbove == 0, prefix + "byte 183 is drawn, below the top of its cell",
		   Format("%d pixels set, %d of them in the top rows", ink, inkAbove));
	int downColumns = 0;
	for (int x = 0; x < cellW; ++x)
		if (VerticalRunCrosses(canvas, x, x + 1, top + cellH / 2 + 1, top + cellH) &&
			!(x > 0 && VerticalRunCrosses(canvas, x - 1, x, top + cellH / 2 + 1, top + cellH)))
			++downColumns;
	Report(downColumns == 2, prefix + "byte 183 sends a double line down to the bottom of its cell",
		   Format("%d separate lines reach the bottom", downColumns));
	int leftArm = 0;
	for (int y = top; y < top + cellH; ++y)
		leftArm += canvas.Ink(0, y) ? 1 : 0;
	Report(leftArm > 0, prefix + "byte 183 has an arm reaching the left edge",
		   Format("%d pixels set in the first column", leftArm));

	SelectObject(canvas.dc, oldFont);
	DeleteObject(font);
}

// The viewer's line is the largest ascent plus the largest descent of its
// styles; the Lucida Console cell must not stretch it past the Terminal cell.
void CheckLineHeight() {
	TCanvas canvas;
	HFONT terminal = MakeTerminal(OEM_CHARSET);
	HFONT lucida = MakeLucida(OEM_CHARSET);
	TEXTMETRICA t = {};
	TEXTMETRICA l = {};
	HGDIOBJ oldFont = SelectObject(canvas.dc, terminal);
	GetTextMetricsA(canvas.dc, &t);
	SelectObject(canvas.dc, lucida);
	GetTextMetricsA(canvas.dc, &l);
	SelectObject(canvas.dc, oldFont);
	DeleteObject(terminal);
	DeleteObject(lucida);
	int ascent = t.tmAscent > l.tmAscent ? t.tmAscent : l.tmAscent;
	int descent = t.tmDescent > l.tmDescent ? t.tmDescent : l.tmDescent;
	Report(ascent + descent == 12, "Terminal 9 and Lucida Console 8 together keep a 12-pixel line",
		   Format("ascent %d + descent %d", ascent, descent));
}

HANDLE RegisterFile(const char *path) {
	std::vector<char> image;
	bool read = ReadFileBytes(path, image);
	Report(read, std::string("read ") + path);
	DWORD fonts = 0;
	HANDLE registered = read ? AddFontMemResourceEx(image.data(), static_cast<DWORD>(image.size()), nullptr, &fonts)
				             : nullptr;
	Report(registered != nullptr && fonts > 0, std::string("AddFontMemResourceEx registers the fonts of ") + path,
		   Format("handle %d, %d fonts", registered ? 1 : 0, static_cast<int>(fonts)));
	return registered;
}

} // namespace

int main(int argc, char **argv) {
	if (argc < 2) {
		std::printf("usage: font_test Terminal.fon [LucidaConsole.fon]\n");
		return 2;
	}
	// Both are registered before either face is asked for: Wine keeps serving
	// a fallback it realised before the stand-in arrived.
	HANDLE registered = RegisterFile(argv[1]);
	HANDLE lucida = argc > 2 ? RegisterFile(argv[2]) : nullptr;
	if (registered) {
		CheckCharset(OEM_CHARSET, "OEM_CHARSET");
		CheckCharset(DEFAULT_CHARSET, "DEFAULT_CHARSET");
	}
	if (lucida) {
		CheckLucida(OEM_CHARSET, "OEM_CHARSET");
		CheckLucida(DEFAULT_CHARSET, "DEFAULT_CHARSET");
		if (registered)
			CheckLineHeight();
	}
	if (lucida)
		RemoveFontMemResourceEx(lucida);
	if (registered)
		RemoveFontMemResourceEx(registered);
	std::printf("%d passed, %d failed\n", passed, failed);
	return failed == 0 ? 0 : 1;
}
