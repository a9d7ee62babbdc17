// One window for all starts: the hand-over of a file from a second start, dropped
// files, and the placement of several windows when each start keeps its own.
#pragma once
#include <windows.h>
#include <shellapi.h>

// True: files can be handed over, and the main window accepts drops.
bool HandOverAvailable();

// The running instance's main window, or nullptr; exclude skips that window.
HWND FindRunningInstanceWindow(HWND exclude);

// Start-up, before this process has a window: true when this process must end because a
// running instance took over (or the user declined a second window). startupFile may be
// nullptr or empty when no file was named.
bool HandOverToRunningInstance(bool reuseOff, const char* startupFile);

LRESULT HandleCopyData(HWND mainWindow, const COPYDATASTRUCT* data);
void HandleDroppedFiles(HWND mainWindow, HDROP drop);
void ApplyInstancePlacementRule(HWND mainWindow);
