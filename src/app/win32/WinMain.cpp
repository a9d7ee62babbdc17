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
#include "app/win32/FirstStartWin32.h"
#include "component/loader/win32/EmbeddedComponent.h"
#include "language/LangTables.h"
#include "common/win32/GenHelperWin.h"
#include "language/win32/LangWin32.h"
#include "resources/resource.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/win32/SettingsPlatformWin32.h"
#include "viewer/win32/Document.h"
#include "viewer/win32/StandInFont.h"
#include "viewer/win32/Viewer.h"

namespace {

enum : int {
	kTextOnlyOneFile = 10023,
	kTextNotFound = 10025,
};

struct TStartup {
	char file[kStartupFileBufferSize] = {};
	bool hasFile = false;
	bool severalFiles = false;
	bool reuseOff = false;
};

// The program's folder and the two INI files beside the program.
void FixPaths() {
	InitSettingsPlatform();
	g_SettingsPlatform.ResolveExistingFile = [](const std::string &name) { return ResolveExistingFile(name.c_str()); };
	TAppPaths &paths = AppPaths();
	paths.programPath = g_SettingsPlatform.ProgramFile;
	lstrcpynA(paths.programFolder, g_SettingsPlatform.ProgramFolder.c_str(), sizeof(paths.programFolder));
	paths.settingsFile = g_SettingsFilePath;
	paths.schemeFile = g_SchemeFilePath;
}

// Steps 2.4 and 2.5 of start-up: the first existing argument becomes the start-up file.
void ScanCommandLine(TStartup &startup) {
	const std::vector<std::string> args = SplitCommandLine(::GetCommandLineA());
	const TStartupSelection selection = SelectStartupFile(args,
		[](const std::string &name) { return ResolveExistingFile(name.c_str()); },
		[](const std::string &namePart) { ShowMessageBox(5, kTextNotFound, namePart); });
	if (selection.found && NormalizeStartupFile(selection.startupFile, startup.file)) {
		startup.hasFile = startup.file[0] != '\0';
		startup.severalFiles = selection.severalFiles;
	}
}

void InitCommonControlClasses() {
	INITCOMMONCONTROLSEX icc{};
	icc.dwSize = sizeof(icc);
	icc.dwICC = ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES |
		ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS | ICC_HOTKEY_CLASS | ICC_ANIMATE_CLASS |
		ICC_USEREX_CLASSES | ICC_COOL_CLASSES;
	::InitCommonControlsEx(&icc);
}

void OpenStartupFile(TStartup &startup) {
	if (!startup.hasFile)
		return;
	char resolved[kPathBufferSize] = {};
	ResolveExistingFile(startup.file, resolved);
	const DWORD a = ::GetFileAttributesA(resolved);
	if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) {
		char chosen[kPathBufferSize] = {};
		if (AppShowOpenDialog(AppMainWindow(), resolved, chosen))
			OpenDocument(chosen, false);
	} else {
		if (startup.severalFiles)
			ShowMessageBox(5, kTextOnlyOneFile);
		OpenDocument(startup.file, false);
	}
	startup.hasFile = false;
	startup.severalFiles = false;
}

int RunMessageLoop(HINSTANCE instance, HWND window) {
	HACCEL accelerators = ::LoadAcceleratorsA(instance, MAKEINTRESOURCEA(IDR_ACCELERATORS));
	MSG msg;
	while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
		if (::TranslateAcceleratorA(window, accelerators, &msg))
			continue;
		if (::IsDialogMessageA(window, &msg))
			continue;
		::TranslateMessage(&msg);
		::DispatchMessageA(&msg);
	}
	return static_cast<int>(msg.wParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
	LoadEmbeddedComponent();
	SetAppInstance(instance);
	InstallWin32Helpers();
	RegisterStandInFonts(instance);

	TStartup startup;
	IMalloc *allocator = nullptr;
	::OleInitialize(nullptr);
	if (SUCCEEDED(::SHGetMalloc(&allocator)) && allocator) {
		FixPaths();
		ApplyLanguage(ReadEarlyLanguageIndex());
		ScanCommandLine(startup);
		allocator->Release();
	}
	::OleUninitialize();

	startup.reuseOff = !ReadEarlyReuseWindow();

	allocator = nullptr;
	::OleInitialize(nullptr);
	if (FAILED(::SHGetMalloc(&allocator)) || !allocator)
		return 0;
	InitCommonControlClasses();
	::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);

	LoadSettings();
	AppInitSchemes();

	// Class, window, menu bar, "AlwaysOnTop" and the empty document, in this order.
	HWND window = CreateMainWindow(instance);
	if (!window)
		return 0;
	if (g_Settings.MainWindowMaximized)
		showCommand = SW_SHOWMAXIMIZED;
	::ShowWindow(window, showCommand);
	::UpdateWindow(window);
	OpenStartupFile(startup);
	FitFirstStartToDocument(window, Viewer().viewer);

	const int code = RunMessageLoop(instance, window);
	SetSettingsMainWindow(nullptr);

	allocator->Release();
	::OleUninitialize();
	DestroyMainWindowClass(instance);
	ReleaseStandInFonts();
	ReleaseEmbeddedComponent();
	ReleaseAllStores();
	return code;
}
