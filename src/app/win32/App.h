// The application: one object owns the program's instance and paths, the main window
// (which owns its frame, its bars and its commands) and the viewer's and the document's
// state, and listens to the viewer and the document. What is really process-wide
// besides it (the live settings, the loaded texts, the INI stores, the mapped
// component) lives with its own layer.
#pragma once
#include <windows.h>
#include <string>

#include "app/win32/Bars.h"
#include "viewer/win32/Document.h"
#include "viewer/win32/Viewer.h"
#include "viewer/win32/ViewerListener.h"

struct TAppPaths {
    std::string programPath;
    char programFolder[520] = {};
    std::string settingsFile;
    std::string schemeFile;
};

// The frame behind the viewer and its insets (half the frame's border under visual styles).
struct TMainFrame {
    HWND frame = nullptr;
    int insetX = 0, insetY = 0;
};

struct TMainWindow {
    HWND hwnd = nullptr;
    TMainFrame frame;
    TMainBars bars;
    HICON dialogIcon = nullptr;  // icon resource 53, shown by the file dialogs
    bool viewerFailed = false;   // the create handler could not make the viewer
};

class TApplication final : public TViewerListener {
public:
    HINSTANCE instance = nullptr;
    // Where dialogs, icons and cursors are loaded from: the program itself, unless a
    // test program that carries no resources points it at the program file loaded as data.
    HINSTANCE resources = nullptr;
    TAppPaths paths;
    TMainWindow main;
    TViewerState viewer;
    CurrentDocumentState document;
    TCurrentFileINFO fileInfo;
    bool componentMapped = false;
    std::string openingName;  // the display name of the file being read

    TApplication();

    HINSTANCE Resources() const { return resources ? resources : instance; }

    void OnModifiedChanged(bool modified) override;
    void OnTitleChanged(bool readOnly, bool changed, const char* path, const char* displayName) override;
    bool OnOpenRequest(const char* folder, char* chosen) override;
    void OnSchemeForDocument(bool emptyDocument) override;
    void OnSchemeAgain() override;
    void OnOpening(const char* displayName) override;
    void OnLoadProgress(int percent) override;
    void OnFileFactsDue() override;
    void OnFileShown(const char* path) override;
    void OnLayoutDue() override;
    void OnViewChanged() override;
};

TApplication& App();

// Short forms the other files of the program use.
inline HINSTANCE AppResources() { return App().Resources(); }
inline TAppPaths& AppPaths() { return App().paths; }

// The scheme side as the main window uses it (AppServices.cpp).
void AppInitSchemes();
void AppApplySchemeForDocument(bool emptyDocument);
void AppApplySchemeAgain();
// The status bar's double clicks: the next scheme or face, random choice allowed.
void AppApplyNextScheme();
void AppApplyNextFace();

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Start-up's steps from the class registration to the empty document: registers the
// class "QUARTZLOOM", creates the main window at the stored geometry, installs the menu
// bar, applies "AlwaysOnTop" and shows the empty document (the window stays hidden).
// nullptr when the class or the window cannot be made; viewerFailed (optional) then
// tells whether it was the viewer that could not be created.
HWND CreateMainWindow(HINSTANCE instance, bool* viewerFailed = nullptr);
void DestroyMainWindowClass(HINSTANCE instance);
// Asks for a file with the Open dialog starting in folder; out holds 520 bytes.
bool AppShowOpenDialog(HWND owner, const char* folder, char* out);

// Sets the menu bar's check and enable states from the live settings and the document.
void UpdateMenuStates(HMENU menu);
// The toolbar's rule for a menu command: refresh the menu states; send the command when
// it is enabled, beep when it is not.
void ForwardCommand(int command);
