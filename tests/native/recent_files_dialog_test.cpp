// The recent-files dialog's rules: buttons and status line, every action on the list,
// the view agreeing with the list after each, the check boxes and the resizing.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "language/LangTables.h"
#include "recent/RecentFilesLayout.h"
#include "recent/RecentFilesModel.h"
#include "settings/IniFile.h"
#include "settings_test_support.h"

namespace {

using Paths = std::vector<std::string>;

// One list over one settings file at a time: ListOf writes the file, builds the list from it and
// keeps it in list_. StoredList reads the file back through a separate list, so a test can compare
// the view, the list in memory and the file.
class RecentFilesDialogTest : public TSettingsWorld {
protected:
    // Files here.nfo, other.nfo (present) and gone.nfo (absent) in the temp folder,
    // and a settings file that says other instances may run, so every change is written.
    void SetUp() override {
        TSettingsWorld::SetUp();
        // The tests compare LangText results with English wording, so the language is fixed before
        // each of them.
        ApplyLanguage(kLanguageEnglish);
        here_ = folder_.File("here.nfo");
        other_ = folder_.File("other.nfo");
        gone_ = folder_.File("gone.nfo");
        WriteWholeFile(here_, "x");
        WriteWholeFile(other_, "y");
    }
    // shared: other instances may run ("ReuseWindow" off), so every change is written
    // and read back at once (which also drops quotes around a path).
    TMRUList& ListOf(const Paths& paths, bool shared = true) {
        // The entries are written as File0, File1 and so on in the order given, so the first path
        // of the argument is the front of the list.
        std::string text = std::string("[General Settings]\r\nReuseWindow=") + (shared ? "0" : "1") +
                           "\r\n[Recently Viewed Files]\r\n";
        for (size_t i = 0; i < paths.size(); ++i) text += "File" + std::to_string(i) + "=" + paths[i] + "\r\n";
        GivenSettingsFile(text);
        // Replaces and destroys the list of an earlier call. A reference returned before, and a
        // model built on it, must not be used after the next ListOf. The settings file has to be
        // written before this point, because the new list loads from it.
        list_ = std::make_unique<TMRUList>(ini_);
        list_->EnsureLoaded();
        return *list_;
    }
    // Takes the paths as the model shows them, in its order and with quotes still in place.
    static Paths ViewPaths(const TRecentFilesModel& model) {
        Paths paths;
        for (const TRecentItem& item : model.Items()) paths.push_back(item.path);
        return paths;
    }
    // The list as the settings file now holds it.
    Paths StoredList() {
        // The stores are released before a second list is built, so that the result reflects the
        // file and not the entries list_ holds in memory.
        ReleaseAllStores();
        TMRUList stored(ini_);
        return stored.Items();
    }
    std::string here_, other_, gone_;
    std::unique_ptr<TMRUList> list_;
};

}  // namespace

TEST_F(RecentFilesDialogTest, ButtonsAndStatusFollowTheSelection) {
    TRecentFilesModel allPresent(ListOf({here_, other_}), {});
    allPresent.Open();
    TRecentButtons opened = allPresent.Buttons();
    EXPECT_FALSE(opened.clearMissing) << "no missing file";
    EXPECT_FALSE(opened.ok) << "OK waits for a selection";
    EXPECT_FALSE(opened.gotoFolder);
    EXPECT_FALSE(opened.removeSelected);
    EXPECT_TRUE(opened.clearAll);
    EXPECT_EQ(opened.statusText, kStatusNoSelectionText);
    EXPECT_EQ(LangText(opened.statusText), "Status: No Selected File.");

    // Not shared, because writing and reading back would drop the quotes this test needs. AddFile
    // puts a path at the front, so adding other and then here to a list with gone gives here,
    // quoted other, gone.
    TMRUList& list = ListOf({gone_}, false);
    list.AddFile("\"" + other_ + "\"");
    list.AddFile(here_);
    TRecentFilesModel model(list, {});
    model.Open();
    EXPECT_EQ(ViewPaths(model), (Paths{here_, "\"" + other_ + "\"", gone_}));
    EXPECT_TRUE(model.HasMissingEntries());
    EXPECT_TRUE(model.Items()[1].exists);
    EXPECT_FALSE(model.Items()[2].exists) << "drawn ghosted";
    // A missing file can be removed but neither opened nor gone to. Index 7 lies beyond the three
    // entries and must behave like -1, no selection.
    const struct {
        int select;
        bool removeSelected, gotoAndOk;
        int status;
        const char* text;
    } cases[] = {
            {0, true, true, kStatusFileExistsText, "Status: File Exist."},
            {1, true, true, kStatusFileExistsText, "Status: File Exist."},  // unquoted before the test
            {2, true, false, kStatusFileMissingText, "Status: File not Exist."},
            {-1, false, false, kStatusNoSelectionText, "Status: No Selected File."},
            {7, false, false, kStatusNoSelectionText, "Status: No Selected File."},
    };
    for (const auto& c : cases) {
        model.Select(c.select);
        TRecentButtons buttons = model.Buttons();
        EXPECT_EQ(buttons.removeSelected, c.removeSelected) << c.select;
        EXPECT_EQ(buttons.gotoFolder, c.gotoAndOk) << c.select;
        EXPECT_EQ(buttons.ok, c.gotoAndOk) << c.select;
        // These two depend on the contents of the list, so they stay on for each selection, even
        // for none.
        EXPECT_TRUE(buttons.clearMissing && buttons.clearAll) << c.select;
        EXPECT_EQ(LangText(buttons.statusText), c.text) << c.select;
    }
}

// The OK button ends the dialog whatever closeAfterAction says, and the path is returned as the
// result. A double click leaves the dialog open and hands the path to the main window, unless
// closeAfterAction makes it act like OK. One of openPath and resultPath is filled, not both.
TEST_F(RecentFilesDialogTest, OpeningAnExistingFile) {
    const struct {
        const char* what;
        TActivateTrigger trigger;
        bool closeAfterAction;
        TRecentEnd end;
        bool opensInMainWindow;
    } cases[] = {
            {"OK", TActivateTrigger::OkButton, false, TRecentEnd::Ok, false},
            {"OK, close after action", TActivateTrigger::OkButton, true, TRecentEnd::Ok, false},
            {"double click", TActivateTrigger::DoubleClick, false, TRecentEnd::None, true},
            {"double click, close after action", TActivateTrigger::DoubleClick, true, TRecentEnd::Ok, false},
    };
    for (const auto& c : cases) {
        TMRUList& list = ListOf({other_}, false);
        // Stored with quotes and not shared, so they are still there when the entry is activated.
        // The expected paths below are without them.
        list.AddFile("\"" + here_ + "\"");
        TRecentFilesModel model(list, {});
        model.Open();
        model.Select(0);
        TRecentEffect effect = model.Activate(c.trigger, c.closeAfterAction);
        EXPECT_EQ(effect.end, c.end) << c.what;
        EXPECT_EQ(effect.resultPath, c.end == TRecentEnd::Ok ? here_ : "") << c.what << ": the path unquoted";
        EXPECT_EQ(effect.openPath, c.opensInMainWindow ? here_ : "") << c.what;
        EXPECT_FALSE(effect.refill || effect.askRemoveMissing) << c.what;
    }
    // No Select call here: a model that was just opened has no selection, and activating it must
    // have no effect even with closeAfterAction on.
    TRecentFilesModel none(ListOf({here_}), {});
    none.Open();
    TRecentEffect nothing = none.Activate(TActivateTrigger::OkButton, true);
    EXPECT_EQ(nothing.end, TRecentEnd::None) << "nothing selected";
}

TEST_F(RecentFilesDialogTest, OpeningInTheMainWindowThenRemovingKeepsToTheSelectedEntry) {
    // Opening moves the file to the front of the list; a removal afterwards must still
    // take the entry the user selected, not whatever now stands at its old position.
    TMRUList& list = ListOf({here_, other_, gone_});
    TRecentFilesModel model(list, {});
    model.Open();
    model.Select(1);
    TRecentEffect effect = model.Activate(TActivateTrigger::DoubleClick, false);
    ASSERT_EQ(effect.openPath, other_);
    // Puts other in front, so the list becomes other, here, gone while the model has not been
    // refreshed yet.
    list.AddFile(other_);  // what opening the document does to the list
    SaveIfShared(list);
    model.Select(2);
    EXPECT_EQ(model.RemoveSelected().refill, true);
    // After the move and the removal two entries are left, in the list's new order and not in the
    // order the view had when it was opened.
    EXPECT_EQ(list.Items(), (Paths{other_, here_})) << "gone.nfo removed, not here.nfo";

    model.Select(0);
    // The selection stands on other at index 0. Adding here moves it in front, so other is at
    // index 1 after Refresh and the selection has to move with it.
    list.AddFile(here_);
    model.Refresh();
    EXPECT_EQ(ViewPaths(model), list.Items());
    EXPECT_EQ(model.Items()[model.Selection()].path, other_) << "the selection stays on its path";
}

TEST_F(RecentFilesDialogTest, AMissingFileIsNeverOpenedButOfferedForRemoval) {
    for (bool yes : {false, true}) {
        // The list is built anew for each answer, since a yes removes the entry.
        TMRUList& list = ListOf({here_, gone_, other_});
        TRecentFilesModel model(list, {});
        model.Open();
        model.Select(1);
        for (TActivateTrigger trigger : {TActivateTrigger::OkButton, TActivateTrigger::DoubleClick}) {
            // closeAfterAction is on, yet the dialog must not end: a missing file leads to the
            // question and nothing else.
            TRecentEffect ask = model.Activate(trigger, true);
            EXPECT_TRUE(ask.askRemoveMissing);
            EXPECT_EQ(ask.messageText, kAskRemoveMissingText);
            EXPECT_EQ(ask.messageKind, 2);
            EXPECT_EQ(ask.end, TRecentEnd::None);
            // Joined so that one comparison shows both paths to be empty.
            EXPECT_EQ(ask.openPath + ask.resultPath, "");
        }
        // The answer carries no path. It applies to the selected entry, so asking must leave the
        // selection in place.
        TRecentEffect answered = model.AnswerRemoveMissing(yes);
        // A yes takes out just the missing entry and keeps the order of the rest; a no changes
        // nothing, and then no refill is requested.
        const Paths expected = yes ? Paths{here_, other_} : Paths{here_, gone_, other_};
        EXPECT_EQ(answered.refill, yes);
        EXPECT_EQ(list.Items(), expected) << "answer " << yes;
        EXPECT_EQ(ViewPaths(model), expected) << "answer " << yes;
        EXPECT_EQ(StoredList(), expected) << "written at once: other instances may run";
    }
}

// Two missing files stand among two present ones. Removing index 1 leaves gone, also-gone, other;
// clearing the missing ones then leaves other alone. After each step the view must equal the list,
// and refill is set when something was removed.
TEST_F(RecentFilesDialogTest, RemovalsRefillTheViewFromTheList) {
    TMRUList& list = ListOf({gone_, here_, folder_.File("also-gone.nfo"), other_});
    TRecentFilesModel model(list, {});
    model.Open();

    EXPECT_FALSE(model.RemoveSelected().refill) << "nothing selected, nothing removed";
    model.Select(1);
    TRecentEffect removed = model.RemoveSelected();
    EXPECT_TRUE(removed.refill);
    EXPECT_EQ(removed.end, TRecentEnd::None);
    EXPECT_EQ(list.Items(), (Paths{gone_, folder_.File("also-gone.nfo"), other_}));
    EXPECT_EQ(ViewPaths(model), list.Items());
    // The selection is dropped with the removed entry, so a second press of the button cannot take
    // the entry that moved into its place.
    EXPECT_EQ(model.Selection(), -1);

    TRecentEffect purged = model.ClearMissing();
    EXPECT_TRUE(purged.refill);
    EXPECT_EQ(list.Items(), (Paths{other_}));
    EXPECT_EQ(ViewPaths(model), list.Items());
    EXPECT_FALSE(model.HasMissingEntries());
    EXPECT_FALSE(model.Buttons().clearMissing);
    EXPECT_FALSE(model.ClearMissing().refill) << "no missing entry left";
    EXPECT_EQ(StoredList(), (Paths{other_}));
}

// Going to the folder also takes the entry out of the list, although its file exists. With
// closeAfterAction the dialog ends as Cancel and not as Ok, because no file was chosen for
// opening.
TEST_F(RecentFilesDialogTest, GotoFolderRemovesTheEntryAndTheViewShowsIt) {
    for (bool closeAfterAction : {false, true}) {
        TMRUList& list = ListOf({other_, here_});
        TRecentFilesModel model(list, {});
        model.Open();
        model.Select(1);
        TRecentEffect effect = model.GotoFolder(closeAfterAction);
        EXPECT_EQ(effect.exploreFolder + "/here.nfo", here_);
        // File("") gives the folder with its closing separator; cutting the last character gives
        // the form the effect must have, without one.
        EXPECT_EQ(effect.exploreFolder, folder_.File("").substr(0, folder_.File("").size() - 1));
        EXPECT_TRUE(effect.refill);
        EXPECT_EQ(list.Items(), (Paths{other_}));
        EXPECT_EQ(ViewPaths(model), list.Items()) << "view and list agree";
        EXPECT_EQ(StoredList(), (Paths{other_}));
        EXPECT_EQ(effect.end, closeAfterAction ? TRecentEnd::Cancel : TRecentEnd::None);
    }
    // A missing file or a folder that is no directory: nothing happens.
    TRecentQueries noDirectories;
    // Replaces a single query. Index 0 now fails because its folder is not taken for a directory,
    // index 1 because the file is missing.
    noDirectories.isDirectory = [](const std::string&) { return false; };
    TMRUList& list = ListOf({here_, gone_});
    TRecentFilesModel model(list, noDirectories);
    model.Open();
    for (int index : {0, 1}) {
        model.Select(index);
        // Asked to close after the action, but as no action takes place the dialog stays open and
        // the list keeps both entries.
        TRecentEffect effect = model.GotoFolder(true);
        EXPECT_EQ(effect.exploreFolder, "") << index;
        EXPECT_EQ(effect.end, TRecentEnd::None) << index;
    }
    EXPECT_EQ(list.Items(), (Paths{here_, gone_}));
}

// The success message and the closing depend on the list as it is after the save, not on the
// clearing itself. A messageText of 0 means there is nothing to tell the user.
TEST_F(RecentFilesDialogTest, ClearAllSaysSucceedOnlyWhenTheListIsEmpty) {
    TMRUList& list = ListOf({here_, gone_});
    TRecentFilesModel model(list, {});
    model.Open();
    TRecentEffect effect = model.ClearAll();
    EXPECT_TRUE(effect.refill);
    EXPECT_EQ(effect.messageText, kPurgedText);
    EXPECT_EQ(LangText(effect.messageText), "Succeed purging Recent Files.");
    EXPECT_EQ(effect.messageKind, 5);
    EXPECT_EQ(effect.end, TRecentEnd::Cancel);
    EXPECT_TRUE(model.Items().empty());
    EXPECT_EQ(StoredList(), Paths{});
    EXPECT_EQ(model.ClearAll().messageText, 0) << "an empty list has nothing to purge";

    // Another instance's entries come back with the shared write: no success is claimed,
    // the view shows them and the dialog stays.
    TRecentQueries refilledByOthers;
    // Stands in for the shared write and plays the other instance. It adds an entry when it finds
    // the list empty, which is the case right after clearing, so the list is no longer empty when
    // the model looks at the outcome.
    refilledByOthers.saveIfShared = [this](TMRUList& l) {
        if (l.Items().empty()) l.AddFile(other_);
    };
    TMRUList& second = ListOf({here_});
    TRecentFilesModel stubborn(second, refilledByOthers);
    stubborn.Open();
    TRecentEffect kept = stubborn.ClearAll();
    EXPECT_TRUE(kept.refill);
    EXPECT_EQ(kept.messageText, 0);
    EXPECT_EQ(kept.end, TRecentEnd::None);
    EXPECT_EQ(ViewPaths(stubborn), (Paths{other_}));
}

TEST_F(RecentFilesDialogTest, OpeningReadsTheListOtherInstancesWrote) {
    TMRUList& list = ListOf({here_});
    // Another instance rewrote the file since this list was loaded.
    WriteWholeFile(ini_, "[General Settings]\r\nReuseWindow=0\r\n[Recently Viewed Files]\r\nFile0=" + other_ +
                                 "\r\nFile1=" + here_ + "\r\n");
    // The file was rewritten behind the list's back. Releasing the stores keeps contents loaded
    // earlier from being used in place of the new file.
    ReleaseAllStores();
    list.AddFile(gone_);
    TRecentFilesModel model(list, {});
    model.Open();
    // The view, the list and the file are compared with one another and not with fixed paths, so
    // the test pins down their agreement rather than the exact entries.
    EXPECT_EQ(ViewPaths(model), list.Items());
    EXPECT_EQ(StoredList(), list.Items()) << "this instance's list is the one written";
}

// Two boxes take effect at the click and two when the dialog closes. The first call must therefore
// leave RememberRecentFiles on although its box is unchecked, and the second call must switch it
// off.
TEST_F(RecentFilesDialogTest, CheckBoxesApplyOnClickOrAtTheEnd) {
    std::map<int, bool> checked = {{kRecentRemember, false},
                                   {kRecentClearOnStart, true},
                                   {kRecentClearMissingOnStart, true},
                                   {kRecentCloseAfterAction, true}};
    // at() throws for an id outside the map, so a box added to the dialog's table also needs an
    // entry above if its state is asked for.
    auto state = [&](int id) { return checked.at(id); };
    ApplyRecentCheckBoxes(TApplyAt::Click, state);
    EXPECT_TRUE(g_Settings.ClearMRUNoExistNextStart);
    EXPECT_TRUE(g_Settings.CloseMRUDlgAfterAction);
    EXPECT_TRUE(g_Settings.RememberRecentFiles) << "read only when the dialog ends";
    EXPECT_FALSE(g_Settings.ClearRecentFilesOnNextStart);
    ApplyRecentCheckBoxes(TApplyAt::Close, state);
    EXPECT_FALSE(g_Settings.RememberRecentFiles) << "unchecked and cancelled still switches it off";
    EXPECT_TRUE(g_Settings.ClearRecentFilesOnNextStart);

    // count is an output of both table functions. The second call overwrites it, so each loop has
    // to follow its own call.
    size_t count = 0;
    const TRecentCheckBox* boxes = RecentCheckBoxes(count);
    for (size_t i = 0; i < count; ++i) EXPECT_FALSE(LangText(boxes[i].id).empty()) << boxes[i].key;
    const int* texts = RecentTextControls(count);
    for (size_t i = 0; i < count; ++i) EXPECT_FALSE(LangText(texts[i]).empty()) << texts[i];
    EXPECT_EQ(LangText(kRecentFilesCaptionText), "Recently Viewed Files");
}

TEST(RecentFilesLayout, ResizingKeepsDistancesFromTheEdges) {
    // The template's places (dialog units as pixels) and the client size 232 x 206.
    const std::map<int, TRect> places = {
            {kRecentList, {7, 7, 225, 114}},
            {kRecentStatus, {7, 119, 129, 127}},
            {kRecentGroup, {7, 128, 135, 199}},
            {kRecentRemember, {12, 140, 130, 150}},
            {kRecentClearOnStart, {12, 154, 130, 164}},
            {kRecentClearMissingOnStart, {12, 168, 130, 178}},
            {kRecentCloseAfterAction, {12, 182, 130, 192}},
            {kRecentRemoveSelected, {141, 118, 225, 132}},
            {kRecentClearMissing, {141, 134, 225, 148}},
            {kRecentClearAll, {141, 150, 225, 164}},
            {kRecentGotoFolder, {141, 166, 225, 180}},
            {kRecentCancel, {141, 185, 181, 199}},
            {kRecentOk, {184, 185, 225, 199}},
            {kRecentSizeGrip, {216, 190, 232, 206}},
    };
    const int width = 232, height = 206;
    size_t count = 0;
    const TResizeRule* rules = RecentResizeRules(count);
    // Equal counts are needed for the loop below, where places.at throws for a rule whose control
    // has no place here.
    ASSERT_EQ(count, places.size()) << "every control follows a resize";
    // Growth in both directions, in height alone, in width alone, and shrinking below the
    // template's size.
    for (auto [dx, dy] : {std::pair{50, 30}, std::pair{0, 100}, std::pair{300, 0}, std::pair{-10, -10}}) {
        std::map<int, TRect> after;
        // Each step starts from the template's places and not from the previous result, so
        // rounding or order cannot add up.
        for (size_t i = 0; i < count; ++i) after[rules[i].id] = ResizedRect(places.at(rules[i].id), rules[i], dx, dy);
        for (int id : {kRecentSizeGrip, kRecentRemoveSelected, kRecentClearMissing, kRecentGotoFolder, kRecentClearAll,
                       kRecentOk, kRecentCancel}) {
            // The distance to the right and bottom edge must stay the same. OK ends at 225 of 232,
            // 7 from the edge; with dx 50 the client is 282 wide and OK must end at 275.
            EXPECT_EQ(width + dx - after[id].right, width - places.at(id).right) << id << " right";
            EXPECT_EQ(height + dy - after[id].bottom, height - places.at(id).bottom) << id << " bottom";
            EXPECT_EQ(after[id].Width(), places.at(id).Width()) << id;
        }
        // These keep their left side and their distance from the bottom, so they move down with
        // the height but not sideways.
        for (int id : {kRecentGroup, kRecentRemember, kRecentClearOnStart, kRecentClearMissingOnStart,
                       kRecentCloseAfterAction, kRecentStatus}) {
            EXPECT_EQ(height + dy - after[id].bottom, height - places.at(id).bottom) << id << " bottom";
            EXPECT_EQ(after[id].left, places.at(id).left) << id;
        }
        // The group box takes up the extra width: 128 becomes 178 with dx 50, so its right side is
        // at 185, still left of the button column, which then starts at 191.
        EXPECT_EQ(after[kRecentGroup].Width(), places.at(kRecentGroup).Width() + dx);
        // The list is held at the top left and stretches with both directions, keeping 7 to the
        // right edge.
        EXPECT_EQ(after[kRecentList].left, 7);
        EXPECT_EQ(after[kRecentList].top, 7);
        EXPECT_EQ(width + dx - after[kRecentList].right, 7);
        // With dy 30 the list ends at 144 and the status line starts at 149, the same gap of 5 as
        // between 114 and 119.
        EXPECT_EQ(after[kRecentStatus].top - after[kRecentList].bottom, 5)
                << "the list never runs into the status line";
    }
    EXPECT_EQ(RecentOpeningSize({348, 335}, {0, 0}).width, 348) << "nothing stored";
    // Width and height are limited separately: the stored 500 is above the minimum and kept, the
    // stored 300 is below it and becomes 335.
    const TSize opening = RecentOpeningSize({348, 335}, {500, 300});
    EXPECT_EQ(opening.width, 500);
    EXPECT_EQ(opening.height, 335);
    // The mirrored case, with the width too small and the height large enough, shows that neither
    // dimension is tied to the other.
    const TSize limited = LimitToMinimum({200, 400}, {348, 335});
    EXPECT_EQ(limited.width, 348);
    EXPECT_EQ(limited.height, 400);
}
