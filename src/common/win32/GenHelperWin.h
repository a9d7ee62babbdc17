// The Win32 side of the shared helpers.
#pragma once

#include <windows.h>
#include <shellapi.h>

// Puts the platform's own calls behind the path operations and CodePageOfCharset.
// Program initialisation calls it once, before any path is resolved.
void InstallWin32Helpers();

// Moves dialog over its owner (its parent window) as CenterPosition says, within the
// work area, keeping its size and z-order. Without an owner, the work area stands in.
void CenterOverOwner(HWND dialog);

// The shell's information on path (display name, type name, icons), also for a path
// that does not exist: then the shell is told to go by the given attributes.
DWORD_PTR GetShellFileInfo(const char* path, DWORD attributes, SHFILEINFOA* info, UINT flags);

// Whether path names an existing folder.
bool IsFolder(const char* path);

void EnableMenuCommand(HMENU menu, UINT command, bool enabled);
void CheckMenuCommand(HMENU menu, UINT command, bool checked);
void SetButtonChecked(HWND dialog, int controlId, bool checked);
