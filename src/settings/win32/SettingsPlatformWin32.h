// Fills the platform values that LoadSettings and SaveSettings take from Windows.
#pragma once

#include <windows.h>

// Program file and folder, both INI paths, and the primary screen's work area. Call once
// at start-up, before the first settings are read. The shortcut folders and the
// name resolution are left to their owners (g_SettingsPlatform fields).
void InitSettingsPlatform();
// The window whose placement SaveSettings writes; nullptr when it is gone.
void SetSettingsMainWindow(HWND window);
