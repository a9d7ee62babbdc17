// The two general pages over fake controls that behave like the dialog's: check boxes
// flip on a click, a radio button unchecks the others of its group. Every control of the
// tables is shown from its working copy and changes only its own copy; the buttons that
// act at once go to the actions and set the enabling that follows.
#include "options/GeneralPages.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Controls live in three maps keyed by control id. Reading a missing id through operator[] inserts
// the default, so a box that was not set yet reads as unchecked and a text as empty.
class TFakeControls : public TPageControls {
public:
    explicit TFakeControls(int dialogId) : dialogId_(dialogId) {}
    std::map<int, bool> Checked;
    std::map<int, bool> Enabled;
    std::map<int, std::string> Texts;

    bool IsChecked(int id) override { return Checked[id]; }
    void SetChecked(int id, bool checked) override { Checked[id] = checked; }
    void Enable(int id, bool enabled) override { Enabled[id] = enabled; }
    std::string Text(int id) override { return Texts[id]; }
    void SetText(int id, const std::string& text) override { Texts[id] = text; }

    // What the user's click does to the control before the page hears of it.
    void Click(int id) {
        // ASSERT_NE returns from this function alone. The caller still goes on to notify the page,
        // so an unknown id can report a second failure there.
        const TPageControl* control = FindPageControl(dialogId_, id);
        ASSERT_NE(control, nullptr) << id;
        if (control->Kind == TControlKind::CheckBox) Checked[id] = !Checked[id];
        // The group is the set of radio buttons on this page with the same Key, compared as text
        // and not by pointer. The clicked one ends up checked and the rest unchecked, so clicking
        // a checked button again changes nothing.
        if (control->Kind == TControlKind::RadioButton)
            for (const TPageControl& other : GeneralPageControls(dialogId_))
                if (other.Kind == TControlKind::RadioButton && std::string(other.Key) == control->Key)
                    Checked[other.Id] = other.Id == id;
    }
    // Uses find rather than operator[], whose inserted default would be false. An id the page did
    // not pass to Enable counts as enabled, as a control is until someone switches it off.
    bool IsEnabled(int id) const {
        auto it = Enabled.find(id);
        return it == Enabled.end() || it->second;
    }

private:
    int dialogId_;
};

// The answers change with the actions: clearing empties the list, registering sets Just and
// restoring resets it. A page that asks again after an action therefore sees the new state. Found
// stays as the test sets it, and Log keeps the order of the calls.
class TFakeActions : public TGeneralPageActions {
public:
    std::vector<std::string> Log;
    bool Entries = true, Found = false, Just = false, Links = true;
    void CustomizeToolbar() override { Log.push_back("customize"); }
    bool RecentFilesHaveEntries() override { return Entries; }
    void ClearRecentFiles() override {
        Log.push_back("clear");
        Entries = false;
    }
    bool FoundRegistered() override { return Found; }
    bool JustRegistered() override { return Just; }
    void RegisterFileTypes() override {
        Log.push_back("register");
        Just = true;
    }
    void RestoreFileTypes() override {
        Log.push_back("restore");
        Just = false;
    }
    bool CanCreateDesktopLink() override { return Links; }
    void CreateDesktopLink() override { Log.push_back("desktop link"); }
};

// Goes through the steps in the order the page needs: the live settings are copied to the working
// copy first, then the page is initialised, then the controls are filled from that copy. Loading
// before copying would show values that do not come from live.
struct TPage {
    int id;
    TOptionsWorking working;
    TFakeControls controls;
    TFakeActions actions;
    explicit TPage(int dialogId, const TSettings& live = TSettings{}) : id(dialogId), controls(dialogId) {
        CopyToWorking(live, working);
        InitGeneralPage(id, working, controls);
        LoadGeneralPageControls(id, working, controls, actions);
    }
    void Click(int control) {
        // The fake control changes first because the page reads the new state of the box from it.
        // With the two calls swapped, a check box click would store the old state.
        controls.Click(control);
        EXPECT_TRUE(OnGeneralPageClick(id, control, working, controls, actions)) << control;
    }
};

TEST(GeneralPages, TablesNameRealWorkingCopiesOnce) {
    for (int page : {kGeneralPage1Id, kGeneralPage2Id}) {
        std::set<int> ids;
        for (const TPageControl& control : GeneralPageControls(page)) {
            // insert().second is false for an id already in the set. Id 0 is left out, so several
            // entries of a table may carry it.
            if (control.Id != 0) EXPECT_TRUE(ids.insert(control.Id).second) << "twice: " << control.Id;
            if (control.Key) EXPECT_NE(FindWorkingField(control.Key), nullptr) << control.Key;
        }
    }
    // 120 is neither of the two pages and gives an empty table, not a failure.
    EXPECT_TRUE(GeneralPageControls(120).empty());
}

// Every check box on both pages: shown from its copy, and a click changes that copy only.
TEST(GeneralPages, EveryCheckBoxEditsOnlyItsOwnCopy) {
    for (int pageId : {kGeneralPage1Id, kGeneralPage2Id}) {
        for (const TPageControl& control : GeneralPageControls(pageId)) {
            if (control.Kind != TControlKind::CheckBox) continue;
            SCOPED_TRACE(control.Text);
            const TWorkingField& field = *FindWorkingField(control.Key);
            // A new page for each box, so that the clicks on one box cannot influence the
            // comparison for the next.
            TPage page(pageId);
            const bool stored = page.working.Values.*field.Bool;
            EXPECT_EQ(page.controls.Checked[control.Id], stored);
            // A full copy taken before the click. Each other field is compared with it afterwards.
            const TOptionsWorking before = page.working;
            page.Click(control.Id);
            EXPECT_EQ(page.working.Values.*field.Bool, !stored);
            for (const TWorkingField& other : WorkingFields()) {
                // The clicked field is recognised by its address, so FindWorkingField has to point
                // into the same table that WorkingFields() gives. A pointer to a copy would make
                // the clicked field count as another one and fail the comparison.
                if (&other == &field) continue;
                // A field has either a Bool or an Int member pointer; a null Bool means the value
                // is read through Int.
                if (other.Bool)
                    EXPECT_EQ(page.working.Values.*other.Bool, before.Values.*other.Bool) << other.Key;
                else
                    EXPECT_EQ(page.working.Values.*other.Int, before.Values.*other.Int) << other.Key;
            }
            page.Click(control.Id);
            EXPECT_EQ(page.working.Values.*field.Bool, stored);
        }
    }
}

// A click notification that did not change the box leaves the copy equal to the box.
TEST(GeneralPages, CheckBoxCopyFollowsTheBoxNotTheClicks) {
    TPage page(kGeneralPage2Id);
    ASSERT_TRUE(page.working.Values.DirectScrolling);
    // Calls the page directly and not through TPage::Click, so the box stays checked. A handler
    // that inverted the copy on each notification would leave it false here.
    EXPECT_TRUE(OnGeneralPageClick(page.id, 1068, page.working, page.controls, page.actions));
    EXPECT_TRUE(page.working.Values.DirectScrolling);
}

// Each case checks the whole group, not just the expected button: with EscFunction stored as 2,
// 1028 must be checked and 1031 and 1035 unchecked. The ids do not follow the order of the values,
// so the mapping has to come from the table.
TEST(GeneralPages, RadioGroupsShowTheStoredValue) {
    struct Case {
        int page;
        const char* key;
        int stored;
        int checkedId;
    } cases[] = {
            {118, "EscFunction", 2, 1028},  {118, "EscFunction", 1, 1031},  {118, "EscFunction", 0, 1035},
            {119, "URLExecNoKey", 1, 1016}, {119, "URLExecNoKey", 0, 1017}, {119, "URLExecOn", 1, 1032},
            {119, "URLExecOn", 2, 1034},    {119, "URLExecOn", 3, 1038},    {119, "URLExecOn", 0, 1040},
            {119, "WrapMode", 1, 1021},     {119, "WrapMode", 2, 1020},     {119, "RandomizeOn", 1, 1065},
            {119, "RandomizeOn", 2, 1066},  {119, "RandomizeOn", 0, 1067},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        TSettings live;
        const TWorkingField& field = *FindWorkingField(c.key);
        // URLExecNoKey and the number-valued groups share one case table. For a Bool field the
        // stored 1 becomes true and 0 becomes false.
        if (field.Bool)
            live.*field.Bool = c.stored != 0;
        else
            live.*field.Int = c.stored;
        TPage page(c.page, live);
        for (const TPageControl& control : GeneralPageControls(c.page))
            if (control.Kind == TControlKind::RadioButton && std::string(control.Key) == c.key)
                EXPECT_EQ(page.controls.Checked[control.Id], control.Id == c.checkedId) << control.Text;
    }
}

TEST(GeneralPages, RadioClicksSetTheirValue) {
    struct Case {
        int page;
        int clicked;
        const char* key;
        int expected;
    } cases[] = {
            {118, 1035, "EscFunction", 0},  {118, 1031, "EscFunction", 1},  {118, 1028, "EscFunction", 2},
            {119, 1017, "URLExecNoKey", 0}, {119, 1016, "URLExecNoKey", 1}, {119, 1032, "URLExecOn", 1},
            {119, 1034, "URLExecOn", 2},    {119, 1038, "URLExecOn", 3},    {119, 1040, "URLExecOn", 0},
            {119, 1020, "WrapMode", 2},     {119, 1021, "WrapMode", 1},     {119, 1065, "RandomizeOn", 1},
            {119, 1066, "RandomizeOn", 2},  {119, 1067, "RandomizeOn", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicked);
        // Stored: another value than the click gives.
        TSettings live;
        const TWorkingField& field = *FindWorkingField(c.key);
        // The start value must differ from the expected one, or a click that does nothing would
        // pass. A Bool starts as the opposite; an Int starts at 2 when 1 is expected and at 1
        // otherwise, so WrapMode expecting 2 starts at 1.
        if (field.Bool)
            live.*field.Bool = c.expected == 0;
        else
            live.*field.Int = c.expected == 1 ? 2 : 1;
        TPage page(c.page, live);
        page.Click(c.clicked);
        // A Bool is turned into 1 or 0 so that both kinds of field compare with the same expected
        // number.
        EXPECT_EQ(field.Bool ? (page.working.Values.*field.Bool ? 1 : 0) : page.working.Values.*field.Int, c.expected);
    }
}

// Box 1014 governs the six URL radio buttons and box 1061 the three randomize ones. Both start
// unchecked, so one click on each switches its group on.
TEST(GeneralPages, SwitchesEnableTheirButtons) {
    TSettings live;
    live.URLExecOn = 3;
    live.EnableURLDetection = false;
    live.EnableRandomize = false;
    TPage page(kGeneralPage2Id, live);
    EXPECT_TRUE(page.controls.Checked[1038]);  // "File", checked and off
    for (int id : {1016, 1017, 1032, 1034, 1038, 1040, 1065, 1066, 1067})
        EXPECT_FALSE(page.controls.IsEnabled(id)) << id;
    page.Click(1014);
    for (int id : {1016, 1017, 1032, 1034, 1038, 1040}) EXPECT_TRUE(page.controls.IsEnabled(id)) << id;
    // The first switch must leave the other group alone, which is why this group is tested again
    // before 1061 is clicked.
    for (int id : {1065, 1066, 1067}) EXPECT_FALSE(page.controls.IsEnabled(id)) << id;
    page.Click(1061);
    for (int id : {1065, 1066, 1067}) EXPECT_TRUE(page.controls.IsEnabled(id)) << id;
    EXPECT_TRUE(page.working.Values.EnableURLDetection);
    EXPECT_TRUE(page.working.Values.EnableRandomize);
}

// Starts from the fake's defaults: entries in the list, nothing registered, links possible. Each
// click runs its action and then has to set the enabling anew from the fake's changed answers;
// 1022 and 1057 swap each time.
TEST(GeneralPages, ImmediateActionsAndTheirEnabling) {
    TPage page(kGeneralPage1Id);
    EXPECT_TRUE(page.controls.IsEnabled(1015));  // the list has entries
    EXPECT_TRUE(page.controls.IsEnabled(1022));  // not registered yet
    EXPECT_FALSE(page.controls.IsEnabled(1057));
    EXPECT_TRUE(page.controls.IsEnabled(1037));
    page.Click(1015);
    EXPECT_FALSE(page.controls.IsEnabled(1015));
    page.Click(1022);
    EXPECT_FALSE(page.controls.IsEnabled(1022));
    EXPECT_TRUE(page.controls.IsEnabled(1057));
    page.Click(1057);
    EXPECT_TRUE(page.controls.IsEnabled(1022));
    EXPECT_FALSE(page.controls.IsEnabled(1057));
    page.Click(1004);
    page.Click(1037);
    // The log proves both that each button reached its own action and that it did so once, in the
    // order of the clicks.
    EXPECT_EQ(page.actions.Log,
              (std::vector<std::string>{"clear", "register", "restore", "customize", "desktop link"}));
    // The copies are untouched by them.
    TOptionsWorking fresh;
    CopyToWorking(TSettings{}, fresh);
    // Compares the Bool fields with a copy made from default settings, the same start the page
    // had.
    for (const TWorkingField& field : WorkingFields())
        if (field.Bool) EXPECT_EQ(page.working.Values.*field.Bool, fresh.Values.*field.Bool) << field.Key;
}

TEST(GeneralPages, LoadShowsRegistrationFoundAndEmptyList) {
    TPage page(kGeneralPage1Id);
    page.actions.Found = true;
    page.actions.Entries = false;
    // The constructor has already loaded the page with the default answers, so this second load
    // has to ask the actions again. Found without Just is enough to turn 1022 off and 1057 on.
    LoadGeneralPageControls(page.id, page.working, page.controls, page.actions);
    EXPECT_FALSE(page.controls.IsEnabled(1015));
    EXPECT_FALSE(page.controls.IsEnabled(1022));
    EXPECT_TRUE(page.controls.IsEnabled(1057));
    // Without shortcuts on this platform "Create Desktop Link" is off and does nothing.
    page.actions.Links = false;
    LoadGeneralPageControls(page.id, page.working, page.controls, page.actions);
    EXPECT_FALSE(page.controls.IsEnabled(1037));
    // Returns true because the number belongs to the page, yet nothing is logged. The handler
    // checks the ability itself and does not rely on the button being disabled.
    EXPECT_TRUE(OnGeneralPageClick(page.id, 1037, page.working, page.controls, page.actions));
    EXPECT_TRUE(page.actions.Log.empty());
}

TEST(GeneralPages, NumbersThePageDoesNotHave) {
    TPage page(kGeneralPage1Id);
    EXPECT_FALSE(OnGeneralPageClick(page.id, 1014, page.working, page.controls, page.actions));  // on page 119
    // 0 is the number the tables may use more than once, so it cannot identify a control and is
    // not taken as a click.
    EXPECT_FALSE(OnGeneralPageClick(page.id, 0, page.working, page.controls, page.actions));
}

// Spaces around the number are accepted, spaces inside it and signs are not. Values above 99
// become 99, even twenty digits that no 64-bit integer can hold, so the parser has to cope with
// overflow. Since no accepted text gives a negative number, -1 can stand for no value.
TEST(MaxMRUField, ReadsUnsignedDecimalNumbers) {
    struct Case {
        const char* text;
        int expected;  // -1: ignored
    } cases[] = {
            {"0", 0},   {"7", 7},   {"99", 99}, {"150", 99}, {"99999999999999999999", 99},
            {" 5", 5},  {"5 ", 5},  {"", -1},   {" ", -1},   {"a", -1},
            {"5a", -1}, {"-3", -1}, {"+3", -1}, {"1 2", -1},
    };
    for (const Case& c : cases) {
        std::optional<int> value = ParseMaxMRU(c.text);
        EXPECT_EQ(value.value_or(-1), c.expected) << '"' << c.text << '"';
    }
}

TEST(MaxMRUField, EditFieldKeepsTheLastValidNumber) {
    TSettings live;
    live.MaxMRU = 42;
    TPage page(kGeneralPage1Id, live);
    EXPECT_EQ(page.controls.Texts[kMaxMRUEditId], "42");
    // 0 is a valid number and replaces 42. The invalid texts that follow must keep this 0, neither
    // bringing back 42 nor treating an empty field as a new value.
    OnMaxMRUChanged("0", page.working);
    EXPECT_EQ(page.working.Values.MaxMRU, 0);
    OnMaxMRUChanged("x", page.working);
    EXPECT_EQ(page.working.Values.MaxMRU, 0);
    OnMaxMRUChanged("", page.working);
    EXPECT_EQ(page.working.Values.MaxMRU, 0);
    OnMaxMRUChanged("12", page.working);
    EXPECT_EQ(page.working.Values.MaxMRU, 12);
}

}  // namespace
