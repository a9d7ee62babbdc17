/*
 * Supplies the general Open and Save dialogs with what they need from the settings and the shown
 * document, so a caller passes little more than a window and a path buffer. Both Save dialogs
 * start from the same places and share one filter index, but only the export one stores the
 * confirmed folder here.
 */
#include "viewer/win32/DocumentDialogs.h"

#include "language/LangTables.h"
#include "language/TextIds.h"
#include "settings/Settings.h"
#include "viewer/win32/Document.h"

namespace {

TSaveDialogPlaces SavePlaces() {
    return TSaveDialogPlaces{g_Settings.LastPathSaveDialog, g_SettingsPlatform.ProgramFolder};
}

}  // namespace

bool ShowOpenDocumentDialog(HWND owner, char* result, size_t resultSize, bool useConfigIndex, const char* startFolder) {
    // A reference, not a copy, so that the dialog is handed the chosen setting itself.
    int& remembered = useConfigIndex ? g_Settings.LastOpenFilterIndexConfig : g_Settings.LastOpenFilterIndex;
    return ShowOpenDocumentDialog(owner, result, resultSize, remembered, startFolder, DocumentState().path);
}

bool ShowExportSaveDialog(HWND owner, char* path, size_t pathSize) {
    const bool chosen = ShowExportSaveDialog(owner, path, pathSize, SavePlaces(), g_Settings.LastSaveDialogFilterIndex);
    if (chosen) g_Settings.LastPathSaveDialog = SaveFolderCapture();
    return chosen;
}

bool ShowCopySaveDialog(HWND owner, char* path, size_t pathSize, int kind) {
    return ShowCopySaveDialog(owner, path, pathSize, kind, LangText(kTextShortcutTo), SavePlaces(),
                              g_Settings.LastSaveDialogFilterIndex);
}
