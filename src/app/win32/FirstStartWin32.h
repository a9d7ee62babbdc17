// The main window's first-start rectangle from the system's measures.
#pragma once

#include <windows.h>

// True when the settings file holds no "MainWindow" placement; then x, y, w and h are
// the rectangle that shows 80 columns of the grid's cell, centred on the work area.
bool FirstStartWindowRect(int& x, int& y, int& w, int& h, int minWidth, int minHeight);

// After a first start has shown its document: the window's height follows the
// document's lines (up to three quarters of the work area), still centred. Does
// nothing when the start used a stored placement, the window was maximised or no file
// is shown.
void FitFirstStartToDocument(HWND mainWindow, HWND viewer);
