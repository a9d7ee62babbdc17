// File-type registration over a registry in memory: the layouts in their order of
// writing, the ownership check, the "BeforeMe" backup and its restore, the tree deletion.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "memory_registry.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings_test_support.h"
#include "shell/FileTypes.h"
#include "shell/Registry.h"

namespace {

// Root names as they are spelled in the recorded change lines, so "set HKCR\.nfo = x" is the
// default value of .nfo under ClassesRoot.
const TRegRoot HKCR = TRegRoot::ClassesRoot;
const TRegRoot HKCU = TRegRoot::CurrentUser;
// Only a string to the registration: no file has to exist there, and it is not the program file
// that the settings world creates in its temp folder.
const std::string kExe = "C:\\Program Files\\QUARTZLOOM\\QUARTZLOOM.exe";
// The program path in quotes, one space, then "%1" in quotes. The ownership check compares this
// whole text, so a change here has to match what the registration writes.
const std::string kOurCommand = "\"C:\\Program Files\\QUARTZLOOM\\QUARTZLOOM.exe\" \"%1\"";
// Explorer's per-user keys for the two extensions. A UserChoice below them takes precedence over
// the default value in HKCR, which is why the per-type registration deletes them.
const std::string kNfoExts = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.nfo";
const std::string kDizExts = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.diz";

// A ProgID of another program with its open command.
void GivenHandler(TMemoryRegistry& registry, const std::string& progID, const std::string& command) {
    // Given puts a value in place without adding to Changes, so the log holds only what the code
    // under test did.
    registry.Given(HKCR, progID, progID + " document");
    registry.Given(HKCR, progID + "\\shell\\open\\command", command);
}

// The six writes for one extension in the whole-set layout. Both extensions point to the same
// ProgID, so registering both writes the five ProgID values twice and only the first line differs.
std::vector<std::string> WholeSetChanges(const std::string& ext) {
    return {
            "set HKCR\\" + ext + " = QUARTZLOOM.NfoFile",
            "set HKCR\\QUARTZLOOM.NfoFile = QUARTZLOOM File",
            "set HKCR\\QUARTZLOOM.NfoFile\\shell\\open\\command = " + kOurCommand,
            "set HKCR\\QUARTZLOOM.NfoFile\\DefaultIcon = C:\\Program Files\\QUARTZLOOM\\QUARTZLOOM.exe,1",
            "set HKCR\\QUARTZLOOM.NfoFile\\shell = open",
            "set HKCR\\QUARTZLOOM.NfoFile\\shell\\open = Open in QUARTZLOOM",
    };
}

// The first list is taken by value and extended, so the caller's own vector stays as it was.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The keys of a dump that are not under the given ProgID.
std::vector<std::string> Without(const std::vector<std::string>& dump, const std::string& progID) {
    // A plain prefix test on lines of the form "key=value". It drops the ProgID and its subkeys,
    // and would also drop another key whose name merely starts with the same text.
    std::vector<std::string> kept;
    for (const std::string& line : dump)
        if (line.compare(0, progID.size(), progID) != 0) kept.push_back(line);
    return kept;
}

// Adds a registry in memory and a counting shell notification to the settings world, so a test can
// compare the exact writes, the number of notifications and the "BeforeMe" section after each
// call.
class FileTypesTest : public TSettingsWorld {
protected:
    std::string BeforeMe(const char* key) { return ReadString(ini_, kBeforeMeSection, key, "<none>"); }
    // The "BeforeMe" lines as they reach the disk.
    std::vector<std::string> BeforeMeOnDisk() {
        // The release comes first because it writes pending changes out; without it the file could
        // still lack the backup. The text is then parsed afresh, bypassing the store. A missing
        // section and an empty one both give an empty list.
        ReleaseAllStores();
        TSectionList sections;
        ParseIniText(ReadWholeFile(ini_), sections);
        int index = sections.Find(kBeforeMeSection);
        return index < 0 ? std::vector<std::string>{} : sections.Lines(index);
    }

    // The registry and the notification are declared before the registration that is built from
    // them, so they exist when it is constructed and outlive it on destruction.
    TMemoryRegistry registry_;
    TCountingNotify shell_;
    TFileTypeRegistration registration_{registry_, shell_, kExe};
};

TEST_F(FileTypesTest, WholeSetRegistrationWritesBothLayoutsInOrderAndOnlyOnce) {
    // The argument is the check-only switch: false may write, true only looks.
    registration_.RegisterFileTypes(false);
    EXPECT_EQ(registry_.Changes, Concat(WholeSetChanges(".nfo"), WholeSetChanges(".diz")));
    // One notification for each extension written, not one for the whole run.
    EXPECT_EQ(shell_.Count, 2);
    // FoundRegistered tells what the run met on arrival, JustRegistered what it did itself. On an
    // empty registry they are false and true, and the second run below swaps them.
    EXPECT_FALSE(registration_.FoundRegistered());
    EXPECT_TRUE(registration_.JustRegistered());
    // Neither extension had a handler: nothing to keep.
    EXPECT_EQ(BeforeMeOnDisk(), std::vector<std::string>{});

    // Only the log is cleared. The notification count runs on, so the 2 expected after the second
    // run means that no further notification was sent.
    registry_.Changes.clear();
    registration_.RegisterFileTypes(false);
    EXPECT_EQ(registry_.Changes, std::vector<std::string>{});
    EXPECT_EQ(shell_.Count, 2);
    EXPECT_TRUE(registration_.FoundRegistered());
    EXPECT_FALSE(registration_.JustRegistered());
}

TEST_F(FileTypesTest, CheckOnlyLooksWithoutWritingAndRemembersTheHandlers) {
    GivenHandler(registry_, "NFOViewer.File", "\"C:\\Tools\\nfoview.exe\" \"%1\"");
    registry_.Given(HKCR, ".nfo", "NFOViewer.File");
    registration_.RegisterFileTypes(true);
    EXPECT_EQ(registry_.Changes, std::vector<std::string>{});
    EXPECT_EQ(shell_.Count, 0);
    EXPECT_FALSE(registration_.FoundRegistered());
    EXPECT_FALSE(registration_.JustRegistered());
    // The foreign handler is remembered in memory even when only checking; the "BeforeMe" section
    // is written only by a run that really takes the extension over.
    EXPECT_EQ(registration_.ExtBeforeMe().NfoProgID, "NFOViewer.File");
    EXPECT_EQ(BeforeMeOnDisk(), std::vector<std::string>{});
}

TEST_F(FileTypesTest, StartUpRegistersOrOnlyChecksByTheSetting) {
    // The check has to be in place before LoadSettings, which runs it. It works on registration_
    // itself, so the flags can be read from that object afterwards; TearDown resets the platform
    // while the object is still alive.
    g_SettingsPlatform.CheckFileTypes = StartUpFileTypeCheck(registration_);
    GivenSettingsFile("[General Settings]\r\nRegisterShellOnStartUp=0\r\n");
    LoadSettings();
    EXPECT_EQ(registry_.Changes, std::vector<std::string>{});
    EXPECT_FALSE(registration_.FoundRegistered());

    // Writing the file anew also drops the cached store; otherwise the second load could still see
    // the value 0.
    GivenSettingsFile("[General Settings]\r\nRegisterShellOnStartUp=1\r\n");
    LoadSettings();
    EXPECT_EQ(registry_.Changes, Concat(WholeSetChanges(".nfo"), WholeSetChanges(".diz")));
    EXPECT_TRUE(registration_.JustRegistered());
}

TEST_F(FileTypesTest, OwnershipComparesTheOpenCommandIgnoringCase) {
    // Two results are checked for each row. The previous-handler string is replaced only if the
    // extension names a usable foreign ProgID that has a command key, even an empty one. In the
    // other rows, owned or not, it has to stay as it was.
    struct TCase {
        const char* Name;
        const char* ProgID;   // default value of .nfo; nullptr: no .nfo key
        const char* Command;  // open command of that ProgID; nullptr: no command key
        bool Owned;
        const char* Previous;  // the previous-handler string afterwards (it starts as "kept")
    } cases[] = {
            {"exact", "QUARTZLOOM.NfoFile", "\"C:\\Program Files\\QUARTZLOOM\\QUARTZLOOM.exe\" \"%1\"", true, "kept"},
            {"path in upper case", "QUARTZLOOM.NfoFile", "\"C:\\PROGRAM FILES\\QUARTZLOOM\\QUARTZLOOM.EXE\" \"%1\"",
             true, "kept"},
            {"own command under a foreign ProgID", "Viewer.Nfo",
             "\"c:\\program files\\quartzloom\\quartzloom.exe\" \"%1\"", true, "kept"},
            {"another program", "NFOViewer.File", "\"C:\\Tools\\nfoview.exe\" \"%1\"", false, "NFOViewer.File"},
            {"the program unquoted", "Viewer.Nfo", "C:\\Program Files\\QUARTZLOOM\\QUARTZLOOM.exe %1", false,
             "Viewer.Nfo"},
            {"the program with more arguments", "Viewer.Nfo",
             "\"C:\\Program Files\\QUARTZLOOM\\QUARTZLOOM.exe\" \"%1\" /x", false, "Viewer.Nfo"},
            {"empty command", "Viewer.Nfo", "", false, "Viewer.Nfo"},
            {"no extension key", nullptr, nullptr, false, "kept"},
            {"ProgID without command key", "Viewer.Nfo", nullptr, false, "kept"},
            {"extension without ProgID", "", nullptr, false, "kept"},
            // The program's own ProgID left by a copy of it elsewhere is no handler to give back.
            {"own ProgID of a moved program", "QUARTZLOOM.NfoFile", "\"D:\\Old\\QUARTZLOOM.exe\" \"%1\"", false,
             "kept"},
            {"old own ProgID", "quartzloom.file", "\"D:\\Old\\QUARTZLOOM.exe\" \"%1\"", false, "kept"},
            {"ProgID with a line break", "Evil\r\n[General Settings]", "\"C:\\e.exe\" \"%1\"", false, "kept"},
    };
    for (const TCase& c : cases) {
        // A new registry for each row, so keys from one case cannot decide the next.
        TMemoryRegistry registry;
        // Other handlers around, one of them the program's own ProgID with the right command.
        GivenHandler(registry, "QUARTZLOOM.NfoFile", kOurCommand);
        GivenHandler(registry, "txtfile", "\"C:\\Windows\\notepad.exe\" \"%1\"");
        registry.Given(HKCR, ".txt", "txtfile");
        // An empty ProgID still creates the .nfo key with an empty default value, while nullptr
        // creates no key at all. The two rows reach the same result from different states.
        if (c.ProgID) registry.Given(HKCR, ".nfo", c.ProgID);
        // This has to follow the handlers set up above: for the moved program it replaces the
        // right command of QUARTZLOOM.NfoFile with the one on drive D, which makes that row
        // unowned.
        if (c.ProgID && c.Command) registry.Given(HKCR, std::string(c.ProgID) + "\\shell\\open\\command", c.Command);
        TFileTypeRegistration registration(registry, shell_, kExe);
        // A marker instead of an empty string, so that a value left alone can be told from one
        // that was cleared.
        std::string previous = "kept";
        EXPECT_EQ(registration.IsFileTypeOwned(".nfo", previous), c.Owned) << c.Name;
        EXPECT_EQ(previous, c.Previous) << c.Name;
        EXPECT_EQ(registry.Changes, std::vector<std::string>{}) << c.Name;
    }
}

TEST_F(FileTypesTest, OwnershipFoldsLettersBeyondAsciiAndRejectsOversizedValues) {
    // The literal is split after \xDC because a hex escape takes every hex digit that follows, and
    // the "be" of "bersicht" would become part of it. \xDC and \xFC are the capital and small U
    // umlaut in the Western Windows code page.
    const std::string exe =
            "C:\\Programme\\\xDC"
            "bersicht\\QUARTZLOOM.exe";
    registry_.Given(HKCR, ".nfo", "Viewer.Nfo");
    registry_.Given(HKCR, "Viewer.Nfo\\shell\\open\\command",
                    "\"c:\\programme\\\xFC"
                    "bersicht\\quartzloom.exe\" \"%1\"");
    // A ProgID of 520 characters does not fit the 520-byte buffer with its zero.
    const std::string longID(520, 'p');
    registry_.Given(HKCR, ".diz", longID);
    // The long ProgID gets a complete foreign command, so its length is the only reason for not
    // reporting it: 520 characters and the zero need 521 bytes.
    registry_.Given(HKCR, longID + "\\shell\\open\\command", "\"C:\\x.exe\" \"%1\"");
    TFileTypeRegistration registration(registry_, shell_, exe);
    std::string previous = "kept";
    EXPECT_TRUE(registration.IsFileTypeOwned(".nfo", previous));
    // The same string goes through both calls. The first leaves it alone because .nfo is owned,
    // the second because the ProgID is too long.
    EXPECT_FALSE(registration.IsFileTypeOwned(".diz", previous));
    EXPECT_EQ(previous, "kept");
}

TEST_F(FileTypesTest, DizOwnedAndNfoForeignTakesNfoOverAndKeepsItsHandler) {
    // A mixed state: .diz already leads to the program's command, .nfo to another viewer.
    GivenHandler(registry_, "QUARTZLOOM.NfoFile", kOurCommand);
    registry_.Given(HKCR, ".diz", "QUARTZLOOM.NfoFile");
    GivenHandler(registry_, "NFOViewer.File", "\"C:\\Tools\\nfoview.exe\" \"%1\"");
    registry_.Given(HKCR, ".nfo", "NFOViewer.File");

    registration_.RegisterFileTypes(false);
    // Ownership is decided for each extension. The .diz key is not touched, while .nfo gets its
    // full set of six writes, including the ProgID values that are already there.
    EXPECT_EQ(registry_.Changes, WholeSetChanges(".nfo"));
    EXPECT_EQ(registry_.DefaultOf(HKCR, ".nfo"), "QUARTZLOOM.NfoFile");
    // One owned extension is enough for FoundRegistered, and JustRegistered then stays false
    // although .nfo was written in this run.
    EXPECT_TRUE(registration_.FoundRegistered());
    EXPECT_FALSE(registration_.JustRegistered());
    EXPECT_EQ(BeforeMeOnDisk(), std::vector<std::string>{"NFOExtHandler=NFOViewer.File"});
}

TEST_F(FileTypesTest, RestoreGivesBackExactlyTheHandlersFoundBefore) {
    GivenHandler(registry_, "NFOViewer.File", "\"C:\\Tools\\nfoview.exe\" \"%1\"");
    registry_.Given(HKCR, "NFOViewer.File\\DefaultIcon", "C:\\Tools\\nfoview.exe,0");
    registry_.Given(HKCR, ".nfo", "NFOViewer.File");
    GivenHandler(registry_, "txtfile", "\"C:\\Windows\\notepad.exe\" \"%1\"");
    registry_.Given(HKCR, ".diz", "txtfile");
    registry_.Given(HKCR, ".txt", "txtfile");
    // The snapshot is taken after all handlers are set up and before the first registration, since
    // it is the state that the restore has to reproduce.
    const std::vector<std::string> before = registry_.Dump(HKCR);

    registration_.RegisterFileTypes(false);
    EXPECT_TRUE(registration_.JustRegistered());
    // The backup is in the store now and on the disk once the stores are released.
    EXPECT_EQ(BeforeMe("NFOExtHandler"), "NFOViewer.File");
    // The DIZ line comes first in the file although .nfo is registered first. This call also
    // releases the stores, so the later restore has to read the backup from the disk.
    EXPECT_EQ(BeforeMeOnDisk(), (std::vector<std::string>{"DIZExtHandler=txtfile", "NFOExtHandler=NFOViewer.File"}));

    // A later run: nothing in memory, the backup only in the settings file.
    TCountingNotify shell;
    // A second object has no handlers in memory, which shows that the restore works from the
    // settings file alone. Its own counter starts at 0, so the 2 below counts the restored
    // extensions only.
    TFileTypeRegistration later(registry_, shell, kExe);
    later.RestoreFileTypes();
    EXPECT_EQ(shell.Count, 2);
    EXPECT_FALSE(later.FoundRegistered());
    EXPECT_FALSE(later.JustRegistered());
    const std::vector<std::string> after = registry_.Dump(HKCR);
    // The restore changes the extensions' default values but does not delete the program's ProgID,
    // so those lines are taken out before comparing.
    EXPECT_EQ(Without(after, "QUARTZLOOM.NfoFile"), before);
    // The program's own ProgID stays in place.
    EXPECT_EQ(registry_.DefaultOf(HKCR, "QUARTZLOOM.NfoFile\\shell\\open\\command"), kOurCommand);
}

TEST_F(FileTypesTest, AnExtensionWithoutKeyGetsNoBackupAndRestoresToEmpty) {
    GivenHandler(registry_, "txtfile", "\"C:\\Windows\\notepad.exe\" \"%1\"");
    registry_.Given(HKCR, ".diz", "txtfile");
    registration_.RegisterFileTypes(false);
    EXPECT_EQ(BeforeMeOnDisk(), std::vector<std::string>{"DIZExtHandler=txtfile"});

    registry_.Changes.clear();
    registration_.RestoreFileTypes();
    // With no handler known, the restore writes an empty default value and does not delete the
    // key. The .nfo key, absent at the start, therefore remains.
    EXPECT_EQ(registry_.Changes, (std::vector<std::string>{"set HKCR\\.nfo = ", "set HKCR\\.diz = txtfile"}));
}

TEST_F(FileTypesTest, AHandlerThatWouldBreakTheSettingsFileIsNotKept) {
    // Written as it is, this ProgID would end its own line and add a [General Settings] section
    // with ReuseWindow=0 to the settings file.
    const std::string evil = "Evil\r\n[General Settings]\r\nReuseWindow=0";
    GivenHandler(registry_, evil, "\"C:\\evil.exe\" \"%1\"");
    registry_.Given(HKCR, ".nfo", evil);
    GivenHandler(registry_, "txtfile", "\"C:\\Windows\\notepad.exe\" \"%1\"");
    registry_.Given(HKCR, ".diz", "txtfile");
    registration_.RegisterFileTypes(false);
    // Leaving out the backup does not stop the registration: .nfo is still taken over, and the
    // harmless .diz handler is still kept.
    EXPECT_EQ(registry_.DefaultOf(HKCR, ".nfo"), "QUARTZLOOM.NfoFile");
    EXPECT_EQ(BeforeMeOnDisk(), std::vector<std::string>{"DIZExtHandler=txtfile"});
    const std::string text = ReadWholeFile(ini_);
    // Searches the raw text of the whole file, because a stray section would not show up among the
    // "BeforeMe" lines.
    EXPECT_EQ(text.find("ReuseWindow"), std::string::npos) << text;
}

TEST_F(FileTypesTest, AStepThatFailsIsSkippedAndTheRestRuns) {
    // The key exists without a default value and then refuses access, so exactly one step, setting
    // the default value of .nfo, can fail.
    registry_.GivenKey(HKCR, ".nfo");
    registry_.Deny(HKCR, ".nfo");
    registration_.RegisterFileTypes(false);
    std::vector<std::string> expected = WholeSetChanges(".nfo");
    // Drops "set HKCR\.nfo", the first of the six writes. The other five and the whole .diz set
    // are still expected, in unchanged order.
    expected.erase(expected.begin());
    EXPECT_EQ(registry_.Changes, Concat(expected, WholeSetChanges(".diz")));
    EXPECT_EQ(registry_.DefaultOf(HKCR, ".nfo"), "<none>");
}

TEST_F(FileTypesTest, PerTypeRegistrationReplacesTheProgIDAndExplorersChoice) {
    // The icon file and index from the settings are joined with a comma, giving
    // "D:\Icons\diz.ico,3" in the DefaultIcon write below.
    g_Settings.DizIconFile = "D:\\Icons\\diz.ico";
    g_Settings.DizIconIndex = 3;
    GivenHandler(registry_, "QUARTZLOOM.File", "\"D:\\Old\\QUARTZLOOM.exe\" \"%1\"");
    GivenHandler(registry_, "QUARTZLOOM.DizFile", "\"D:\\Old\\QUARTZLOOM.exe\" \"%1\"");
    // A verb that the registration never writes. Its removal shows that the old ProgID is deleted
    // as a whole tree and not just overwritten.
    registry_.Given(HKCR, "QUARTZLOOM.DizFile\\shell\\print\\command", "\"D:\\Old\\QUARTZLOOM.exe\" /p \"%1\"");
    // Both extensions get a choice in Explorer, but only the one for .diz may go; the .nfo one is
    // checked at the end.
    registry_.Given(HKCU, kDizExts + "\\UserChoice", "");
    registry_.Given(HKCU, kNfoExts + "\\UserChoice", "");
    registry_.Given(HKCR, ".diz", "QUARTZLOOM.NfoFile");

    registration_.RegisterFileType(kDizFileKind);
    // The order matters. The old trees go before the new values are written, or deleting
    // QUARTZLOOM.DizFile would take the fresh values with it. Within a tree, subkeys go before
    // their parent, as a key that still has subkeys cannot be deleted by the plain registry call.
    const std::vector<std::string> expected = {
            "set HKCR\\.diz = QUARTZLOOM.DizFile",
            "delete HKCR\\QUARTZLOOM.File\\shell\\open\\command",
            "delete HKCR\\QUARTZLOOM.File\\shell\\open",
            "delete HKCR\\QUARTZLOOM.File\\shell",
            "delete HKCR\\QUARTZLOOM.File",
            "delete HKCR\\QUARTZLOOM.DizFile\\shell\\open\\command",
            "delete HKCR\\QUARTZLOOM.DizFile\\shell\\open",
            "delete HKCR\\QUARTZLOOM.DizFile\\shell\\print\\command",
            "delete HKCR\\QUARTZLOOM.DizFile\\shell\\print",
            "delete HKCR\\QUARTZLOOM.DizFile\\shell",
            "delete HKCR\\QUARTZLOOM.DizFile",
            "delete HKCU\\" + kDizExts + "\\UserChoice",
            "delete HKCU\\" + kDizExts,
            "set HKCR\\QUARTZLOOM.DizFile = QUARTZLOOM File",
            "set HKCR\\QUARTZLOOM.DizFile\\shell\\open\\command = " + kOurCommand,
            "set HKCR\\QUARTZLOOM.DizFile\\DefaultIcon = D:\\Icons\\diz.ico,3",
            "set HKCR\\QUARTZLOOM.DizFile\\shell = open",
            "set HKCR\\QUARTZLOOM.DizFile\\shell\\open = Open in QUARTZLOOM",
    };
    EXPECT_EQ(registry_.Changes, expected);
    EXPECT_EQ(shell_.Count, 1);
    EXPECT_TRUE(registry_.Exists(HKCU, kNfoExts + "\\UserChoice"));

    // The same steps as data, for the Nfo type.
    g_Settings.NfoIconFile = "C:\\i.ico";
    g_Settings.NfoIconIndex = 0;
    // The icon settings have to be set before this point, as they end up in the DefaultIcon step
    // checked below.
    const TFileExt nfo = registration_.MakeFileExt(kNfoFileKind);
    EXPECT_EQ(nfo.Ext, ".nfo");
    EXPECT_EQ(nfo.ProgID, "QUARTZLOOM.NfoFile");
    EXPECT_EQ(nfo.FileExtsKey, kNfoExts);
    const std::vector<TRegStep> steps = FileTypeLayout(nfo);
    // An assertion that stops the test, because the lines below index the list. The nine steps are
    // one extension value, three tree deletions and five ProgID values; a deletion is one step
    // here, however many keys it removes.
    ASSERT_EQ(steps.size(), 9u);
    EXPECT_EQ(steps[3].Action, TRegStep::DeleteTree);
    EXPECT_EQ(steps[3].Root, HKCU);
    EXPECT_EQ(steps[3].Path, kNfoExts);
    EXPECT_EQ(steps[6].Path, "QUARTZLOOM.NfoFile\\DefaultIcon");
    EXPECT_EQ(steps[6].Value, "C:\\i.ico,0");
}

TEST_F(FileTypesTest, PerTypeRegistrationKeepsAnExistingBackupOrRecordsTheDisplacedHandler) {
    // An existing backup wins over the handler found now, so the oldest known handler is the one
    // that can be given back. Only without a backup does the displaced ProgID get recorded.
    struct TCase {
        const char* Name;
        const char* Backup;  // "BeforeMe" value before; nullptr: none
        const char* Expected;
    } cases[] = {
            {"backup kept", "OldViewer.File", "NFOExtHandler=OldViewer.File"},
            {"displaced handler recorded", nullptr, "NFOExtHandler=NFOViewer.File"},
    };
    for (const TCase& c : cases) {
        // Both rows write the file, the second with empty text, so the backup from the first row
        // cannot carry over.
        GivenSettingsFile(c.Backup ? std::string("[BeforeMe]\r\nNFOExtHandler=") + c.Backup + "\r\n" : "");
        TMemoryRegistry registry;
        GivenHandler(registry, "NFOViewer.File", "\"C:\\Tools\\nfoview.exe\" \"%1\"");
        registry.Given(HKCR, ".nfo", "NFOViewer.File");
        TFileTypeRegistration registration(registry, shell_, kExe);
        registration.RegisterFileType(kNfoFileKind);
        EXPECT_EQ(registry.DefaultOf(HKCR, ".nfo"), "QUARTZLOOM.NfoFile") << c.Name;
        EXPECT_EQ(BeforeMeOnDisk(), std::vector<std::string>{c.Expected}) << c.Name;
    }
}

TEST_F(FileTypesTest, UnregisterPutsTheBackupBackAndLeavesForeignKeysAlone) {
    GivenSettingsFile("[BeforeMe]\r\nNFOExtHandler=NFOViewer.File\r\n");
    GivenHandler(registry_, "NFOViewer.File", "\"C:\\Tools\\nfoview.exe\" \"%1\"");
    GivenHandler(registry_, "txtfile", "\"C:\\Windows\\notepad.exe\" \"%1\"");
    registry_.Given(HKCR, ".nfo", "NFOViewer.File");
    registry_.Given(HKCR, ".txt", "txtfile");
    registry_.Given(HKCR, ".diz", "txtfile");
    // Explorer data for three extensions. The .nfo key goes with registering; the .diz and .txt
    // keys belong to types that this test does not register.
    registry_.Given(HKCU, kNfoExts + "\\OpenWithList", "");
    registry_.Given(HKCU, kDizExts + "\\UserChoice", "");
    registry_.Given(HKCU, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.txt\\UserChoice", "");
    // Only HKCR is captured, since the .nfo key under HKCU is meant to disappear.
    const std::vector<std::string> classesBefore = registry_.Dump(HKCR);

    registration_.RegisterFileType(kNfoFileKind);
    EXPECT_EQ(registry_.DefaultOf(HKCR, ".nfo"), "QUARTZLOOM.NfoFile");
    // Registering has already deleted this key. Without putting it back, unregistering would find
    // nothing to delete and its second step would go unseen.
    registry_.Given(HKCU, kNfoExts + "\\UserChoice", "");  // Explorer noted a choice meanwhile
    registry_.Changes.clear();
    shell_.Count = 0;

    registration_.UnregisterFileType(kNfoFileKind);
    // The extension is given back first, then Explorer's key is deleted from the inside out. No
    // line for QUARTZLOOM.NfoFile appears, so the ProgID stays registered.
    EXPECT_EQ(registry_.Changes, (std::vector<std::string>{
                                         "set HKCR\\.nfo = NFOViewer.File",
                                         "delete HKCU\\" + kNfoExts + "\\UserChoice",
                                         "delete HKCU\\" + kNfoExts,
                                 }));
    EXPECT_EQ(shell_.Count, 1);
    EXPECT_EQ(Without(registry_.Dump(HKCR), "QUARTZLOOM.NfoFile"), classesBefore);
    EXPECT_TRUE(registry_.Exists(HKCR, "QUARTZLOOM.NfoFile\\shell\\open\\command"));
    EXPECT_TRUE(registry_.Exists(HKCU, kDizExts + "\\UserChoice"));
    // The backup is used but not removed, so it is still there for a later restore.
    EXPECT_EQ(BeforeMeOnDisk(), std::vector<std::string>{"NFOExtHandler=NFOViewer.File"});
}

TEST_F(FileTypesTest, UnregisterWithoutBackupLeavesTheExtensionEmpty) {
    registration_.RegisterFileType(kDizFileKind);
    registry_.Changes.clear();
    registration_.UnregisterFileType(kDizFileKind);
    // The extension key stays with an empty default value. No deletion is logged because there was
    // no FileExts key for .diz, and that absence does not disturb the rest.
    EXPECT_EQ(registry_.Changes, std::vector<std::string>{"set HKCR\\.diz = "});
}

// Subkeys are deleted in name order, and the first one that fails ends the work on its parent.
// With a, a name of 64 m's and z, a is gone while the long key, z and Tree remain. What was
// already deleted is not put back.
TEST(DeleteKeyTreeTest, NamesUpTo63CharactersAreDeletedLongerOnesStopTheirParent) {
    const std::string name63(63, 'm'), name64(64, 'm');
    struct TCase {
        const char* Name;
        // An empty list leaves just the key Tree itself, the leaf case.
        std::vector<std::string> Keys;  // below HKCR\Tree
        bool Deleted;
        std::vector<std::string> Left;  // dump of HKCR afterwards
    } cases[] = {
            {"leaf", {}, true, {}},
            {"63 characters", {"a", name63, name63 + "\\" + name63, "z"}, true, {}},
            {"64 characters stop at once",
             {"a", name64, "z"},
             false,
             {"Tree=<none>", "Tree\\" + name64 + "=<none>", "Tree\\z=<none>"}},
            {"64 characters deeper",
             {"b\\" + name64, "c"},
             false,
             {"Tree=<none>", "Tree\\b=<none>", "Tree\\b\\" + name64 + "=<none>", "Tree\\c=<none>"}},
    };
    for (const TCase& c : cases) {
        TMemoryRegistry registry;
        registry.GivenKey(HKCR, "Tree");
        // Parents are created along with a deeper key: the row with a long name below b gets b as
        // well. There b cannot be emptied, so Tree stops too and c survives.
        for (const std::string& key : c.Keys) registry.GivenKey(HKCR, "Tree\\" + key);
        EXPECT_EQ(DeleteKeyTree(registry.Root(HKCR), "Tree"), c.Deleted) << c.Name;
        EXPECT_EQ(registry.Dump(HKCR), c.Left) << c.Name;
    }
}

TEST(DeleteKeyTreeTest, AMissingOrLockedKeyIsAnError) {
    TMemoryRegistry registry;
    // A missing key counts as a failure here, not as already deleted. A caller for which the key
    // is optional has to carry on after false.
    EXPECT_FALSE(DeleteKeyTree(registry.Root(HKCR), "Missing"));
    registry.GivenKey(HKCR, "Locked\\Sub");
    registry.Deny(HKCR, "Locked");
    EXPECT_FALSE(DeleteKeyTree(registry.Root(HKCR), "Locked"));
    // The locked key fails before anything below it is touched, so Sub is still there and nothing
    // is logged.
    EXPECT_EQ(registry.Changes, std::vector<std::string>{});
    EXPECT_TRUE(registry.Exists(HKCR, "Locked\\Sub"));
}

}  // namespace
