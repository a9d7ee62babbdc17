// The options frame on a settings record: the working copies, ApplyOptions' nine steps in
// their order (a fake main window flips a setting for each toggle command, as the real
// commands do, and notes what it saw), page switching, the ending rules and the panels.
#include "options/OptionsFrame.h"

#include "options/CategoryChooser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Works on the same record that ApplyOptions writes, so each call can be checked against the live
// values of that moment. It keeps a reference, and the record has to outlive it.
class TFakeMainWindow : public TOptionsMainWindow {
public:
    explicit TFakeMainWindow(TSettings& live) : live_(live) {}
    // In the OptionsFrame tests the fake pages write into this list too, which lets one comparison
    // cover the order of page, scheme and command events.
    std::vector<std::string> Log;
    // The live value of a toggled setting when its command arrived.
    std::vector<bool> SeenBeforeToggle;
    // Both stay at -1 until their command arrives; then they hold the live value that command
    // found.
    int MaxMRUAtReuseWindow = -1;
    int WrapModeAtWrap = -1;

    // The caller must have stored the new value in the live record before asking for the write.
    void WriteSaveSettingsOnExitNow(bool value) override {
        EXPECT_EQ(live_.SaveSettingsOnExit, value) << "the live record is written";
        Log.push_back(std::string("write SaveSettingsOnExit=") + (value ? "1" : "0"));
    }
    void SendCommand(TOptionsCommand command) override {
        Log.push_back(std::to_string(command));
        // Every command sent here needs its own case, because the pointer is read right after the
        // switch.
        bool* field = nullptr;
        switch (command) {
        case kCmdShowToolbar:
            field = &live_.ShowToolbar;
            break;
        case kCmdShowStatusbar:
            field = &live_.ShowStatusbar;
            break;
        case kCmdRememberRecentFiles:
            field = &live_.RememberRecentFiles;
            break;
        case kCmdReuseWindow:
            field = &live_.ReuseWindow;
            MaxMRUAtReuseWindow = live_.MaxMRU;
            break;
        case kCmdAlwaysOnTop:
            field = &live_.AlwaysOnTop;
            break;
        case kCmdMinimizeToTray:
            field = &live_.MinimizeToTray;
            break;
        case kCmdEnableWrap:
            field = &live_.WrapON;
            WrapModeAtWrap = live_.WrapMode;
            break;
        }
        // The old value is noted before the flip. It has to be the opposite of the wanted one, or
        // the flip would leave the setting wrong.
        SeenBeforeToggle.push_back(*field);
        *field = !*field;
    }
    void SetViewerBoxSelection(bool on) override { Log.push_back(std::string("box=") + (on ? "1" : "0")); }
    void ReapplyScheme() override { Log.push_back("reapply"); }
    void SaveSchemeValues() override { Log.push_back("save schemes"); }
    void LoadSchemeValues() override { Log.push_back("load schemes"); }

private:
    TSettings& live_;
};

// Every working field set away from its default.
void ChangeAll(TSettings& w) {
    // A field is reached through one of two member pointers, and a null Bool means that Int is the
    // one to use. Integers become 2 if they were 1 and otherwise 1 (0 gives 1, 5 gives 1), so the
    // new value differs from the old one whatever that was.
    for (const TWorkingField& field : WorkingFields()) {
        if (field.Bool)
            w.*field.Bool = !(w.*field.Bool);
        else
            w.*field.Int = w.*field.Int == 1 ? 2 : 1;
    }
}

TEST(OptionsWorking, CopyCoversExactlyTheEditedSettings) {
    // Pins the size of the table: a setting added to or taken from the pages changes this number
    // as well.
    EXPECT_EQ(WorkingFields().size(), 30u);
    TSettings live;
    ChangeAll(live);
    // The last page travels in its own member, LastPage, and not through the field table.
    live.LastPageOptionSee = 4;
    live.LanguageIndex = 1;  // not edited by any page
    TOptionsWorking working;
    CopyToWorking(live, working);
    for (const TWorkingField& field : WorkingFields()) {
        if (field.Bool)
            EXPECT_EQ(working.Values.*field.Bool, live.*field.Bool) << field.Key;
        else
            EXPECT_EQ(working.Values.*field.Int, live.*field.Int) << field.Key;
    }
    EXPECT_EQ(working.LastPage, 4);
    // Values is a whole settings record, but a member without a table entry keeps its default: the
    // live 1 does not come across.
    EXPECT_EQ(working.Values.LanguageIndex, 0);
}

// Seven toggle commands, the write and the box call make nine. The box call stands between the
// sixth toggle and the wrap command. Without the change to SaveSettingsOnExit the first entry
// would be absent.
TEST(ApplyOptions, NineStepsInOrder) {
    TSettings live;
    TOptionsWorking working;
    CopyToWorking(live, working);
    working.Values.SaveSettingsOnExit = false;
    working.Values.BoxSelection = true;
    TFakeMainWindow main(live);
    ApplyOptions(live, working, main);
    EXPECT_EQ(main.Log, (std::vector<std::string>{"write SaveSettingsOnExit=0", "40008", "40010", "40024", "40011",
                                                  "40012", "40013", "box=1", "40017"}));
}

// A toggle command flips whatever it finds, so even an unchanged setting has to be turned to its
// opposite in the live record before its command goes out. Eight entries remain: seven toggles and
// the box call.
TEST(ApplyOptions, UnchangedSaveSettingsOnExitIsNotWritten) {
    TSettings live;
    TOptionsWorking working;
    CopyToWorking(live, working);
    TFakeMainWindow main(live);
    ApplyOptions(live, working, main);
    ASSERT_FALSE(main.Log.empty());
    EXPECT_EQ(main.Log.front(), "40008");
    // The toggles run although nothing changed, and leave every value as it was.
    EXPECT_EQ(main.Log.size(), 8u);
    // One setting that is on by default and one that is off, so the round trip is seen in both
    // directions.
    EXPECT_TRUE(live.ShowToolbar);
    EXPECT_FALSE(live.AlwaysOnTop);
}

TEST(ApplyOptions, LiveRecordEndsEqualToTheWorkingCopies) {
    // The unchanged round matters as much as the changed one: a toggle sent without first
    // inverting the live value would show up there.
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        TSettings live;
        TOptionsWorking working;
        CopyToWorking(live, working);
        if (changed) ChangeAll(working.Values);
        TFakeMainWindow main(live);
        ApplyOptions(live, working, main);
        for (const TWorkingField& field : WorkingFields()) {
            if (field.Bool)
                EXPECT_EQ(live.*field.Bool, working.Values.*field.Bool) << field.Key;
            else
                EXPECT_EQ(live.*field.Int, working.Values.*field.Int) << field.Key;
        }
        // Each toggle command found the opposite of what it was to give.
        ASSERT_EQ(main.SeenBeforeToggle.size(), 7u);
        // Listed in the order in which the commands are sent, since entry i is held against the
        // i-th command seen. With ShowToolbar wanted on, its command must have found it off.
        const bool expected[] = {
                working.Values.ShowToolbar, working.Values.ShowStatusbar, working.Values.RememberRecentFiles,
                working.Values.ReuseWindow, working.Values.AlwaysOnTop,   working.Values.MinimizeToTray,
                working.Values.WrapON};
        for (int i = 0; i < 7; ++i) EXPECT_EQ(main.SeenBeforeToggle[i], !expected[i]) << "toggle " << i;
        // The three plain copies come before the window toggles, the wrap mode before the
        // wrap command.
        EXPECT_EQ(main.MaxMRUAtReuseWindow, working.Values.MaxMRU);
        EXPECT_EQ(main.WrapModeAtWrap, working.Values.WrapMode);
    }
}

// The return value of ApplyOptions says whether the viewer needs its scheme again. Changes to six
// of the listed settings ask for it, and having page 2 as the last page does so even with nothing
// changed.
TEST(ApplyOptions, ReapplyFlag) {
    struct Case {
        const char* key;  // nullptr: nothing changed
        int lastPage;
        bool reapply;
    } cases[] = {
            {nullptr, 0, false},
            {nullptr, 2, true},  // the icon page
            {nullptr, 3, false},
            {"EnableURLDetection", 0, true},
            {"URLExecNoKey", 0, true},
            {"URLExecOn", 0, true},
            {"RememberLastFontFace", 0, true},
            {"RememberLastScheme", 0, true},
            {"DirectScrolling", 0, true},
            {"EnableRandomize", 0, false},
            {"WrapON", 0, false},
            {"HexMode", 4, false},
    };
    // Each case starts from a new record and a new working copy, so just the one change named by
    // its key can set the flag.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key ? c.key : "(none)");
        TSettings live;
        TOptionsWorking working;
        CopyToWorking(live, working);
        working.LastPage = c.lastPage;
        if (c.key) {
            const TWorkingField* field = FindWorkingField(c.key);
            // Stops at a key that is not in the table before the pointer is used.
            ASSERT_NE(field, nullptr);
            if (field->Bool)
                working.Values.*field->Bool = !(working.Values.*field->Bool);
            else
                working.Values.*field->Int = 2;
        }
        TFakeMainWindow main(live);
        EXPECT_EQ(ApplyOptions(live, working, main), c.reapply);
    }
}

// Notes each page event in a log handed in from outside. A creation is noted before its result is
// known, so a failed attempt shows up in the log too.
class TFakePages : public TOptionsPageHost {
public:
    explicit TFakePages(std::vector<std::string>& log) : log_(log) {}
    bool Fails = false;
    bool CreatePage(int index) override {
        log_.push_back("create " + std::to_string(index));
        return !Fails;
    }
    void DestroyPage(int index) override { log_.push_back("destroy " + std::to_string(index)); }
    void LoadPageControls(int index) override { log_.push_back("load " + std::to_string(index)); }
    void PlaceAndShowPage(int index) override { log_.push_back("show " + std::to_string(index)); }

private:
    std::vector<std::string>& log_;
};

// The order of the members matters: main refers to live, pages to the log inside main, and frame
// to all three, so each has to be built after what it refers to.
class OptionsFrame : public ::testing::Test {
protected:
    TSettings live;
    TFakeMainWindow main{live};
    TFakePages pages{main.Log};
    TOptionsFrame frame{live, main, pages};
    // Swapping empties the log but keeps the vector object itself, so the reference held by the
    // pages stays good.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(main.Log);
        return out;
    }
};

// Open reads the last page from the live record and returns it without making a page; the first
// ShowPage does that. Its second argument is true for the first page after opening. With false,
// asking for the page already shown does nothing.
TEST_F(OptionsFrame, OpensOnTheLastPageSeenAndSwitchesPages) {
    live.LastPageOptionSee = 4;
    EXPECT_EQ(frame.Open(), 4);
    frame.ShowPage(4, true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"create 4", "load 4", "show 4"}));
    frame.ShowPage(4, false);
    EXPECT_TRUE(Take().empty());
    // The scheme page: the scheme values are saved before it is made.
    frame.ShowPage(3, false);
    // The old page goes before the scheme values are saved and the new page is made, so two pages
    // do not exist at once.
    EXPECT_EQ(Take(), (std::vector<std::string>{"destroy 4", "save schemes", "create 3", "load 3", "show 3"}));
    // The icon page sets itself up.
    frame.ShowPage(2, false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"destroy 3", "create 2", "show 2"}));
    EXPECT_EQ(frame.Working().LastPage, 2);
}

// Pages are destroyed and made again on each switch, so an edit survives just because it sits in
// the working record. Coming back to page 1 must not fetch the value from the live settings again.
TEST_F(OptionsFrame, ChangesLiveInTheWorkingCopyAcrossPages) {
    frame.Open();
    frame.ShowPage(1, true);
    frame.Working().Values.DirectScrolling = false;
    frame.ShowPage(0, false);
    frame.ShowPage(1, false);
    EXPECT_FALSE(frame.Working().Values.DirectScrolling);
    EXPECT_TRUE(live.DirectScrolling);
}

TEST_F(OptionsFrame, CancelLeavesTheSettingsButRemembersThePage) {
    // A copy by value, taken before Open, to hold the live record against after the cancel.
    const TSettings before = live;
    frame.Open();
    frame.ShowPage(0, true);
    ChangeAll(frame.Working().Values);
    frame.ShowPage(4, false);
    // Drops the events of opening and switching, so that the next comparison sees those of End
    // alone.
    Take();
    frame.End(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"load schemes", "destroy 4"}));
    // Page 4 was shown last, and its number is stored even though the edits are thrown away.
    EXPECT_EQ(live.LastPageOptionSee, 4);
    for (const TWorkingField& field : WorkingFields()) {
        if (field.Bool)
            EXPECT_EQ(live.*field.Bool, before.*field.Bool) << field.Key;
        else
            EXPECT_EQ(live.*field.Int, before.*field.Int) << field.Key;
    }
    EXPECT_FALSE(frame.ApplyFlag());
}

// Cancelling brings the saved scheme values back first and reapplies after that, so the viewer
// takes the restored colours. The reapply happens because of the note; a plain cancel does not ask
// for it.
TEST_F(OptionsFrame, CancelAfterTheSchemePageAppliedRecoloursTheViewer) {
    frame.Open();
    frame.ShowPage(3, true);
    frame.NoteViewerSchemeApplied();
    Take();
    frame.End(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"load schemes", "reapply", "destroy 3"}));
    // A new opening starts without the note.
    frame.Open();
    // No page was shown in this opening, so there is none to destroy.
    frame.End(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"load schemes"}));
}

// Accepting saves the schemes first, then runs ApplyOptions, whose commands fill the middle of the
// log, then reapplies, and destroys the page last. The change to EnableURLDetection is what asks
// for the reapply.
TEST_F(OptionsFrame, OkSavesSchemesAppliesAndReapplies) {
    frame.Open();
    frame.ShowPage(1, true);
    frame.Working().Values.EnableURLDetection = false;
    Take();
    frame.End(true);
    const std::vector<std::string> log = Take();
    // Also keeps log.size() - 2 below from wrapping round, as the size is unsigned.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front(), "save schemes");
    EXPECT_EQ(log[log.size() - 2], "reapply");
    EXPECT_EQ(log.back(), "destroy 1");
    EXPECT_TRUE(frame.ApplyFlag());
    EXPECT_TRUE(frame.ReapplyFlag());
    EXPECT_FALSE(live.EnableURLDetection);
    EXPECT_EQ(live.LastPageOptionSee, 1);
}

// The schemes are saved before the page is tried, so that entry appears despite the failure, but
// neither load nor show follows. PageShown still gives the number asked for, so it does not prove
// that a page exists.
TEST_F(OptionsFrame, APageThatCannotBeMadeShowsNothing) {
    frame.Open();
    pages.Fails = true;
    EXPECT_FALSE(frame.ShowPage(3, true));
    EXPECT_EQ(Take(), (std::vector<std::string>{"save schemes", "create 3"}));
    EXPECT_EQ(frame.PageShown(), 3);
    frame.End(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"load schemes"}));  // nothing to destroy
}

// OpenOptionsFrame fills the list, makes the last page both selected and hot, and shows it.
// ClickCategory switches pages just when the click changes the selection. There is no canvas here,
// as the test looks at state and page events and not at painting.
TEST_F(OptionsFrame, CategoryListDrivesThePages) {
    live.LastPageOptionSee = 4;
    TCategoryChooser chooser(nullptr, MakeColour(212, 208, 200));
    OpenOptionsFrame(frame, chooser);
    EXPECT_EQ(chooser.Count(), 5);
    EXPECT_EQ(chooser.Selected(), 4);
    EXPECT_EQ(chooser.Hot(), 4);
    EXPECT_EQ(Take(), (std::vector<std::string>{"create 4", "load 4", "show 4"}));
    // 50 / 42 = 1, so this click lands on the second category.
    ClickCategory(frame, chooser, {20, 50});
    EXPECT_EQ(Take(), (std::vector<std::string>{"destroy 4", "create 1", "load 1", "show 1"}));
    ClickCategory(frame, chooser, {20, 60});   // the selected category
    ClickCategory(frame, chooser, {20, 300});  // below the items
    EXPECT_TRUE(Take().empty());
    frame.End(false);
    EXPECT_EQ(live.LastPageOptionSee, 1);
    // The next opening makes its page again, even the one shown last.
    OpenOptionsFrame(frame, chooser);
    // Opening again with the same list does not add the captions a second time. The log was not
    // taken after End, so the entries of the closing come first below.
    EXPECT_EQ(chooser.Count(), 5);
    EXPECT_EQ(Take(), (std::vector<std::string>{"load schemes", "destroy 1", "create 1", "load 1", "show 1"}));
}

// The edges go in pairs, 0 and 1, 2 and 3, 4 and 5, but ControlParent does not simply follow odd
// numbers: it is set for 1, 3 and 4. Numbers outside the table behave like kind 5.
TEST(OptionsPanels, KindsTable) {
    struct Case {
        int kind;
        TPanelEdge edge;
        bool controlParent;
    } cases[] = {
            {0, TPanelEdge::DialogFrame, false}, {1, TPanelEdge::DialogFrame, true}, {2, TPanelEdge::ThinBorder, false},
            {3, TPanelEdge::ThinBorder, true},   {4, TPanelEdge::None, true},        {5, TPanelEdge::None, false},
            {9, TPanelEdge::None, false},        {-1, TPanelEdge::None, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PanelKind(c.kind).Edge, c.edge) << c.kind;
        EXPECT_EQ(PanelKind(c.kind).ControlParent, c.controlParent) << c.kind;
    }
}

// Route finds the panel by its window and calls its callback. It returns false both for an unknown
// window and for a callback that answers kPanelNotHandled, and the caller then goes on with the
// default handling.
TEST(OptionsPanels, RoutingByWindow) {
    TPanelTable table;
    EXPECT_EQ(table.NextName(), "panel 0");
    table.Add({11,
               [](TPanelWindow, unsigned msg, uintptr_t, intptr_t) -> intptr_t {
                   // Zero is a valid answer and counts as handled, so a callback has to return
                   // kPanelNotHandled to decline.
                   return msg == 15 ? 0 : kPanelNotHandled;
               },
               nullptr, 110, 216});
    EXPECT_EQ(table.NextName(), "panel 1");
    // Starts at a value the callback does not return, so the 0 below must have been written by
    // Route.
    intptr_t result = 99;
    EXPECT_TRUE(table.Route(11, 15, 0, 0, result));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(table.Route(11, 20, 0, 0, result));  // -2: the default handling
    EXPECT_FALSE(table.Route(12, 15, 0, 0, result));  // not a panel
    // A panel whose callback destroys the panel while handling a message.
    table.Add({12,
               [&table](TPanelWindow window, unsigned, uintptr_t, intptr_t) -> intptr_t {
                   // The entry disappears while its own callback is still running. Route must
                   // therefore not use that entry after the call, and still has to pass on the 7.
                   table.Remove(window);
                   return 7;
               },
               nullptr, 545, 278});
    EXPECT_TRUE(table.Route(12, 2, 0, 0, result));
    EXPECT_EQ(result, 7);
    EXPECT_EQ(table.Find(12), nullptr);
    EXPECT_FALSE(table.Route(12, 2, 0, 0, result));
    EXPECT_EQ(table.NextName(), "panel 2");  // counts panels made, not panels left
    // Panel 11 is still in the table at this point, so Clear has something to remove.
    table.Clear();
    EXPECT_EQ(table.Size(), 0u);
}

}  // namespace
