// Without file operations no shell context menu is ever open.
#include "viewer/win32/FileOps.h"

bool OfferToShellContextMenu(HWND, UINT, WPARAM, LPARAM, LRESULT &) { return false; }
