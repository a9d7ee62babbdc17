// Start-up and shutdown as the program and the in-process main-window test both run
// them, so that the test's window is the program's window.
#pragma once
#include <windows.h>

enum class TStartFailure {
    None,
    NoAllocator,  // the shell's allocator is missing: end quietly
    NoWindow,     // the class or the window could not be made: end quietly
    NoComponent,  // the editing component could not be mapped
    NoViewer,     // the viewer window could not be created
};

// Program initialisation: maps the editing component and readies the Win32 helpers and
// the stand-in fonts. NoComponent when the component could not be mapped.
TStartFailure InitializeProgram(HINSTANCE instance);

// From OLE and the common controls to the empty document: the settings, the schemes,
// the main window with its menu bar and "AlwaysOnTop". The window stays hidden.
TStartFailure StartMainWindow(HINSTANCE instance, HWND& window);

// After the message loop: OLE, the window class, the fonts, the component and the INI
// stores, in this order.
void FinishProgram(HINSTANCE instance);

// Says what failed, where the user must be told, and answers the exit code: 0 for the
// quiet ends, otherwise non-zero.
int ReportStartFailure(TStartFailure failure);
