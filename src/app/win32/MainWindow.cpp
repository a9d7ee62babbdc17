// The main window: its messages, the create handler, the layout, the menu states and
// the commands.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <memory>
#include <string>

#include "common/win32/StartupTrace.h"
#include "app/WindowTitle.h"
#include "app/win32/AboutDialog.h"
#include "app/win32/App.h"
#include "app/win32/HandOver.h"
#include "viewer/win32/DocumentDialogs.h"
#include "common/FileLayer.h"
#include "common/GenHelper.h"
#include "common/PathOps.h"
#include "common/win32/CallbackGuard.h"
#include "fileinfo/win32/FileInfo.h"
#include "app/win32/FirstStartWin32.h"
#include "common/win32/GenHelperWin.h"
#include "language/LangTables.h"
#include "language/win32/LangWin32.h"
#include "options/win32/OptionsDialog.h"
#include "recent/MRUList.h"
#include "recent/win32/RecentFilesDialog.h"
#include "language/TextIds.h"
#include "resources/Commands.h"
#include "resources/resource.h"
#include "schemes/FontFaces.h"
#include "schemes/SchemeModel.h"
#include "settings/IniFile.h"
#include "settings/win32/SettingsPlatformWin32.h"
#include "shell/win32/IconPage.h"
#include "viewer/win32/Document.h"
#include "viewer/win32/FileOps.h"
#include "viewer/win32/Links.h"
#include "schemes/win32/StandInFont.h"
#include "viewer/win32/Viewer.h"

namespace {

// Registering, creating and unregistering the window class must all use this one name.
const char kMainClass[] = "QUARTZLOOM";

TApplication g_app;
// A shorter name for a part of g_app, so a change through either name is seen through both.
TMainWindow& g_main = g_app.main;

constexpr int kFrameControlId = 64260;
constexpr int kStatusBarControlId = 64256;
constexpr int kToolbarControlId = 64257;
constexpr int kMinTrackWidth = 400;
constexpr int kMinTrackHeight = 260;
// Fires once a file's text is on screen: WM_TIMER comes after the window's paint.
constexpr UINT_PTR kShellFactsTimer = 1;

// --- the frame behind the viewer ------------------------------------------------

// The theme library may be missing on older systems, so it is asked at run time.
bool VisualStylesActive() {
    using TIsAppThemed = BOOL(WINAPI*)();
    // Looked up once and kept, with the library left loaded so that the pointer stays valid. A
    // failed lookup keeps nullptr and the answer is then false. The function itself is called anew
    // each time, because the theme can change while the program runs.
    static TIsAppThemed isAppThemed = [] {
        HMODULE theme = ::LoadLibraryA("uxtheme.dll");
        return theme ? reinterpret_cast<TIsAppThemed>(::GetProcAddress(theme, "IsAppThemed")) : nullptr;
    }();
    return isAppThemed && isAppThemed();
}

// A changed edge style takes effect only when SWP_FRAMECHANGED makes the window work out its
// border again; the other flags keep its place, size, order and activation.
void RedrawFrameOf(HWND window) {
    ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void SetViewerSunkenEdge(bool on) {
    HWND viewer = Viewer().viewer;
    LONG_PTR ex = ::GetWindowLongPtrA(viewer, GWL_EXSTYLE);
    // Only the edge bit is changed; the viewer's other extended styles stay as they are.
    ex = on ? (ex | WS_EX_CLIENTEDGE) : (ex & ~static_cast<LONG_PTR>(WS_EX_CLIENTEDGE));
    ::SetWindowLongPtrA(viewer, GWL_EXSTYLE, ex);
    RedrawFrameOf(viewer);
}

// Under visual styles the frame's themed border stands in for the viewer's own edge.
void ApplyTheBorderRule() {
    if (!VisualStylesActive()) {
        SetViewerSunkenEdge(true);
        g_main.frame.insetX = g_main.frame.insetY = 0;
        return;
    }
    SetViewerSunkenEdge(false);
    // The border has to be brought up to date before it is measured below.
    RedrawFrameOf(g_main.frame.frame);
    RECT window, client;
    ::GetWindowRect(g_main.frame.frame, &window);
    ::GetClientRect(g_main.frame.frame, &client);
    // Half of what the border takes from both sides together: a frame 804 wide with a client area
    // of 800 gives an inset of 2. LayoutMainWindow moves the viewer in by this much so that the
    // border stays visible.
    g_main.frame.insetX = HalfRoundedToEven((window.right - window.left) - client.right);
    g_main.frame.insetY = HalfRoundedToEven((window.bottom - window.top) - client.bottom);
}

void DestroyBars() {
    TMainBars& bars = g_main.bars;
    // The toolbar goes before the rebar that holds it: destroying the rebar first would take the
    // toolbar along and leave its handle dead for the loop. The handles become nullptr, so a
    // layout in between skips the missing bars.
    for (HWND* bar : {&bars.toolbar, &bars.rebar, &bars.statusBar}) {
        if (*bar) ::DestroyWindow(*bar);
        *bar = nullptr;
    }
}

// A relayout: a size message of the "restored" kind with the current client size.
void RequestLayout() {
    // The size kind is "restored" even for a maximised window, which is enough because
    // LayoutMainWindow only tests for the minimised kind.
    RECT rc;
    ::GetClientRect(g_main.hwnd, &rc);
    ::SendMessageA(g_main.hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
}

// --- commands -------------------------------------------------------------------

void SendCommand(int command) { ::SendMessageA(g_main.hwnd, WM_COMMAND, static_cast<WPARAM>(command), 0); }

// The states are renewed first, because a toolbar click opens no menu and they could be out of
// date. A command that the menu does not hold gives -1 and counts as disabled.
bool MenuCommandEnabled(int command) {
    HMENU menu = ::GetMenu(g_main.hwnd);
    UpdateMenuStates(menu);
    const UINT state = ::GetMenuState(menu, static_cast<UINT>(command), MF_BYCOMMAND);
    return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
}

// Flips the setting in memory only; a caller that needs it in the file at once writes it itself.
void Toggle(bool TSettings::*field) { g_Settings.*field = !(g_Settings.*field); }

// The viewer's scheme again, with the status texts and margin 0 that depend on it.
void ApplyTheScheme() {
    AppApplySchemeAgain();
    UpdateStatusTexts();
    SendViewer(VM_SETMARGINWIDTHN, 0, 0);
}

// The menu command and both toolbar buttons come through here, which keeps the two buttons
// opposite to each other and in step with the setting.
void SetBoxSelection(bool on) {
    g_Settings.BoxSelection = on;
    ViewerSetBoxSelect(on);
    CheckToolbarButton(IDT_BOXSELECT, on);
    CheckToolbarButton(IDT_NORMALSELECT, !on);
    AppApplySchemeAgain();
}

// Like SetBoxSelection, the single way to change its setting, so that the pair of buttons cannot
// disagree with it.
void SetUrlDetection(bool on) {
    g_Settings.EnableURLDetection = on;
    CheckToolbarButton(IDT_ENABLEHYPERLINK, on);
    CheckToolbarButton(IDT_DISABLEHYPERLINK, !on);
    ApplyTheScheme();
}

void ShowBar(HWND bar, bool show) {
    if (bar) ::ShowWindow(bar, show ? SW_SHOW : SW_HIDE);
}

void CmdOpen() { OpenDocument("", false); }

void CmdRecentFiles() {
    // OnCommand does not look at the menu's states, so an empty list is turned away here as well.
    if (!g_RecentFiles || g_RecentFiles->Items().empty()) return;
    char chosen[kPathBufferSize] = {};
    // The dialog has two ways to open a file: it can call openNow itself, or return true with the
    // path in chosen.
    const auto openNow = [](const char* path) { OpenDocument(path, false); };
    if (ShowRecentFilesDialog(g_main.hwnd, chosen, openNow, AppResources())) OpenDocument(chosen, false);
}

void CmdFileInfo() { ShowFileInfoDialog(g_main.hwnd, AppResources()); }
void CmdExit() { ::SendMessageA(g_main.hwnd, WM_CLOSE, 0, 0); }
void CmdCopy() {
    ViewerCopy();
    UpdateToolbarState();
}
void CmdCopyAll() {
    ViewerCopyAll();
    UpdateToolbarState();
}
void CmdSelectAll() { ViewerSelectAll(); }

void CmdShowToolbar() {
    Toggle(&TSettings::ShowToolbar);
    // The buttons are brought up to date before the bar appears. The layout comes last, as the
    // space for the frame and the viewer changes with the bar.
    if (g_Settings.ShowToolbar) UpdateToolbarState();
    ShowBar(g_main.bars.rebar, g_Settings.ShowToolbar);
    RequestLayout();
}

void CmdCustomizeToolbar() { ShowToolbarCustomizeDialog(); }

void CmdShowStatusbar() {
    Toggle(&TSettings::ShowStatusbar);
    // The same order as for the toolbar: texts first, then the bar, then the layout.
    if (g_Settings.ShowStatusbar) UpdateStatusTexts();
    ShowBar(g_main.bars.statusBar, g_Settings.ShowStatusbar);
    RequestLayout();
}

void CmdReuseWindow() {
    Toggle(&TSettings::ReuseWindow);
    // Written at once, because RereadSharedSettings and ApplyInstancePlacementRule read this
    // setting from the file again and would otherwise bring the old value back.
    WriteSettingNow("ReuseWindow");
}

// The window call chooses by the value before the change, so the setting is flipped after it: true
// means that the window is on top now and goes back among the others.
void CmdAlwaysOnTop() {
    ::SetWindowPos(g_main.hwnd, g_Settings.AlwaysOnTop ? HWND_NOTOPMOST : HWND_TOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Toggle(&TSettings::AlwaysOnTop);
}

void CmdMinimizeToTray() { Toggle(&TSettings::MinimizeToTray); }
void CmdUrlDetection() { SetUrlDetection(!g_Settings.EnableURLDetection); }
void CmdRandomize() { Toggle(&TSettings::EnableRandomize); }

void CmdWrap() {
    Toggle(&TSettings::WrapON);
    // The viewer gets the new value, so the setting has to be flipped first.
    ViewerSetWrap(g_Settings.WrapON);
    UpdateToolbarState();
}

void CmdDirectScrolling() {
    Toggle(&TSettings::DirectScrolling);
    ApplyTheScheme();
}

// These values must agree with CmdEscKey and kEscChoices: 2 minimises, 1 closes, 0 does nothing.
void CmdEscMinimize() { g_Settings.EscFunction = 2; }
void CmdEscExit() { g_Settings.EscFunction = 1; }
void CmdEscNothing() { g_Settings.EscFunction = 0; }

void CmdRememberFace() {
    Toggle(&TSettings::RememberLastFontFace);
    AppApplySchemeAgain();
}

void CmdRememberScheme() { Toggle(&TSettings::RememberLastScheme); }

void CmdRememberRecent() {
    Toggle(&TSettings::RememberRecentFiles);
    WriteSharedSettingNow("RememberRecentFiles");
}

void CmdRegisterShell() {
    Toggle(&TSettings::RegisterShellOnStartUp);
    // As with ReuseWindow, the next UpdateMenuStates reads this from the file, so an unwritten
    // change would be lost there.
    WriteSettingNow("RegisterShellOnStartUp");
}

void CmdAbout() { ShowAboutDialog(g_main.hwnd); }

bool ToolbarCustomizable() { return BarsAvailable() && g_Settings.ShowToolbar; }

// The dialog reaches the rest of the program through these services. It gets AppApplySchemeAgain
// and not ApplyTheScheme, so the status texts and margin 0 are renewed here once it has closed.
void CmdShowOption() {
    TOptionsDialogServices services;
    services.resources = AppResources();
    services.viewer = Viewer().viewer;
    services.reapplyScheme = AppApplySchemeAgain;
    services.customizeToolbar = ShowToolbarCustomizeDialog;
    services.toolbarCustomizable = ToolbarCustomizable;
    SetIconPageProc(IconPageProc);
    ShowOptionsDialog(g_main.hwnd, services);
    UpdateStatusTexts();
    SendViewer(VM_SETMARGINWIDTHN, 0, 0);
}

void CmdClearRecent() {
    Toggle(&TSettings::ClearRecentFilesOnNextStart);
    WriteSharedSettingNow("ClearRecentFilesOnNextStart");
}

void CmdCopyOnSelect() { Toggle(&TSettings::CopyOnSelect); }
void CmdBoxSelect() { SetBoxSelection(!g_Settings.BoxSelection); }

// Values other than 2 and 1 leave the key without effect.
void CmdEscKey() {
    switch (g_Settings.EscFunction) {
    case 2:
        // Through the system command, so that minimising to the tray applies.
        ::SendMessageA(g_main.hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        break;
    case 1:
        ::SendMessageA(g_main.hwnd, WM_CLOSE, 0, 0);
        break;
    }
}

void CmdReload() { ReloadDocument(); }

// The language is applied before the menu is built again, so that the new menu is made with the
// new language in force.
void SwitchLanguage(int index) {
    g_Settings.LanguageIndex = index;
    ApplyLanguage(index);
    BuildMainMenu();
}
void CmdEnglish() { SwitchLanguage(kLanguageEnglish); }
void CmdIndonesian() { SwitchLanguage(kLanguageIndonesian); }
// The command's number is also the number of the text to show, here and in CmdAboutTranslation.
void CmdContribute() { ShowMessageBox(kMsgPlain, IDM_CONTRIBUTE); }
void CmdAboutTranslation() { ShowMessageBox(kMsgPlain, IDM_ABOUTTRANSLATION); }

// Toolbar buttons.
void TbOpen() { ForwardCommand(IDM_OPEN); }

// ForwardCommand would only beep for a disabled command. Reload is disabled exactly when the shown
// file does not exist, so the user is told that instead, and the button is switched off.
void TbReload() {
    if (MenuCommandEnabled(IDM_RELOAD)) {
        SendCommand(IDM_RELOAD);
        return;
    }
    ShowMessageBox(kMsgPlain, kTextFileNotFound);
    EnableToolbarButton(IDT_RELOAD, false);
}

void TbCopy() { ForwardCommand(IDM_COPY); }
void TbToggleWrap() { ForwardCommand(IDM_WRAP); }
// Sets the mode and does not flip it, so pressing the button of the current mode keeps that mode.
void TbBoxSelect() { SetBoxSelection(true); }
void TbNormalSelect() { SetBoxSelection(false); }

void TbEnableHyperlink() {
    // With detection already on, this spares another application of the scheme.
    if (!g_Settings.EnableURLDetection) SetUrlDetection(true);
}

void TbDisableHyperlink() {
    if (g_Settings.EnableURLDetection) SetUrlDetection(false);
}

// The drop-down buttons' menus come through the toolbar's notification.
void TbDropDown() {}
void TbOption() { ForwardCommand(IDM_SHOWOPTION); }

// The scheme and face menus. A re-application puts the main window's scheme on the
// viewer, so making a scheme the main window's and applying again applies that scheme.
void UseScheme(int index) {
    g_MainWindowScheme = SchemeByIndex(index);
    ApplyTheScheme();
}
// The commands count from 1, the scheme indexes from 0.
void CmdScheme1() { UseScheme(0); }
void CmdScheme2() { UseScheme(1); }
void CmdScheme3() { UseScheme(2); }
void CmdScheme4() { UseScheme(3); }
void CmdScheme5() { UseScheme(4); }

void UseFace(int index) {
    g_CurrentFaceIndex = index;
    AppApplySchemeAgain();
}
void CmdFaceTerminal() { UseFace(0); }
void CmdFaceCourier() { UseFace(1); }

// One row of the command table: the number that arrives with WM_COMMAND and the function to run
// for it.
struct TCommand {
    int id;
    void (*run)();
};

// Menu and toolbar numbers share this table and the first match wins, so a number used twice would
// hide its later row. A number without a row does nothing, unless it belongs to the link menu.
const TCommand kCommands[] = {
        {IDM_OPEN, CmdOpen},
        {IDM_RECENTFILES, CmdRecentFiles},
        {IDM_FILEINFO, CmdFileInfo},
        {IDM_EXIT, CmdExit},
        {IDM_COPY, CmdCopy},
        {IDM_COPYALL, CmdCopyAll},
        {IDM_SELECTALL, CmdSelectAll},
        {IDM_SHOWTOOLBAR, CmdShowToolbar},
        {IDM_CUSTOMIZETOOLBAR, CmdCustomizeToolbar},
        {IDM_SHOWSTATUSBAR, CmdShowStatusbar},
        {IDM_REUSEWINDOW, CmdReuseWindow},
        {IDM_ALWAYSONTOP, CmdAlwaysOnTop},
        {IDM_MINIMIZETOTRAY, CmdMinimizeToTray},
        {IDM_URLDETECTION, CmdUrlDetection},
        {IDM_RANDOMIZE, CmdRandomize},
        {IDM_WRAP, CmdWrap},
        {IDM_DIRECTSCROLLING, CmdDirectScrolling},
        {IDM_ESCMINIMIZE, CmdEscMinimize},
        {IDM_ESCEXIT, CmdEscExit},
        {IDM_ESCNOTHING, CmdEscNothing},
        {IDM_REMEMBERFACE, CmdRememberFace},
        {IDM_REMEMBERSCHEME, CmdRememberScheme},
        {IDM_REMEMBERRECENT, CmdRememberRecent},
        {IDM_REGISTERSHELL, CmdRegisterShell},
        {IDM_ABOUT, CmdAbout},
        {IDM_SHOWOPTION, CmdShowOption},
        {IDM_CLEARRECENT, CmdClearRecent},
        {IDM_COPYONSELECT, CmdCopyOnSelect},
        {IDM_BOXSELECT, CmdBoxSelect},
        {IDM_ESCKEY, CmdEscKey},
        {IDM_RELOAD, CmdReload},
        {IDM_ENGLISH, CmdEnglish},
        {IDM_INDONESIAN, CmdIndonesian},
        {IDM_CONTRIBUTE, CmdContribute},
        {IDM_ABOUTTRANSLATION, CmdAboutTranslation},

        {IDT_OPEN, TbOpen},
        {IDT_RELOAD, TbReload},
        {IDT_COPY, TbCopy},
        {IDT_TOGGLEWRAP, TbToggleWrap},
        {IDT_BOXSELECT, TbBoxSelect},
        {IDT_NORMALSELECT, TbNormalSelect},
        {IDT_ENABLEHYPERLINK, TbEnableHyperlink},
        {IDT_DISABLEHYPERLINK, TbDisableHyperlink},
        {IDT_SELECTFACE, TbDropDown},
        {IDT_SELECTSCHEME, TbDropDown},
        {IDT_OPTION, TbOption},
        {IDT_EXIT, CmdExit},

        {IDM_SCHEME1, CmdScheme1},
        {IDM_SCHEME2, CmdScheme2},
        {IDM_SCHEME3, CmdScheme3},
        {IDM_SCHEME4, CmdScheme4},
        {IDM_SCHEME5, CmdScheme5},
        {IDM_FACETERMINAL, CmdFaceTerminal},
        {IDM_FACECOURIER, CmdFaceCourier},
};

// --- menu states ----------------------------------------------------------------

struct TCheckedBySetting {
    int command;
    bool TSettings::*setting;
};

// The check marks that mirror one yes-or-no setting. UpdateMenuStates goes through this table, so
// a new command of that kind needs a row here as well as in kCommands.
const TCheckedBySetting kCheckedBySetting[] = {
        {IDM_SHOWTOOLBAR, &TSettings::ShowToolbar},
        {IDM_SHOWSTATUSBAR, &TSettings::ShowStatusbar},
        {IDM_REUSEWINDOW, &TSettings::ReuseWindow},
        {IDM_ALWAYSONTOP, &TSettings::AlwaysOnTop},
        {IDM_MINIMIZETOTRAY, &TSettings::MinimizeToTray},
        {IDM_COPYONSELECT, &TSettings::CopyOnSelect},
        {IDM_BOXSELECT, &TSettings::BoxSelection},
        {IDM_URLDETECTION, &TSettings::EnableURLDetection},
        {IDM_RANDOMIZE, &TSettings::EnableRandomize},
        {IDM_WRAP, &TSettings::WrapON},
        {IDM_DIRECTSCROLLING, &TSettings::DirectScrolling},
        {IDM_REMEMBERFACE, &TSettings::RememberLastFontFace},
        {IDM_REMEMBERSCHEME, &TSettings::RememberLastScheme},
        {IDM_REGISTERSHELL, &TSettings::RegisterShellOnStartUp},
        {IDM_REMEMBERRECENT, &TSettings::RememberRecentFiles},
        {IDM_CLEARRECENT, &TSettings::ClearRecentFilesOnNextStart},
};

struct TEscChoice {
    int command;
    int escFunction;
};

const TEscChoice kEscChoices[] = {{IDM_ESCMINIMIZE, 2}, {IDM_ESCEXIT, 1}, {IDM_ESCNOTHING, 0}};

// Asked anew at each call, so a file deleted after it was opened disables Reload and the file
// information.
bool ShownFileExists() {
    const char* path = CurrentFileInfo().fullPath;
    return FileExists(path);
}

// Another instance may have changed these two; the cached store would not show it,
// and while a store holds the file no other instance can write it.
void RereadSharedSettings() {
    ReleaseStore(g_SettingsFilePath);
    // Both values are read between the two releases. A missing entry counts as true here, whereas
    // ReuseWindowInFile keeps the value in memory.
    g_Settings.ReuseWindow = ReadBool(g_SettingsFilePath, kGeneralSection, "ReuseWindow", true);
    g_Settings.RegisterShellOnStartUp = ReadBool(g_SettingsFilePath, kGeneralSection, "RegisterShellOnStartUp", true);
    ReleaseStore(g_SettingsFilePath);
}

// --- messages -------------------------------------------------------------------

void AfterMenuInstalled() {
    // Given to the language host as a callback, so that the toolbar, the status texts and the
    // title follow a change of menu and language.
    UpdateToolbarState();
    UpdateStatusTexts();
    RefreshDocumentTitle();
}

// Builds the window's contents in the order in which they depend on each other: the viewer, the
// frame, the border rule that works on both, then the bars. Nothing has its final place yet; that
// comes with WM_SIZE.
LRESULT OnCreate(HWND hwnd) {
    // CreateWindowExA has not returned yet, so CreateMainWindow cannot have set the handle, and
    // code called from here may need it.
    g_main.hwnd = hwnd;
    StartupMark("create: frame window");
    if (!CreateViewer(hwnd)) {
        // The flag tells the caller of CreateMainWindow why there is no window; -1 makes
        // CreateWindowExA destroy the window and return nullptr.
        g_main.viewerFailed = true;
        return -1;
    }
    ApplyViewerCreationSettings();
    StartupMark("create: viewer");
    // An empty list view that is there for its border. It starts with no size and gets its place
    // from LayoutMainWindow.
    g_main.frame.frame = ::CreateWindowExA(
            WS_EX_CLIENTEDGE, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0,
            hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFrameControlId)), g_app.instance, nullptr);
    // Needs the viewer and the frame, and has to set the insets that the layout uses.
    ApplyTheBorderRule();
    StartupMark("create: list frame");
    CreateBars(hwnd, g_main.bars);
    StartupMark("create: bars");
    // Dropped files are taken only where the hand-over can open them.
    ::DragAcceptFiles(hwnd, HandOverAvailable());
    g_RecentFiles = std::make_unique<TMRUList>(g_SettingsFilePath, g_Settings.MaxMRU);
    g_RecentFiles->EnsureLoaded();
    // Loaded without LR_SHARED, so the main window owns the icon and destroys it in OnDestroy.
    g_main.dialogIcon = static_cast<HICON>(::LoadImageA(AppResources(), MAKEINTRESOURCEA(IDI_DIALOGS), IMAGE_ICON, 0, 0,
                                                        LR_DEFAULTSIZE | LR_DEFAULTCOLOR));
    SetFileDialogIcon(g_main.dialogIcon);
    StartupMark("create: recent files, icon");
    return 0;
}

void OnDestroy(HWND hwnd) {
    ::DragAcceptFiles(hwnd, FALSE);
    // The icon is tied to this window and has to go while the window's handle is still valid.
    RemoveTrayIcon(hwnd);
    ReleaseBars();
    // The file dialogs let go of the icon before it is destroyed; otherwise they would keep a dead
    // handle.
    SetFileDialogIcon(nullptr);
    if (g_main.dialogIcon) ::DestroyIcon(g_main.dialogIcon);
    g_main.dialogIcon = nullptr;
    ReleaseOptionsPanels();
    ::PostQuitMessage(0);
}

void LayoutMainWindow(HWND hwnd, WPARAM sizeType, int w, int h) {
    // A minimised window has no useful client size, and laying it out would squash its children.
    // IsIconic also catches RequestLayout, which sends the "restored" kind even then.
    if (sizeType == SIZE_MINIMIZED || ::IsIconic(hwnd)) return;
    const TMainBars& bars = g_main.bars;
    // From here top and h describe what is left for the frame. With a height of 600, a rebar of
    // 28, a gap of 2 and a status bar of 22, top is 30 and h is 600 - 30 - 22 = 548; insets of 2
    // put the viewer at 2, 32 with a height of 544.
    int top = 0;
    if (g_Settings.ShowToolbar) {
        if (bars.rebar) ::MoveWindow(bars.rebar, 0, 0, w, bars.rebarHeight, TRUE);
        top = bars.rebarHeight + bars.rebarGap;
        h -= top;
    }
    if (g_Settings.ShowStatusbar) {
        // A status bar places itself at the bottom of its parent on WM_SIZE, whatever the
        // parameters, so the message goes first and the height is measured afterwards.
        if (bars.statusBar) {
            ::SendMessageA(bars.statusBar, WM_SIZE, 0, 0);
            RECT rc;
            ::GetWindowRect(bars.statusBar, &rc);
            h -= rc.bottom - rc.top;
        }
        LayoutStatusParts();
        UpdateHScrollBar();
    }
    // Frame and viewer move in one step, so they are not seen apart. A failed DeferWindowPos
    // returns nullptr and the batch must then be dropped, hence the test before each use.
    HDWP defer = ::BeginDeferWindowPos(2);
    if (defer && g_main.frame.frame)
        defer = ::DeferWindowPos(defer, g_main.frame.frame, nullptr, 0, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    if (defer)
        defer = ::DeferWindowPos(defer, Viewer().viewer, nullptr, g_main.frame.insetX, top + g_main.frame.insetY,
                                 w - 2 * g_main.frame.insetX, h - 2 * g_main.frame.insetY,
                                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (defer) ::EndDeferWindowPos(defer);
}

void OnPaint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(hwnd, &ps);
    RECT rc;
    ::GetClientRect(hwnd, &rc);
    // The background is filled in a bitmap and copied over in one go. The old bitmap has to be
    // selected back before the new one is deleted, because a bitmap still selected into a device
    // context cannot be deleted.
    HDC mem = ::CreateCompatibleDC(dc);
    HBITMAP bmp = ::CreateCompatibleBitmap(dc, rc.right, rc.bottom);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::FillRect(mem, &rc, ::GetSysColorBrush(COLOR_BTNFACE));
    ::BitBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    ::EndPaint(hwnd, &ps);
}

void OnCommand(WPARAM wParam) {
    // The low word is the number for menus, accelerators and controls alike; the notification code
    // in the high word is not looked at.
    const int id = LOWORD(wParam);
    for (const TCommand& c : kCommands) {
        if (c.id == id) {
            c.run();
            return;
        }
    }
    // The link menu has a range of numbers in place of table rows, and it is tried only when no
    // row matched.
    if (id >= IDM_LINK_FIRST && id <= IDM_LINK_LAST) HandleLinkMenuCommand(id);
}

// The tooltip asks in its ANSI or its Unicode form, so both count.
bool IsTipRequest(UINT code) { return code == TTN_GETDISPINFOA || code == TTN_GETDISPINFOW; }

LRESULT OnNotify(LPARAM lParam) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    switch (header->idFrom) {
    case kStatusBarControlId:
        return HandleStatusBarNotify(header);
    case kToolbarControlId:
        return HandleToolbarNotify(header);
    case kViewerControlId:
        HandleViewerNotify(header);
        return 0;
    }
    // A tip request comes from the tooltip control and carries the tool in idFrom, not one of the
    // numbers above, so it is told by its code.
    return IsTipRequest(header->code) ? HandleToolbarTipRequest(header) : 0;
}

LRESULT OnContextMenu(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    // The handle in wParam is the window that was clicked; anything but the viewer gets the
    // system's handling.
    if (reinterpret_cast<HWND>(wParam) != Viewer().viewer)
        return ::DefWindowProcA(hwnd, WM_CONTEXTMENU, wParam, lParam);
    ShowViewerContextMenu(hwnd, lParam);
    return 0;
}

LRESULT OnSysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    // The system uses the low four bits of wParam itself, so they are masked off: 0xF021 still
    // counts as SC_MINIMIZE, which is 0xF020.
    switch (wParam & 0xFFF0) {
    case SC_MINIMIZE:
        ::ShowOwnedPopups(hwnd, FALSE);
        // Returning without DefWindowProcA keeps the system from minimising as well. The owned
        // popups have been hidden before this in both cases, and SC_RESTORE shows them again.
        if (g_Settings.MinimizeToTray) {
            HideToTrayOnMinimize(hwnd);
            return 0;
        }
        break;
    case SC_RESTORE: {
        // The window comes back before its popups do, so the result is kept until they are shown.
        const LRESULT result = ::DefWindowProcA(hwnd, WM_SYSCOMMAND, wParam, lParam);
        ::ShowOwnedPopups(hwnd, TRUE);
        return result;
    }
    }
    return ::DefWindowProcA(hwnd, WM_SYSCOMMAND, wParam, lParam);
}

// Styles may have been switched on or off, so the border rule is chosen again and the bars are
// rebuilt, as their gap depends on the styles. The layout comes last because it uses the new
// insets and heights.
void OnThemeChanged(HWND hwnd) {
    ApplyTheBorderRule();
    DestroyBars();
    CreateBars(hwnd, g_main.bars);
    UpdateToolbarState();
    UpdateStatusTexts();
    RequestLayout();
}

void OnClose(HWND hwnd) {
    // The settings know this window from SetSettingsMainWindow, so they are saved while it still
    // exists.
    SaveSettings();
    ::DestroyWindow(hwnd);
}

bool RegisterMainClass(HINSTANCE instance) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_BYTEALIGNCLIENT | CS_DBLCLKS;
    wc.lpfnWndProc = MainWindowProc;
    wc.hInstance = instance;
    wc.hIcon = ::LoadIconA(AppResources(), MAKEINTRESOURCEA(IDI_PROGRAM));
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    // A system colour used as a class brush is passed as its number plus one, because zero means
    // no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kMainClass;
    return ::RegisterClassExA(&wc) != 0;
}

// Stored left and top count from the work area's corner.
void StartGeometry(int& x, int& y, int& w, int& h) {
    // A first start has filled all four values by itself; otherwise they are still unset and come
    // from the settings below.
    if (FirstStartWindowRect(x, y, w, h, kMinTrackWidth, kMinTrackHeight)) return;
    RECT work{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    x = g_Settings.MainWindowX;
    y = g_Settings.MainWindowY;
    // CW_USEDEFAULT leaves the place to the system and must stay exact; an added offset would turn
    // it into an ordinary coordinate. A stored 10 with a work area starting at 60 gives 70.
    if (x != static_cast<int>(CW_USEDEFAULT)) x += work.left;
    if (y != static_cast<int>(CW_USEDEFAULT)) y += work.top;
    w = g_Settings.MainWindowWidth;
    h = g_Settings.MainWindowHeight;
}

}  // namespace

// Runs while g_app is being built, before there is a window, so only the links between the parts
// are made here.
TApplication::TApplication() {
    BindViewerOwner(viewer, this);
    BindDocumentOwner(document, fileInfo);
}

TApplication& App() { return g_app; }

void TApplication::OnModifiedChanged(bool) { RefreshDocumentTitle(); }

bool TApplication::OnOpenRequest(const char* folder, char* chosen) {
    return AppShowOpenDialog(main.hwnd, folder, chosen);
}

void TApplication::OnSchemeForDocument(bool emptyDocument) { AppApplySchemeForDocument(emptyDocument); }
void TApplication::OnSchemeAgain() { AppApplySchemeAgain(); }
void TApplication::OnOpening(const char* displayName) {
    // Kept for OnLoadProgress, which is given the percentage but not the name.
    openingName = displayName;
    ShowStatusOpening(displayName);
}

// The progress of a long load is the "Opening" text with the percentage, in the status
// bar; without one, in the title, whose own text comes back when the load has ended.
void TApplication::OnLoadProgress(int percent) {
    if (ShowStatusOpening(openingName.c_str(), percent)) return;
    std::string text = LangText(kTextOpening);
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, openingName);
    text += " " + std::to_string(percent) + "%";
    ::SetWindowTextA(g_main.hwnd, text.c_str());
}
void TApplication::OnFileFactsDue() {
    GatherFileFacts();
    ::SetTimer(main.hwnd, kShellFactsTimer, 0, nullptr);
}

void TApplication::OnFileShown(const char* path) {
    // With the setting off, the list is left as it is and not emptied.
    if (!g_Settings.RememberRecentFiles || !g_RecentFiles) return;
    g_RecentFiles->AddFile(path);
    SaveIfShared(*g_RecentFiles);
}

void TApplication::OnLayoutDue() {
    UpdateStatusTexts();
    RequestLayout();
}
void TApplication::OnViewChanged() {
    UpdateToolbarState();
    UpdateStatusTexts();
}

bool AppShowOpenDialog(HWND owner, const char* folder, char* out) {
    return ShowOpenDocumentDialog(owner, out, kPathBufferSize, false, folder);
}

// Runs when the menu bar opens and from MenuCommandEnabled, so what is enabled here also decides
// whether ForwardCommand lets a toolbar button through.
void UpdateMenuStates(HMENU menu) {
    if (!menu) return;
    CheckMenuCommand(menu, IDM_ENGLISH, g_Settings.LanguageIndex == kLanguageEnglish);
    CheckMenuCommand(menu, IDM_INDONESIAN, g_Settings.LanguageIndex == kLanguageIndonesian);
    const bool fileExists = ShownFileExists();
    EnableMenuCommand(menu, IDM_FILEINFO, fileExists && FileInfoAvailable());
    EnableMenuCommand(menu, IDM_RELOAD, fileExists);
    // Has to come before the loop over kCheckedBySetting, which shows two of the values read here.
    RereadSharedSettings();
    const LRESULT start = SendViewer(VM_GETSELECTIONSTART), end = SendViewer(VM_GETSELECTIONEND);
    const bool hasText = SendViewer(VM_GETLENGTH) > 0;
    // Without a selection both ends are equal, for example 5 and 5, and there is nothing to copy.
    EnableMenuCommand(menu, IDM_COPY, end > start);
    EnableMenuCommand(menu, IDM_COPYALL, hasText);
    EnableMenuCommand(menu, IDM_SELECTALL, hasText);
    for (const TCheckedBySetting& c : kCheckedBySetting)
        CheckMenuCommand(menu, static_cast<UINT>(c.command), g_Settings.*c.setting);
    EnableMenuCommand(menu, IDM_CUSTOMIZETOOLBAR, g_Settings.ShowToolbar && BarsAvailable());
    EnableMenuCommand(menu, IDM_SHOWOPTION, OptionsDialogAvailable());
    // The radio call checks one entry and clears the others between its first and last number, so
    // the three commands must lie in that range. An unknown value leaves the old mark in place.
    for (const TEscChoice& c : kEscChoices) {
        if (c.escFunction == g_Settings.EscFunction)
            ::CheckMenuRadioItem(menu, IDM_ESCMINIMIZE, IDM_ESCNOTHING, static_cast<UINT>(c.command), MF_BYCOMMAND);
    }
    EnableMenuCommand(menu, IDM_RECENTFILES,
                      RecentFilesDialogAvailable() && g_RecentFiles && !g_RecentFiles->Items().empty());
}

// Keeps the toolbar under the menu's rules: a command greyed there beeps and does not run.
void ForwardCommand(int command) {
    if (MenuCommandEnabled(command))
        SendCommand(command);
    else
        ::MessageBeep(MB_OK);
}

void TApplication::OnTitleChanged(bool readOnly, bool changed, const char* path, const char* displayName) {
    std::string name;
    if (path && path[0]) {
        SHFILEINFOA info{};
        if (::PathIsRootA(path))
            name = path;
        else if (displayName && displayName[0])
            name = displayName;
        else if (::SHGetFileInfoA(path, 0, &info, sizeof(info), SHGFI_DISPLAYNAME) && info.szDisplayName[0])
            name = info.szDisplayName;
        else
            name = FileNamePart(path);
    }
    ::SetWindowTextA(g_main.hwnd, ComposeWindowTitle(readOnly, changed, name).c_str());
}

HWND CreateMainWindow(HINSTANCE instance, bool* viewerFailed) {
    g_main.viewerFailed = false;
    if (!RegisterMainClass(instance)) return nullptr;
    StartupMark("create: class");
    int x, y, w, h;
    StartGeometry(x, y, w, h);
    // The menu bar comes with the window: installed afterwards, it would change the frame
    // and lay the window out once more.
    HMENU menu = BuildMainMenuForNewWindow();
    HWND window = ::CreateWindowExA(0, kMainClass, "QUARTZLOOM", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, x, y, w, h,
                                    nullptr, menu, instance, nullptr);
    if (viewerFailed) *viewerFailed = g_main.viewerFailed;
    if (!window) {
        DiscardMainMenu();
        return nullptr;
    }
    g_main.hwnd = window;
    SetSettingsMainWindow(window);
    LanguageHost().afterMenuInstalled = AfterMenuInstalled;
    StartupMark("create: window");
    MainMenuInstalled(window);
    StartupMark("create: menu");
    if (g_Settings.AlwaysOnTop) ::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    OpenEmptyDocument();
    return window;
}

// Must come after the window is destroyed, because a class with a window left cannot be
// unregistered.
void DestroyMainWindowClass(HINSTANCE instance) { ::UnregisterClassA(kMainClass, instance); }

namespace {

LRESULT OnMainWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        return OnCreate(hwnd);
    case WM_DESTROY:
        OnDestroy(hwnd);
        return 0;
    case WM_SIZE:
        LayoutMainWindow(hwnd, wParam, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        ::SetFocus(Viewer().viewer);
        return 0;
    case WM_PAINT:
        OnPaint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_CLOSE:
        OnClose(hwnd);
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_SYSCOLORCHANGE:
        AppApplySchemeAgain();
        break;
    case WM_NCHITTEST:
        SendViewer(VM_CLEARHOTSPOTHOVER);
        break;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTBORDER) SendViewer(VM_CLEARHOTSPOTHOVER);
        break;
    case WM_GETMINMAXINFO: {
        MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize.x = kMinTrackWidth;
        info->ptMinTrackSize.y = kMinTrackHeight;
        return 0;
    }
    case WM_WINDOWPOSCHANGED:
        ApplyInstancePlacementRule(hwnd);
        break;
    case WM_COPYDATA:
        return HandleCopyData(hwnd, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_NOTIFY:
        return OnNotify(lParam);
    case WM_CONTEXTMENU:
        return OnContextMenu(hwnd, wParam, lParam);
    case WM_COMMAND:
        OnCommand(wParam);
        return 0;
    case WM_SYSCOMMAND:
        return OnSysCommand(hwnd, wParam, lParam);
    case WM_INITMENU:
        // The states belong to the bar; the context menus come with their own.
        if (reinterpret_cast<HMENU>(wParam) == ::GetMenu(hwnd)) UpdateMenuStates(reinterpret_cast<HMENU>(wParam));
        return 0;
    case WM_TIMER:
        if (wParam != kShellFactsTimer) break;
        ::KillTimer(hwnd, kShellFactsTimer);
        if (ReadDueShellFacts()) ShowStatusDocumentIcon();
        return 0;
    case WM_DROPFILES:
        HandleDroppedFiles(hwnd, reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_THEMECHANGED:
        OnThemeChanged(hwnd);
        return 0;
    case WM_FONTCHANGE:  // a font installed or removed may change which stand-ins are needed
        RecheckStandInFonts();
        AppApplySchemeAgain();
        return 0;
    case kTrayCallbackMessage:
        return HandleTrayCallback(hwnd, lParam);
    default: {
        LRESULT result = 0;
        if (OfferToShellContextMenu(hwnd, msg, wParam, lParam, result)) return result;
    }
    }
    return ::DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

// The system calls this procedure, and a C++ exception must not travel through its frames, so it
// is stopped here and a fixed result is returned.
LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A create that threw leaves no window behind.
    return StopExceptions(LRESULT{msg == WM_CREATE ? -1 : 0},
                          [&] { return OnMainWindowMessage(hwnd, msg, wParam, lParam); });
}
