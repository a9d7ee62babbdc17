// The two general pages of the options dialog (dialogs 118 and 119): their controls as
// tables, setting the controls from the working copies, and what each control does to
// them. The controls are reached through TPageControls and the buttons that act at once
// through TGeneralPageActions, both implemented by the Win32 side.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "options/OptionsFrame.h"

constexpr int kGeneralPage1Id = 118;
constexpr int kGeneralPage2Id = 119;

enum class TControlKind { CheckBox, RadioButton, Button, GroupBox, Static, Edit, TitleStrip };

enum class TPageAction {
    None,
    CustomizeToolbar,
    ClearRecentFiles,
    RegisterFileTypes,
    RestoreFileTypes,
    CreateDesktopLink
};

struct TPageControl {
    int Id;  // 0: no number (no language text either)
    TControlKind Kind;
    const char* Text;         // English; the active language's text by number replaces it
    int X, Y, Width, Height;  // template units; 0 x 0 where the resource sizes it to its text
    const char* Key;          // the working copy it shows, or nullptr
    int Value;                // radio buttons: the value of Key they stand for (booleans 1 / 0)
    TPageAction Action;
    bool Translated;  // false for the few texts that stay English
};

const std::vector<TPageControl>& GeneralPageControls(int dialogId);
const TPageControl* FindPageControl(int dialogId, int controlId);

// The controls of a page, as the Win32 side finds them by number.
class TPageControls {
public:
    virtual ~TPageControls() = default;
    virtual bool IsChecked(int id) = 0;
    virtual void SetChecked(int id, bool checked) = 0;
    virtual void Enable(int id, bool enabled) = 0;
    virtual std::string Text(int id) = 0;
    virtual void SetText(int id, const std::string& text) = 0;
};

// The buttons that act at once; Cancel does not undo them.
class TGeneralPageActions {
public:
    virtual ~TGeneralPageActions() = default;
    virtual void CustomizeToolbar() = 0;
    virtual bool RecentFilesHaveEntries() = 0;
    // Clear of the recent-files list and SaveIfShared.
    virtual void ClearRecentFiles() = 0;
    virtual bool FoundRegistered() = 0;
    virtual bool JustRegistered() = 0;
    // RegisterFileTypes with check-only false.
    virtual void RegisterFileTypes() = 0;
    virtual void RestoreFileTypes() = 0;
    // The program shortcut on the desktop (CreateProgramShortcut into the desktop
    // folder); the button is enabled only while the platform can make shortcuts.
    virtual bool CanCreateDesktopLink() = 0;
    virtual void CreateDesktopLink() = 0;
};

// Page 118's own initialisation: the working "MaxMRU" into the edit field.
void InitGeneralPage(int dialogId, const TOptionsWorking& working, TPageControls& controls);
// The frame's LoadPageControls for pages 118 and 119.
void LoadGeneralPageControls(int dialogId, const TOptionsWorking& working, TPageControls& controls,
                             TGeneralPageActions& actions);
// A click on a button of the page (check boxes and radio buttons after their state
// has changed). False for a number the page does not have.
bool OnGeneralPageClick(int dialogId, int controlId, TOptionsWorking& working, TPageControls& controls,
                        TGeneralPageActions& actions);

// The "mru max:" field: an unsigned decimal number (spaces around it allowed) gives the
// new "MaxMRU", at most 99; any other text gives nothing.
std::optional<int> ParseMaxMRU(const std::string& text);
void OnMaxMRUChanged(const std::string& text, TOptionsWorking& working);
constexpr int kMaxMRUEditId = 1013;
constexpr int kMaxMRUEditLimit = 2;
