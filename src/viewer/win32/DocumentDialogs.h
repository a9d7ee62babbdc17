// The Open and Save dialogs as the program uses them: with the filters and folders the
// settings remember and the shown document's folder.
#pragma once
#include <windows.h>

#include <cstddef>

#include "common/win32/FileDialogs.h"

// The Open dialog for documents. useConfigIndex remembers the filter in
// "LastOpenFilterIndexConfig" (the scheme page) instead of "LastOpenFilterIndex".
// startFolder may be nullptr.
bool ShowOpenDocumentDialog(HWND owner, char* result, size_t resultSize, bool useConfigIndex, const char* startFolder);

// On input path holds the document's path, on output the chosen file; a confirmed
// dialog's folder becomes "LastPathSaveDialog".
bool ShowExportSaveDialog(HWND owner, char* path, size_t pathSize);

// On input path holds the source (a file, or for kind 8 a URL), on output the chosen
// file. Kinds: 7 file shortcut, 8 internet shortcut, other kinds a copy or move.
bool ShowCopySaveDialog(HWND owner, char* path, size_t pathSize, int kind);
