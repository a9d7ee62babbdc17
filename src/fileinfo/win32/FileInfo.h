// The shown file's facts and checksums, and the file information dialog.
#pragma once
#include <windows.h>

// True: the command is enabled whenever the shown file exists.
bool FileInfoAvailable();
// Starts reading what the shell says of path (its icons and type name) on a thread of its
// own, for a file about to be opened while the window comes up; the facts of that file
// then take them from there. StopShellPrefetch waits for the thread and lets go of what it
// read (at the program's end, since the thread holds the shell's locks while it works).
void PrefetchShellFacts(const char* path);
void StopShellPrefetch();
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
