// Shell shortcuts (.lnk): the three folders of the program shortcut, the shortcut
// files' names and contents, and reading a shortcut's target. Platform-free: the
// special folder, the shell-link object and the file deletion come in through
// interfaces the Win32 side implements; the Shell Folders values through TRegistry.
#pragma once

#include <cstddef>
#include <string>

#include "settings/Settings.h"
#include "shell/Registry.h"

constexpr const char* kShellFoldersKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr size_t kShellFolderValueSize = 522;
constexpr const char* kQuickLaunchSubfolder = "\\Microsoft\\Internet Explorer\\Quick Launch";
constexpr const char* kProgramShortcutName = "QUARTZLOOM.lnk";
constexpr int kProgramShortcutDescription = 10028;  // "Shortcut to QUARTZLOOM"
constexpr int kFileShortcutPrefix = 10034;          // "Shortcut to "

struct TShortcutFolder {
    std::string Path;
    bool Found = false;
};

// Found once at start-up; the settings' link-path defaults are made from them.
struct TShortcutFolders {
    TShortcutFolder Desktop;
    TShortcutFolder StartMenu;
    TShortcutFolder QuickLaunch;
};

class TSpecialFolders {
public:
    virtual ~TSpecialFolders() = default;
    // CSIDL_DESKTOP as a file-system path (SHGetSpecialFolderLocation, SHGetPathFromIDListA).
    virtual bool DesktopFolder(std::string& path) = 0;
};

// The desktop from the special folder; "Start Menu", and "AppData" followed by the
// Quick Launch folder, from the current user's Shell Folders key. A missing key or
// value, one that does not fit 522 bytes, or an empty one leaves the folder not found.
TShortcutFolders FindShortcutFolders(TSpecialFolders& special, TRegistry& registry);

// The three program shortcuts and the settings that go with each.
enum class TProgramShortcut { Desktop, StartMenu, QuickLaunch };
struct TProgramShortcutRow {
    TShortcutFolder TShortcutFolders::*Folder;
    std::string TSettings::*LinkPath;  // "NSDesktopLinkPath", ...
    std::string TSettings::*IconFile;  // "DesktopIconFile", ...
    int TSettings::*IconIndex;         // "DesktopIconIndex", ...
};
const TProgramShortcutRow& ProgramShortcutRow(TProgramShortcut which);

// What goes into a shell link.
struct TShellLinkData {
    std::string Target;
    std::string WorkingDirectory;
    std::string Description;
    bool HasIcon = false;
    std::string IconFile;
    int IconIndex = 0;
};

class TShellLinks {
public:
    virtual ~TShellLinks() = default;
    // IShellLinkA filled from link and saved through IPersistFile (remember = true),
    // replacing an existing file; false when the object or its file interface is missing
    // or saving fails.
    virtual bool Save(const TShellLinkData& link, const std::string& path) = 0;
    // Loads the file (read mode 0) and asks for the target path into a buffer of
    // bufferSize bytes.
    virtual bool LoadTarget(const std::string& path, size_t bufferSize, std::string& target) = 0;
    // SHFileOperationA delete: no error interface, no confirmation, no progress, not to
    // the recycle bin.
    virtual bool DeleteLinkFile(const std::string& path) = 0;
};

// Folder, "\" and "QUARTZLOOM.lnk".
std::string ProgramShortcutPath(const std::string& folder);
// The link to the running program: its folder as working directory, the icon, text 10028.
TShellLinkData ProgramShortcutLink(const std::string& programFile, const std::string& iconFile, int iconIndex);
// The link to a file: its folder as working directory, text 10034 and its name
// without folder and extension as description, no icon.
TShellLinkData FileShortcutLink(const std::string& target);

// Writes QUARTZLOOM.lnk into the folder; written receives its path before the save.
// A folder not found gives no shortcut (its path would be the root of the current
// drive) and leaves written as it was.
bool CreateProgramShortcut(TShellLinks& links, const TShortcutFolder& folder, const std::string& programFile,
                           const std::string& iconFile, int iconIndex, std::string& written);
bool CreateFileShortcut(TShellLinks& links, const std::string& target, const std::string& shortcutPath);
// Deletes the program shortcut at linkPath (the in-memory link-path setting) when it
// exists. The path may come from the settings file, so only a ".lnk" file in a named
// folder is ever deleted.
bool DeleteProgramShortcut(TShellLinks& links, const std::string& linkPath);

// ".lnk" in any letter case.
bool IsShortcutPath(const std::string& path);
// The target of a .lnk file with environment references expanded and made canonical,
// into buffer (size bytes). False, with buffer as it was, when no target was obtained,
// it was empty, or the result does not fit.
bool ResolveShortcut(TShellLinks& links, const char* lnkPath, char* buffer, size_t size);
