// The option pages' shared Win32 pieces: the "hPanelClass" panels, the page background
// colour and brush of the open dialog, the title strips and the language texts.
#pragma once
#include <windows.h>

#include <string>

#include "options/OptionsFrame.h"

// A child panel whose messages go to callback (see TPanelTable); owner is the category
// list on it or nullptr. nullptr when the class or the window cannot be made.
HWND MakePanel(int x, int y, int width, int kind, int id, TPanelCallback callback, void* owner, HWND parent,
               int height);
// Program end: the routing table emptied.
void ReleasePanels();

// The page background (the category list's selected colour) and its brush, while the
// dialog is open.
COLORREF PageBackground();
HBRUSH PageBrush();
// The answer to a WM_CTLCOLOR* request of a page: opaque text on the page background.
INT_PTR PageColourAnswer(HDC dc);

// A page's owner-drawn title static: the 428 x 18 title strip copied into its rectangle.
void DrawPageTitleItem(const DRAWITEMSTRUCT& item, const std::string& title);

// The active language's text of a control, or fallback when the language has none.
std::string ControlText(int id, const char* fallback);

// A "MS Sans Serif" 8 font for the program's own drawing (created once, kept).
HFONT DialogFont();
