// Shell integration of the running program: the registration of the .nfo and .diz file
// types, the program shortcuts in the desktop, Start Menu and Quick Launch folders, and
// shortcut files, over the real registry and the shell's link object.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "shell/FileTypes.h"
#include "shell/Shortcuts.h"

// Finds the three shortcut folders and hands them to the settings, whose link-path
// defaults are made from them; before LoadSettings.
void FindShellFolders();
const TShortcutFolders& ShellFolders();

// The start-up check of the file types, done when registerOnStartUp is set
// (g_SettingsPlatform.CheckFileTypes).
void CheckFileTypes(bool registerOnStartUp);
// The registration for the program file (g_SettingsPlatform.ProgramFile at first use):
// Register and Restore, one type's registration, and the flags the buttons follow.
TFileTypeRegistration& FileTypeRegistration();

// QUARTZLOOM.lnk in the folder of the shortcut, with its icon settings; the file written
// becomes the in-memory link path of the shortcut (the settings file keeps its own).
bool CreateProgramShortcut(TProgramShortcut which);
// Deletes the shortcut at the in-memory link path, when it is there. The shell asks
// nothing and shows no progress, so the owner is not used.
bool DeleteProgramShortcut(HWND owner, TProgramShortcut which);
// A shortcut to a file named by a file link.
bool CreateFileShortcut(const std::string& target, const std::string& shortcutPath);
// The target of a .lnk file into buffer (size bytes); buffer may hold lnkPath itself.
bool ResolveShortcutFile(const char* lnkPath, char* buffer, size_t size);

// The link object the functions above use.
TShellLinks& ShellLinks();
