/*
 * Edits a private copy of the settings while the options dialog is open and brings it into the
 * live record on OK. Open fills the copy, ShowPage keeps at most one page window alive, and End
 * either runs ApplyOptions or reloads the scheme values; both endings store the last page and
 * destroy the page window. A table of member pointers drives the copying and comparing, so
 * settings can be named by key. The remaining code turns panel numbers into border kinds and
 * passes window messages to the callback registered for a panel.
 */
#include "options/OptionsFrame.h"

#include <algorithm>

#include "common/GenHelper.h"
#include "options/CategoryChooser.h"

const TCategory kCategories[kCategoryCount] = {
        {"general\r[act. 1]", 118},
        {"general\r[act. 2]", 119},
        {"general\r[act. 3]", 125},
        {"scheme\r[color sett.]", 121},
        {"misc", 120},
};

TPanelTable g_Panels;

namespace {

using S = TSettings;

// One of the two member pointers is set and the other is null; Copy and Differs take a null Bool
// to mean that Int is the valid one.
TWorkingField Flag(const char* key, bool S::*field) { return {key, field, nullptr}; }
TWorkingField Number(const char* key, int S::*field) { return {key, nullptr, field}; }

void Copy(const TWorkingField& field, const TSettings& from, TSettings& to) {
    if (field.Bool)
        to.*field.Bool = from.*field.Bool;
    else
        to.*field.Int = from.*field.Int;
}

bool Differs(const TWorkingField& field, const TSettings& a, const TSettings& b) {
    return field.Bool ? a.*field.Bool != b.*field.Bool : a.*field.Int != b.*field.Int;
}

// Each key must exist in WorkingFields, since the pointer from FindWorkingField is dereferenced
// without a null test.
void CopyKeys(std::initializer_list<const char*> keys, const TSettings& from, TSettings& to) {
    for (const char* key : keys) Copy(*FindWorkingField(key), from, to);
}

// The live value becomes the opposite of the working copy and the command flips it back,
// so the command's effects run whether or not the value changed.
void OppositeThenToggle(bool S::*field, TOptionsCommand command, TSettings& live, const TSettings& working,
                        TOptionsMainWindow& main) {
    // With a working value of true the live one is set to false here, and the command's flip makes
    // it true again.
    live.*field = !(working.*field);
    main.SendCommand(command);
}

}  // namespace

const std::vector<TWorkingField>& WorkingFields() {
    // Built at the first call and kept for the whole run, so the pointers that FindWorkingField
    // returns stay valid. A setting that is not listed is neither copied by CopyToWorking nor
    // found by its key.
    static const std::vector<TWorkingField> fields = {
            Flag("ShowToolbar", &S::ShowToolbar),
            Flag("ShowStatusbar", &S::ShowStatusbar),
            Flag("RememberRecentFiles", &S::RememberRecentFiles),
            Flag("ClearRecentFilesOnNextStart", &S::ClearRecentFilesOnNextStart),
            Number("MaxMRU", &S::MaxMRU),
            Number("EscFunction", &S::EscFunction),
            Flag("ReuseWindow", &S::ReuseWindow),
            Flag("AlwaysOnTop", &S::AlwaysOnTop),
            Flag("MinimizeToTray", &S::MinimizeToTray),
            Flag("SaveSettingsOnExit", &S::SaveSettingsOnExit),
            Flag("CopyOnSelect", &S::CopyOnSelect),
            Flag("BoxSelection", &S::BoxSelection),
            Flag("EnableURLDetection", &S::EnableURLDetection),
            Flag("URLExecNoKey", &S::URLExecNoKey),
            Number("URLExecOn", &S::URLExecOn),
            Flag("EnableRandomize", &S::EnableRandomize),
            Number("RandomizeOn", &S::RandomizeOn),
            Flag("RememberLastScheme", &S::RememberLastScheme),
            Flag("RememberLastFontFace", &S::RememberLastFontFace),
            Flag("DirectScrolling", &S::DirectScrolling),
            Flag("WarnExecFile", &S::WarnExecFile),
            Flag("ExplorerContextMenu", &S::ExplorerContextMenu),
            Flag("DeleteToRecyclebin", &S::DeleteToRecyclebin),
            Flag("RegisterShellOnStartUp", &S::RegisterShellOnStartUp),
            Number("WrapMode", &S::WrapMode),
            Flag("WrapON", &S::WrapON),
            Number("LastActiveSchemeConfig", &S::LastActiveSchemeConfig),
            Number("LastActiveSchemeElement", &S::LastActiveSchemeElement),
            Flag("HexMode", &S::HexMode),
            Number("LastIndexCharType", &S::LastIndexCharType),
    };
    return fields;
}

// Compares by content, not by address, because key is a std::string. An unknown key gives nullptr.
const TWorkingField* FindWorkingField(const std::string& key) {
    for (const TWorkingField& field : WorkingFields())
        if (key == field.Key) return &field;
    return nullptr;
}

void CopyToWorking(const TSettings& live, TOptionsWorking& working) {
    for (const TWorkingField& field : WorkingFields()) Copy(field, live, working.Values);
    // The bounds are the first and last index of kCategories, 0 and 4; ShowPage refuses an index
    // outside them.
    working.LastPage = LimitRange(live.LastPageOptionSee, 0, kCategoryCount - 1);
}

// The order of the steps matters: plain settings are copied by key, the others go through a
// main-window command, and some steps read what an earlier one has stored. The scheme is not
// applied here; the caller acts on the returned flag.
bool ApplyOptions(TSettings& live, const TOptionsWorking& working, TOptionsMainWindow& main) {
    const TSettings& w = working.Values;
    // Written at once: the next close reads it from the file.
    const bool saveSwitchChanged = live.SaveSettingsOnExit != w.SaveSettingsOnExit;
    // Assigned after the comparison, which would otherwise find no change, and before the write,
    // which takes the value from the live record.
    live.SaveSettingsOnExit = w.SaveSettingsOnExit;
    if (saveSwitchChanged) main.WriteSaveSettingsOnExitNow(live.SaveSettingsOnExit);
    // The bars and the recent-files switch through their commands.
    OppositeThenToggle(&S::ShowToolbar, kCmdShowToolbar, live, w, main);
    OppositeThenToggle(&S::ShowStatusbar, kCmdShowStatusbar, live, w, main);
    OppositeThenToggle(&S::RememberRecentFiles, kCmdRememberRecentFiles, live, w, main);
    CopyKeys({"ClearRecentFilesOnNextStart", "MaxMRU", "EscFunction"}, w, live);
    OppositeThenToggle(&S::ReuseWindow, kCmdReuseWindow, live, w, main);
    OppositeThenToggle(&S::AlwaysOnTop, kCmdAlwaysOnTop, live, w, main);
    OppositeThenToggle(&S::MinimizeToTray, kCmdMinimizeToTray, live, w, main);
    CopyKeys({"CopyOnSelect", "BoxSelection"}, w, live);
    // Has to follow the copy, so that the viewer gets the new value.
    main.SetViewerBoxSelection(live.BoxSelection);
    // Settings that scheme application reads, and the icon page, want the scheme again;
    // compared before they are copied.
    bool reapply = working.LastPage == kIconPageIndex;
    // Once the flag is true the remaining keys are not compared, as || stops at its left side.
    // With the icon page as the last one, none is.
    for (const char* key : {"EnableURLDetection", "URLExecNoKey", "URLExecOn", "RememberLastFontFace",
                            "RememberLastScheme", "DirectScrolling"})
        reapply = reapply || Differs(*FindWorkingField(key), live, w);
    CopyKeys({"EnableURLDetection", "URLExecNoKey", "URLExecOn", "EnableRandomize", "RandomizeOn", "RememberLastScheme",
              "RememberLastFontFace", "DirectScrolling", "WarnExecFile", "ExplorerContextMenu", "DeleteToRecyclebin",
              "RegisterShellOnStartUp", "WrapMode"},
             w, live);
    // After WrapMode, which the wrap command reads.
    OppositeThenToggle(&S::WrapON, kCmdEnableWrap, live, w, main);
    CopyKeys({"LastActiveSchemeConfig", "LastActiveSchemeElement", "HexMode", "LastIndexCharType"}, w, live);
    return reapply;
}

// Resets what an earlier opening left behind, so one frame object can be opened repeatedly. The -1
// matches no page index; the caller still has to show the page returned.
int TOptionsFrame::Open() {
    reapply_ = false;
    apply_ = false;
    viewerSchemeApplied_ = false;
    pageShown_ = -1;
    existing_.clear();
    CopyToWorking(live_, working_);
    return working_.LastPage;
}

bool TOptionsFrame::PageExists(int index) const {
    return std::find(existing_.begin(), existing_.end(), index) != existing_.end();
}

// Replaces the shown page by another. An index outside 0 to 4, or the current page without force,
// returns false and changes nothing; false also comes back when the new page could not be made.
bool TOptionsFrame::ShowPage(int index, bool force) {
    if (index < 0 || index >= kCategoryCount) return false;
    if (index == pageShown_ && !force) return false;
    // Also the page itself when forced: one window per page at most.
    for (int page : existing_) pages_.DestroyPage(page);
    existing_.clear();
    // The scheme page's Cancel goes back to the values stored here.
    if (index == kSchemePageIndex) main_.SaveSchemeValues();
    const bool made = pages_.CreatePage(index);
    // Just a page that was really made enters existing_, which is the list End and the next switch
    // destroy from.
    if (made) {
        existing_.push_back(index);
        if (index != kIconPageIndex) pages_.LoadPageControls(index);
        pages_.PlaceAndShowPage(index);
    }
    // Recorded even when the page could not be made, so a second click on the same category does
    // not try again unless forced.
    pageShown_ = index;
    working_.LastPage = index;
    return made;
}

// Both endings keep the last page seen, so a cancelled dialog also reopens where it was left.
void TOptionsFrame::End(bool ok) {
    if (ok) {
        apply_ = true;
        main_.SaveSchemeValues();
        reapply_ = ApplyOptions(live_, working_, main_);
        if (reapply_) main_.ReapplyScheme();
    } else {
        main_.LoadSchemeValues();
        // The viewer still shows what the scheme page applied; it follows the reload.
        if (viewerSchemeApplied_) main_.ReapplyScheme();
    }
    live_.LastPageOptionSee = working_.LastPage;
    for (int page : existing_) pages_.DestroyPage(page);
    existing_.clear();
}

// The captions are added while the chooser is still empty, so one that already has them does not
// get them twice.
void OpenOptionsFrame(TOptionsFrame& frame, TCategoryChooser& chooser) {
    const int page = frame.Open();
    if (chooser.Count() == 0)
        for (const TCategory& category : kCategories) chooser.AddCaption(category.Caption);
    chooser.SetSelected(page);
    chooser.SetHot(chooser.Selected());
    frame.ShowPage(chooser.Selected(), true);
}

// ShowPage runs after every click. If SelectAt leaves the selection as it was, the unforced call
// finds the page already shown and does nothing.
void ClickCategory(TOptionsFrame& frame, TCategoryChooser& chooser, TPoint point) {
    chooser.SelectAt(point);
    frame.ShowPage(chooser.Selected(), false);
}

TPanelKind PanelKind(int kind) {
    switch (kind) {
    case 0:
        return {TPanelEdge::DialogFrame, false};
    case 1:
        return {TPanelEdge::DialogFrame, true};
    case 2:
        return {TPanelEdge::ThinBorder, false};
    case 3:
        return {TPanelEdge::ThinBorder, true};
    case 4:
        return {TPanelEdge::None, true};
    default:
        return {TPanelEdge::None, false};
    }
}

// made_ is not lowered by Remove or Clear: after three additions the next name is "panel 3", even
// if the table is empty again.
std::string TPanelTable::NextName() const { return "panel " + IntToStr(made_); }

// Removing first keeps one entry per window handle, which lets Find stop at the first match.
void TPanelTable::Add(TPanelEntry entry) {
    Remove(entry.Window);
    entries_.push_back(std::move(entry));
    ++made_;
}

void TPanelTable::Remove(TPanelWindow window) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [window](const TPanelEntry& e) { return e.Window == window; }),
                   entries_.end());
}

// The pointer leads into entries_ and can become invalid with the next Add, Remove or Clear.
const TPanelEntry* TPanelTable::Find(TPanelWindow window) const {
    for (const TPanelEntry& entry : entries_)
        if (entry.Window == window) return &entry;
    return nullptr;
}

// result is written only for a handled message. An entry with an empty callback counts as not
// handled, like an unknown window.
bool TPanelTable::Route(TPanelWindow window, unsigned msg, uintptr_t wParam, intptr_t lParam, intptr_t& result) const {
    const TPanelEntry* entry = Find(window);
    if (!entry || !entry->Callback) return false;
    // A copy: the callback may destroy its own panel and so its entry.
    const TPanelCallback callback = entry->Callback;
    const intptr_t answer = callback(window, msg, wParam, lParam);
    if (answer == kPanelNotHandled) return false;
    result = answer;
    return true;
}
