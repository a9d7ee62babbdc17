// Without the dialog nothing is ever chosen.
#include "recent/win32/RecentFilesDialog.h"

bool RecentFilesDialogAvailable() { return false; }
bool ShowRecentFilesDialog(HWND, char *) { return false; }
