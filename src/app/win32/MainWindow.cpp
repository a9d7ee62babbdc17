// The main window: its messages, the create handler, the layout and the commands.
#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/win32/App.h"
#include "language/LangTables.h"
#include "language/win32/LangWin32.h"
#include "recent/MRUList.h"
#include "viewer/win32/Document.h"
#include "viewer/win32/Viewer.h"

namespace {

HINSTANCE g_instance;
HWND g_mainWindow;
TAppPaths g_paths;

constexpr int kFrameControlId = 64260;
constexpr int kMinTrackWidth = 400;
constexpr int kMinTrackHeight = 260;

enum : int {
	kTextProgramName = 10001,
	kTextEmptyDocument = 10003,
	kTextReadOnly = 10004,
};

struct TFrameState {
	HWND frame = nullptr;
	int insetX = 0, insetY = 0;
};
TFrameState g_frame;

void ApplyTheBorderRule() {
	// Without visual styles the viewer keeps its own sunken edge and no inset.
	g_frame.insetX = g_frame.insetY = 0;
}

// --- commands ---------------------------------------------------------------

void CmdOpen() { OpenDocument("", false); }
void CmdExit() { ::SendMessageA(g_mainWindow, WM_CLOSE, 0, 0); }
void CmdCopy() { ViewerCopy(); AppRefreshBars(); }
void CmdCopyAll() { ViewerCopyAll(); AppRefreshBars(); }
void CmdSelectAll() { ViewerSelectAll(); }

void CmdAlwaysOnTop() {
	::SetWindowPos(g_mainWindow, g_Settings.AlwaysOnTop ? HWND_NOTOPMOST : HWND_TOPMOST, 0, 0, 0, 0,
		SWP_NOMOVE | SWP_NOSIZE);
	g_Settings.AlwaysOnTop = !g_Settings.AlwaysOnTop;
}

void CmdWrap() {
	g_Settings.WrapON = !g_Settings.WrapON;
	ViewerSetWrap(g_Settings.WrapON);
	AppRefreshBars();
}

void CmdCopyOnSelect() { g_Settings.CopyOnSelect = !g_Settings.CopyOnSelect; }

void CmdBoxSelect() {
	g_Settings.BoxSelection = !g_Settings.BoxSelection;
	ViewerSetBoxSelect(g_Settings.BoxSelection);
	AppApplySchemeAgain();
}

void CmdEscKey() {
	switch (g_Settings.EscFunction) {
	case 2:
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
void CmdEnglish() { SwitchLanguage(0); }
void CmdIndonesian() { SwitchLanguage(1); }

struct TCommand {
	int id;
	void (*run)();
};

const TCommand kCommands[] = {
	{40001, CmdOpen},
	{40004, CmdExit},
	{40005, CmdCopy},
	{40006, CmdCopyAll},
	{40007, CmdSelectAll},
	{40012, CmdAlwaysOnTop},
	{40017, CmdWrap},
	{40034, CmdCopyOnSelect},
	{40035, CmdBoxSelect},
	{40036, CmdEscKey},
	{40037, CmdReload},
	{40038, CmdEnglish},
	{40039, CmdIndonesian},
};

// --- messages ---------------------------------------------------------------

LRESULT OnCreate(HWND hwnd) {
	g_mainWindow = hwnd;
	CreateViewer(hwnd);
	ApplyViewerCreationSettings();
	g_frame.frame = ::CreateWindowExA(WS_EX_CLIENTEDGE, "SysListView32", "",
		WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0, hwnd,
		reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFrameControlId)), g_instance, nullptr);
	ApplyTheBorderRule();
	::DragAcceptFiles(hwnd, TRUE);
	g_RecentFiles = std::make_unique<TMRUList>(g_SettingsFilePath, g_Settings.MaxMRU);
	g_RecentFiles->EnsureLoaded();
	return 0;
}

void LayoutMainWindow(WPARAM sizeType, int w, int h) {
	if (sizeType == SIZE_MINIMIZED)
		return;
	const int top = 0;
	HDWP defer = ::BeginDeferWindowPos(2);
	if (g_frame.frame)
		defer = ::DeferWindowPos(defer, g_frame.frame, nullptr, 0, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
	defer = ::DeferWindowPos(defer, Viewer().viewer, nullptr, g_frame.insetX, top + g_frame.insetY,
		w - 2 * g_frame.insetX, h - 2 * g_frame.insetY, SWP_NOZORDER | SWP_NOACTIVATE);
	::EndDeferWindowPos(defer);
	UpdateHScrollBar();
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
}

LRESULT OnNotify(LPARAM lParam) {
	const NMHDR *header = reinterpret_cast<const NMHDR *>(lParam);
	if (header->idFrom == static_cast<UINT_PTR>(kViewerControlId))
		HandleViewerNotify(header);
	return 0;
}

void OnClose(HWND hwnd) {
	AppSaveSettings();
	::DestroyWindow(hwnd);
}

void OnDestroy(HWND hwnd) {
	::DragAcceptFiles(hwnd, FALSE);
	::PostQuitMessage(0);
}

}  // namespace

HINSTANCE AppInstance() { return g_instance; }
void SetAppInstance(HINSTANCE instance) { g_instance = instance; }
TAppPaths &AppPaths() { return g_paths; }
HWND AppMainWindow() { return g_mainWindow; }
void SetAppMainWindow(HWND hwnd) { g_mainWindow = hwnd; }
TLiveSettings &LiveSettings() { return g_Settings; }

void AppRequestLayout() {
	RECT rc;
	::GetClientRect(g_mainWindow, &rc);
	::SendMessageA(g_mainWindow, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
}

void AppRefreshBars() {
	// The toolbar and status bar refresh their states here once they exist.
}

void AppSetModified(bool modified) {
	DocumentState().modified = modified;
	RefreshDocumentTitle();
}

void AppActivateHotspot(int) {
	// Links open through the shell once hyperlink activation exists.
}

void AppGatherFileFacts() {
	// Checksums and attributes are gathered here once file information exists.
}

void AppRememberRecentFile(const char *path) {
	if (!g_Settings.RememberRecentFiles || !g_RecentFiles)
		return;
	g_RecentFiles->AddFile(path);
	SaveIfShared(*g_RecentFiles);
}

bool AppShowOpenDialog(HWND owner, const char *folder, char *out) {
	OPENFILENAMEA ofn{};
	ofn.lStructSize = sizeof(ofn);
	ofn.hwndOwner = owner;
	ofn.lpstrFilter = "NFO Files (*.nfo;*.diz;*.asc)\0*.nfo;*.diz;*.asc\0All Files (*.*)\0*.*\0";
	ofn.lpstrFile = out;
	ofn.nMaxFile = kPathBufferSize;
	ofn.lpstrInitialDir = folder;
	ofn.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_EXPLORER;
	out[0] = '\0';
	return ::GetOpenFileNameA(&ofn) != FALSE;
}

void UpdateWindowTitle(bool readOnly, bool changed, const char *path) {
	std::string title = changed ? "* " : "";
	if (!path || !path[0]) {
		title += LangText(kTextEmptyDocument);
	} else if (::PathIsRootA(path)) {
		title += path;
	} else {
		SHFILEINFOA info{};
		if (::SHGetFileInfoA(path, 0, &info, sizeof(info), SHGFI_DISPLAYNAME) && info.szDisplayName[0])
			title += info.szDisplayName;
		else
			title += FileNamePart(path);
	}
	if (readOnly) {
		title += ' ';
		title += LangText(kTextReadOnly);
	}
	title += " - ";
	title += LangText(kTextProgramName);
	::SetWindowTextA(g_mainWindow, title.c_str());
}

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
	switch (msg) {
	case WM_CREATE:
		return OnCreate(hwnd);
	case WM_DESTROY:
		OnDestroy(hwnd);
		return 0;
	case WM_SIZE:
		LayoutMainWindow(wParam, LOWORD(lParam), HIWORD(lParam));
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
	case WM_NOTIFY:
		return OnNotify(lParam);
	case WM_COMMAND:
		OnCommand(wParam);
		return 0;
	}
	return ::DefWindowProcA(hwnd, msg, wParam, lParam);
}
