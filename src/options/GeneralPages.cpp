/*
 * Describes the two general option pages as tables of controls and lets those tables drive loading
 * and clicking. A row's key names a field of the working settings: loading sets boxes and radio
 * buttons from these fields, and a click reads the controls back into them. Push buttons call the
 * page actions at once and then, where needed, refresh which buttons are enabled. The edit field
 * for MaxMRU goes its own way, filled by InitGeneralPage and read through ParseMaxMRU.
 */
#include "options/GeneralPages.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "common/GenHelper.h"

namespace {

using K = TControlKind;
using A = TPageAction;

// The key must be one that FindWorkingField knows, because loading and clicking use the result
// without testing it.
TPageControl Check(int id, const char* text, int x, int y, const char* key) {
    return {id, K::CheckBox, text, x, y, 0, 0, key, 0, A::None, true};
}
// Buttons of one group share a key, and value is the setting that the button stands for.
TPageControl Radio(int id, const char* text, int x, int y, const char* key, int value) {
    return {id, K::RadioButton, text, x, y, 0, 0, key, value, A::None, true};
}
TPageControl Button(int id, const char* text, int x, int y, int w, int h, TPageAction action) {
    return {id, K::Button, text, x, y, w, h, nullptr, 0, action, true};
}
TPageControl Group(int id, const char* text, int x, int y, int w, int h) {
    return {id, K::GroupBox, text, x, y, w, h, nullptr, 0, A::None, id != 0};
}
TPageControl Title(int id, const char* text) {
    return {id, K::TitleStrip, text, 7, 7, 285, 11, nullptr, 0, A::None, false};
}

// The two controls with id 0 cannot be looked up, since FindPageControl refuses that id. The ids
// and values of the EscFunction buttons are repeated in OnGeneralPageClick and must change
// together with these rows.
const std::vector<TPageControl> kPage118 = {
        Title(1025, "[ General setting act. o1 ]"),
        Check(1005, "Show StatusBar", 14, 28, "ShowStatusbar"),
        Check(1056, "Show Toolbar", 109, 28, "ShowToolbar"),
        Button(1004, "Customize Toolbar", 202, 26, 82, 14, A::CustomizeToolbar),
        Group(1088, " [ Recent Files ] ", 7, 45, 106, 56),
        Check(1011, "Remember Recent file(s)", 14, 56, "RememberRecentFiles"),
        Check(1047, "Clear on next start", 25, 69, "ClearRecentFilesOnNextStart"),
        {0, K::Static, "mru max:", 15, 86, 0, 0, nullptr, 0, A::None, false},
        {kMaxMRUEditId, K::Edit, "", 45, 82, 16, 14, "MaxMRU", 0, A::None, false},
        Button(1015, "Clear Now", 65, 82, 42, 14, A::ClearRecentFiles),
        Group(1089, " [ Register Shell Extension ] ", 117, 45, 175, 56),
        Check(1003, "Yess..!! Every program starts.. please..", 134, 60, "RegisterShellOnStartUp"),
        Button(1022, "Register", 122, 76, 36, 14, A::RegisterFileTypes),
        Button(1057, "Restore", 166, 76, 36, 14, A::RestoreFileTypes),
        Button(1037, "Create Desktop Link", 210, 76, 76, 14, A::CreateDesktopLink),
        Group(0, "", 7, 104, 179, 54),
        Check(1006, "Reuse Window", 13, 115, "ReuseWindow"),
        Check(1009, "Minimize to Tray", 97, 115, "MinimizeToTray"),
        Check(1008, "Always on Top", 13, 129, "AlwaysOnTop"),
        Check(1012, "Save Setting on Exit", 97, 129, "SaveSettingsOnExit"),
        Check(1082, "Copy on select", 13, 143, "CopyOnSelect"),
        Check(1083, "Box Select Mode", 97, 143, "BoxSelection"),
        Group(1090, " [ Esc Key Function ] ", 192, 104, 100, 54),
        Radio(1028, "Minimize Window", 200, 116, "EscFunction", 2),
        Radio(1031, "Exit Window", 200, 130, "EscFunction", 1),
        Radio(1035, "Do Nothing (default)", 200, 144, "EscFunction", 0),
};

// The URLExecNoKey buttons use 1 and 0, which is also how ValueOf reports a yes/no field. The ids
// of the URLExecNoKey and WrapMode buttons appear again in OnGeneralPageClick.
const std::vector<TPageControl> kPage119 = {
        Title(1023, "[ General setting act. o2 ]"),
        Check(1014, "Enable URL Detection", 7, 23, "EnableURLDetection"),
        Group(1018, "- Execute on:  - ", 7, 33, 124, 26),
        Radio(1016, "Just no key", 13, 44, "URLExecNoKey", 1),
        Radio(1017, "With Ctrl key", 69, 44, "URLExecNoKey", 0),
        Group(1029, "- Enable on:  - ", 7, 63, 124, 41),
        Radio(1032, "HTTP", 13, 74, "URLExecOn", 1),
        Radio(1034, "Email", 72, 74, "URLExecOn", 2),
        Radio(1038, "File", 13, 88, "URLExecOn", 3),
        Radio(1040, "All", 72, 88, "URLExecOn", 0),
        Group(1091, " [ Randomize ] ", 7, 108, 124, 50),
        Check(1061, "Enable Randomize", 13, 122, "EnableRandomize"),
        Radio(1065, "Scheme", 13, 135, "RandomizeOn", 1),
        Radio(1066, "FontFace", 73, 135, "RandomizeOn", 2),
        Radio(1067, "Both", 13, 145, "RandomizeOn", 0),
        Group(1026, "- Wrap Mode:  - ", 137, 23, 155, 46),
        Check(1063, "Enable Wrap", 143, 33, "WrapON"),
        {1092, K::Static, "Next Wrapping Mode:", 155, 44, 0, 0, nullptr, 0, A::None, true},
        Radio(1021, "Wrap by Word", 152, 56, "WrapMode", 1),
        Radio(1020, "Wrap by Char", 223, 56, "WrapMode", 2),
        Group(1093, " [ More ] ", 137, 73, 155, 85),
        Check(1068, "Direct Scrolling", 143, 86, "DirectScrolling"),
        Check(1064, "Remember Last Scheme", 143, 97, "RememberLastScheme"),
        Check(1062, "Remember Last FontFace", 143, 108, "RememberLastFontFace"),
        Check(1070, "Warn Execute File Hyperlink", 143, 119, "WarnExecFile"),
        Check(1097, "Integrated Explorer Context Menu", 143, 130, "ExplorerContextMenu"),
        Check(1098, "Always delete file to Recycle bin", 143, 141, "DeleteToRecyclebin"),
};

// Stands in for the table of an unknown page, so callers can loop over the result without a test.
const std::vector<TPageControl> kNoControls;

// The buttons that the hyperlink and randomise switches enable.
constexpr int kHyperlinkButtons[] = {1016, 1017, 1032, 1034, 1038, 1040};
constexpr int kRandomizeButtons[] = {1065, 1066, 1067};
// These ids repeat those in the tables above; a control renumbered there must be renumbered here
// too.
constexpr int kEnableURLDetectionId = 1014;
constexpr int kEnableRandomizeId = 1061;
constexpr int kClearNowId = 1015, kRegisterId = 1022, kRestoreId = 1057, kDesktopLinkId = 1037;

// A field refers to its setting through Bool or through Int. Bool is tried first, so a field
// without it must have Int set.
int ValueOf(const TWorkingField& field, const TSettings& values) {
    return field.Bool ? (values.*field.Bool ? 1 : 0) : values.*field.Int;
}

void SetValue(const TWorkingField& field, TSettings& values, int value) {
    if (field.Bool)
        values.*field.Bool = value != 0;
    else
        values.*field.Int = value;
}

void EnableAll(TPageControls& controls, const int* ids, size_t count, bool enabled) {
    for (size_t i = 0; i < count; ++i) controls.Enable(ids[i], enabled);
}

// Exactly one of the two buttons is enabled at a time.
void EnableRegisterButtons(TPageControls& controls, bool registered) {
    controls.Enable(kRegisterId, !registered);
    controls.Enable(kRestoreId, registered);
}

// A radio group's value: that of the first checked button of the group in table order
// (the order the reactions name them in), else fallback.
int CheckedValue(int dialogId, const char* key, TPageControls& controls, int fallback) {
    // The kind is tested before the key: rows such as push buttons and frames have a null key,
    // from which no string may be built.
    for (const TPageControl& control : GeneralPageControls(dialogId))
        if (control.Kind == K::RadioButton && std::string(control.Key) == key && controls.IsChecked(control.Id))
            return control.Value;
    // The caller decides what an empty group means: URLExecOn falls back to 0, while RandomizeOn
    // keeps its present value.
    return fallback;
}

}  // namespace

const std::vector<TPageControl>& GeneralPageControls(int dialogId) {
    if (dialogId == kGeneralPage1Id) return kPage118;
    if (dialogId == kGeneralPage2Id) return kPage119;
    return kNoControls;
}

// The pointer leads into a table that lives as long as the program, so callers may keep it.
const TPageControl* FindPageControl(int dialogId, int controlId) {
    for (const TPageControl& control : GeneralPageControls(dialogId))
        if (control.Id == controlId && controlId != 0) return &control;
    return nullptr;
}

// The edit field is filled here because the loading loop below passes over everything but check
// boxes and radio buttons.
void InitGeneralPage(int dialogId, const TOptionsWorking& working, TPageControls& controls) {
    if (dialogId == kGeneralPage1Id) controls.SetText(kMaxMRUEditId, IntToStr(working.Values.MaxMRU));
}

void LoadGeneralPageControls(int dialogId, const TOptionsWorking& working, TPageControls& controls,
                             TGeneralPageActions& actions) {
    const TSettings& w = working.Values;
    for (const TPageControl& control : GeneralPageControls(dialogId)) {
        // The key alone is not enough of a test: the MaxMRU edit field has one too but cannot be
        // checked.
        if (!control.Key || (control.Kind != K::CheckBox && control.Kind != K::RadioButton)) continue;
        const int value = ValueOf(*FindWorkingField(control.Key), w);
        // A radio button is checked when the setting equals its value, so an EscFunction of 2
        // checks 1028 and clears 1031 and 1035. A setting that matches no button leaves the whole
        // group unchecked.
        controls.SetChecked(control.Id, control.Kind == K::CheckBox ? value != 0 : value == control.Value);
    }
    if (dialogId == kGeneralPage1Id) {
        // The state of these buttons comes from the page actions, not from the working settings.
        controls.Enable(kClearNowId, actions.RecentFilesHaveEntries());
        EnableRegisterButtons(controls, actions.FoundRegistered());
        controls.Enable(kDesktopLinkId, actions.CanCreateDesktopLink());
    } else if (dialogId == kGeneralPage2Id) {
        // The buttons are checked above even when they are disabled here, so the stored choice
        // stays visible while its switch is off.
        EnableAll(controls, kHyperlinkButtons, std::size(kHyperlinkButtons), w.EnableURLDetection);
        EnableAll(controls, kRandomizeButtons, std::size(kRandomizeButtons), w.EnableRandomize);
    }
}

// The result tells whether the click belonged to a box, radio button or push button of this page,
// not whether a setting changed. Unknown ids and id 0 give false before anything is touched.
bool OnGeneralPageClick(int dialogId, int controlId, TOptionsWorking& working, TPageControls& controls,
                        TGeneralPageActions& actions) {
    const TPageControl* control = FindPageControl(dialogId, controlId);
    if (!control) return false;
    TSettings& w = working.Values;
    switch (control->Kind) {
    case K::CheckBox:
        // Read from the box rather than flipped: a notification that did not change
        // the box cannot set the copy against what the page shows.
        SetValue(*FindWorkingField(control->Key), w, controls.IsChecked(controlId) ? 1 : 0);
        // Runs after SetValue, because the dependent buttons take their state from the setting
        // just written.
        if (controlId == kEnableURLDetectionId)
            EnableAll(controls, kHyperlinkButtons, std::size(kHyperlinkButtons), w.EnableURLDetection);
        if (controlId == kEnableRandomizeId)
            EnableAll(controls, kRandomizeButtons, std::size(kRandomizeButtons), w.EnableRandomize);
        return true;
    case K::RadioButton: {
        // The clicked button only tells which group is meant. The setting is then read from the
        // checked states of the group, so a notification from a button that is no longer checked
        // does not store that button's value.
        const std::string key = control->Key;
        // With neither 1028 nor 1031 checked the result is 0, the value of the third button.
        if (key == "EscFunction")
            w.EscFunction = controls.IsChecked(1028) ? 2 : controls.IsChecked(1031) ? 1 : 0;
        else if (key == "URLExecNoKey")
            w.URLExecNoKey = controls.IsChecked(1016);
        else if (key == "URLExecOn")
            w.URLExecOn = CheckedValue(dialogId, "URLExecOn", controls, 0);
        else if (key == "WrapMode") {
            // Neither checked keeps the mode: there is no third one.
            if (controls.IsChecked(1021))
                w.WrapMode = 1;
            else if (controls.IsChecked(1020))
                w.WrapMode = 2;
        } else if (key == "RandomizeOn")
            w.RandomizeOn = CheckedValue(dialogId, "RandomizeOn", controls, w.RandomizeOn);
        return true;
    }
    case K::Button:
        switch (control->Action) {
        case A::CustomizeToolbar:
            actions.CustomizeToolbar();
            break;
        case A::ClearRecentFiles:
            actions.ClearRecentFiles();
            // Asks again after clearing, so the button stays enabled if entries remain.
            controls.Enable(kClearNowId, actions.RecentFilesHaveEntries());
            break;
        case A::RegisterFileTypes:
            actions.RegisterFileTypes();
            // After a click the pair follows JustRegistered, whereas loading the page asks
            // FoundRegistered.
            EnableRegisterButtons(controls, actions.JustRegistered());
            break;
        case A::RestoreFileTypes:
            actions.RestoreFileTypes();
            EnableRegisterButtons(controls, actions.JustRegistered());
            break;
        case A::CreateDesktopLink:
            // The condition is tested again at the click, so the enabled state set at loading is
            // not relied on. If it fails, nothing is created but the click still counts as
            // handled.
            if (actions.CanCreateDesktopLink()) actions.CreateDesktopLink();
            break;
        case A::None:
            break;
        }
        return true;
    // Frames, static texts, the title strip and the edit field have no reaction to a click.
    default:
        return false;
    }
}

// Accepts one run of decimal digits with spaces around it and limits the number to 99: " 12 "
// gives 12 and "150" gives 99. An empty text, a sign as in "-5" or a second number as in "1 2"
// gives no value.
std::optional<int> ParseMaxMRU(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    const size_t first = i;
    long long number = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // Held to INT_MAX at every digit, so the next multiplication by ten fits in long long
        // however many digits follow.
        number = std::min<long long>(number * 10 + (text[i] - '0'), INT_MAX);
        ++i;
    }
    // Tells a text without digits from a typed 0, which is a valid value.
    if (i == first) return std::nullopt;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i != text.size()) return std::nullopt;
    return static_cast<int>(std::min<long long>(number, 99));
}

// Text that is not a number leaves the last good value in place, for example while the field is
// empty during typing.
void OnMaxMRUChanged(const std::string& text, TOptionsWorking& working) {
    if (std::optional<int> value = ParseMaxMRU(text)) working.Values.MaxMRU = *value;
}
