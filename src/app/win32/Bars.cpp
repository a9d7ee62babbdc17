// Without bars: nothing is created, and the main window minimises as usual.
#include "app/win32/Bars.h"

bool BarsAvailable() { return false; }
void CreateBars(HWND, TMainBars &) {}
void UpdateToolbarState() {}
void UpdateStatusTexts() {}
void LayoutStatusParts() {}
void ShowStatusOpening(const char *) {}
void CheckToolbarButton(int, bool) {}
void EnableToolbarButton(int, bool) {}
void ShowToolbarCustomizeDialog() {}
LRESULT HandleToolbarNotify(const NMHDR *) { return 0; }
LRESULT HandleStatusBarNotify(const NMHDR *) { return 0; }
LRESULT HandleToolbarTipRequest(const NMHDR *) { return 0; }
LRESULT HandleTrayCallback(HWND, LPARAM) { return 0; }
void HideToTrayOnMinimize(HWND mainWindow) { ::ShowWindow(mainWindow, SW_MINIMIZE); }
void RemoveTrayIcon(HWND) {}
