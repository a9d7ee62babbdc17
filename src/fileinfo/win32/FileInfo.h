// The shown file's facts and checksums, and the file information dialog.
#pragma once
#include <windows.h>

// True: the command is enabled whenever the shown file exists.
bool FileInfoAvailable();
// Gathers checksums and file facts of the shown file (the names OpenDocument set in
// CurrentFileInfo()) into CurrentFileInfo(). The checksums run on their own thread;
// the dialog waits for them. The shell's icons and type name are only marked due: the
// first time, asking for them builds the shell's image list, which takes longer than
// showing a small file, so the caller has them read once the text is on screen.
void GatherFileFacts();
// Reads the shown file's icons and type name if they are due; true when it did (the
// status bar's document icon is to be shown again).
bool ReadDueShellFacts();
// The modal "FILE INFO" dialog. resources is the module holding dialog 122; nullptr
// takes the module of the owner window (the program itself).
void ShowFileInfoDialog(HWND owner, HINSTANCE resources = nullptr);
// The small icon of the shown file (nullptr before the first file): the status bar's
// document icon.
HICON FileInfoSmallIcon();
