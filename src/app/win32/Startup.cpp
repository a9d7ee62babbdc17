#include "app/win32/Startup.h"

#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>

#include "app/win32/App.h"
#include "common/win32/CommonControlsLib.h"
#include "common/win32/GenHelperWin.h"
#include "common/win32/StartupTrace.h"
#include "component/loader/win32/EmbeddedComponent.h"
#include "recent/MRUList.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/win32/SettingsPlatformWin32.h"
#include "schemes/win32/StandInFont.h"
#include "shell/win32/Shell.h"
#include "viewer/win32/BackgroundLoad.h"
#include "viewer/win32/FileOps.h"
#include "fileinfo/win32/FileInfo.h"

namespace {

IMalloc* g_allocator;

void InitCommonControlClasses() {
    INITCOMMONCONTROLSEX icc{};
    icc.dwSize = sizeof(icc);
    icc.dwICC = ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES | ICC_UPDOWN_CLASS |
                ICC_PROGRESS_CLASS | ICC_HOTKEY_CLASS | ICC_ANIMATE_CLASS | ICC_USEREX_CLASSES | ICC_COOL_CLASSES;
    InitCommonControlsLib(&icc);
}

}  // namespace

TStartFailure InitializeProgram(HINSTANCE instance) {
    // The component binds to the common-controls library the program's manifest names.
    CommonControlsLibrary();
    StartupMark("common-controls library");
    const bool mapped = LoadEmbeddedComponent() != nullptr;
    StartupMark("component mapped");
    App().instance = instance;
    App().componentMapped = mapped;
    InstallWin32Helpers();
    RegisterStandInFonts(instance);
    StartupMark("stand-in fonts");
    return mapped ? TStartFailure::None : TStartFailure::NoComponent;
}

TStartFailure StartMainWindow(HINSTANCE instance, HWND& window) {
    window = nullptr;
    StartupMark("reuse read");
    ::OleInitialize(nullptr);
    if (FAILED(::SHGetMalloc(&g_allocator)) || !g_allocator) {
        g_allocator = nullptr;
        return TStartFailure::NoAllocator;
    }
    StartupMark("OLE");
    InitCommonControlClasses();
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    StartupMark("common controls");

    g_SettingsPlatform.SaveRecentFiles = SaveRecentFilesAtClose;
    // The shortcut link paths default to these folders.
    FindShellFolders();
    StartupMark("settings: shell folders");
    // Linked files' shortcuts are written through the shell integration's links.
    SetLinkShellLinks(&ShellLinks());
    LoadSettings();
    StartupMark("settings");
    AppInitSchemes();
    StartupMark("schemes");

    bool viewerFailed = false;
    window = CreateMainWindow(instance, &viewerFailed);
    StartupMark("main window created");
    if (!window) return viewerFailed ? TStartFailure::NoViewer : TStartFailure::NoWindow;
    return TStartFailure::None;
}

void FinishProgram(HINSTANCE instance) {
    DiscardPreload();
    SetSettingsMainWindow(nullptr);
    if (g_allocator) g_allocator->Release();
    g_allocator = nullptr;
    ::OleUninitialize();
    DestroyMainWindowClass(instance);
    ReleaseStandInFonts();
    ReleaseEmbeddedComponent();
    ReleaseAllStores();
}

int ReportStartFailure(TStartFailure failure) {
    DiscardPreload();
    // Neither failure has a text in the language tables, and the component's fails
    // before a language is chosen, so both speak English.
    const char* text = nullptr;
    int code = 0;
    switch (failure) {
    case TStartFailure::NoComponent:
        text = "The editing component could not be loaded from the program file.";
        code = 2;
        break;
    case TStartFailure::NoViewer:
        text = "The viewer window could not be created.";
        code = 3;
        break;
    case TStartFailure::None:
    case TStartFailure::NoAllocator:
    case TStartFailure::NoWindow:
        break;
    }
    if (text) ::MessageBoxA(nullptr, text, "QUARTZLOOM", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    return code;
}
