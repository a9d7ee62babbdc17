// The scheme page over a fake page (list, combo box, buttons, colour chooser), a fake
// host and a preview that answers style and caret queries: element selection from the
// preview, the colour buttons' enabling, colour edits, restore, Apply and Cancel, the
// choice of preview text, and the built-in sample lexed by the real NFO lexer.
#include "schemes/SchemePage.h"

#include "schemes/SchemeApply.h"

#include "MemoryDocument.h"
#include "QlLexers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Drives the page through its handlers, with the three surfaces it talks to replaced by recorders:
// a view that holds selections and button states, a host that serves files from a map and logs
// scheme changes, and a preview that answers style queries and logs messages. The page writes its
// scheme index, element index and sample path back into variables the tests own, so a test reads
// results there, in the fakes and in the global scheme records. Those records are shared by the
// whole program, so the fixture restores them around each test. Two later tests swap in the real
// scheme application and the real lexer.
constexpr TColour kWindowText = MakeColour(1, 2, 3);
constexpr TColour kWindow = MakeColour(250, 251, 252);

// Holds what the page puts into its controls. Setting a selection raises no notification, so a
// test that changes Scheme or Element must call the matching page handler itself.
class TFakeView : public TSchemePageView {
public:
    std::vector<std::string> Schemes, Elements;
    // -1 stands for no selection, the state in which several tests expect the page to do nothing.
    int Scheme = -1, Element = -1;
    std::map<int, bool> Enabled;
    int Focused = 0;
    std::optional<TColour> Answer;  // what the colour chooser gives
    // Initial and Custom keep the arguments of the latest chooser call, and Chooser counts the
    // calls, cancelled ones included.
    TColour Initial = 0;
    uint32_t* Custom = nullptr;
    int Chooser = 0;

    void FillSchemes(const std::vector<std::string>& names) override { Schemes = names; }
    void SelectScheme(int index) override { Scheme = index; }
    int SelectedScheme() override { return Scheme; }
    // Refilling drops the selection, so a page that fills this list must select the element again
    // afterwards for a test to see one.
    void FillElements(const std::vector<std::string>& names) override {
        Elements = names;
        Element = -1;
    }
    void SelectElement(int index) override { Element = index; }
    int SelectedElement() override { return Element; }
    void Enable(int id, bool enabled) override { Enabled[id] = enabled; }
    void FocusElementList() override { ++Focused; }
    std::optional<TColour> ChooseColour(TColour initial, uint32_t custom[16]) override {
        ++Chooser;
        Initial = initial;
        Custom = custom;
        return Answer;
    }
    // "# fore", "# back", "# hover", "Current" as on/off letters.
    std::string Buttons() {
        std::string s;
        // The order of the ids fixes the order of the letters: "1101" is fore on, back on, hover
        // off, Current on. Indexing the map adds a missing id as false, so a button the page never
        // touched reads as '0'.
        for (int id : {kForeButtonId, kBackButtonId, kHoverButtonId, kRestoreCurrentId}) s += Enabled[id] ? '1' : '0';
        return s;
    }
};

// Writes each scheme change into Log in call order, so one comparison checks both which calls came
// and their sequence. Files and Folders decide what exists; nothing reaches the disk.
class TFakeHost : public TSchemePageHost {
public:
    std::vector<std::string> Log;
    uint32_t Custom[16] = {};
    std::map<std::string, std::string> Files;  // path -> bytes
    std::set<std::string> Folders;
    std::optional<std::string> Chosen;  // the Open dialog's answer
    std::string StartFolder;
    std::string Shown;  // the preview text
    std::string Sample = "SAMPLE\r\n";

    void ApplyToPreview(EDITLEXER* scheme) override { Log.push_back(std::string("preview ") + scheme->Name); }
    void ApplyToViewer(EDITLEXER* scheme) override { Log.push_back(std::string("viewer ") + scheme->Name); }
    void ApplyMainSchemeToViewer() override { Log.push_back("viewer main"); }
    // Plays a scheme file without stored values: the reload puts the defaults back into the global
    // records, which is how a Cancel visibly loses an edit.
    void ReloadSchemeValues() override {
        Log.push_back("reload");
        for (int i = 0; i < kSchemeCount; ++i) RestoreAllElements(*SchemeByIndex(i));
    }
    TColour WindowTextColour() override { return kWindowText; }
    TColour WindowColour() override { return kWindow; }
    uint32_t* CustomColours() override { return Custom; }
    void SetPreviewText(const std::string& text) override { Shown = text; }
    // Noting the folder shows where the dialog would open; a StartFolder that stays empty after
    // being cleared means the dialog was not asked for.
    std::optional<std::string> ChooseSampleFile(const std::string& folder) override {
        StartFolder = folder;
        return Chosen;
    }
    bool IsFile(const std::string& path) override { return Files.count(path) != 0; }
    bool IsFolder(const std::string& path) override { return Folders.count(path) != 0; }
    // A path missing from the map fails and leaves the caller's bytes untouched.
    bool ReadFile(const std::string& path, std::string& bytes) override {
        auto it = Files.find(path);
        if (it == Files.end()) return false;
        bytes = it->second;
        return true;
    }
    bool ReadSampleResource(std::string& bytes) override {
        bytes = Sample;
        return true;
    }
    // Expected as the dialog's start folder when no remembered folder exists.
    std::string ProgramFolder() override { return "C:\\ql"; }
    void ShowMissingFile(const std::string& name) override { Log.push_back("missing " + name); }
    void StoreSamplePath(const std::string& path) override { Log.push_back("store " + path); }
};

// The preview: styles by position, the caret, and a log of the messages that change it.
class TFakePreview : public TEditorSink {
public:
    std::vector<int> Styles;
    intptr_t Caret = 0;
    // Not zero, so a restored line shows up in the log as "6010(7)" and can't be confused with a
    // default argument.
    intptr_t FirstLine = 7;
    std::vector<std::string> Log;
    // Queries for the caret and a style are answered without a log entry; whatever else arrives is
    // logged with its first parameter. The second parameter is dropped, so the tests can't check
    // it.
    intptr_t Send(unsigned msg, uintptr_t w, intptr_t) override {
        switch (msg) {
        case 22008:
            return Caret;
        case 22010:
            // Positions beyond the vector count as style 0. The parameter is unsigned, so a
            // negative position turns into a huge one and also ends up here.
            return w < Styles.size() ? Styles[w] : 0;
        case 22152:
            // This query is logged, unlike the other two, because its place matters: the line must
            // be read before the new colours move the view.
            Log.push_back("first line?");
            return FirstLine;
        }
        Log.push_back(std::to_string(msg) + "(" + std::to_string(w) + ")");
        return 0;
    }
};

// The page is declared last and so destroyed first, while the fakes and the variables it was built
// on still exist. Keep that order when adding members.
class SchemePage : public ::testing::Test {
protected:
    TFakeView view;
    TFakeHost host;
    TFakePreview preview;
    int schemeIndex = 0, elementIndex = 0;
    std::string samplePath;
    std::unique_ptr<TSchemePage> page;

    // The hover index is computed after the reset, so it is worked out from the default values and
    // not from those of an earlier test.
    void SetUp() override {
        Reset();
        ComputeHoverElementIndex();
    }
    // Without this, edited values would stay in the global schemes and reach other tests in the
    // same program.
    void TearDown() override { Reset(); }
    static void Reset() {
        for (int i = 0; i < kSchemeCount; ++i) RestoreAllElements(*SchemeByIndex(i));
    }
    // Set schemeIndex, elementIndex and samplePath before calling this, as the page takes its
    // starting state from them. The logs are cleared at the end, so a test sees just what its own
    // actions cause; the view and the host's Shown text are kept.
    void Open() {
        page = std::make_unique<TSchemePage>(view, host, preview, schemeIndex, elementIndex, samplePath);
        page->Init(1252);
        page->LoadControls();
        host.Log.clear();
        preview.Log.clear();
    }
    // Replaces the whole preview with ten positions of style 0 and puts the wanted style at
    // position 3, then selects at that position.
    void ClickStyle(int style) {
        preview.Styles.assign(10, 0);
        preview.Styles[3] = style;
        page->SelectElementAt(3);
    }
};

// Builds the page by hand because Open() clears the logs this test compares.
TEST_F(SchemePage, InitialisationFromTheWorkingCopies) {
    // Index 1 is "Scheme o2". Element 10 is the hover element, which needs a different set of
    // buttons from the rest.
    schemeIndex = 1;
    elementIndex = 10;
    page = std::make_unique<TSchemePage>(view, host, preview, schemeIndex, elementIndex, samplePath);
    page->Init(1252);
    page->LoadControls();
    EXPECT_EQ(view.Schemes,
              (std::vector<std::string>{"Scheme o1", "Scheme o2", "Scheme o3", "Scheme o4", "Scheme o5"}));
    ASSERT_EQ(view.Elements.size(), 14u);
    EXPECT_EQ(view.Elements.front(), "Default CHAR");
    EXPECT_EQ(view.Elements.back(), "Selected Text");
    EXPECT_EQ(view.Scheme, 1);
    EXPECT_EQ(view.Element, 10);
    EXPECT_EQ(view.Buttons(), "0011");  // the hover element: only "# hover"
    EXPECT_EQ(host.Shown, "SAMPLE\r");
    // Opening applies the scheme to the preview twice, both times the one chosen by schemeIndex.
    EXPECT_EQ(host.Log, (std::vector<std::string>{"preview Scheme o2", "preview Scheme o2"}));
    // The comparison is exact in order and number, so an added, dropped or moved message fails
    // here. The first entry carries the 1252 handed to Init().
    EXPECT_EQ(preview.Log, (std::vector<std::string>{"22037(1252)", "22031(0)", "22371(0)", "22242(1)", "22334(0)",
                                                     "22334(0)", "22334(0)", "22171(1)"}));
}

// The rows run in order on one page, so each starts from the selection the row before left. A
// style without an element, such as 12, must clear the selection and switch the four buttons off;
// style 13 in the next row must switch them on again.
TEST_F(SchemePage, ClickIntoThePreviewSelectsTheElementOfItsStyle) {
    Open();
    struct Case {
        int style;
        int element;  // -1: none
        const char* buttons;
    } cases[] = {
            {6, 2, "1101"},                                        // "Block Type(1) - 176"
            {0, 0, "1101"},                                        // plain text: "Default CHAR"
            {5, 6, "1101"},                                        // "IRC Channel"
            {17, 9, "1101"},  {15, 12, "1101"}, {12, -1, "0000"},  // no element has it
            {13, 1, "1101"},                                       // chosen again: "Current" is back
            {14, -1, "0000"},
    };
    for (const Case& c : cases) {
        ClickStyle(c.style);
        EXPECT_EQ(view.Element, c.element) << c.style;
        EXPECT_EQ(view.Buttons(), c.buttons) << c.style;
        // Rows without an element are left out because the page then keeps the earlier index
        // instead of storing -1.
        if (c.element >= 0) EXPECT_EQ(elementIndex, c.element) << c.style;
    }
    EXPECT_EQ(elementIndex, 1);  // the last element chosen stays the working copy
}

// Fourteen elements have indices 0 to 13, so next from 13 gives 0 and previous from 0 gives 13.
// With nothing selected, next starts at the first element and previous at the last.
TEST_F(SchemePage, PreviousAndNextWrapAround) {
    Open();
    struct Case {
        int selected;
        bool next;
        int expected;
    } cases[] = {{13, true, 0}, {0, false, 13}, {-1, false, 13}, {-1, true, 0}, {5, true, 6}, {5, false, 4}};
    for (const Case& c : cases) {
        view.Element = c.selected;
        c.next ? page->OnNextElement() : page->OnPreviousElement();
        EXPECT_EQ(view.Element, c.expected) << c.selected << (c.next ? " next" : " previous");
        EXPECT_EQ(elementIndex, c.expected);
    }
    // Stepping from 9 lands on the hover element 10, which shows that the arrows refresh the
    // buttons just as a choice in the list does.
    view.Element = 9;
    page->OnNextElement();
    EXPECT_EQ(view.Buttons(), "0011");
}

// Changing one part rewrites the whole value string. The default "f:$554328;b:$eee8db" gets the
// new foreground, while the background keeps its colour and comes back with upper-case digits.
TEST_F(SchemePage, ForegroundOfSelectedTextKeepsTheBackgroundInUpperCase) {
    Open();
    view.Element = kElementSelectedText;
    page->OnElementChosen();
    view.Answer = MakeColour(255, 0, 0);
    page->OnColourButton(TStyleColourPart::Foreground);
    EXPECT_STREQ(SchemeByIndex(0)->Styles[kElementSelectedText].Value, "f:$FF0000;b:$EEE8DB");
    // The chooser opens on the element's present foreground, $554328, read as red 55, green 43,
    // blue 28.
    EXPECT_EQ(view.Initial, MakeColour(0x55, 0x43, 0x28));
    // Compares addresses, not contents: the chooser must work on the host's own sixteen custom
    // colours, so that changes made there are kept.
    EXPECT_EQ(view.Custom, host.Custom);
    // The preview keeps its first visible line across the new colours.
    EXPECT_EQ(host.Log, (std::vector<std::string>{"preview Scheme o1"}));
    EXPECT_EQ(preview.Log, (std::vector<std::string>{"first line?", "6010(7)"}));
    // The focus returns to the element list once the colour is set.
    EXPECT_EQ(view.Focused, 1);
}

// Answer is still empty at this point, so the first two chooser calls end as cancelled.
TEST_F(SchemePage, ColourButtonsInitialColourAndCancel) {
    Open();
    view.Element = 1;  // "LineTable Type": a foreground only
    page->OnColourButton(TStyleColourPart::Background);
    // An element without a background of its own opens the chooser on the window colour; likewise
    // a missing foreground falls back to the window text colour below.
    EXPECT_EQ(view.Initial, kWindow);
    EXPECT_STREQ(SchemeByIndex(0)->Styles[1].Value, "f:$800000");  // cancelled: unchanged
    // A cancelled chooser must not put the scheme on the preview again.
    EXPECT_TRUE(host.Log.empty());
    view.Element = 0;  // "Default CHAR" of "Scheme o1" has no foreground
    page->OnColourButton(TStyleColourPart::Foreground);
    EXPECT_EQ(view.Initial, kWindowText);
    // "# hover" acts on the hover element only, "# fore" never on it.
    const int chooserCalls = view.Chooser;
    view.Answer = MakeColour(0, 0, 255);
    // Hover on the ordinary element 4 and Foreground on the hover element 10 are both ignored
    // before the chooser opens, so the count stays where it was.
    view.Element = 4;
    page->OnColourButton(TStyleColourPart::Hover);
    view.Element = 10;
    page->OnColourButton(TStyleColourPart::Foreground);
    EXPECT_EQ(view.Chooser, chooserCalls);
    page->OnColourButton(TStyleColourPart::Hover);
    EXPECT_STREQ(SchemeByIndex(0)->Styles[10].Value, "h:$0000FF");
    // No selection: nothing, whatever arrives.
    view.Element = -1;
    page->OnColourButton(TStyleColourPart::Foreground);
    // The one extra call is the accepted Hover click on element 10; the click without a selection
    // adds none.
    EXPECT_EQ(view.Chooser, chooserCalls + 1);
}

// Each value is first overwritten, so a restored element can be told from one left alone: element
// 3 goes back to its default while element 4 keeps the edit.
TEST_F(SchemePage, RestoreOneOrAll) {
    Open();
    EDITLEXER& scheme = *SchemeByIndex(0);
    for (int i = 0; i < kSchemeElementCount; ++i) SetElementValue(scheme.Styles[i], "f:$123456");
    view.Element = 3;
    page->OnRestoreCurrent();
    EXPECT_STREQ(scheme.Styles[3].Value, scheme.Styles[3].Default);
    EXPECT_STREQ(scheme.Styles[4].Value, "f:$123456");
    // Without a selected scheme, restoring everything does nothing.
    view.Scheme = -1;
    page->OnRestoreAll();
    EXPECT_STREQ(scheme.Styles[4].Value, "f:$123456");
    view.Scheme = 0;
    page->OnRestoreAll();
    for (int i = 0; i < kSchemeElementCount; ++i) EXPECT_STREQ(scheme.Styles[i].Value, scheme.Styles[i].Default) << i;
    // One entry for "Current" and one for the successful restore of the scheme. The call without a
    // scheme leaves no entry and, as the next check shows, doesn't move the focus either.
    EXPECT_EQ(host.Log, (std::vector<std::string>{"preview Scheme o1", "preview Scheme o1"}));
    EXPECT_EQ(view.Focused, 2);
}

TEST_F(SchemePage, ChoosingASchemeApplyAndCancel) {
    // Set before Open(), so the page starts on element 5 and must stay there when another scheme
    // is chosen.
    elementIndex = 5;
    Open();
    view.Scheme = 2;
    page->OnSchemeChosen();
    EXPECT_EQ(schemeIndex, 2);
    EXPECT_EQ(page->PageScheme(), SchemeByIndex(2));
    EXPECT_EQ(view.Element, 5);
    EXPECT_EQ(view.Buttons(), "1101");
    // Edits the record directly and not through a button, so no preview entry is added to the log.
    SetElementValue(SchemeByIndex(2)->Styles[5], "f:$FF0000");
    page->OnApply();
    page->OnCancel();
    // On Cancel the values must be reloaded before the two windows are repainted; the other way
    // round they would show the edits that were just dropped. The viewer gets the main scheme
    // back, the preview the one chosen on the page.
    EXPECT_EQ(host.Log, (std::vector<std::string>{"preview Scheme o3", "viewer Scheme o3", "reload", "viewer main",
                                                  "preview Scheme o3"}));
    EXPECT_STREQ(SchemeByIndex(2)->Styles[5].Value, SchemeByIndex(2)->Styles[5].Default);
    EXPECT_EQ(page->PageScheme(), SchemeByIndex(2));  // goes on editing the chosen scheme
}

TEST_F(SchemePage, PreviewNotifications) {
    Open();
    // Position 5 has style 5, which is element 6, and position 12 has style 6, which is element 2.
    // The remaining positions are plain text.
    preview.Styles = {0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 6};
    preview.Caret = 5;
    // An update reads the caret, selects the element of the style there and notes the position;
    // the last logged message carries that caret, 5.
    EXPECT_TRUE(page->OnPreviewNotify(kPreviewUpdate, 0));
    EXPECT_EQ(preview.Log, (std::vector<std::string>{"22386(0)", "22188(0)", "22163(1)", "22025(5)"}));
    EXPECT_EQ(view.Element, 6);
    EXPECT_EQ(page->NotedCaret(), 5);
    // At position 0 nothing is selected; the caret is still noted.
    view.Element = 3;
    preview.Caret = 0;
    page->OnPreviewNotify(kPreviewUpdate, 0);
    EXPECT_EQ(view.Element, 3);
    EXPECT_EQ(page->NotedCaret(), 0);
    // Notes position 5 again, since the step before left 0 and the double click below goes back to
    // the noted position.
    preview.Caret = 5;
    page->OnPreviewNotify(kPreviewUpdate, 0);
    preview.Log.clear();
    // Caret 9 is plain text, element 0. Ending on element 6 therefore proves that the noted
    // position was used and not the present caret.
    preview.Caret = 9;
    view.Element = 3;
    EXPECT_TRUE(page->OnPreviewNotify(kPreviewDoubleClick, 0));  // back to the noted position 5
    EXPECT_EQ(preview.Log, (std::vector<std::string>{"22386(0)", "22188(0)", "22163(1)", "22025(5)"}));
    EXPECT_EQ(view.Element, 6);
    preview.Log.clear();
    // A hotspot click brings its own position, 12, and selects from that. It doesn't send the
    // fourth message that carries the position in the other two cases.
    EXPECT_TRUE(page->OnPreviewNotify(kPreviewHotspotClick, 12));
    EXPECT_EQ(view.Element, 2);
    EXPECT_EQ(preview.Log, (std::vector<std::string>{"22386(0)", "22188(0)", "22163(1)"}));
    // A code the page doesn't handle is answered with false.
    EXPECT_FALSE(page->OnPreviewNotify(22001, 0));
}

TEST_F(SchemePage, PreviewTextSources) {
    host.Files["C:\\art\\old.nfo"] = "OLD";
    host.Files["C:\\art\\new.nfo"] = "NEW";
    host.Folders.insert("C:\\art");
    // Each row gives the remembered path, whether the dialog is asked for and what it answers,
    // then the results. A remembered file that has gone shows the sample but keeps its path; a
    // chosen file that is missing is reported by bare name and the remembered one is shown.
    struct Case {
        const char* what;
        const char* remembered;
        bool external;
        std::optional<std::string> chosen;
        // "OLD" appears as "OLD\r" because a line gets CR LF and the text then loses its last
        // character.
        const char* shown;
        const char* pathAfter;
        std::vector<std::string> log;
        const char* startFolder;
    } cases[] = {
            {"sample", "", false, std::nullopt, "SAMPLE\r", "", {}, ""},
            {"remembered file", "C:\\art\\old.nfo", false, std::nullopt, "OLD\r", "C:\\art\\old.nfo", {}, ""},
            {"remembered file gone", "C:\\art\\gone.nfo", false, std::nullopt, "SAMPLE\r", "C:\\art\\gone.nfo", {}, ""},
            {"dialog cancelled", "C:\\art\\old.nfo", true, std::nullopt, "OLD\r", "C:\\art\\old.nfo", {}, "C:\\art"},
            {"file chosen",
             "C:\\art\\old.nfo",
             true,
             std::string("C:\\art\\new.nfo"),
             "NEW\r",
             "C:\\art\\new.nfo",
             {"store C:\\art\\new.nfo"},
             "C:\\art"},
            {"chosen file missing",
             "C:\\art\\old.nfo",
             true,
             std::string("C:\\art\\none.nfo"),
             "OLD\r",
             "C:\\art\\old.nfo",
             {"missing none.nfo"},
             "C:\\art"},
            {"no folder remembered", "", true, std::nullopt, "SAMPLE\r", "", {}, "C:\\ql"},
            {"remembered folder gone", "D:\\x\\a.nfo", true, std::nullopt, "SAMPLE\r", "D:\\x\\a.nfo", {}, "C:\\ql"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to be set before Open(), which builds the page on this variable and clears the log
        // of the row before.
        samplePath = c.remembered;
        Open();
        host.Chosen = c.chosen;
        // The host lives through all the rows, so the folder of an earlier dialog is wiped to make
        // an empty result meaningful.
        host.StartFolder.clear();
        page->LoadPreviewText(c.external);
        EXPECT_EQ(host.Shown, c.shown);
        EXPECT_EQ(samplePath, c.pathAfter);
        std::vector<std::string> log = host.Log;
        // Guards back() and pop_back(). Each load ends with the scheme put on the preview; taking
        // that entry off leaves just the store or missing message to compare.
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), "preview Scheme o1");
        log.pop_back();
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(host.StartFolder, c.startFolder);
    }
    samplePath = "C:\\art\\old.nfo";
    Open();
    // Going back to the built-in sample also forgets the remembered path.
    page->OnLoadIntern();
    EXPECT_EQ(samplePath, "");
    EXPECT_EQ(host.Shown, "SAMPLE\r");
}

TEST_F(SchemePage, PathTooLongToRememberIsShownButNotStored) {
    // 3 + 520 + 4 = 527 characters, more than the page will remember. The file is still read and
    // shown, but the path stays empty and no store entry is logged.
    const std::string longPath = "C:\\" + std::string(520, 'a') + ".nfo";
    host.Files[longPath] = "LONG";
    Open();
    host.Chosen = longPath;
    page->LoadPreviewText(true);
    EXPECT_EQ(host.Shown, "LONG\r");
    EXPECT_EQ(samplePath, "");
    EXPECT_EQ(host.Log, (std::vector<std::string>{"preview Scheme o1"}));
}

// A host that puts schemes on its windows with the real scheme application.
class TApplyingHost : public TFakeHost {
public:
    // Swallows the messages of the real scheme application; this test looks at the global scheme
    // state, not at the windows.
    class TNullSink : public TEditorSink {
    public:
        intptr_t Send(unsigned, uintptr_t, intptr_t) override { return 0; }
    };
    // A constant random number and an empty seed keep the outcome the same on each run.
    class TPlatform : public TSchemePlatform {
    public:
        TColour WindowTextColour() override { return kWindowText; }
        TColour WindowColour() override { return kWindow; }
        void SeedRandomFromClock() override {}
        int Random(int) override { return 0; }
    };
    TNullSink previewWindow, viewerWindow;
    TPlatform platform;
    TSchemeSettings settings;
    void ApplyToPreview(EDITLEXER* scheme) override {
        // The true marks the preview. This flag is the one difference in arguments from the
        // viewer's call below, apart from the window, and the test relies on it to keep the main
        // window's state still.
        ApplyScheme(previewWindow, scheme, true, false, false, settings, platform);
    }
    void ApplyToViewer(EDITLEXER* scheme) override {
        ApplyScheme(viewerWindow, scheme, false, false, false, settings, platform);
    }
};

// Looking at other schemes on the page leaves the main window's scheme where it was, so
// a Cancel leaves it too; Apply moves it.
TEST_F(SchemePage, PreviewLeavesTheMainWindowsSchemeState) {
    TApplyingHost applying;
    InitSchemeState(applying.settings);
    // Puts the main window on scheme 0 first, so there is a known state that the preview calls
    // could disturb.
    ApplyScheme(applying.viewerWindow, SchemeByIndex(0), false, false, false, applying.settings, applying.platform);
    ASSERT_EQ(g_CurrentSchemeIndex, 0);
    schemeIndex = 2;
    TSchemePage schemePage(view, applying, preview, schemeIndex, elementIndex, samplePath);
    schemePage.Init(1252);
    // Choosing a scheme, changing a colour and loading the sample each lead to a preview of scheme
    // 3, so the checks below cover three ways the state could have moved.
    view.Scheme = 3;
    schemePage.OnSchemeChosen();
    view.Element = 2;
    view.Answer = MakeColour(1, 2, 3);
    schemePage.OnColourButton(TStyleColourPart::Foreground);
    schemePage.OnLoadIntern();
    EXPECT_EQ(g_CurrentSchemeIndex, 0);
    EXPECT_EQ(g_RememberedSchemeIndex, 0);
    EXPECT_EQ(g_MainWindowScheme, SchemeByIndex(0));
    // Exactly one scheme may be active, and it must still be the main window's.
    for (int i = 0; i < kSchemeCount; ++i) EXPECT_EQ(SchemeByIndex(i)->Active, i == 0) << i;
    schemePage.OnApply();
    EXPECT_EQ(g_CurrentSchemeIndex, 3);
    EXPECT_EQ(g_RememberedSchemeIndex, 3);
    EXPECT_EQ(g_MainWindowScheme, SchemeByIndex(3));
    EXPECT_TRUE(SchemeByIndex(3)->Active);
    EXPECT_FALSE(SchemeByIndex(0)->Active);
}

// Splits at CR LF, a lone CR or a lone LF, ends each line with CR LF and cuts the final character.
// "\n\r" is two breaks, hence two empty lines: "\r\n\r\n" less one gives "\r\n\r". Empty input has
// no line and nothing to cut.
TEST(PreviewText, LinesJoinedWithCrLfLessTheLastCharacter) {
    struct Case {
        std::string bytes, text;
    } cases[] = {
            {"a\r\nb\r\n", "a\r\nb\r"},
            {"a\nb", "a\r\nb\r"},
            {"a\rb\r\n", "a\r\nb\r"},
            {"", ""},
            {"\r\n\r\n", "\r\n\r"},
            {"\n\r", "\r\n\r"},
            {std::string("a\0b", 3), std::string("a\0b\r", 4)},  // a NUL does not end the text
    };
    for (const Case& c : cases) EXPECT_EQ(PreviewTextFromFile(c.bytes), c.text) << c.bytes;
}

// Binary mode keeps CR LF as two bytes, which the size and line checks need. A file that can't be
// opened gives an empty string.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lets unique_ptr free the lexer through Release(), the way a Scintilla lexer is given up, instead
// of delete.
struct ReleaseLexer {
    void operator()(Scintilla::ILexer5* lexer) const { lexer->Release(); }
};

// The sample resource: its size and lines, and that lexed it shows every style that has a
// scheme element, each of which a click in the preview turns into its element.
TEST(BuiltInSample, EveryElementStyleOnce) {
    const std::string sample = ReadWholeFile(QL_SAMPLE_FILE);
    ASSERT_EQ(sample.size(), kSampleSize);
    int lines = 0;
    for (size_t i = 0; i < sample.size(); ++i) {
        if (sample[i] == '\r') {
            // Keeps the look at the next byte inside the string when a CR comes last.
            ASSERT_LT(i + 1, sample.size());
            EXPECT_EQ(sample[i + 1], '\n') << "at " << i;
            ++lines;
        } else if (sample[i] == '\n') {
            // A line feed at the very start has no byte before it; the 0 makes the check fail
            // there instead of reading out of range.
            EXPECT_EQ(i > 0 ? sample[i - 1] : 0, '\r') << "at " << i;
        }
    }
    EXPECT_EQ(lines, kSampleLines);
    EXPECT_EQ(sample.substr(sample.size() - 6), "\r\n\r\n\r\n");  // three empty lines at the end

    QlLexers::MemoryDocument doc(sample, 3);
    std::unique_ptr<Scintilla::ILexer5, ReleaseLexer> lexer(CreateQlLexer(QlLexers::SCLEX_NFO));
    doc.Colourise(*lexer, 0, doc.Length());
    std::set<int> styles;
    for (Sci_Position i = 0; i < doc.Length(); ++i) styles.insert(doc.Style(i));
    // The twelve styles that belong to a scheme element. Styles 12 and 14 are missing because no
    // element has them.
    const std::set<int> elementStyles = {0, 1, 2, 4, 5, 6, 7, 8, 11, 13, 15, 17};
    for (int style : elementStyles) EXPECT_EQ(styles.count(style), 1u) << "style " << style << " missing";

    // Through the page: a click on each position selects the element of its style.
    for (int i = 0; i < kSchemeCount; ++i) RestoreAllElements(*SchemeByIndex(i));
    ComputeHoverElementIndex();
    TFakeView view;
    TFakeHost host;
    TFakePreview preview;
    // Copies the lexer's result into the fake, so the page gets the same style at each position as
    // a real preview would report.
    for (Sci_Position i = 0; i < doc.Length(); ++i) preview.Styles.push_back(doc.Style(i));
    int schemeIndex = 0, elementIndex = 0;
    std::string path;
    TSchemePage page(view, host, preview, schemeIndex, elementIndex, path);
    page.Init(1252);
    std::set<int> selected;
    for (Sci_Position i = 0; i < doc.Length(); ++i) {
        page.SelectElementAt(i);
        const int style = doc.Style(i);
        // A style without an element clears the selection, and the checks below would then index
        // with -1.
        if (!elementStyles.count(style)) continue;
        ASSERT_GE(view.Element, 0) << "style " << style;
        // Plain text is lexed as style 0, but its element is stored under style 32, so 0 must be
        // mapped before comparing.
        EXPECT_EQ(SchemeByIndex(0)->Styles[view.Element].StyleId, style == 0 ? 32 : style);
        selected.insert(view.Element);
    }
    EXPECT_EQ(selected.size(), 12u);  // all but the hover colour and the selection
}

}  // namespace
