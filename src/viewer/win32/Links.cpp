// Without link activation: a click on a link and the context menus do nothing.
#include "viewer/win32/Links.h"

void ActivateHotspot(int) {}
void ShowViewerContextMenu(HWND, LPARAM) {}
void HandleLinkMenuCommand(int) {}
