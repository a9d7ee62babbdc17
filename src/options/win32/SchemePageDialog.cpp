#include "options/win32/OptionsPages.h"

HWND CreateSchemePage(HWND) { return nullptr; }
void LoadSchemePageControls(HWND) {}
