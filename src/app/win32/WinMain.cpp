// Start-up and shutdown of QUARTZLOOM.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/win32/App.h"
#include "app/win32/HandOver.h"
#include "app/win32/Startup.h"
#include "app/win32/FirstStartWin32.h"
#include "language/LangTables.h"
#include "common/win32/GenHelperWin.h"
#include "common/win32/StartupTrace.h"
#include "language/TextIds.h"
#include "language/win32/LangWin32.h"
#include "resources/resource.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/win32/SettingsPlatformWin32.h"
#include "shell/win32/Shell.h"
#include "viewer/win32/Document.h"
#include "schemes/win32/StandInFont.h"
#include "viewer/win32/Viewer.h"

namespace {

struct TStartup {
    char file[kStartupFileBufferSize] = {};
    bool hasFile = false;
    bool severalFiles = false;
    bool reuseOff = false;
};

// The program's folder and the two INI files beside the program.
void FixPaths() {
    InitSettingsPlatform();
    g_SettingsPlatform.ResolveExistingFile = [](const std::string& name) { return ResolveExistingFile(name.c_str()); };
    g_SettingsPlatform.CheckFileTypes = CheckFileTypes;
    TAppPaths& paths = AppPaths();
    paths.programPath = g_SettingsPlatform.ProgramFile;
    lstrcpynA(paths.programFolder, g_SettingsPlatform.ProgramFolder.c_str(), sizeof(paths.programFolder));
    paths.settingsFile = g_SettingsFilePath;
    paths.schemeFile = g_SchemeFilePath;
}

// The first existing argument becomes the start-up file.
void ScanCommandLine(TStartup& startup) {
    const std::vector<std::string> args = SplitCommandLine(::GetCommandLineA());
    const TStartupSelection selection = SelectStartupFile(
            args, [](const std::string& name) { return ResolveExistingFile(name.c_str()); },
            [](const std::string& namePart) { ShowMessageBox(kMsgPlain, kTextNotFoundOrUnicode, namePart); });
    if (selection.found && NormalizeStartupFile(selection.startupFile, startup.file)) {
        startup.hasFile = startup.file[0] != '\0';
        startup.severalFiles = selection.severalFiles;
    }
}

void OpenStartupFile(TStartup& startup) {
    if (!startup.hasFile) return;
    char resolved[kPathBufferSize] = {};
    ResolveExistingFile(startup.file, resolved);
    if (IsFolder(resolved)) {
        char chosen[kPathBufferSize] = {};
        if (AppShowOpenDialog(App().main.hwnd, resolved, chosen)) OpenDocument(chosen, false);
    } else {
        if (startup.severalFiles) ShowMessageBox(kMsgPlain, kTextOnlyOneFile);
        OpenDocument(startup.file, false);
    }
    startup.hasFile = false;
    startup.severalFiles = false;
}

int RunMessageLoop(HINSTANCE instance, HWND window) {
    HACCEL accelerators = ::LoadAcceleratorsA(instance, MAKEINTRESOURCEA(IDR_ACCELERATORS));
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (::TranslateAcceleratorA(window, accelerators, &msg)) continue;
        if (::IsDialogMessageA(window, &msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    StartupMark("WinMain");
    const TStartFailure initialized = InitializeProgram(instance);
    if (initialized != TStartFailure::None) return ReportStartFailure(initialized);

    TStartup startup;
    IMalloc* allocator = nullptr;
    ::OleInitialize(nullptr);
    if (SUCCEEDED(::SHGetMalloc(&allocator)) && allocator) {
        FixPaths();
        ApplyLanguage(ReadEarlyLanguageIndex());
        ScanCommandLine(startup);
        allocator->Release();
    }
    ::OleUninitialize();
    StartupMark("language and command line");

    startup.reuseOff = !ReadEarlyReuseWindow();
    if (HandOverToRunningInstance(startup.reuseOff, startup.hasFile ? startup.file : nullptr)) {
        FinishProgram(instance);
        return 0;
    }
    // A file handed over needs no icons here; one shown here does, soon.
    if (startup.hasFile) WarmShellIcons(startup.file);

    // Class, window, menu bar, "AlwaysOnTop" and the empty document, in this order.
    HWND window = nullptr;
    const TStartFailure started = StartMainWindow(instance, window);
    if (started != TStartFailure::None) return ReportStartFailure(started);
    if (g_Settings.MainWindowMaximized) showCommand = SW_SHOWMAXIMIZED;
    ::ShowWindow(window, showCommand);
    ::UpdateWindow(window);
    StartupMark("window shown");
    OpenStartupFile(startup);
    StartupMark("file opened");
    FitFirstStartToDocument(window, Viewer().viewer);

    const int code = RunMessageLoop(instance, window);
    FinishProgram(instance);
    return code;
}
