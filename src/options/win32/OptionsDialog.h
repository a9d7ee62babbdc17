// The options dialog (dialog 117): the category list, one page at a time, OK and Cancel.
#pragma once
#include <windows.h>

#include "schemes/SchemeModel.h"

// What the dialog needs of the main window beyond its window: the program's resources
// and the things only the application can do.
struct TOptionsDialogServices {
    HINSTANCE resources = nullptr;      // dialogs 117-121, bitmaps 103/104, icon 5
    HWND viewer = nullptr;              // the main viewer (Apply of the scheme page)
    void (*reapplyScheme)() = nullptr;  // the main window's scheme on the viewer again
    void (*customizeToolbar)() = nullptr;
    bool (*toolbarCustomizable)() = nullptr;  // false greys "Customize Toolbar"
};

bool OptionsDialogAvailable();
// Modal; returns when the dialog has ended (OK applied, Cancel dropped).
void ShowOptionsDialog(HWND owner, const TOptionsDialogServices& services);

// Program end: the panels' routing table emptied.
void ReleaseOptionsPanels();

// The third category's page (dialog 125): its procedure, set once at start-up. The frame
// makes the page from the program's resources when the category is chosen, answers its
// colour requests and draws its title strip (1099); the page sets itself up from the live
// settings. Without a procedure the category shows no page.
void SetIconPageProc(DLGPROC proc);

// The windows of the open dialog, for the dialog's own pages and for tests: the page of
// a category while it is shown (else nullptr), the category list's panel and the page panel.
HWND OptionsPageWindow(int index);
HWND OptionsCategoryList();
HWND OptionsPagePanel();
