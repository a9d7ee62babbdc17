// The program's own start-up inside a Wine test program: the component mapped, the
// program's resources loaded from its file as data, the settings in the test's folder as
// if the program lay there, and the main window created as start-up creates it.
#pragma once
#include <windows.h>

#include <cstring>
#include <fstream>
#include <string>

#include "ProgramBeside.h"
#include "WineCheck.h"
#include "app/win32/App.h"
#include "app/win32/Startup.h"
#include "language/LangTables.h"
#include "schemes/win32/StandInFont.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/win32/SettingsPlatformWin32.h"

namespace inprocess {

// The clipboard's text, opened for window owner.
inline std::string ClipboardText(HWND owner) {
    std::string text;
    if (!::OpenClipboard(owner)) return text;
    if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(::GlobalLock(data));
        ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    return text;
}

inline void SetClipboardText(HWND owner, const std::string& text) {
    if (!::OpenClipboard(owner)) return;
    ::EmptyClipboard();
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(::GlobalLock(block), text.c_str(), text.size() + 1);
    ::GlobalUnlock(block);
    ::SetClipboardData(CF_TEXT, block);
    ::CloseClipboard();
}

// The main window, or nullptr when start-up failed (each step is reported as a check).
inline HWND StartProgramInProcess(const std::string& program, const std::string& folder, const std::string& settings) {
    using wine_check::Check;
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    Check(InitializeProgram(instance) == TStartFailure::None, "program initialisation maps the component");
    HINSTANCE resources = ::LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    Check(resources != nullptr, "the program's resources load from " + program);
    App().resources = resources;
    // The stand-in fonts are resources of the program, not of this test: registered from
    // there, the viewer draws in the faces the program itself gets.
    if (resources) {
        ReleaseStandInFonts();
        RegisterStandInFonts(resources);
    }

    InitSettingsPlatform();
    ComposeIniPaths(folder);
    TAppPaths& paths = AppPaths();
    paths.settingsFile = g_SettingsFilePath;
    paths.schemeFile = g_SchemeFilePath;
    g_SettingsPlatform.ProgramFolder = folder;
    lstrcpynA(paths.programFolder, folder.c_str(), sizeof(paths.programFolder));
    std::ofstream(g_SettingsFilePath, std::ios::binary) << settings;
    ApplyLanguage(ReadEarlyLanguageIndex());
    HWND main = nullptr;
    Check(StartMainWindow(instance, main) == TStartFailure::None && main != nullptr,
          "the main window is created as start-up creates it");
    return main;
}

}  // namespace inprocess
