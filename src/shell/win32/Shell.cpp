#include "shell/win32/Shell.h"

#include "common/win32/StartupTrace.h"

#include <memory>

#include "settings/Settings.h"
#include "shell/win32/RegistryWin32.h"
#include "shell/win32/ShellLinksWin32.h"

namespace {

TWin32Registry& Registry() {
    static TWin32Registry registry;
    return registry;
}

TShortcutFolders g_folders;

}  // namespace

void FindShellFolders() {
    TWin32SpecialFolders special;
    g_folders = FindShortcutFolders(special, Registry());
    TSettingsPlatform& platform = g_SettingsPlatform;
    platform.DesktopFolder = g_folders.Desktop.Path;
    platform.StartMenuFolder = g_folders.StartMenu.Path;
    platform.QuickLaunchFolder = g_folders.QuickLaunch.Path;
}

const TShortcutFolders& ShellFolders() { return g_folders; }

TFileTypeRegistration& FileTypeRegistration() {
    static TWin32ShellNotify notify;
    // Registry() finishes construction before the registration does, so at exit it is destroyed
    // after it.
    static TFileTypeRegistration registration(Registry(), notify, g_SettingsPlatform.ProgramFile);
    return registration;
}

void CheckFileTypes(bool registerOnStartUp) {
    StartupMark("settings: read");
    StartUpFileTypeCheck(FileTypeRegistration())(registerOnStartUp);
}

TShellLinks& ShellLinks() {
    static TWin32ShellLinks links;
    return links;
}

bool CreateProgramShortcut(TProgramShortcut which) {
    const TProgramShortcutRow& row = ProgramShortcutRow(which);
    // The link-path setting is passed as the output argument, so it takes the new path even when
    // the save then fails.
    return CreateProgramShortcut(ShellLinks(), g_folders.*row.Folder, g_SettingsPlatform.ProgramFile,
                                 g_Settings.*row.IconFile, g_Settings.*row.IconIndex, g_Settings.*row.LinkPath);
}

bool DeleteProgramShortcut(HWND, TProgramShortcut which) {
    return DeleteProgramShortcut(ShellLinks(), g_Settings.*ProgramShortcutRow(which).LinkPath);
}

bool CreateFileShortcut(const std::string& target, const std::string& shortcutPath) {
    return CreateFileShortcut(ShellLinks(), target, shortcutPath);
}

bool ResolveShortcutFile(const char* lnkPath, char* buffer, size_t size) {
    return ResolveShortcut(ShellLinks(), lnkPath, buffer, size);
}
