/*
 * Shows the Open and Save dialogs through one common routine, which fills the platform's structure
 * and runs the dialog with a hook. The public functions choose the filter, start folder and
 * proposed name, and decide whether the filter left by the user is remembered. While the dialog is
 * up, its hook reports back through file-level variables, as it gets no pointer to the call that
 * opened it. Those variables are shared, so two dialogs open at once would overwrite each other's
 * filter.
 */
#include "common/win32/FileDialogs.h"

#include <commdlg.h>
#include <dlgs.h>
#include <shlwapi.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/FileDialogRules.h"
#include "common/win32/CallbackGuard.h"
#include "common/win32/CommonDialogs.h"
#include "common/win32/GenHelperWin.h"

namespace {

// Null until SetFileDialogIcon is called, and the dialogs then keep their own caption icon. The
// handle is only borrowed: nothing here destroys it, so it must outlive the dialogs.
HICON g_dialogIcon;
// Only the Save hook writes this. The text stays after the dialog closes, until the next Save
// dialog reports a folder.
char g_saveFolderCapture[kSaveFolderCaptureSize];

bool IsDirectory(const std::string& path) { return IsFolder(path.c_str()); }

// The size counts the terminating zero: with a size of 5, "abcdef" is cut to "abcd".
void CopyCut(char* destination, size_t size, const char* source) {
    if (size == 0) return;
    lstrcpynA(destination, source, static_cast<int>(size));
}

// The explorer-style hook runs in a child of the dialog: the caption is its parent's.
void GiveDialogTheIcon(HWND hook) {
    if (g_dialogIcon) ::SendMessageA(::GetParent(hook), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(g_dialogIcon));
}

// The filter the user left: some platforms hand the index back only on confirmation,
// so the hooks follow the type box as the user changes it.
int g_filterLeft;

void FollowFilter(HWND hook) {
    const LRESULT selected = ::SendDlgItemMessageA(::GetParent(hook), cmb1, CB_GETCURSEL, 0, 0);
    // The box counts from 0 and the filter index from 1, so the third entry is reported as 2 and
    // kept as 3. With no selection the last known filter stays.
    if (selected != CB_ERR) g_filterLeft = static_cast<int>(selected) + 1;
}

UINT_PTR OnOpenHookMessage(HWND hook, UINT msg, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        GiveDialogTheIcon(hook);
        break;
    case WM_NOTIFY:
        // Whatever the notification, its data begins with an NMHDR, so the code can be read before
        // the kind is known.
        if (reinterpret_cast<const NMHDR*>(lParam)->code == CDN_TYPECHANGE) FollowFilter(hook);
        break;
    }
    return 0;
}

UINT_PTR OnSaveHookMessage(HWND hook, UINT msg, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        GiveDialogTheIcon(hook);
        break;
    case WM_NOTIFY:
        switch (reinterpret_cast<const NMHDR*>(lParam)->code) {
        // The folder is asked for at each change while the dialog is still open, since its window
        // is gone once the call returns.
        case CDN_FOLDERCHANGE:
            ::SendMessageA(::GetParent(hook), CDM_GETFOLDERPATH, sizeof(g_saveFolderCapture),
                           reinterpret_cast<LPARAM>(g_saveFolderCapture));
            break;
        case CDN_TYPECHANGE:
            FollowFilter(hook);
            break;
        }
        break;
    }
    return 0;
}

// Zero leaves a message to the dialog's own handling, so it also serves as the result when the
// body throws.
UINT_PTR CALLBACK OpenHook(HWND hook, UINT msg, WPARAM, LPARAM lParam) {
    return StopExceptions(UINT_PTR{0}, [&] { return OnOpenHookMessage(hook, msg, lParam); });
}

UINT_PTR CALLBACK SaveHook(HWND hook, UINT msg, WPARAM, LPARAM lParam) {
    return StopExceptions(UINT_PTR{0}, [&] { return OnSaveHookMessage(hook, msg, lParam); });
}

// OFN_ENABLEHOOK is what makes the platform use lpfnHook, and with OFN_EXPLORER the hook gets the
// CDN_ notifications followed above. Open insists on an existing file, while Save asks before
// overwriting one.
constexpr DWORD kOpenFlags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST |
                             OFN_SHAREAWARE | OFN_DONTADDTORECENT;
constexpr DWORD kSaveFlags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY |
                             OFN_PATHMUSTEXIST | OFN_DONTADDTORECENT;

// One Open or Save dialog: name starts as proposedName, filterIndex goes in as the first
// filter and comes out as the one the user confirmed or left.
bool RunFileDialog(bool save, HWND owner, char* result, size_t resultSize, const std::string& filter,
                   const std::string& defaultExtension, const char* startFolder, const std::string& proposedName,
                   int& filterIndex) {
    // The dialog works in its own buffer, so the caller's result stays as it was when the user
    // cancels.
    std::vector<char> name(save ? kSaveNameBufferSize : kOpenNameBufferSize, '\0');
    lstrcpynA(name.data(), proposedName.c_str(), static_cast<int>(name.size()));
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.hInstance = ::GetModuleHandleA(nullptr);
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = static_cast<DWORD>(filterIndex);
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = static_cast<DWORD>(name.size());
    ofn.lpstrInitialDir = startFolder;
    // The platform takes the extension without its dot.
    const char* extension = defaultExtension.c_str();
    ofn.lpstrDefExt = extension[0] == '.' ? extension + 1 : extension;
    ofn.Flags = save ? kSaveFlags : kOpenFlags;
    ofn.lpfnHook = save ? SaveHook : OpenHook;
    // Must be set before the dialog opens: if the user never touches the type box, no notification
    // comes, and a cancelled dialog would otherwise return the filter of an earlier one.
    g_filterLeft = filterIndex;
    const bool chosen = (save ? ShowSaveFileDialog(&ofn) : ShowOpenFileDialog(&ofn)) != FALSE;
    filterIndex = chosen ? static_cast<int>(ofn.nFilterIndex) : g_filterLeft;
    // A chosen path longer than the caller's buffer is cut without notice, and the function still
    // returns true.
    if (chosen) CopyCut(result, resultSize, name.data());
    return chosen;
}

bool RunOpenDialog(HWND owner, char* result, size_t resultSize, const std::string& filter,
                   const std::string& defaultExtension, const std::string& startFolder, int& filterIndex) {
    // An empty folder is passed as null, which leaves the choice of the start folder to the
    // platform.
    return RunFileDialog(false, owner, result, resultSize, filter, defaultExtension,
                         startFolder.empty() ? nullptr : startFolder.c_str(), std::string(), filterIndex);
}

bool RunSaveDialog(HWND owner, char* result, size_t resultSize, const TDialogFilter& filter,
                   const std::string& proposedName, const TSaveDialogPlaces& places, int& filterIndex) {
    const std::string startFolder = SaveDialogStartFolder(places.lastSaveFolder, places.programFolder, IsDirectory);
    // The temporary filter text lives until this call returns, which is long enough because
    // RunFileDialog keeps only a pointer to it while the dialog is up.
    return RunFileDialog(true, owner, result, resultSize, filter.PlatformText(), filter.defaultExtension,
                         startFolder.c_str(), proposedName, filterIndex);
}

}  // namespace

void SetFileDialogIcon(HICON icon) { g_dialogIcon = icon; }

const char* SaveFolderCapture() { return g_saveFolderCapture; }

bool ShowOpenDocumentDialog(HWND owner, char* result, size_t resultSize, int& rememberedFilter, const char* startFolder,
                            const char* documentPath) {
    int filterIndex = FirstRememberedFilter(rememberedFilter);
    const TDialogFilter filter = DocumentOpenFilter();
    const std::string folder =
            OpenDialogStartFolder(startFolder ? startFolder : "", documentPath ? documentPath : "", IsDirectory);
    const bool chosen = RunOpenDialog(owner, result, resultSize, filter.PlatformText(), filter.defaultExtension, folder,
                                      filterIndex);
    // Stored after a cancel too, so a type the user merely looked at is offered first next time.
    rememberedFilter = filterIndex;
    return chosen;
}

// Shares its name with the one-argument function in CommonDialogs.h; the arguments tell them
// apart. The filter must not be null and must end in two zeros, or the search for its end runs on.
bool ShowOpenFileDialog(HWND owner, char* result, size_t resultSize, const char* filter, const char* defaultExtension,
                        int filterCount, int lowestIndex, int chosenIndex, const char* startFolder) {
    // The caller's text holds its own zeros: keep it whole up to the double zero.
    const char* end = filter;
    while (end[0] || end[1]) ++end;
    // end stands on the first of the two closing zeros, and the 2 keeps both. For "A", zero,
    // "*.a", zero, zero it stops at index 5, and 7 characters are copied.
    const std::string filterText(filter, static_cast<size_t>(end - filter) + 2);
    int filterIndex = FirstChosenFilter(chosenIndex, lowestIndex, filterCount);
    return RunOpenDialog(owner, result, resultSize, filterText, defaultExtension ? defaultExtension : "",
                         startFolder ? startFolder : "", filterIndex);
}

bool ShowExportSaveDialog(HWND owner, char* path, size_t pathSize, const TSaveDialogPlaces& places,
                          int& rememberedFilter) {
    int filterIndex = FirstRememberedFilter(rememberedFilter);
    // path is both input and output. The proposed name is made as a separate string before the
    // dialog runs, so writing the result cannot disturb it.
    const bool chosen =
            RunSaveDialog(owner, path, pathSize, ExportSaveFilter(), ProposedExportName(path), places, filterIndex);
    rememberedFilter = filterIndex;
    return chosen;
}

bool ShowCopySaveDialog(HWND owner, char* path, size_t pathSize, int kind, const std::string& shortcutPrefix,
                        const TSaveDialogPlaces& places, int& rememberedFilter) {
    int filterIndex = FirstRememberedFilter(rememberedFilter);
    const bool chosen = RunSaveDialog(owner, path, pathSize, CopySaveFilter(path, kind),
                                      ProposedCopyName(path, kind, shortcutPrefix), places, filterIndex);
    // Unlike the export dialog, a cancelled one leaves the remembered filter alone.
    if (chosen) rememberedFilter = filterIndex;
    return chosen;
}
