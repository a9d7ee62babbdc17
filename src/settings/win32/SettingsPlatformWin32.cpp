/*
 * Supplies the Windows side of g_SettingsPlatform: InitSettingsPlatform stores the program path,
 * the work area and two callbacks, then has the INI paths composed from the program folder. The
 * callbacks read one shared window handle at the moment they are called, so SetSettingsMainWindow
 * may come later than the start-up call. Until a window is set, and again after nullptr is passed,
 * they report no placement and not maximized.
 */
#include "settings/win32/SettingsPlatformWin32.h"

#include <string>

#include "settings/Settings.h"

namespace {

HWND g_PlacementWindow = nullptr;

bool GetMainWindowPlacement(TWindowPlacement& placement) {
    WINDOWPLACEMENT wp = {};
    // GetWindowPlacement requires the structure's size in length before the call.
    wp.length = sizeof wp;
    if (g_PlacementWindow == nullptr || !GetWindowPlacement(g_PlacementWindow, &wp)) return false;
    placement.Length = static_cast<int32_t>(wp.length);
    placement.Flags = static_cast<int32_t>(wp.flags);
    placement.ShowCmd = static_cast<int32_t>(wp.showCmd);
    placement.MinX = wp.ptMinPosition.x;
    placement.MinY = wp.ptMinPosition.y;
    placement.MaxX = wp.ptMaxPosition.x;
    placement.MaxY = wp.ptMaxPosition.y;
    placement.Left = wp.rcNormalPosition.left;
    placement.Top = wp.rcNormalPosition.top;
    placement.Right = wp.rcNormalPosition.right;
    placement.Bottom = wp.rcNormalPosition.bottom;
    return true;
}

bool IsMainWindowMaximized() { return g_PlacementWindow != nullptr && IsZoomed(g_PlacementWindow); }

TWorkArea PrimaryWorkArea() {
    RECT area = {};
    TWorkArea work;
    if (SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0)) {
        work.Left = area.left;
        work.Top = area.top;
        work.Right = area.right;
        work.Bottom = area.bottom;
    }
    return work;
}

}  // namespace

void InitSettingsPlatform() {
    char path[MAX_PATH + 1] = {};
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string programFile(path, length < MAX_PATH ? length : MAX_PATH);
    size_t slash = programFile.find_last_of("\\/");
    TSettingsPlatform& platform = g_SettingsPlatform;
    platform.ProgramFile = programFile;
    // The folder is kept without its trailing separator: "C:\Apps\Q.exe" gives "C:\Apps". A path
    // without a separator gives an empty folder.
    platform.ProgramFolder = slash == std::string::npos ? std::string() : programFile.substr(0, slash);
    platform.WorkArea = PrimaryWorkArea();
    platform.GetMainWindowPlacement = GetMainWindowPlacement;
    platform.IsMainWindowMaximized = IsMainWindowMaximized;
    ComposeIniPaths(platform.ProgramFolder);
}

void SetSettingsMainWindow(HWND window) { g_PlacementWindow = window; }
