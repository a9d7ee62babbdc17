// Without the dialog the settings change only through the menus.
#include "options/win32/OptionsDialog.h"

bool OptionsDialogAvailable() { return false; }
void ShowOptionsDialog(HWND) {}
