// The system's common dialogs (Open, Save As, Color), with their library loaded when a
// dialog is first asked for: most starts of the program show none, and loading it with
// the program would cost each start its time. A dialog that cannot be had answers FALSE,
// as a cancelled one does.
#pragma once

#include <windows.h>
#include <commdlg.h>

BOOL ShowOpenFileDialog(OPENFILENAMEA* ofn);
BOOL ShowSaveFileDialog(OPENFILENAMEA* ofn);
BOOL ShowColorDialog(CHOOSECOLORA* cc);
