// Start-up and shutdown of QUARTZLOOM.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/win32/App.h"
#include "app/win32/HandOver.h"
#include "app/win32/Startup.h"
#include "app/win32/FirstStartWin32.h"
#include "fileinfo/win32/FileInfo.h"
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
#include "viewer/win32/BackgroundLoad.h"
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

// The start-up file's name resolved (empty when it cannot be).
std::string ResolveStartupFile(const TStartup& startup) {
    char resolved[kPathBufferSize] = {};
    if (!startup.hasFile) return std::string();
    if (ResolveExistingFile(startup.file, resolved)) OfferStartupResolution(startup.file, resolved);
    return resolved;
}

// The size of the start-up file when it is one file to open (no folder, which asks with
// the Open dialog; not one of several, which bring a message), or -1.
int64_t StartupFileSize(const TStartup& startup, const std::string& resolved) {
    if (!startup.hasFile || startup.severalFiles || resolved.empty()) return -1;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExA(resolved.c_str(), GetFileExInfoStandard, &data)) return -1;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
    return static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

void OpenStartupFile(TStartup& startup, const std::string& resolved) {
    if (!startup.hasFile) return;
    if (IsFolder(resolved.c_str())) {
        char chosen[kPathBufferSize] = {};
        if (AppShowOpenDialog(App().main.hwnd, resolved.c_str(), chosen)) OpenDocument(chosen, false);
    } else {
        if (startup.severalFiles) ShowMessageBox(kMsgPlain, kTextOnlyOneFile);
        OpenDocument(startup.file, false);
    }
    DiscardPreload();
    ForgetStartupResolution();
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
    std::string resolved;
    IMalloc* allocator = nullptr;
    ::OleInitialize(nullptr);
    if (SUCCEEDED(::SHGetMalloc(&allocator)) && allocator) {
        FixPaths();
        ApplyLanguage(ReadEarlyLanguageIndex());
        ScanCommandLine(startup);
        resolved = ResolveStartupFile(startup);
        allocator->Release();
    }
    ::OleUninitialize();
    StartupMark("language and command line");

    startup.reuseOff = !ReadEarlyReuseWindow();
    if (HandOverToRunningInstance(startup.reuseOff, startup.hasFile ? startup.file : nullptr)) {
        FinishProgram(instance);
        return 0;
    }
    // The start-up file is read while the window is made.
    const int64_t startupSize = StartupFileSize(startup, resolved);
    if (startupSize >= 0) PreloadDocument(resolved.c_str(), App().componentMapped);

    // Class, window, menu bar, "AlwaysOnTop" and the empty document, in this order.
    HWND window = nullptr;
    const TStartFailure started = StartMainWindow(instance, window);
    if (started != TStartFailure::None) return ReportStartFailure(started);
    if (g_Settings.MainWindowMaximized) showCommand = SW_SHOWMAXIMIZED;
    // A file that loads in a moment is opened before the window is shown, so that the
    // window's first paint shows it; a long one waits for the window, to show its progress.
    const bool openFirst = startupSize >= 0 && static_cast<uint64_t>(startupSize) <= kLoadProgressFromBytes;
    if (openFirst) {
        OpenStartupFile(startup, resolved);
        StartupMark("file opened");
        FitFirstStartToDocument(window, Viewer().viewer);
    }
    ::ShowWindow(window, showCommand);
    StartupMark("ShowWindow");
    ::UpdateWindow(window);
    StartupMark("window shown");
    if (!openFirst) {
        OpenStartupFile(startup, resolved);
        StartupMark("file opened");
        FitFirstStartToDocument(window, Viewer().viewer);
    }

    const int code = RunMessageLoop(instance, window);
    FinishProgram(instance);
    return code;
}
