// The editor window of the component: our window procedure in front of Scintilla's.
#pragma once
#include <windows.h>

void SetScintillaWindowProc(WNDPROC proc);
// The editor class, and where in its windows' extra bytes our state is kept (after
// Scintilla's own); atom 0 when the class is gone.
void SetEditorClass(ATOM atom, int stateSlot);
LRESULT CALLBACK EditorWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Scintilla registers its call-tip and list classes at the first editor's creation;
// the component offers them under its own names instead (ComponentDll.cpp).
void AdoptScintillaPopupClasses();
