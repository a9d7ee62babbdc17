// The icon page of the options dialog (dialog 125): an icon file and index for each of
// the two file types and the three program shortcuts, the icon shown, and the buttons
// that register a type or write a shortcut with it at once. It changes the live
// settings directly; the options dialog hosts it as a child page.
#pragma once

#include <windows.h>

#include <string>

#include "shell/IconPageTypes.h"

// The icon for a file and an index as the page shows it: a file without icons (or one
// that does not exist) gives the program file's first icon, an index out of range the
// nearest icon. icon is the caller's to destroy (nullptr when none could be loaded).
struct TTypeIcon {
    TShownIcon shown;  // the file, the index shown, and the slider's last position
    HICON icon = nullptr;
};
TTypeIcon LoadTypeIcon(const std::string& iconFile, int iconIndex);

// The page's dialog procedure, for CreateDialogParamA with dialog 125.
INT_PTR CALLBACK IconPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
