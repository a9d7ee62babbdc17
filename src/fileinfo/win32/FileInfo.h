// The shown file's facts and checksums, and the file information dialog.
#pragma once
#include <windows.h>

// False while the program has no file information; its command is greyed then.
bool FileInfoAvailable();
// Gathers checksums and file facts of the shown file into CurrentFileInfo().
void GatherFileFacts();
void ShowFileInfoDialog(HWND owner);
