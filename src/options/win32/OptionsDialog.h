// The options dialog.
#pragma once
#include <windows.h>

// False while the program has no options dialog; its command is greyed then.
bool OptionsDialogAvailable();
void ShowOptionsDialog(HWND owner);
