// The Open and Save dialogs: the platform's explorer-style file dialogs with the
// filters, start folders and remembered choices of FileDialogRules.
#pragma once

#include <windows.h>

#include <cstddef>

// The icon the dialogs show in their caption; the main window makes it.
void SetFileDialogIcon(HICON icon);

// The Open dialog for documents. useConfigIndex remembers the filter in
// "LastOpenFilterIndexConfig" (the scheme page) instead of "LastOpenFilterIndex".
// startFolder may be nullptr.
bool ShowOpenDocumentDialog(HWND owner, char* result, size_t resultSize, bool useConfigIndex,
                            const char* startFolder);

// An Open dialog with the caller's filter (the platform's double-zero text) of
// filterCount entries; nothing is remembered. startFolder may be nullptr.
bool ShowOpenFileDialog(HWND owner, char* result, size_t resultSize, const char* filter,
                        const char* defaultExtension, int filterCount, int lowestIndex, int chosenIndex,
                        const char* startFolder);

// On input path holds the document's path, on output the chosen file.
bool ShowExportSaveDialog(HWND owner, char* path, size_t pathSize);

// On input path holds the source (a file, or for kind 8 a URL), on output the chosen
// file. Kinds: 7 file shortcut, 8 internet shortcut, other kinds a copy or move.
bool ShowCopySaveDialog(HWND owner, char* path, size_t pathSize, int kind);

// The folder the last Save dialog showed (520 bytes).
const char* SaveFolderCapture();
