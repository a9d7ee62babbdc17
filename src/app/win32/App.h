// What the program's parts share about the running application: its instance, paths,
// the main window and the live settings.
#pragma once
#include <windows.h>
#include <string>

// The live settings the frame reads; filled from the settings file at start-up.
struct TLiveSettings {
	bool WrapON = false;
	int WrapMode = 1;
	bool CopyOnSelect = false;
	bool BoxSelection = false;
	bool EnableURLDetection = true;
	bool DirectScrolling = true;
	bool RememberRecentFiles = true;
	bool ReuseWindow = true;
	bool AlwaysOnTop = false;
	int EscFunction = 0;
	int LanguageIndex = 0;
	bool EnableRandomize = false;
	int RandomizeOn = 0;
	bool RememberLastScheme = true;
	bool RememberLastFontFace = true;
	int URLExecOn = 0;
	bool URLExecNoKey = true;
	int LastActiveScheme = 0;
	int LastActiveFontFace = 1;
};

struct TAppPaths {
	std::string programPath;
	char programFolder[520] = {};
	std::string settingsFile;
	std::string schemeFile;
};

HINSTANCE AppInstance();
TAppPaths &AppPaths();
HWND AppMainWindow();
TLiveSettings &LiveSettings();

// The main window's reactions that other parts ask for.
void AppRequestLayout();
void AppRefreshBars();
void AppApplySchemeAgain();
void AppApplySchemeForDocument(bool emptyDocument);
void AppInitSchemes();
void AppSetModified(bool modified);
void AppSaveSettings();
void AppActivateHotspot(int position);
// Asks for a file with the Open dialog starting in folder; out holds 520 bytes.
bool AppShowOpenDialog(HWND owner, const char *folder, char *out);
// Gathers checksums and file facts of the shown file (the file-information side).
void AppGatherFileFacts();
// Puts a shown file at the front of the recent-files list when that is on.
void AppRememberRecentFile(const char *path);
void UpdateWindowTitle(bool readOnly, bool changed, const char *path);

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void SetAppMainWindow(HWND hwnd);
void SetAppInstance(HINSTANCE instance);
