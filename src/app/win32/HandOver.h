// One window for all starts: the hand-over of a file from a second start, dropped
// files, and the placement of several windows when each start keeps its own.
#pragma once
#include <windows.h>
#include <shellapi.h>

// False while files cannot be handed over; the main window then accepts no drops.
bool HandOverAvailable();

LRESULT HandleCopyData(HWND mainWindow, const COPYDATASTRUCT *data);
void HandleDroppedFiles(HWND mainWindow, HDROP drop);
void ApplyInstancePlacementRule(HWND mainWindow);
