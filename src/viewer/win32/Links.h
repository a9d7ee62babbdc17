// Hyperlinks in the viewer: activating a clicked link and the viewer's context menus.
#pragma once
#include <windows.h>

// The link under a hotspot click at position, by the "URLExecOn" and Ctrl rules;
// ctrlHeld comes from the click's own modifiers.
void ActivateHotspot(int position, bool ctrlHeld);
// The viewer's context menu at screen point (x, y; -1, -1 from the keyboard).
void ShowViewerContextMenu(HWND mainWindow, LPARAM screenPoint);
// Commands 40211-40223 of the link menus.
void HandleLinkMenuCommand(int command);
