// The editor window of the component: our window procedure in front of Scintilla's.
#pragma once
#include <windows.h>

void SetScintillaWindowProc(WNDPROC proc);
LRESULT CALLBACK EditorWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
