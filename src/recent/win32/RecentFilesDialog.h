// The recent-files dialog.
#pragma once
#include <windows.h>

#include <functional>

// True: the command is enabled whenever the recent-files list has entries.
bool RecentFilesDialogAvailable();
// The modal "Recently Viewed Files" dialog on g_RecentFiles. True with chosen (520
// bytes) filled when it ended with OK on a file to open. openNow shows a file at once
// while the dialog stays open (a double click without "Close After Action").
// resources is the module holding dialog 123; nullptr takes the owner's module.
bool ShowRecentFilesDialog(HWND owner, char* chosen, const std::function<void(const char*)>& openNow,
                           HINSTANCE resources = nullptr);
