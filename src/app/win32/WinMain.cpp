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
#include "component/loader/win32/EmbeddedComponent.h"
#include "language/LangTables.h"
#include "language/win32/LangWin32.h"
#include "resources/resource.h"
#include "settings/IniFile.h"
#include "viewer/win32/Document.h"
#include "viewer/win32/StandInFont.h"

namespace {

const char kMainClass[] = "QUARTZLOOM";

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

void FixPaths() {
	TAppPaths &paths = AppPaths();
	char module[MAX_PATH * 2] = {};
	::GetModuleFileNameA(nullptr, module, sizeof(module));
	paths.programPath = module;
	std::string folder = module;
	const size_t slash = folder.find_last_of('\\');
	folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
	lstrcpynA(paths.programFolder, folder.c_str(), sizeof(paths.programFolder));
	paths.settingsFile = std::string(paths.programFolder) + "\\QUARTZLOOM.INI";
	paths.schemeFile = std::string(paths.programFolder) + "\\QUARTZLOOMScheme.INI";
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

bool RegisterMainClass(HINSTANCE instance) {
	WNDCLASSEXA wc{};
	wc.cbSize = sizeof(wc);
	wc.style = CS_BYTEALIGNCLIENT | CS_DBLCLKS;
	wc.lpfnWndProc = MainWindowProc;
	wc.hInstance = instance;
	wc.hIcon = ::LoadIconA(instance, MAKEINTRESOURCEA(IDI_PROGRAM));
	wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
	wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
	wc.lpszClassName = kMainClass;
	return ::RegisterClassExA(&wc) != 0;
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
	RegisterStandInFonts(instance);

	TStartup startup;
	IMalloc *allocator = nullptr;
	::OleInitialize(nullptr);
	if (SUCCEEDED(::SHGetMalloc(&allocator)) && allocator) {
		FixPaths();
		const int language = ReadInteger(AppPaths().settingsFile, "General Settings", "LanguageIndex", 0);
		ApplyLanguage(language < 0 || language > 1 ? 0 : language);
		ScanCommandLine(startup);
		allocator->Release();
	}
	::OleUninitialize();

	startup.reuseOff = !ReadBool(AppPaths().settingsFile, "General Settings", "ReuseWindow", true);

	allocator = nullptr;
	::OleInitialize(nullptr);
	if (FAILED(::SHGetMalloc(&allocator)) || !allocator)
		return 0;
	InitCommonControlClasses();
	::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);

	AppInitSchemes();

	if (!RegisterMainClass(instance))
		return 0;
	RECT work{};
	::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
	HWND window = ::CreateWindowExA(0, kMainClass, "QUARTZLOOM", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
		CW_USEDEFAULT, CW_USEDEFAULT, 800, 600, nullptr, nullptr, instance, nullptr);
	if (!window)
		return 0;
	SetAppMainWindow(window);
	LanguageHost().mainWindow = window;
	OpenEmptyDocument();
	::ShowWindow(window, showCommand);
	::UpdateWindow(window);
	OpenStartupFile(startup);

	const int code = RunMessageLoop(instance, window);

	allocator->Release();
	::OleUninitialize();
	::UnregisterClassA(kMainClass, instance);
	ReleaseStandInFonts();
	ReleaseEmbeddedComponent();
	ReleaseAllStores();
	return code;
}
