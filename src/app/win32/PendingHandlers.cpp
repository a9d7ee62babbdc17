// Entry points of the main window whose real work belongs to sides not built yet: the
// toolbar, status bar and notification area, the hand-over between instances, the
// link context menus and file operations, and the recent-files, file-information and
// options dialogs. Each side replaces its functions here with its own file; until then
// the commands that reach them change nothing.
#include "app/win32/App.h"

namespace {
TMainBars g_bars;
}  // namespace

TMainBars &MainBars() { return g_bars; }
void CreateBars(HWND) {}
void UpdateToolbarState() {}
void UpdateStatusTexts() {}
void LayoutStatusParts() {}
void CheckToolbarButton(int, bool) {}
void EnableToolbarButton(int, bool) {}
void ShowToolbarCustomizeDialog() {}
LRESULT HandleToolbarNotify(const NMHDR *) { return 0; }
LRESULT HandleStatusBarNotify(const NMHDR *) { return 0; }
LRESULT HandleToolbarTipRequest(const NMHDR *) { return 0; }
LRESULT HandleTrayCallback(HWND, LPARAM) { return 0; }
// Without a notification-area icon the window minimises as usual.
void HideToTrayOnMinimize(HWND mainWindow) { ::ShowWindow(mainWindow, SW_MINIMIZE); }
void RemoveTrayIcon(HWND) {}

LRESULT HandleCopyData(HWND, const COPYDATASTRUCT *) { return 0; }
void HandleDroppedFiles(HWND, HDROP drop) { ::DragFinish(drop); }
void ApplyInstancePlacementRule(HWND) {}

void ShowViewerContextMenu(HWND, LPARAM) {}
void HandleLinkMenuCommand(int) {}
bool OfferToShellContextMenu(HWND, UINT, WPARAM, LPARAM, LRESULT &) { return false; }
bool ShowRecentFilesDialog(HWND, char *) { return false; }
void ShowFileInfoDialog(HWND) {}
void ShowOptionsDialog(HWND) {}

void AppActivateHotspot(int) {}
void AppGatherFileFacts() {}
