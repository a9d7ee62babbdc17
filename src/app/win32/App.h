// What the program's parts share about the running application: its instance, paths,
// the main window and the live settings.
#pragma once
#include <windows.h>
#include <shellapi.h>
#include <string>

#include "settings/Settings.h"

// The live settings of the frame are the settings record.
using TLiveSettings = TSettings;

struct TAppPaths {
	std::string programPath;
	char programFolder[520] = {};
	std::string settingsFile;
	std::string schemeFile;
};

HINSTANCE AppInstance();
// Where dialogs, icons and cursors are loaded from: the program itself, unless a test
// program that carries no resources points it at the program file loaded as data.
HINSTANCE AppResources();
void SetAppResources(HINSTANCE resources);
TAppPaths &AppPaths();
HWND AppMainWindow();
TLiveSettings &LiveSettings();

// The main window's reactions that other parts ask for.
void AppRequestLayout();
void AppRefreshBars();
void AppApplySchemeAgain();
void AppApplySchemeForDocument(bool emptyDocument);
void AppInitSchemes();
void AppSetModified(bool modified);
void AppSaveSettings();
void AppActivateHotspot(int position);
// Asks for a file with the Open dialog starting in folder; out holds 520 bytes.
bool AppShowOpenDialog(HWND owner, const char *folder, char *out);
// Gathers checksums and file facts of the shown file (the file-information side).
void AppGatherFileFacts();
// Puts a shown file at the front of the recent-files list when that is on.
void AppRememberRecentFile(const char *path);
void UpdateWindowTitle(bool readOnly, bool changed, const char *path);

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void SetAppMainWindow(HWND hwnd);
void SetAppInstance(HINSTANCE instance);

// Start-up's steps from the class registration to the empty document: registers the
// class "QUARTZLOOM", creates the main window at the stored geometry, installs the menu
// bar, applies "AlwaysOnTop" and shows the empty document (the window stays hidden).
// nullptr when the class or the window cannot be made; viewerFailed (optional) then
// tells whether it was the viewer that could not be created.
HWND CreateMainWindow(HINSTANCE instance, bool *viewerFailed = nullptr);
void DestroyMainWindowClass(HINSTANCE instance);

// Sets the menu bar's check and enable states from the live settings and the document.
void UpdateMenuStates(HMENU menu);
// The toolbar's rule for a menu command: refresh the menu states; send the command when
// it is enabled, beep when it is not.
void ForwardCommand(int command);
// The frame's insets around the viewer (half the frame's border under visual styles).
void MainFrameInsets(int &x, int &y);

// --- filled by the toolbar, status bar and notification-area side ---------------
struct TMainBars {
	HWND toolbar = nullptr;    // 64257, inside the rebar
	HWND rebar = nullptr;      // 64258
	HWND statusBar = nullptr;  // 64256
	int rebarHeight = 0;
	int rebarGap = 0;          // 0 under visual styles, 2 otherwise
};
TMainBars &MainBars();
void CreateBars(HWND mainWindow);
void UpdateToolbarState();
void UpdateStatusTexts();
void LayoutStatusParts();
void CheckToolbarButton(int command, bool checked);
void EnableToolbarButton(int command, bool enabled);
void ShowToolbarCustomizeDialog();
LRESULT HandleToolbarNotify(const NMHDR *header);
LRESULT HandleStatusBarNotify(const NMHDR *header);
LRESULT HandleToolbarTipRequest(const NMHDR *header);
LRESULT HandleTrayCallback(HWND mainWindow, LPARAM mouseMessage);
void HideToTrayOnMinimize(HWND mainWindow);
void RemoveTrayIcon(HWND mainWindow);

// --- filled by the single-instance side ------------------------------------------
LRESULT HandleCopyData(HWND mainWindow, const COPYDATASTRUCT *data);
void HandleDroppedFiles(HWND mainWindow, HDROP drop);
void ApplyInstancePlacementRule(HWND mainWindow);

// --- filled by the hyperlink, file-operation and dialog sides ---------------------
// The viewer's context menu at screen point (x, y; -1, -1 from the keyboard).
void ShowViewerContextMenu(HWND mainWindow, LPARAM screenPoint);
void HandleLinkMenuCommand(int command);
// The shell context menu that is open, if any, may take menu messages; true when it did.
bool OfferToShellContextMenu(HWND mainWindow, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT &result);
// True with chosen (520 bytes) filled when the user picked a file to open.
bool ShowRecentFilesDialog(HWND owner, char *chosen);
void ShowFileInfoDialog(HWND owner);
void ShowOptionsDialog(HWND owner);
