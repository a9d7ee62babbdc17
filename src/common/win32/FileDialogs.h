// The Open and Save dialogs: the platform's explorer-style file dialogs with the
// filters, start folders and remembered choices of FileDialogRules.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

// The icon the dialogs show in their caption; the main window makes it.
void SetFileDialogIcon(HICON icon);

// The size of the folder the last Save dialog showed, terminating zero included.
constexpr size_t kSaveFolderCaptureSize = 520;

// Where a Save dialog starts: the folder the last one was confirmed in, else the
// program's folder.
struct TSaveDialogPlaces {
    std::string lastSaveFolder;
    std::string programFolder;
};

// The Open dialog for documents. rememberedFilter goes in as the first filter and
// comes out as the one the user left; startFolder and documentPath may be nullptr.
bool ShowOpenDocumentDialog(HWND owner, char* result, size_t resultSize, int& rememberedFilter, const char* startFolder,
                            const char* documentPath);

// An Open dialog with the caller's filter (the platform's double-zero text) of
// filterCount entries; nothing is remembered. startFolder may be nullptr.
bool ShowOpenFileDialog(HWND owner, char* result, size_t resultSize, const char* filter, const char* defaultExtension,
                        int filterCount, int lowestIndex, int chosenIndex, const char* startFolder);

// On input path holds the document's path, on output the chosen file. The filter the
// user left is remembered whether or not the dialog was confirmed.
bool ShowExportSaveDialog(HWND owner, char* path, size_t pathSize, const TSaveDialogPlaces& places,
                          int& rememberedFilter);

// On input path holds the source (a file, or for kind 8 a URL), on output the chosen
// file. Kinds: 7 file shortcut, 8 internet shortcut, other kinds a copy or move.
// shortcutPrefix is the language's "Shortcut to " text. The filter is remembered only
// when the dialog was confirmed.
bool ShowCopySaveDialog(HWND owner, char* path, size_t pathSize, int kind, const std::string& shortcutPrefix,
                        const TSaveDialogPlaces& places, int& rememberedFilter);

// The folder the last Save dialog showed (kSaveFolderCaptureSize bytes).
const char* SaveFolderCapture();
