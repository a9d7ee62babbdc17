// End-to-end checks of what the viewer draws: the character grid from the component's
// own layout for every real file, the pixels of stacked blocks and frames, the same art
// in every encoding, and the window of a first start. Each case drives QUARTZLOOM.exe
// from this process, like a user's screen would show it.
// Usage: render_e2e.exe <case> <QUARTZLOOM.exe> <corpus folder> <work folder>

#include "E2eHarness.h"

#include <algorithm>
#include <map>

using namespace e2e;

namespace {

constexpr int kPointXFromPosition = 22164;
constexpr int kPointYFromPosition = 22165;
constexpr int kLineFromPosition = 22166;
constexpr int kPositionFromLine = 22167;
constexpr int kGetLineCount = 22154;
constexpr int kGetLineEndPosition = 22136;
constexpr int kGetTabWidth = 22121;
constexpr int kPositionAfter = 22418;
constexpr int kTextHeight = 22279;
constexpr int kGetCodePage = 22137;
constexpr int kGetStyleAt = 22010;
constexpr int kLineModeCompact = 6005;
constexpr int kLineModeExact = 6006;
constexpr int kFaceTerminal = 20006;
constexpr int kFaceCourier = 20007;

struct TFace {
	const char *name;
	int command;
};
const TFace kFaces[] = {{"Terminal face", kFaceTerminal}, {"Courier face", kFaceCourier}};

struct TLineMode {
	const char *name;
	int message;
};
const TLineMode kLineModes[] = {{"exact lines", kLineModeExact}, {"compact lines", kLineModeCompact}};

// The grid at the display's resolution: the 9-point "Terminal" cell, 8 x 12 at 96 DPI.
int ScreenDpi() {
	HDC screen = ::GetDC(nullptr);
	const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
	::ReleaseDC(nullptr, screen);
	return dpi;
}
int CellWidth() { return ::MulDiv(8, ScreenDpi(), 96); }
int CellHeight() { return ::MulDiv(9, ScreenDpi(), 72); }

void SelectFace(const TProgram &p, const TFace &face) {
	::SendMessageA(p.main, WM_COMMAND, face.command, 0);
}

// Starts the program on a file with no settings (so with the default face) and waits
// until the file is shown.
bool StartOn(TProgram &p, const std::string &caseName, const std::string &file, const std::string &settings = "") {
	if (!Start(p, PrepareProgram(caseName, settings), file))
		return false;
	const std::string title = NamePart(file) + " - QUARTZLOOM";
	if (WaitFor([&] { return TitleOf(p.main) == title; }, 10000))
		return true;
	std::printf("title \"%s\", expected \"%s\"\n", TitleOf(p.main).c_str(), title.c_str());
	return false;
}

// No settings are kept from these runs: ending the process at once saves Wine's two
// seconds of orderly shutdown per start.
void Kill(TProgram &p) {
	::TerminateProcess(p.pi.hProcess, 0);
	::WaitForSingleObject(p.pi.hProcess, 5000);
	::CloseHandle(p.pi.hThread);
	::CloseHandle(p.pi.hProcess);
	p = TProgram();
}

// The shown document's bytes, read in one message through a buffer in the program's
// own memory (one message per byte would take minutes over a whole corpus).
std::string DocumentBytes(const TProgram &p) {
	const int length = static_cast<int>(Viewer(p, 22006));
	char *remote = static_cast<char *>(
		::VirtualAllocEx(p.pi.hProcess, nullptr, static_cast<SIZE_T>(length) + 1, MEM_COMMIT, PAGE_READWRITE));
	if (!remote)
		return "";
	Viewer(p, 22182, static_cast<WPARAM>(length) + 1, reinterpret_cast<LPARAM>(remote));
	std::string bytes(static_cast<size_t>(length), '\0');
	SIZE_T read = 0;
	::ReadProcessMemory(p.pi.hProcess, remote, &bytes[0], bytes.size(), &read);
	::VirtualFreeEx(p.pi.hProcess, remote, 0, MEM_RELEASE);
	return bytes;
}

// Columns of a line's text: one per character (per byte outside UTF-8), a tab to the
// next tab stop.
int ColumnsOf(const std::string &text, size_t from, size_t to, bool utf8, int tabWidth) {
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
// font moves nearly every end.
struct TGridResult {
	int lines = 0;
	int offGrid = 0;
	std::string firstOffGrid;
};

TGridResult MeasureGrid(const TProgram &p) {
	TGridResult result;
	const int cell = CellWidth();
	const int tabWidth = std::max(1, static_cast<int>(Viewer(p, kGetTabWidth)));
	const bool utf8 = Viewer(p, kGetCodePage) == 65001;
	const std::string text = DocumentBytes(p);
	const int x0 = static_cast<int>(Viewer(p, kPointXFromPosition, 0, 0));
	// Lines end at CR LF, CR or LF, as the component splits them; found here rather
	// than asked for, since every message to the other process costs a quarter of a
	// millisecond under Wine.
	int line = 0;
	for (size_t start = 0; start < text.size(); ++line) {
		size_t end = start;
		while (end < text.size() && text[end] != '\r' && text[end] != '\n')
			++end;
		if (end > start) {
			++result.lines;
			const int columns = ColumnsOf(text, start, end, utf8, tabWidth);
			const int x = static_cast<int>(Viewer(p, kPointXFromPosition, 0, static_cast<LPARAM>(end)));
			if (x != x0 + columns * cell && result.offGrid++ == 0)
				result.firstOffGrid = "line " + std::to_string(line + 1) + " ends at x " + std::to_string(x) +
					" instead of " + std::to_string(x0 + columns * cell);
		}
		start = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
	}
	return result;
}

std::vector<std::string> CorpusFiles() {
	std::vector<std::string> files;
	WIN32_FIND_DATAA found;
	HANDLE search = ::FindFirstFileA((g_corpus + "\\*").c_str(), &found);
	if (search == INVALID_HANDLE_VALUE)
		return files;
	do {
		const std::string name = found.cFileName;
		if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
			continue;
		if (name == "INDEX.tsv" || name == "README.md")
			continue;
		files.push_back(name);
	} while (::FindNextFileA(search, &found));
	::FindClose(search);
	std::sort(files.begin(), files.end());
	return files;
}

// Shows the bytes in the running program: the shown file is rewritten and reloaded
// (F5's command, handled before SendMessage returns), so one start serves every file.
void ShowBytes(const TProgram &p, const std::string &shownFile, const std::string &bytes) {
	WriteFileBytes(shownFile, bytes);
	::SendMessageA(p.main, WM_COMMAND, 40037, 0);
}

// Every real file, both faces, both line modes, in one start.
void CaseGrid() {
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
	for (const TFace &face : kFaces) {
		SelectFace(p, face);
		int offGrid = 0, lines = 0, badHeights = 0, filesOff = 0;
		for (const std::string &name : files) {
			ShowBytes(p, shown, ReadFileBytes(g_corpus + "\\" + name));
			for (const TLineMode &mode : kLineModes) {
				Viewer(p, mode.message, 1);
				const int height = static_cast<int>(Viewer(p, kTextHeight, 0));
				if (height != CellHeight() && badHeights++ < 4)
					Check(false, name + ", " + face.name + ", " + mode.name + ": lines are " +
						std::to_string(height) + " pixels apart, the block glyph's height is " +
						std::to_string(CellHeight()));
			}
			const TGridResult grid = MeasureGrid(p);
			lines += grid.lines;
			offGrid += grid.offGrid;
			if (grid.offGrid > 0 && filesOff++ < 10)
				std::printf("  %s, %s: %d of %d lines off the grid (first: %s)\n", name.c_str(), face.name,
					grid.offGrid, grid.lines, grid.firstOffGrid.c_str());
		}
		Check(badHeights == 0, std::string(face.name) + ": lines are the block glyph's height apart in both line "
			"modes in every file (" + std::to_string(badHeights) + " file and mode pairs not)");
		Check(offGrid == 0, std::string(face.name) + ": " + std::to_string(offGrid) + " of " +
			std::to_string(lines) + " lines off the grid in " + std::to_string(files.size()) + " files (" +
			std::to_string(filesOff) + " files with such lines)");
	}
	Kill(p);
}

}  // namespace

int main(int argc, char **argv) {
	static const TCase cases[] = {
		{"grid", CaseGrid},
	};
	return RunCase(argc, argv, cases);
}
