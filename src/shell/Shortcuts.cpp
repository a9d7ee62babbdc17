/*
 * Finds the shell folders, composes shortcut data, and creates, deletes and resolves .lnk files.
 * FindShortcutFolders gives the folders, ProgramShortcutRow tells which folder and settings belong
 * to a shortcut, and CreateProgramShortcut combines a folder and an icon into a link. Saving,
 * loading and deleting go through the TShellLinks passed in, while the path rules are applied
 * here.
 */
#include "shell/Shortcuts.h"

#include <cstring>

#include "common/FileDialogRules.h"
#include "common/PathOps.h"
#include "language/LangTables.h"
#include "settings/IniFile.h"

namespace {

// The rows must follow the order of TProgramShortcut, whose value ProgramShortcutRow uses directly
// as the index.
const TProgramShortcutRow kProgramShortcuts[] = {
        {&TShortcutFolders::Desktop, &TSettings::NSDesktopLinkPath, &TSettings::DesktopIconFile,
         &TSettings::DesktopIconIndex},
        {&TShortcutFolders::StartMenu, &TSettings::NSStartMenuLinkPath, &TSettings::StartMenuIconFile,
         &TSettings::StartMenuIconIndex},
        {&TShortcutFolders::QuickLaunch, &TSettings::NSQuickLaunchLinkPath, &TSettings::QuickLaunchIconFile,
         &TSettings::QuickLaunchIconIndex},
};

// Found and Path go together: after a null key, a failed read or an empty value, Path is cleared
// of whatever the read left there, so Found false comes with an empty path.
TShortcutFolder ShellFolderValue(TRegKey* key, const char* name) {
    TShortcutFolder folder;
    if (key && key->ReadString(name, kShellFolderValueSize, folder.Path) && !folder.Path.empty())
        folder.Found = true;
    else
        folder.Path.clear();
    return folder;
}

bool ResolvesToExistingFile(const std::string& path) {
    const TSettingsPlatform& platform = g_SettingsPlatform;
    return platform.ResolveExistingFile ? platform.ResolveExistingFile(path) : FileExists(path);
}

}  // namespace

TShortcutFolders FindShortcutFolders(TSpecialFolders& special, TRegistry& registry) {
    TShortcutFolders folders;
    std::string desktop;
    if (special.DesktopFolder(desktop) && !desktop.empty()) folders.Desktop = {desktop, true};
    std::unique_ptr<TRegKey> key = registry.Root(TRegRoot::CurrentUser).Create(kShellFoldersKey);
    folders.StartMenu = ShellFolderValue(key.get(), "Start Menu");
    folders.QuickLaunch = ShellFolderValue(key.get(), "AppData");
    if (folders.QuickLaunch.Found) folders.QuickLaunch.Path += kQuickLaunchSubfolder;
    return folders;
}

const TProgramShortcutRow& ProgramShortcutRow(TProgramShortcut which) {
    return kProgramShortcuts[static_cast<int>(which)];
}

std::string ProgramShortcutPath(const std::string& folder) { return folder + "\\" + kProgramShortcutName; }

TShellLinkData ProgramShortcutLink(const std::string& programFile, const std::string& iconFile, int iconIndex) {
    TShellLinkData link;
    link.Target = programFile;
    link.WorkingDirectory = FolderOfPath(programFile);
    link.Description = LangText(kProgramShortcutDescription);
    link.HasIcon = true;
    link.IconFile = iconFile;
    link.IconIndex = iconIndex;
    return link;
}

TShellLinkData FileShortcutLink(const std::string& target) {
    TShellLinkData link;
    link.Target = target;
    link.WorkingDirectory = FolderOfPath(target);
    link.Description = LangText(kFileShortcutPrefix) + SplitLastElement(target).name;
    return link;
}

bool CreateProgramShortcut(TShellLinks& links, const TShortcutFolder& folder, const std::string& programFile,
                           const std::string& iconFile, int iconIndex, std::string& written) {
    if (!folder.Found) return false;
    // Set before saving, so written holds the intended path even when Save fails; without a folder
    // it is left untouched.
    written = ProgramShortcutPath(folder.Path);
    return links.Save(ProgramShortcutLink(programFile, iconFile, iconIndex), written);
}

bool CreateFileShortcut(TShellLinks& links, const std::string& target, const std::string& shortcutPath) {
    return links.Save(FileShortcutLink(target), shortcutPath);
}

bool DeleteProgramShortcut(TShellLinks& links, const std::string& linkPath) {
    // Both tests look at the text alone and come before the file lookup: the path has to end in
    // .lnk and include a folder, or nothing is deleted.
    if (!IsShortcutPath(linkPath) || FolderOfPath(linkPath).empty()) return false;
    if (!ResolvesToExistingFile(linkPath)) return false;
    return links.DeleteLinkFile(linkPath);
}

bool IsShortcutPath(const std::string& path) {
    const std::string extension = ".lnk";
    // The length test comes first because the subtraction would wrap around for a path shorter
    // than four characters. "a.LNK" has five, so the part from position 1 is compared and matches
    // with letter case ignored.
    return path.size() >= extension.size() && IniSameText(path.substr(path.size() - extension.size()), extension);
}

bool ResolveShortcut(TShellLinks& links, const char* lnkPath, char* buffer, size_t size) {
    // The target is asked for whole: cut to the caller's buffer before the expansion it
    // would name another file.
    std::string target;
    char work[kPathOpsBufferSize];
    if (size == 0 || !links.LoadTarget(lnkPath, sizeof work, target) || target.empty()) return false;
    if (target.size() >= sizeof work) return false;
    std::memcpy(work, target.c_str(), target.size() + 1);
    ExpandEnvVars(work, sizeof work);
    CanonicalizePath(work);
    const size_t length = std::strlen(work);
    // The result must fit together with its terminating zero: a 260-byte buffer takes at most 259
    // characters. The copy is the last step, so the caller's buffer stays unchanged on every
    // failure.
    if (length >= size) return false;
    std::memcpy(buffer, work, length + 1);
    return true;
}
