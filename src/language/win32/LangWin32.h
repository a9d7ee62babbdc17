// The language's Win32 side: message boxes and the menus built from the loaded texts.
#pragma once

#include <windows.h>

#include <string>

#include "language/MessageBoxText.h"

// The main window's parts that the language side uses. Part of the frame fills it:
// window once the main window exists, afterMenuInstalled to refresh the toolbar
// states, the status texts and the title after a new menu bar is attached.
struct TLanguageHost {
    HWND mainWindow = nullptr;
    HMENU mainMenu = nullptr;  // the menu bar BuildMainMenu installed last
    void (*afterMenuInstalled)() = nullptr;
};

TLanguageHost& LanguageHost();

// Shows templateText with its "%s" replaced by argument; kind is a TMessageKind.
// The owner is the window with the keyboard focus, else the main window.
// Returns the button pressed (IDOK, IDYES, IDNO, IDCANCEL).
int ShowMessageBox(int kind, const std::string& templateText, const std::string& argument = "");
// The same with the loaded text of textId as the template.
int ShowMessageBox(int kind, int textId, const std::string& argument = "");

// Builds the menu bar from the loaded texts and installs it on LanguageHost().mainWindow,
// replacing and destroying the bar installed before.
void BuildMainMenu();
// The menu bar for the main window about to be made, to be given to CreateWindowEx: a
// window made with its menu has no frame change for it (SetMenu on a made window has
// one, and lays out the window again). MainMenuInstalled once the window exists; a
// failed window's menu goes with DiscardMainMenu.
HMENU BuildMainMenuForNewWindow();
void MainMenuInstalled(HWND mainWindow);
void DiscardMainMenu();

// A fresh menu whose pop-ups 0-3 are the context menus (kContextMenuText ...
// kContextMenuTray). The caller shows one with GetSubMenu and destroys the whole menu.
HMENU BuildContextMenus();
