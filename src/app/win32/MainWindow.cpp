// The main window: its messages, the create handler, the layout, the menu states and
// the commands.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <memory>
#include <string>

#include "app/WindowTitle.h"
#include "app/win32/AboutDialog.h"
#include "app/win32/App.h"
#include "app/win32/FirstStartWin32.h"
#include "common/win32/FileDialogs.h"
#include "common/win32/GenHelperWin.h"
#include "language/LangTables.h"
#include "language/win32/LangWin32.h"
#include "recent/MRUList.h"
#include "resources/resource.h"
#include "schemes/FontFaces.h"
#include "schemes/SchemeModel.h"
#include "settings/IniFile.h"
#include "settings/win32/SettingsPlatformWin32.h"
#include "viewer/win32/Document.h"
#include "viewer/win32/StandInFont.h"
#include "viewer/win32/Viewer.h"

namespace {

const char kMainClass[] = "QUARTZLOOM";

HINSTANCE g_instance;
HINSTANCE g_resources;
HWND g_mainWindow;
TAppPaths g_paths;
HICON g_dialogIcon;

constexpr int kFrameControlId = 64260;
constexpr int kStatusBarControlId = 64256;
constexpr int kToolbarControlId = 64257;
constexpr int kMinTrackWidth = 400;
constexpr int kMinTrackHeight = 260;
constexpr UINT kTrayCallbackMessage = WM_USER;

enum : int {
	kTextFileNotFound = 10014,
};

// --- the frame behind the viewer ------------------------------------------------

struct TFrameState {
	HWND frame = nullptr;
	int insetX = 0, insetY = 0;
};
TFrameState g_frame;

// The theme library may be missing on older systems, so it is asked at run time.
bool VisualStylesActive() {
	using TIsAppThemed = BOOL(WINAPI *)();
	static TIsAppThemed isAppThemed = [] {
		HMODULE theme = ::LoadLibraryA("uxtheme.dll");
		return theme ? reinterpret_cast<TIsAppThemed>(::GetProcAddress(theme, "IsAppThemed")) : nullptr;
	}();
	return isAppThemed && isAppThemed();
}

// Half of a border's total, halves to the even neighbour.
int HalfRounded(int total) {
	const int half = total / 2;
	return (total % 2) ? half + (half % 2) : half;
}

void RedrawFrameOf(HWND window) {
	::SetWindowPos(window, nullptr, 0, 0, 0, 0,
		SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void SetViewerSunkenEdge(bool on) {
	HWND viewer = Viewer().viewer;
	LONG_PTR ex = ::GetWindowLongPtrA(viewer, GWL_EXSTYLE);
	ex = on ? (ex | WS_EX_CLIENTEDGE) : (ex & ~static_cast<LONG_PTR>(WS_EX_CLIENTEDGE));
	::SetWindowLongPtrA(viewer, GWL_EXSTYLE, ex);
	RedrawFrameOf(viewer);
}

// Under visual styles the frame's themed border stands in for the viewer's own edge.
void ApplyTheBorderRule() {
	if (!VisualStylesActive()) {
		SetViewerSunkenEdge(true);
		g_frame.insetX = g_frame.insetY = 0;
		return;
	}
	SetViewerSunkenEdge(false);
	RedrawFrameOf(g_frame.frame);
	RECT window, client;
	::GetWindowRect(g_frame.frame, &window);
	::GetClientRect(g_frame.frame, &client);
	g_frame.insetX = HalfRounded((window.right - window.left) - client.right);
	g_frame.insetY = HalfRounded((window.bottom - window.top) - client.bottom);
}

void DestroyBars() {
	TMainBars &bars = MainBars();
	for (HWND *bar : {&bars.toolbar, &bars.rebar, &bars.statusBar}) {
		if (*bar)
			::DestroyWindow(*bar);
		*bar = nullptr;
	}
}

// --- commands -------------------------------------------------------------------

void SendCommand(int command) {
	::SendMessageA(g_mainWindow, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

bool MenuCommandEnabled(int command) {
	HMENU menu = ::GetMenu(g_mainWindow);
	UpdateMenuStates(menu);
	const UINT state = ::GetMenuState(menu, static_cast<UINT>(command), MF_BYCOMMAND);
	return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
}

void Toggle(bool TSettings::*field) { g_Settings.*field = !(g_Settings.*field); }

// The viewer's scheme again, with the status texts and margin 0 that depend on it.
void ApplyTheScheme() {
	AppApplySchemeAgain();
	UpdateStatusTexts();
	SendViewer(VM_SETMARGINWIDTHN, 0, 0);
}

void SetBoxSelection(bool on) {
	g_Settings.BoxSelection = on;
	ViewerSetBoxSelect(on);
	CheckToolbarButton(40704, on);
	CheckToolbarButton(40705, !on);
	AppApplySchemeAgain();
}

void SetUrlDetection(bool on) {
	g_Settings.EnableURLDetection = on;
	CheckToolbarButton(40706, on);
	CheckToolbarButton(40707, !on);
	ApplyTheScheme();
}

void ShowBar(HWND bar, bool show) {
	if (bar)
		::ShowWindow(bar, show ? SW_SHOW : SW_HIDE);
}

void CmdOpen() { OpenDocument("", false); }

void CmdRecentFiles() {
	if (!g_RecentFiles || g_RecentFiles->Items().empty())
		return;
	char chosen[kPathBufferSize] = {};
	if (ShowRecentFilesDialog(g_mainWindow, chosen))
		OpenDocument(chosen, false);
}

void CmdFileInfo() { ShowFileInfoDialog(g_mainWindow); }
void CmdExit() { ::SendMessageA(g_mainWindow, WM_CLOSE, 0, 0); }
void CmdCopy() { ViewerCopy(); UpdateToolbarState(); }
void CmdCopyAll() { ViewerCopyAll(); UpdateToolbarState(); }
void CmdSelectAll() { ViewerSelectAll(); }

void CmdShowToolbar() {
	Toggle(&TSettings::ShowToolbar);
	if (g_Settings.ShowToolbar)
		UpdateToolbarState();
	ShowBar(MainBars().rebar, g_Settings.ShowToolbar);
	AppRequestLayout();
}

void CmdCustomizeToolbar() { ShowToolbarCustomizeDialog(); }

void CmdShowStatusbar() {
	Toggle(&TSettings::ShowStatusbar);
	if (g_Settings.ShowStatusbar)
		UpdateStatusTexts();
	ShowBar(MainBars().statusBar, g_Settings.ShowStatusbar);
	AppRequestLayout();
}

void CmdReuseWindow() {
	Toggle(&TSettings::ReuseWindow);
	WriteSettingNow("ReuseWindow");
}

void CmdAlwaysOnTop() {
	::SetWindowPos(g_mainWindow, g_Settings.AlwaysOnTop ? HWND_NOTOPMOST : HWND_TOPMOST, 0, 0, 0, 0,
		SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
	Toggle(&TSettings::AlwaysOnTop);
}

void CmdMinimizeToTray() { Toggle(&TSettings::MinimizeToTray); }
void CmdUrlDetection() { SetUrlDetection(!g_Settings.EnableURLDetection); }
void CmdRandomize() { Toggle(&TSettings::EnableRandomize); }

void CmdWrap() {
	Toggle(&TSettings::WrapON);
	ViewerSetWrap(g_Settings.WrapON);
	UpdateToolbarState();
}

void CmdDirectScrolling() {
	Toggle(&TSettings::DirectScrolling);
	ApplyTheScheme();
}

void CmdEscMinimize() { g_Settings.EscFunction = 2; }
void CmdEscExit() { g_Settings.EscFunction = 1; }
void CmdEscNothing() { g_Settings.EscFunction = 0; }

void CmdRememberFace() {
	Toggle(&TSettings::RememberLastFontFace);
	AppApplySchemeAgain();
}

void CmdRememberScheme() { Toggle(&TSettings::RememberLastScheme); }

void CmdRememberRecent() {
	Toggle(&TSettings::RememberRecentFiles);
	WriteSharedSettingNow("RememberRecentFiles");
}

void CmdRegisterShell() {
	Toggle(&TSettings::RegisterShellOnStartUp);
	WriteSettingNow("RegisterShellOnStartUp");
}

void CmdAbout() { ShowAboutDialog(g_mainWindow); }

void CmdShowOption() {
	ShowOptionsDialog(g_mainWindow);
	UpdateStatusTexts();
	SendViewer(VM_SETMARGINWIDTHN, 0, 0);
}

void CmdClearRecent() {
	Toggle(&TSettings::ClearRecentFilesOnNextStart);
	WriteSharedSettingNow("ClearRecentFilesOnNextStart");
}

void CmdCopyOnSelect() { Toggle(&TSettings::CopyOnSelect); }
void CmdBoxSelect() { SetBoxSelection(!g_Settings.BoxSelection); }

void CmdEscKey() {
	switch (g_Settings.EscFunction) {
	case 2:
		// Through the system command, so that minimising to the tray applies.
		::SendMessageA(g_mainWindow, WM_SYSCOMMAND, SC_MINIMIZE, 0);
		break;
	case 1:
		::SendMessageA(g_mainWindow, WM_CLOSE, 0, 0);
		break;
	}
}

void CmdReload() { ReloadDocument(); }

void SwitchLanguage(int index) {
	g_Settings.LanguageIndex = index;
	ApplyLanguage(index);
	BuildMainMenu();
}
void CmdEnglish() { SwitchLanguage(kLanguageEnglish); }
void CmdIndonesian() { SwitchLanguage(kLanguageIndonesian); }
void CmdContribute() { ShowMessageBox(5, 40040); }
void CmdAboutTranslation() { ShowMessageBox(5, 40041); }

// Toolbar buttons.
void TbOpen() { ForwardCommand(40001); }

void TbReload() {
	if (MenuCommandEnabled(40037)) {
		SendCommand(40037);
		return;
	}
	ShowMessageBox(5, kTextFileNotFound);
	EnableToolbarButton(40701, false);
}

void TbCopy() { ForwardCommand(40005); }
void TbToggleWrap() { ForwardCommand(40017); }
void TbBoxSelect() { SetBoxSelection(true); }
void TbNormalSelect() { SetBoxSelection(false); }

void TbEnableHyperlink() {
	if (!g_Settings.EnableURLDetection)
		SetUrlDetection(true);
}

void TbDisableHyperlink() {
	if (g_Settings.EnableURLDetection)
		SetUrlDetection(false);
}

// The drop-down buttons' menus come through the toolbar's notification.
void TbDropDown() {}
void TbOption() { ForwardCommand(40028); }

// The scheme and face menus. A re-application puts the main window's scheme on the
// viewer, so making a scheme the main window's and applying again applies that scheme.
void UseScheme(int index) {
	g_MainWindowScheme = SchemeByIndex(index);
	ApplyTheScheme();
}
void CmdScheme1() { UseScheme(0); }
void CmdScheme2() { UseScheme(1); }
void CmdScheme3() { UseScheme(2); }
void CmdScheme4() { UseScheme(3); }
void CmdScheme5() { UseScheme(4); }

void UseFace(int index) {
	g_CurrentFaceIndex = index;
	AppApplySchemeAgain();
}
void CmdFaceTerminal() { UseFace(0); }
void CmdFaceCourier() { UseFace(1); }

struct TCommand {
	int id;
	void (*run)();
};

const TCommand kCommands[] = {
	{40001, CmdOpen},
	{40002, CmdRecentFiles},
	{40003, CmdFileInfo},
	{40004, CmdExit},
	{40005, CmdCopy},
	{40006, CmdCopyAll},
	{40007, CmdSelectAll},
	{40008, CmdShowToolbar},
	{40009, CmdCustomizeToolbar},
	{40010, CmdShowStatusbar},
	{40011, CmdReuseWindow},
	{40012, CmdAlwaysOnTop},
	{40013, CmdMinimizeToTray},
	{40015, CmdUrlDetection},
	{40016, CmdRandomize},
	{40017, CmdWrap},
	{40018, CmdDirectScrolling},
	{40019, CmdEscMinimize},
	{40020, CmdEscExit},
	{40021, CmdEscNothing},
	{40022, CmdRememberFace},
	{40023, CmdRememberScheme},
	{40024, CmdRememberRecent},
	{40025, CmdRegisterShell},
	{40026, CmdAbout},
	{40028, CmdShowOption},
	{40033, CmdClearRecent},
	{40034, CmdCopyOnSelect},
	{40035, CmdBoxSelect},
	{40036, CmdEscKey},
	{40037, CmdReload},
	{40038, CmdEnglish},
	{40039, CmdIndonesian},
	{40040, CmdContribute},
	{40041, CmdAboutTranslation},

	{40700, TbOpen},
	{40701, TbReload},
	{40702, TbCopy},
	{40703, TbToggleWrap},
	{40704, TbBoxSelect},
	{40705, TbNormalSelect},
	{40706, TbEnableHyperlink},
	{40707, TbDisableHyperlink},
	{40708, TbDropDown},
	{40709, TbDropDown},
	{40710, TbOption},
	{40711, CmdExit},

	{20003, CmdScheme1},
	{20004, CmdScheme2},
	{20005, CmdScheme3},
	{20010, CmdScheme4},
	{20011, CmdScheme5},
	{20006, CmdFaceTerminal},
	{20007, CmdFaceCourier},
};

constexpr int kFirstLinkMenuCommand = 40211;
constexpr int kLastLinkMenuCommand = 40223;

// --- menu states ----------------------------------------------------------------

struct TCheckedBySetting {
	int command;
	bool TSettings::*setting;
};

const TCheckedBySetting kCheckedBySetting[] = {
	{40008, &TSettings::ShowToolbar},
	{40010, &TSettings::ShowStatusbar},
	{40011, &TSettings::ReuseWindow},
	{40012, &TSettings::AlwaysOnTop},
	{40013, &TSettings::MinimizeToTray},
	{40034, &TSettings::CopyOnSelect},
	{40035, &TSettings::BoxSelection},
	{40015, &TSettings::EnableURLDetection},
	{40016, &TSettings::EnableRandomize},
	{40017, &TSettings::WrapON},
	{40018, &TSettings::DirectScrolling},
	{40022, &TSettings::RememberLastFontFace},
	{40023, &TSettings::RememberLastScheme},
	{40025, &TSettings::RegisterShellOnStartUp},
	{40024, &TSettings::RememberRecentFiles},
	{40033, &TSettings::ClearRecentFilesOnNextStart},
};

struct TEscChoice {
	int command;
	int escFunction;
};

const TEscChoice kEscChoices[] = {{40019, 2}, {40020, 1}, {40021, 0}};

bool ShownFileExists() {
	const char *path = CurrentFileInfo().fullPath;
	return path[0] && ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// Another instance may have changed these two; the cached store would not show it,
// and while a store holds the file no other instance can write it.
void RereadSharedSettings() {
	ReleaseStore(g_SettingsFilePath);
	g_Settings.ReuseWindow = ReadBool(g_SettingsFilePath, kGeneralSection, "ReuseWindow", true);
	g_Settings.RegisterShellOnStartUp = ReadBool(g_SettingsFilePath, kGeneralSection, "RegisterShellOnStartUp", true);
	ReleaseStore(g_SettingsFilePath);
}

// --- messages -------------------------------------------------------------------

void AfterMenuInstalled() {
	UpdateToolbarState();
	UpdateStatusTexts();
	RefreshDocumentTitle();
}

LRESULT OnCreate(HWND hwnd) {
	g_mainWindow = hwnd;
	CreateViewer(hwnd);
	ApplyViewerCreationSettings();
	g_frame.frame = ::CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "",
		WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0, hwnd,
		reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFrameControlId)), g_instance, nullptr);
	ApplyTheBorderRule();
	CreateBars(hwnd);
	::DragAcceptFiles(hwnd, TRUE);
	g_RecentFiles = std::make_unique<TMRUList>(g_SettingsFilePath, g_Settings.MaxMRU);
	g_RecentFiles->EnsureLoaded();
	g_dialogIcon = static_cast<HICON>(::LoadImageA(AppResources(), MAKEINTRESOURCEA(IDI_DIALOGS), IMAGE_ICON, 0, 0,
		LR_DEFAULTSIZE | LR_DEFAULTCOLOR));
	SetFileDialogIcon(g_dialogIcon);
	return 0;
}

void OnDestroy(HWND hwnd) {
	::DragAcceptFiles(hwnd, FALSE);
	RemoveTrayIcon(hwnd);
	SetFileDialogIcon(nullptr);
	if (g_dialogIcon)
		::DestroyIcon(g_dialogIcon);
	g_dialogIcon = nullptr;
	::PostQuitMessage(0);
}

void LayoutMainWindow(HWND hwnd, WPARAM sizeType, int w, int h) {
	if (sizeType == SIZE_MINIMIZED || ::IsIconic(hwnd))
		return;
	const TMainBars &bars = MainBars();
	int top = 0;
	if (g_Settings.ShowToolbar) {
		if (bars.rebar)
			::MoveWindow(bars.rebar, 0, 0, w, bars.rebarHeight, TRUE);
		top = bars.rebarHeight + bars.rebarGap;
		h -= top;
	}
	if (g_Settings.ShowStatusbar) {
		if (bars.statusBar) {
			::SendMessageA(bars.statusBar, WM_SIZE, 0, 0);
			RECT rc;
			::GetWindowRect(bars.statusBar, &rc);
			h -= rc.bottom - rc.top;
		}
		LayoutStatusParts();
		UpdateHScrollBar();
	}
	HDWP defer = ::BeginDeferWindowPos(2);
	if (defer && g_frame.frame)
		defer = ::DeferWindowPos(defer, g_frame.frame, nullptr, 0, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
	if (defer)
		defer = ::DeferWindowPos(defer, Viewer().viewer, nullptr, g_frame.insetX, top + g_frame.insetY,
			w - 2 * g_frame.insetX, h - 2 * g_frame.insetY, SWP_NOZORDER | SWP_NOACTIVATE);
	if (defer)
		::EndDeferWindowPos(defer);
}

void OnPaint(HWND hwnd) {
	PAINTSTRUCT ps;
	HDC dc = ::BeginPaint(hwnd, &ps);
	RECT rc;
	::GetClientRect(hwnd, &rc);
	HDC mem = ::CreateCompatibleDC(dc);
	HBITMAP bmp = ::CreateCompatibleBitmap(dc, rc.right, rc.bottom);
	HGDIOBJ old = ::SelectObject(mem, bmp);
	::FillRect(mem, &rc, ::GetSysColorBrush(COLOR_BTNFACE));
	::BitBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
	::SelectObject(mem, old);
	::DeleteObject(bmp);
	::DeleteDC(mem);
	::EndPaint(hwnd, &ps);
}

void OnCommand(WPARAM wParam) {
	const int id = LOWORD(wParam);
	for (const TCommand &c : kCommands) {
		if (c.id == id) {
			c.run();
			return;
		}
	}
	if (id >= kFirstLinkMenuCommand && id <= kLastLinkMenuCommand)
		HandleLinkMenuCommand(id);
}

bool IsTipRequest(UINT code) {
	return code == TTN_GETDISPINFOA || code == TTN_GETDISPINFOW;
}

LRESULT OnNotify(LPARAM lParam) {
	const NMHDR *header = reinterpret_cast<const NMHDR *>(lParam);
	switch (header->idFrom) {
	case kStatusBarControlId:
		return HandleStatusBarNotify(header);
	case kToolbarControlId:
		return HandleToolbarNotify(header);
	case kViewerControlId:
		HandleViewerNotify(header);
		return 0;
	}
	return IsTipRequest(header->code) ? HandleToolbarTipRequest(header) : 0;
}

LRESULT OnContextMenu(HWND hwnd, WPARAM wParam, LPARAM lParam) {
	if (reinterpret_cast<HWND>(wParam) != Viewer().viewer)
		return ::DefWindowProcA(hwnd, WM_CONTEXTMENU, wParam, lParam);
	ShowViewerContextMenu(hwnd, lParam);
	return 0;
}

LRESULT OnSysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
	switch (wParam & 0xFFF0) {
	case SC_MINIMIZE:
		::ShowOwnedPopups(hwnd, FALSE);
		if (g_Settings.MinimizeToTray) {
			HideToTrayOnMinimize(hwnd);
			return 0;
		}
		break;
	case SC_RESTORE: {
		const LRESULT result = ::DefWindowProcA(hwnd, WM_SYSCOMMAND, wParam, lParam);
		::ShowOwnedPopups(hwnd, TRUE);
		return result;
	}
	}
	return ::DefWindowProcA(hwnd, WM_SYSCOMMAND, wParam, lParam);
}

void OnThemeChanged(HWND hwnd) {
	ApplyTheBorderRule();
	DestroyBars();
	CreateBars(hwnd);
	AppRequestLayout();
}

void OnClose(HWND hwnd) {
	AppSaveSettings();
	::DestroyWindow(hwnd);
}

bool RegisterMainClass(HINSTANCE instance) {
	WNDCLASSEXA wc{};
	wc.cbSize = sizeof(wc);
	wc.style = CS_BYTEALIGNCLIENT | CS_DBLCLKS;
	wc.lpfnWndProc = MainWindowProc;
	wc.hInstance = instance;
	wc.hIcon = ::LoadIconA(AppResources(), MAKEINTRESOURCEA(IDI_PROGRAM));
	wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
	wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
	wc.lpszClassName = kMainClass;
	return ::RegisterClassExA(&wc) != 0;
}

// Stored left and top count from the work area's corner.
void StartGeometry(int &x, int &y, int &w, int &h) {
	if (FirstStartWindowRect(x, y, w, h, kMinTrackWidth, kMinTrackHeight))
		return;
	RECT work{};
	::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
	x = g_Settings.MainWindowX;
	y = g_Settings.MainWindowY;
	if (x != static_cast<int>(CW_USEDEFAULT))
		x += work.left;
	if (y != static_cast<int>(CW_USEDEFAULT))
		y += work.top;
	w = g_Settings.MainWindowWidth;
	h = g_Settings.MainWindowHeight;
}

}  // namespace

HINSTANCE AppInstance() { return g_instance; }
void SetAppInstance(HINSTANCE instance) { g_instance = instance; }
HINSTANCE AppResources() { return g_resources ? g_resources : g_instance; }
void SetAppResources(HINSTANCE resources) { g_resources = resources; }
TAppPaths &AppPaths() { return g_paths; }
HWND AppMainWindow() { return g_mainWindow; }
void SetAppMainWindow(HWND hwnd) { g_mainWindow = hwnd; }
TLiveSettings &LiveSettings() { return g_Settings; }

void MainFrameInsets(int &x, int &y) {
	x = g_frame.insetX;
	y = g_frame.insetY;
}

void AppRequestLayout() {
	RECT rc;
	::GetClientRect(g_mainWindow, &rc);
	::SendMessageA(g_mainWindow, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
}

void AppRefreshBars() { UpdateToolbarState(); }

void AppSetModified(bool modified) {
	DocumentState().modified = modified;
	RefreshDocumentTitle();
}

void AppRememberRecentFile(const char *path) {
	if (!g_Settings.RememberRecentFiles || !g_RecentFiles)
		return;
	g_RecentFiles->AddFile(path);
	SaveIfShared(*g_RecentFiles);
}

bool AppShowOpenDialog(HWND owner, const char *folder, char *out) {
	return ShowOpenDocumentDialog(owner, out, kPathBufferSize, false, folder);
}

void UpdateMenuStates(HMENU menu) {
	if (!menu)
		return;
	CheckMenuCommand(menu, 40038, g_Settings.LanguageIndex == kLanguageEnglish);
	CheckMenuCommand(menu, 40039, g_Settings.LanguageIndex == kLanguageIndonesian);
	const bool fileExists = ShownFileExists();
	EnableMenuCommand(menu, 40003, fileExists);
	EnableMenuCommand(menu, 40037, fileExists);
	RereadSharedSettings();
	const LRESULT start = SendViewer(VM_GETSELECTIONSTART), end = SendViewer(VM_GETSELECTIONEND);
	const bool hasText = SendViewer(VM_GETLENGTH) > 0;
	EnableMenuCommand(menu, 40005, end > start);
	EnableMenuCommand(menu, 40006, hasText);
	EnableMenuCommand(menu, 40007, hasText);
	for (const TCheckedBySetting &c : kCheckedBySetting)
		CheckMenuCommand(menu, static_cast<UINT>(c.command), g_Settings.*c.setting);
	EnableMenuCommand(menu, 40009, g_Settings.ShowToolbar);
	for (const TEscChoice &c : kEscChoices) {
		if (c.escFunction == g_Settings.EscFunction)
			::CheckMenuRadioItem(menu, 40019, 40021, static_cast<UINT>(c.command), MF_BYCOMMAND);
	}
	EnableMenuCommand(menu, 40002, g_RecentFiles && !g_RecentFiles->Items().empty());
}

void ForwardCommand(int command) {
	if (MenuCommandEnabled(command))
		SendCommand(command);
	else
		::MessageBeep(MB_OK);
}

void UpdateWindowTitle(bool readOnly, bool changed, const char *path) {
	std::string name;
	if (path && path[0]) {
		SHFILEINFOA info{};
		if (::PathIsRootA(path))
			name = path;
		else if (::SHGetFileInfoA(path, 0, &info, sizeof(info), SHGFI_DISPLAYNAME) && info.szDisplayName[0])
			name = info.szDisplayName;
		else
			name = FileNamePart(path);
	}
	::SetWindowTextA(g_mainWindow, ComposeWindowTitle(readOnly, changed, name).c_str());
}

HWND CreateMainWindow(HINSTANCE instance) {
	if (!RegisterMainClass(instance))
		return nullptr;
	int x, y, w, h;
	StartGeometry(x, y, w, h);
	HWND window = ::CreateWindowExA(0, kMainClass, "QUARTZLOOM", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
		x, y, w, h, nullptr, nullptr, instance, nullptr);
	if (!window)
		return nullptr;
	SetAppMainWindow(window);
	SetSettingsMainWindow(window);
	LanguageHost().mainWindow = window;
	LanguageHost().afterMenuInstalled = AfterMenuInstalled;
	BuildMainMenu();
	if (g_Settings.AlwaysOnTop)
		::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
	OpenEmptyDocument();
	return window;
}

void DestroyMainWindowClass(HINSTANCE instance) {
	::UnregisterClassA(kMainClass, instance);
}

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
	switch (msg) {
	case WM_CREATE:
		return OnCreate(hwnd);
	case WM_DESTROY:
		OnDestroy(hwnd);
		return 0;
	case WM_SIZE:
		LayoutMainWindow(hwnd, wParam, LOWORD(lParam), HIWORD(lParam));
		return 0;
	case WM_SETFOCUS:
	case WM_KILLFOCUS:
		::SetFocus(Viewer().viewer);
		return 0;
	case WM_PAINT:
		OnPaint(hwnd);
		return 0;
	case WM_ERASEBKGND:
		return 1;
	case WM_CLOSE:
		OnClose(hwnd);
		return 0;
	case WM_QUERYENDSESSION:
		return TRUE;
	case WM_SYSCOLORCHANGE:
		AppApplySchemeAgain();
		break;
	case WM_NCHITTEST:
		SendViewer(VM_CLEARHOTSPOTHOVER);
		break;
	case WM_SETCURSOR:
		if (LOWORD(lParam) == HTBORDER)
			SendViewer(VM_CLEARHOTSPOTHOVER);
		break;
	case WM_GETMINMAXINFO: {
		MINMAXINFO *info = reinterpret_cast<MINMAXINFO *>(lParam);
		info->ptMinTrackSize.x = kMinTrackWidth;
		info->ptMinTrackSize.y = kMinTrackHeight;
		return 0;
	}
	case WM_WINDOWPOSCHANGED:
		ApplyInstancePlacementRule(hwnd);
		break;
	case WM_COPYDATA:
		return HandleCopyData(hwnd, reinterpret_cast<const COPYDATASTRUCT *>(lParam));
	case WM_NOTIFY:
		return OnNotify(lParam);
	case WM_CONTEXTMENU:
		return OnContextMenu(hwnd, wParam, lParam);
	case WM_COMMAND:
		OnCommand(wParam);
		return 0;
	case WM_SYSCOMMAND:
		return OnSysCommand(hwnd, wParam, lParam);
	case WM_INITMENU:
		UpdateMenuStates(reinterpret_cast<HMENU>(wParam));
		return 0;
	case WM_DROPFILES:
		HandleDroppedFiles(hwnd, reinterpret_cast<HDROP>(wParam));
		return 0;
	case WM_THEMECHANGED:
		OnThemeChanged(hwnd);
		return 0;
	case WM_FONTCHANGE:  // a font installed or removed may change which stand-ins are needed
		RecheckStandInFonts();
		AppApplySchemeAgain();
		return 0;
	case kTrayCallbackMessage:
		return HandleTrayCallback(hwnd, lParam);
	default: {
		LRESULT result = 0;
		if (OfferToShellContextMenu(hwnd, msg, wParam, lParam, result))
			return result;
	}
	}
	return ::DefWindowProcA(hwnd, msg, wParam, lParam);
}
