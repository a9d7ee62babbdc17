// The shown file's facts and checksums, and the file information dialog.
#pragma once
#include <windows.h>

// True: the command is enabled whenever the shown file exists.
bool FileInfoAvailable();
// Gathers checksums and file facts of the shown file (the names OpenDocument set in
// CurrentFileInfo()) into CurrentFileInfo(). The checksums run on their own thread;
// the dialog waits for them.
void GatherFileFacts();
// The modal "FILE INFO" dialog. resources is the module holding dialog 122; nullptr
// takes the module of the owner window (the program itself).
void ShowFileInfoDialog(HWND owner, HINSTANCE resources = nullptr);
// The small icon of the shown file (nullptr before the first file): the status bar's
// document icon.
HICON FileInfoSmallIcon();
