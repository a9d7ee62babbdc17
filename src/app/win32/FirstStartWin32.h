// The main window's first-start rectangle from the system's measures.
#pragma once

// True when the settings file holds no "MainWindow" placement; then x, y, w and h are
// the rectangle that shows 80 columns of the grid's cell, centred on the work area.
bool FirstStartWindowRect(int &x, int &y, int &w, int &h, int minWidth, int minHeight);
