// What the options dialog's pages share with its frame while the dialog is open.
#pragma once
#include <windows.h>

#include "options/OptionsFrame.h"
#include "options/win32/OptionsDialog.h"

struct TOptionsContext {
    TOptionsFrame* frame = nullptr;
    const TOptionsDialogServices* services = nullptr;
    HWND owner = nullptr;  // the main window
};
TOptionsContext& OptionsContext();

// The scheme page (dialog 121) on the page panel; nullptr when it could not be made or
// ended itself. LoadSchemePageControls is the frame's LoadPageControls for it.
HWND CreateSchemePage(HWND pagePanel);
void LoadSchemePageControls(HWND page);
