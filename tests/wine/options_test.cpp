// The options dialog in this process, opened from the main window as F3 opens it: the
// category list as drawn, page switching with the title strips, the general pages'
// working copies with OK and Cancel, the scheme page's colour edits on its preview and
// on the main viewer, and the character table as drawn. Pixels are read back from the
// windows' own surfaces.
//
// Usage: options_test [QUARTZLOOM.exe]  (default: the program beside this folder, whose
// dialogs, icons and bitmaps the window loads)
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "WineCheck.h"
#include "app/win32/App.h"
#include "app/win32/Startup.h"
#include "component/ViewerProtocol.h"
#include "language/win32/LangWin32.h"
#include "options/CategoryChooser.h"
#include "options/CharTable.h"
#include "options/DrawingEffects.h"
#include "options/OptionsFrame.h"
#include "options/win32/OptionsDialog.h"
#include "resources/Commands.h"
#include "schemes/SchemeModel.h"
#include "schemes/SchemePage.h"
#include "settings/IniFile.h"
#include "settings/SchemeFile.h"
#include "settings/Settings.h"
#include "settings/win32/SettingsPlatformWin32.h"
#include "viewer/win32/Viewer.h"

namespace {

using wine_check::Check;

std::string g_folder;
HWND g_main;

void WriteFileBytes(const std::string &path, const std::string &bytes) {
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFileBytes(const std::string &path) {
	std::ifstream in(path, std::ios::binary);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}

std::string Hex(COLORREF c) {
	char text[16];
	std::snprintf(text, sizeof(text), "%06lX", static_cast<unsigned long>(c));
	return text;
}

// --- modal dialogs: a step runs inside the dialog's loop ------------------------------

std::function<void(HWND)> g_dialogStep;
WNDPROC g_mainProc;
HHOOK g_activationHook;
constexpr UINT kRunDialogStep = WM_APP + 1;
std::function<void(HWND)> g_colourStep;  // the colour chooser, when it activates

void RunDialogStep(HWND dialog) {
	if (!g_dialogStep)
		return;
	std::function<void(HWND)> step = std::move(g_dialogStep);
	g_dialogStep = nullptr;
	step(dialog);
}

LRESULT CALLBACK WatchingMainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
	// The options dialog is shown when its loop first waits, and tells its owner then.
	if (msg == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX)
		RunDialogStep(reinterpret_cast<HWND>(lParam));
	if (msg == kRunDialogStep) {
		HWND dialog = reinterpret_cast<HWND>(lParam);
		if (wParam == 1) {
			if (g_colourStep && ::IsWindow(dialog)) {
				std::function<void(HWND)> step = std::move(g_colourStep);
				g_colourStep = nullptr;
				step(dialog);
			}
		}
	}
	return ::CallWindowProcA(g_mainProc, hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK ActivationHook(int code, WPARAM wParam, LPARAM lParam) {
	if (code == HCBT_ACTIVATE) {
		HWND window = reinterpret_cast<HWND>(wParam);
		char cls[16] = {};
		::GetClassNameA(window, cls, sizeof(cls));
		if (std::strcmp(cls, "#32770") == 0) {
			char title[64] = {};
			::GetWindowTextA(window, title, sizeof(title));
			if (std::strcmp(title, "OPTION") != 0)
				::PostMessageA(g_main, kRunDialogStep, 1, reinterpret_cast<LPARAM>(window));
		}
	}
	return ::CallNextHookEx(g_activationHook, code, wParam, lParam);
}

// Opens the dialog with F3's command; the step runs with the dialog and must end it.
bool WithOptions(const std::function<void(HWND)> &step) {
	bool ran = false;
	g_dialogStep = [&](HWND dialog) {
		ran = true;
		step(dialog);
		if (::IsWindow(dialog))
			::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
	};
	::SendMessageA(g_main, WM_COMMAND, IDM_SHOWOPTION, 0);
	g_dialogStep = nullptr;
	return ran;
}

std::string TextOf(HWND window) {
	char text[512] = {};
	::GetWindowTextA(window, text, sizeof(text));
	return text;
}

// The window's pixels as drawn (its own paint, then its surface read back).
COLORREF PixelOf(HWND window, int x, int y) {
	::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
	HDC dc = ::GetDC(window);
	const COLORREF c = ::GetPixel(dc, x, y);
	::ReleaseDC(window, dc);
	return c;
}

// How many pixels of a rectangle have colour c.
int CountColour(HWND window, const RECT &rc, COLORREF c) {
	::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
	HDC dc = ::GetDC(window);
	int count = 0;
	for (int y = rc.top; y < rc.bottom; ++y)
		for (int x = rc.left; x < rc.right; ++x)
			if (::GetPixel(dc, x, y) == c)
				++count;
	::ReleaseDC(window, dc);
	return count;
}

// A screenshot of the window into the test folder, for a look by eye.
void SaveShot(HWND window, const std::string &name) {
	RECT rc;
	::GetClientRect(window, &rc);
	HDC dc = ::GetDC(window);
	HDC mem = ::CreateCompatibleDC(dc);
	HBITMAP bitmap = ::CreateCompatibleBitmap(dc, rc.right, rc.bottom);
	HGDIOBJ old = ::SelectObject(mem, bitmap);
	::BitBlt(mem, 0, 0, rc.right, rc.bottom, dc, 0, 0, SRCCOPY);
	BITMAPINFO info{};
	info.bmiHeader.biSize = sizeof(info.bmiHeader);
	info.bmiHeader.biWidth = rc.right;
	info.bmiHeader.biHeight = rc.bottom;
	info.bmiHeader.biPlanes = 1;
	info.bmiHeader.biBitCount = 24;
	const int stride = (rc.right * 3 + 3) & ~3;
	std::string bits(static_cast<size_t>(stride) * rc.bottom, '\0');
	::SelectObject(mem, old);
	::GetDIBits(mem, bitmap, 0, static_cast<UINT>(rc.bottom), bits.data(), &info, DIB_RGB_COLORS);
	BITMAPFILEHEADER file{};
	file.bfType = 0x4D42;
	file.bfOffBits = sizeof(file) + sizeof(info.bmiHeader);
	file.bfSize = static_cast<DWORD>(file.bfOffBits + bits.size());
	std::string out(reinterpret_cast<const char *>(&file), sizeof(file));
	out.append(reinterpret_cast<const char *>(&info.bmiHeader), sizeof(info.bmiHeader));
	out += bits;
	WriteFileBytes(g_folder + "\\" + name + ".bmp", out);
	::DeleteObject(bitmap);
	::DeleteDC(mem);
	::ReleaseDC(window, dc);
}

void ClickCategoryItem(int index) {
	HWND list = OptionsCategoryList();
	const LPARAM at = MAKELPARAM(60, kCategoryItemHeight * index + 20);
	::SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
	::SendMessageA(list, WM_LBUTTONUP, 0, at);
}

bool OnlyPage(int index) {
	for (int i = 0; i < kCategoryCount; ++i)
		if ((OptionsPageWindow(i) != nullptr) != (i == index))
			return false;
	return ::IsWindowVisible(OptionsPageWindow(index)) != 0;
}

// The title strip as the page drew it: piece 1's fill, piece 3's fill and white text in
// it, the border in the page background.
void CheckTitleStrip(HWND page, int titleId, const std::string &what) {
	HWND title = ::GetDlgItem(page, titleId);
	RECT rc;
	::GetClientRect(title, &rc);
	const COLORREF piece1 = PixelOf(title, 2, 9), piece3 = PixelOf(title, 9, 16), border = PixelOf(title, 0, 0);
	const COLORREF background = InitialCategoryColors(::GetSysColor(COLOR_BTNFACE)).Selected;
	const int white = CountColour(title, RECT{10, 2, 200, 16}, RGB(255, 255, 255));
	Check(rc.right >= 420 && piece1 == RGB(178, 178, 178) && piece3 == RGB(102, 102, 102) && border == background &&
			white > 10,
		what + ": the title strip shows piece 1 at grey 178, piece 3 at grey 102 with white text (" +
			std::to_string(white) + " white pixels), framed in the page colour (saw " + Hex(piece1) + ", " +
			Hex(piece3) + ", " + Hex(border) + ", width " + std::to_string(rc.right) + ")");
}

// --- the frame ---------------------------------------------------------------------

void FrameChecks() {
	g_Settings.LastPageOptionSee = 4;
	const bool ran = WithOptions([](HWND dialog) {
		Check(TextOf(dialog) == "OPTION", "F3 opens \"OPTION\" (saw \"" + TextOf(dialog) + "\")");
		Check(OnlyPage(4), "opening on \"LastPageOptionSee\" 4 shows the misc page alone");
		SaveShot(dialog, "options-misc");
		HWND list = OptionsCategoryList();
		const TCategoryColors colours = InitialCategoryColors(::GetSysColor(COLOR_BTNFACE));
		const COLORREF selected = PixelOf(list, 100, kCategoryItemHeight * 4 + 34);
		const COLORREF normal = PixelOf(list, 100, 34);
		Check(selected == colours.Selected && normal == colours.Normal,
			"the list draws item 4 in the selected colour " + Hex(colours.Selected) + " and item 0 in the normal " +
				Hex(colours.Normal) + " (saw " + Hex(selected) + ", " + Hex(normal) + ")");
		// Normal items have their white edge towards the page; the selected one opens into it.
		const COLORREF edge0 = PixelOf(list, 108, 20), edge4 = PixelOf(list, 108, kCategoryItemHeight * 4 + 20);
		Check(edge0 == RGB(255, 255, 255) && edge4 == colours.Selected,
			"a normal item has the white edge towards the page, the selected one none (saw " + Hex(edge0) + ", " +
				Hex(edge4) + ")");
		int captionPixels = CountColour(list, RECT{46, 8, 108, 34}, RGB(0, 0, 0));
		Check(captionPixels > 20, "item 0's caption is drawn in black (" + std::to_string(captionPixels) + " pixels)");
		// The icon of a normal item is faded towards the item colour; the selected one is not.
		::SendMessageA(list, WM_MOUSEMOVE, 0, MAKELPARAM(60, kCategoryItemHeight * 2 + 20));
		const COLORREF hot = PixelOf(list, 100, kCategoryItemHeight * 2 + 34);
		Check(hot == colours.Hot, "the item under the mouse is drawn in the hot colour " + Hex(colours.Hot) +
			" (saw " + Hex(hot) + ")");

		ClickCategoryItem(0);
		Check(OnlyPage(0), "a click on the first category shows page 118 alone, the misc page is gone");
		Check(PixelOf(list, 100, 34) == colours.Selected && PixelOf(list, 100, kCategoryItemHeight * 4 + 34) ==
			colours.Normal, "the clicked item is drawn selected, the old one normal");
		CheckTitleStrip(OptionsPageWindow(0), 1025, "page 118");
		SaveShot(dialog, "options-general1");
		ClickCategoryItem(1);
		Check(OnlyPage(1), "the second category shows page 119");
		CheckTitleStrip(OptionsPageWindow(1), 1023, "page 119");
		SaveShot(dialog, "options-general2");
		ClickCategoryItem(4);
		CheckTitleStrip(OptionsPageWindow(4), 1030, "the misc page");
		ClickCategoryItem(1);
		// The page frame opens beside the selected item: no white at x = 1 there.
		const COLORREF gap = PixelOf(OptionsPagePanel(), 1, kCategoryItemHeight * 1 + 20);
		const COLORREF frame = PixelOf(OptionsPagePanel(), 1, 250);
		Check(gap == colours.Selected && frame == RGB(255, 255, 255),
			"the page frame is white and open beside the selected category (saw " + Hex(gap) + ", " + Hex(frame) + ")");
		::SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 215));
		Check(OnlyPage(1), "a click below the items changes nothing");
	});
	Check(ran, "the options dialog opened");
	Check(g_Settings.LastPageOptionSee == 1, "Cancel still remembers the page shown last (saw " +
		std::to_string(g_Settings.LastPageOptionSee) + ")");
}

// --- the general pages -------------------------------------------------------------

bool Checked(HWND page, int id) { return ::IsDlgButtonChecked(page, id) == BST_CHECKED; }
void Click(HWND page, int id) { ::SendMessageA(::GetDlgItem(page, id), BM_CLICK, 0, 0); }

void GeneralPageChecks() {
	g_Settings.LastPageOptionSee = 0;
	g_Settings.SaveSettingsOnExit = true;
	g_Settings.DirectScrolling = true;
	g_Settings.EscFunction = 2;
	g_Settings.URLExecOn = 3;
	g_Settings.EnableURLDetection = true;
	g_Settings.MaxMRU = 9;
	const TSettings before = g_Settings;
	const std::string fileBefore = ReadFileBytes(g_SettingsFilePath);

	WithOptions([](HWND) {
		HWND page = OptionsPageWindow(0);
		Check(Checked(page, 1012) && Checked(page, 1028) && !Checked(page, 1035),
			"page 118 shows \"Save Setting on Exit\" on and \"Minimize Window\" for \"EscFunction\" 2");
		Check(TextOf(::GetDlgItem(page, 1013)) == "9", "\"mru max:\" shows 9");
		Check(!::IsWindowEnabled(::GetDlgItem(page, 1037)),
			"\"Create Desktop Link\" is greyed where the program makes no shortcuts");
		Click(page, 1012);
		Click(page, 1035);
		::SetDlgItemTextA(page, 1013, "7");
		::SetDlgItemTextA(page, 1013, "x");
		ClickCategoryItem(1);
		HWND page2 = OptionsPageWindow(1);
		Check(Checked(page2, 1038) && Checked(page2, 1068), "page 119 shows \"File\" for \"URLExecOn\" 3 and "
			"\"Direct Scrolling\" on");
		Click(page2, 1068);
		Click(page2, 1014);
		const int six[] = {1016, 1017, 1032, 1034, 1038, 1040};
		bool allOff = true;
		for (int id : six)
			allOff = allOff && !::IsWindowEnabled(::GetDlgItem(page2, id));
		Check(allOff, "with \"Enable URL Detection\" unchecked all six hyperlink buttons are greyed");
		ClickCategoryItem(0);
		page = OptionsPageWindow(0);
		Check(!Checked(page, 1012) && Checked(page, 1035) && TextOf(::GetDlgItem(page, 1013)) == "7",
			"back on page 118 the changes are there (working copies), the text that is no number was ignored");
		ClickCategoryItem(1);
		Check(!Checked(OptionsPageWindow(1), 1068), "and on page 119 \"Direct Scrolling\" is still unchecked");
	});
	bool same = g_Settings.SaveSettingsOnExit == before.SaveSettingsOnExit &&
		g_Settings.EscFunction == before.EscFunction && g_Settings.MaxMRU == before.MaxMRU &&
		g_Settings.DirectScrolling == before.DirectScrolling &&
		g_Settings.EnableURLDetection == before.EnableURLDetection;
	Check(same, "Cancel leaves the live settings alone");
	Check(ReadFileBytes(g_SettingsFilePath) == fileBefore, "and writes nothing to the settings file");

	WithOptions([](HWND dialog) {
		ClickCategoryItem(0);
		HWND page = OptionsPageWindow(0);
		Click(page, 1012);
		Click(page, 1035);
		::SetDlgItemTextA(page, 1013, "7");
		ClickCategoryItem(1);
		Click(OptionsPageWindow(1), 1068);
		::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
	});
	Check(!g_Settings.SaveSettingsOnExit && g_Settings.EscFunction == 0 && g_Settings.MaxMRU == 7 &&
			!g_Settings.DirectScrolling,
		"OK applies \"SaveSettingsOnExit\" off, \"EscFunction\" 0, \"MaxMRU\" 7 and \"DirectScrolling\" off");
	const std::string file = ReadFileBytes(g_SettingsFilePath);
	Check(file.find("SaveSettingsOnExit=0") != std::string::npos,
		"OK writes \"SaveSettingsOnExit\" to the file at once");
	Check(g_Settings.LastPageOptionSee == 1, "the last page shown is remembered");
}

// --- set-up as start-up does it -----------------------------------------------------

std::string ProgramBesideThisFolder() {
	char self[MAX_PATH] = {};
	::GetModuleFileNameA(nullptr, self, MAX_PATH);
	std::string path = self;
	path = path.substr(0, path.find_last_of('\\'));  // tests
	path = path.substr(0, path.find_last_of('\\'));  // the build folder
	return path + "\\QUARTZLOOM.exe";
}

const char kSettings[] =
	"[General Settings]\r\n"
	"LanguageIndex=0\r\n"
	"SaveSettingsOnExit=1\r\n"
	"ShowToolbar=0\r\n"
	"ReuseWindow=0\r\n"
	"RegisterShellOnStartUp=0\r\n"
	"AlwaysOnTop=0\r\n";

bool SetUp(const std::string &program) {
	char temp[MAX_PATH] = {};
	::GetTempPathA(MAX_PATH, temp);
	g_folder = std::string(temp) + "ql-options-test-" + std::to_string(::GetCurrentProcessId());
	::CreateDirectoryA(g_folder.c_str(), nullptr);

	HINSTANCE instance = ::GetModuleHandleA(nullptr);
	Check(InitializeProgram(instance) == TStartFailure::None, "program initialisation maps the component");
	HINSTANCE resources = ::LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
	Check(resources != nullptr, "the program's resources load from " + program);
	App().resources = resources;

	InitSettingsPlatform();
	ComposeIniPaths(g_folder);
	TAppPaths &paths = AppPaths();
	paths.settingsFile = g_SettingsFilePath;
	paths.schemeFile = g_SchemeFilePath;
	g_SettingsPlatform.ProgramFolder = g_folder;
	lstrcpynA(paths.programFolder, g_folder.c_str(), sizeof(paths.programFolder));
	WriteFileBytes(g_SettingsFilePath, kSettings);
	Check(StartMainWindow(instance, g_main) == TStartFailure::None && g_main != nullptr,
		"the main window is created as start-up creates it");
	if (!g_main)
		return false;
	g_mainProc = reinterpret_cast<WNDPROC>(
		::SetWindowLongPtrA(g_main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchingMainProc)));
	g_activationHook = ::SetWindowsHookExA(WH_CBT, ActivationHook, nullptr, ::GetCurrentThreadId());
	::ShowWindow(g_main, SW_SHOWNORMAL);
	::UpdateWindow(g_main);
	return true;
}

}  // namespace

int main(int argc, char **argv) {
	std::setvbuf(stdout, nullptr, _IONBF, 0);
	const std::string program = argc > 1 ? argv[1] : ProgramBesideThisFolder();
	if (SetUp(program)) {
		Check(OptionsDialogAvailable(), "the options dialog is available");
		FrameChecks();
		GeneralPageChecks();
		::DestroyWindow(g_main);
	}
	std::printf("screenshots in %s\n", g_folder.c_str());
	return wine_check::Summary();
}
