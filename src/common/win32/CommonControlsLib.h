// The common-controls library, loaded when first asked for instead of imported. Its load
// brings the visual styles and the display's set-up with it, the longest single step of a
// start; made by the program at the start of its initialisation rather than by the system
// before the program runs, that step is shorter under Wine.
#pragma once
#include <windows.h>
#include <commctrl.h>

// The library (version 6 under the program's manifest), loaded on the first call; null
// when it cannot be had. Any thread may ask, several at once.
HMODULE CommonControlsLibrary();

// The library's functions of these names; each fails as the library would when it is missing.
BOOL InitCommonControlsLib(const INITCOMMONCONTROLSEX* icc);
HIMAGELIST CreateImageList(int cx, int cy, UINT flags, int initial, int grow);
int AddMaskedImages(HIMAGELIST list, HBITMAP bitmap, COLORREF mask);
BOOL DestroyImageList(HIMAGELIST list);
