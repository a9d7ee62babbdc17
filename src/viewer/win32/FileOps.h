// Operations on linked files, among them the shell's own context menu for a file.
#pragma once
#include <windows.h>

// The shell context menu that is open, if any, may take menu messages; true when it did.
bool OfferToShellContextMenu(HWND mainWindow, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT &result);
