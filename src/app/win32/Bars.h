// The toolbar inside its rebar, the status bar and the notification-area icon.
#pragma once
#include <windows.h>
#include <commctrl.h>

// The notification-area icon's callback: the first user message number.
constexpr UINT kTrayCallbackMessage = WM_USER;

struct TMainBars {
    HWND toolbar = nullptr;    // 64257, inside the rebar
    HWND rebar = nullptr;      // 64258
    HWND statusBar = nullptr;  // 64256
    int rebarHeight = 0;
    int rebarGap = 0;  // 0 under visual styles, 2 otherwise
};

// True: the program has its bars; Customize Toolbar is served by them.
bool BarsAvailable();

void CreateBars(HWND mainWindow, TMainBars& bars);
void UpdateToolbarState();
void UpdateStatusTexts();
void LayoutStatusParts();
// Part 0's icon: the shown file's small icon once the shell has given it, else the
// default document icon.
void ShowStatusDocumentIcon();
// The status bar's "Opening ..." text (text 10007) while a file is read.
// The status bar's one-part "Opening" text, with the percentage of a long load when
// percent is 0 or more; false when there is no status bar to show it.
bool ShowStatusOpening(const char* displayName, int percent = -1);
void CheckToolbarButton(int command, bool checked);
void EnableToolbarButton(int command, bool enabled);
void ShowToolbarCustomizeDialog();
LRESULT HandleToolbarNotify(const NMHDR* header);
LRESULT HandleStatusBarNotify(const NMHDR* header);
LRESULT HandleToolbarTipRequest(const NMHDR* header);
LRESULT HandleTrayCallback(HWND mainWindow, LPARAM mouseMessage);
void HideToTrayOnMinimize(HWND mainWindow);
void RemoveTrayIcon(HWND mainWindow);
// Whether the notification-area icon is there (between hiding and the next restore).
bool TrayIconShown();
// The image strips and the default document icon, when the main window is gone.
void ReleaseBars();
