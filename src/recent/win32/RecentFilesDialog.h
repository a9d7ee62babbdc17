// The recent-files dialog.
#pragma once
#include <windows.h>

// False while the program has no recent-files dialog; its command is greyed then.
bool RecentFilesDialogAvailable();
// True with chosen (520 bytes) filled when the user picked a file to open.
bool ShowRecentFilesDialog(HWND owner, char *chosen);
