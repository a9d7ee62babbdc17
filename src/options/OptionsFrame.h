// The options dialog's frame without the platform: the five categories, the working
// copies of the settings the pages edit, page switching, the ending rules and
// ApplyOptions. What happens in the main window and to the page windows goes through
// two small interfaces that the Win32 side implements; the panels' kinds and their
// process-wide routing table live here as data.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "settings/Settings.h"

constexpr int kOptionsDialogId = 117;
constexpr int kCategoryCount = 5;
constexpr int kSchemePageIndex = 3;
constexpr int kIconPageIndex = 2;

struct TCategory {
    const char* Caption;  // two lines split at the carriage return; never translated
    int DialogId;
};
extern const TCategory kCategories[kCategoryCount];

// Frame geometry in pixels (the dialog itself is in template units in the resource).
constexpr int kCategoryPanelId = 68, kCategoryPanelWidth = 110, kCategoryPanelHeight = 216;
constexpr int kPagePanelId = 67, kPagePanelWidth = 545, kPagePanelHeight = 278;
constexpr int kPagePlaceholderX = 118, kPagePlaceholderY = 11;
constexpr int kPageOffset = 5;  // every page sits at 5, 5 of the page panel

// Main-window commands that ApplyOptions sends (each flips its setting and acts on it).
enum TOptionsCommand : int {
    kCmdShowToolbar = 40008,
    kCmdShowStatusbar = 40010,
    kCmdReuseWindow = 40011,
    kCmdAlwaysOnTop = 40012,
    kCmdMinimizeToTray = 40013,
    kCmdEnableWrap = 40017,
    kCmdRememberRecentFiles = 40024,
};

// One setting that a page edits: a boolean or an integer field of the record.
struct TWorkingField {
    const char* Key;
    bool TSettings::*Bool;
    int TSettings::*Int;
};
// Every setting CopyToWorking copies and ApplyOptions applies, in the frame's order.
const std::vector<TWorkingField>& WorkingFields();
const TWorkingField* FindWorkingField(const std::string& key);

struct TOptionsWorking {
    TSettings Values;  // only the WorkingFields are meaningful
    int LastPage = 0;
};
void CopyToWorking(const TSettings& live, TOptionsWorking& working);

// The main window's side of ApplyOptions and of the ending rules.
class TOptionsMainWindow {
public:
    virtual ~TOptionsMainWindow() = default;
    // "SaveSettingsOnExit" to the settings file with the store released at once; the live
    // record already holds value (WriteSettingNow writes from it).
    virtual void WriteSaveSettingsOnExitNow(bool value) = 0;
    // The toggle command: flips its live setting and applies it.
    virtual void SendCommand(TOptionsCommand command) = 0;
    virtual void SetViewerBoxSelection(bool on) = 0;
    // The current scheme on the viewer again.
    virtual void ReapplyScheme() = 0;
    // The scheme file and the sixteen custom colours.
    virtual void SaveSchemeValues() = 0;
    virtual void LoadSchemeValues() = 0;
};

// Returns the re-apply flag: the viewer must get the current scheme again.
bool ApplyOptions(TSettings& live, const TOptionsWorking& working, TOptionsMainWindow& main);

// The page windows.
class TOptionsPageHost {
public:
    virtual ~TOptionsPageHost() = default;
    // Makes the page from its dialog resource on the page panel; false when it could
    // not be made or ended itself.
    virtual bool CreatePage(int index) = 0;
    virtual void DestroyPage(int index) = 0;
    // Sets the page's controls from the working copies (not the icon page, which sets
    // itself up).
    virtual void LoadPageControls(int index) = 0;
    // At 5, 5 of the page panel without changing its size, shown and repainted.
    virtual void PlaceAndShowPage(int index) = 0;
};

class TOptionsFrame {
public:
    TOptionsFrame(TSettings& live, TOptionsMainWindow& main, TOptionsPageHost& pages)
        : live_(live), main_(main), pages_(pages) {}

    // Opening: clears both flags, copies the live settings; the page to select and show
    // (with force) is the one returned.
    int Open();
    // The selected category; true when a page was (re)made.
    bool ShowPage(int index, bool force);
    // OK (true) or Cancel / close (false).
    void End(bool ok);

    // The scheme page has put its scheme on the viewer: a Cancel must put the reloaded
    // values back on it.
    void NoteViewerSchemeApplied() { viewerSchemeApplied_ = true; }

    TOptionsWorking& Working() { return working_; }
    int PageShown() const { return pageShown_; }
    bool PageExists(int index) const;
    bool ApplyFlag() const { return apply_; }
    bool ReapplyFlag() const { return reapply_; }

private:
    TSettings& live_;
    TOptionsMainWindow& main_;
    TOptionsPageHost& pages_;
    TOptionsWorking working_;
    int pageShown_ = -1;
    std::vector<int> existing_;
    bool apply_ = false;
    bool reapply_ = false;
    bool viewerSchemeApplied_ = false;
};

class TCategoryChooser;
struct TPoint;
// Opening, once the chooser is made: the five captions, the last page seen selected and
// hot, and that page made even if it was the one shown at the end of the last opening.
void OpenOptionsFrame(TOptionsFrame& frame, TCategoryChooser& chooser);
// A left click on the category list: the item under it becomes the page shown.
void ClickCategory(TOptionsFrame& frame, TCategoryChooser& chooser, TPoint point);

// Panels: child windows of the class "hPanelClass" whose messages go to a callback.
enum class TPanelEdge { None, DialogFrame, ThinBorder };
struct TPanelKind {
    TPanelEdge Edge;
    bool ControlParent;  // the dialog manager's keyboard navigation enters it
};
// 0 dialog frame, 1 dialog frame and control parent, 2 thin border, 3 thin border and
// control parent, 4 control parent, 5 and any other plain.
TPanelKind PanelKind(int kind);

constexpr const char* kPanelClassName = "hPanelClass";
constexpr intptr_t kPanelNotHandled = -2;  // a callback result: use the default handling

using TPanelWindow = uintptr_t;
using TPanelCallback = std::function<intptr_t(TPanelWindow window, unsigned msg, uintptr_t wParam, intptr_t lParam)>;

struct TPanelEntry {
    TPanelWindow Window;
    TPanelCallback Callback;
    void* Owner;  // the TCategoryChooser on it, or none
    int Width, Height;
};

// The process-wide table of panels.
class TPanelTable {
public:
    // The window text of the next panel: "panel " and the number of panels made before.
    std::string NextName() const;
    void Add(TPanelEntry entry);
    // When the window is destroyed: a window handle can be given out again, and must not
    // reach the callback of a panel whose owner is gone.
    void Remove(TPanelWindow window);
    const TPanelEntry* Find(TPanelWindow window) const;
    // The panel procedure: true with result set when the callback handled the message;
    // false when it answered -2 or the window is not in the table (default handling).
    bool Route(TPanelWindow window, unsigned msg, uintptr_t wParam, intptr_t lParam, intptr_t& result) const;
    // Program end.
    void Clear() { entries_.clear(); }
    size_t Size() const { return entries_.size(); }
    int Made() const { return made_; }

private:
    std::vector<TPanelEntry> entries_;
    int made_ = 0;
};
extern TPanelTable g_Panels;
