// What the program's parts share about the running application: its instance, paths,
// the main window and the live settings.
#pragma once
#include <windows.h>
#include <string>

#include "settings/Settings.h"

// The live settings of the frame are the settings record.
using TLiveSettings = TSettings;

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
