// The settings file QUARTZLOOM.INI: the live settings record, its keys with defaults and
// ranges, and when they are read and written. Platform-free: what only the platform
// knows (work area, program file, window placement, file existence) comes in through
// g_SettingsPlatform, which the Win32 side fills.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

constexpr const char* kGeneralSection = "General Settings";
constexpr const char* kPlacementSection = "WindowPlacements";
constexpr size_t kPathBufferSize = 520;  // at most 519 characters and the terminating zero

// The platform's window-placement record as stored: eleven little-endian 32-bit fields.
struct TWindowPlacement {
    int32_t Length = 0;
    int32_t Flags = 0;  // kRestoreToMaximized
    int32_t ShowCmd = 0;
    int32_t MinX = 0, MinY = 0;
    int32_t MaxX = 0, MaxY = 0;
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // the normal rectangle
};
constexpr size_t kPlacementSize = 44;
constexpr int32_t kRestoreToMaximized = 2;

void EncodePlacement(const TWindowPlacement& placement, uint8_t bytes[kPlacementSize]);
TWindowPlacement DecodePlacement(const uint8_t bytes[kPlacementSize]);

struct TWorkArea {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct TSettingsPlatform {
    std::string ProgramFile;    // full path of the program; default of the icon files
    std::string ProgramFolder;  // default of "LastOpenDir" and "LastPathSaveDialog"
    // The shortcut folders (empty when not found); the link paths default to them.
    std::string QuickLaunchFolder, StartMenuFolder, DesktopFolder;
    TWorkArea WorkArea;  // of the primary screen
    // Whether a named file exists after the program's name resolution; when unset, plain
    // existence of the path.
    std::function<bool(const std::string& path)> ResolveExistingFile;
    // The main window's current placement; false when there is none.
    std::function<bool(TWindowPlacement& placement)> GetMainWindowPlacement;
    std::function<bool()> IsMainWindowMaximized;
    // Checks the file-type registration, and carries it out when registerOnStartUp.
    std::function<void(bool registerOnStartUp)> CheckFileTypes;
    // The recent-files list's part of SaveSettings, at its place among the writes.
    std::function<void()> SaveRecentFiles;
};

extern TSettingsPlatform g_SettingsPlatform;
extern std::string g_SettingsFilePath;  // program folder + "\QUARTZLOOM.INI"
extern std::string g_SchemeFilePath;    // program folder + "\QUARTZLOOMScheme.INI"

// Sets both INI paths from the program folder.
void ComposeIniPaths(const std::string& programFolder);

// The live settings, one field per key of "General Settings", named by the key.
struct TSettings {
    bool SaveSettingsOnExit = true;
    int LanguageIndex = 0;
    bool WarnExecFile = true;
    bool ExplorerContextMenu = true;
    bool DeleteToRecyclebin = true;
    int LastPageOptionSee = 0;
    int LastActiveScheme = 0;
    int LastActiveFontFace = 1;
    int LastActiveSchemeConfig = 0;
    int LastActiveSchemeElement = 0;
    int LastIndexCharType = 0;
    bool HexMode = false;
    bool ClearRecentFilesOnNextStart = false;
    int MaxMRU = 99;
    bool EnableURLDetection = true;
    bool URLExecNoKey = true;
    int URLExecOn = 0;
    bool RegisterShellOnStartUp = true;
    bool EnableRandomize = false;
    int RandomizeOn = 0;
    bool RememberLastScheme = true;
    bool RememberLastFontFace = true;
    bool DirectScrolling = true;
    bool RememberRecentFiles = true;
    bool ReuseWindow = true;
    std::string LastPathSchemeConfig;  // these three at most 519 characters
    std::string LastOpenDir;
    std::string LastPathSaveDialog;
    int LastOpenFilterIndex = 1;
    int LastOpenFilterIndexConfig = 1;
    int LastSaveDialogFilterIndex = 1;
    bool WrapON = false;
    int WrapMode = 1;
    int EscFunction = 0;
    bool AlwaysOnTop = false;
    bool MinimizeToTray = false;
    bool CopyOnSelect = false;
    bool BoxSelection = false;
    bool ShowToolbar = true;
    bool ShowStatusbar = true;
    bool CloseMRUDlgAfterAction = false;
    bool ClearMRUNoExistNextStart = false;
    bool InternetSCutUseIcon = true;
    int InternetSCutIconIndex = 0;
    std::string InternetSCutIconFile;
    int NfoIconIndex = 1;
    std::string NfoIconFile;
    int DizIconIndex = 1;
    std::string DizIconFile;
    int QuickLaunchIconIndex = 0;
    std::string QuickLaunchIconFile;
    int StartMenuIconIndex = 0;
    std::string StartMenuIconFile;
    int DesktopIconIndex = 0;
    std::string DesktopIconFile;
    std::string NSQuickLaunchLinkPath;
    std::string NSStartMenuLinkPath;
    std::string NSDesktopLinkPath;

    // Start geometry of the main window, from "MainWindow".
    int MainWindowX = 0, MainWindowY = 0, MainWindowWidth = 0, MainWindowHeight = 0;
    bool MainWindowMaximized = false;
    // Size of the recent-files dialog, from "MRUWindow"; its last placement, taken by
    // the dialog when it closes (all zero until then), is what SaveSettings writes.
    int MRUWindowWidth = 0, MRUWindowHeight = 0;
    TWindowPlacement MRUWindowPlacement;
};

extern TSettings g_Settings;

// Start-up: fills g_Settings from the settings file, with the scheme file and the custom
// colours, and runs the file-type check.
void LoadSettings();
// Close of the main window: writes the live settings into the store, unless the file
// says "SaveSettingsOnExit" is off. They reach the disk when the stores are released.
void SaveSettings();

// Early start-up reads, before LoadSettings: with the defaults and range of the table.
int ReadEarlyLanguageIndex();
bool ReadEarlyReuseWindow();

// Writes that reach the disk at once (the store is released right after):
// one key of "General Settings" from the live record ("SaveSettingsOnExit",
// "ReuseWindow", "RegisterShellOnStartUp", ...); false for a key not in the table.
bool WriteSettingNow(const std::string& key);
// "RememberRecentFiles" or "ClearRecentFilesOnNextStart" toggled from the menu: written
// at once only while the file says "ReuseWindow" is off. True when written.
bool WriteSharedSettingNow(const std::string& key);
// The main window moved or resized while "ReuseWindow" is off and no other instance runs.
void WriteMainWindowPlacementNow(const TWindowPlacement& placement);
// Into the store without releasing it, so it reaches the disk at program end
// ("LastPathSchemeConfig" after the scheme page loads a sample file).
bool StoreSetting(const std::string& key);
