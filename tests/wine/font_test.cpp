// Checks the generated stand-in "Terminal" font: that GDI realises it for the
// requests the viewer makes, and that blocks, shades and frames drawn through
// ExtTextOutA fill their cells and meet their neighbours without gaps.
// Usage: font_test.exe Terminal.fon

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

} // namespace

int main(int argc, char **argv) {
	if (argc < 2) {
		std::printf("usage: font_test Terminal.fon\n");
		return 2;
	}
	std::vector<char> image;
	bool read = ReadFileBytes(argv[1], image);
	Report(read, std::string("read ") + argv[1]);
	DWORD fonts = 0;
	HANDLE registered = read ? AddFontMemResourceEx(image.data(), static_cast<DWORD>(image.size()), nullptr, &fonts)
				             : nullptr;
	Report(registered != nullptr && fonts > 0, "AddFontMemResourceEx registers the fonts",
		   Format("handle %d, %d fonts", registered ? 1 : 0, static_cast<int>(fonts)));
	if (registered) {
		CheckCharset(OEM_CHARSET, "OEM_CHARSET");
		CheckCharset(DEFAULT_CHARSET, "DEFAULT_CHARSET");
		RemoveFontMemResourceEx(registered);
	}
	std::printf("%d passed, %d failed\n", passed, failed);
	return failed == 0 ? 0 : 1;
}
