// Shortcuts: the .url file byte for byte and against hostile URLs, the shortcut folders,
// what goes into the program and file shortcuts, deleting and resolving them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "ini_test_support.h"
#include "language/LangTables.h"
#include "memory_registry.h"
#include "settings/Settings.h"
#include "shell/InternetShortcut.h"
#include "shell/Shortcuts.h"

namespace {

// The tests write real .url files into a temporary folder and compare their bytes, while shell
// links go to a recording fake that keeps what would be saved, loaded or deleted. Registry values
// come from an in-memory registry and the desktop folder from a small fake. File lookups go
// through the global g_SettingsPlatform and descriptions through the global language, so tests
// that change either one put it back before the next test runs.
const std::string kHeader =
        "\r\n"
        "; -------------------------------------------------------\r\n"
        "; Test Comment FavInternetShortcut 0\r\n"
        "; Test Comment FavInternetShortcut 1\r\n"
        "; Test Comment FavInternetShortcut 2\r\n"
        "; Test Comment FavInternetShortcut 3\r\n"
        "; -------------------------------------------------------\r\n"
        "\r\n"
        "[DEFAULT]\r\n";

// Splits only at the full CR LF pair, so a lone CR or LF stays inside its line, where a test can
// still find it. A final CR LF adds no empty line, while text after the last pair becomes a line
// of its own: "a\r\nb\r\n" and "a\r\nb" both give two lines.
std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Puts the default platform in place before and after each test, so a lookup installed by one test
// never reaches another.
class InternetShortcutTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_SettingsPlatform = TSettingsPlatform{};
        // The icon file has to exist, or the rows with the icon switched on would get the
        // commented-out lines of the missing file.
        WriteWholeFile(icon_, "MZ");
    }
    void TearDown() override { g_SettingsPlatform = TSettingsPlatform{}; }

    // Declared first because the initialisers of icon_ and url_ call it, and members are
    // initialised in the order of their declaration.
    TTempFolder folder_;
    std::string icon_ = folder_.File("Icons.dll");
    std::string url_ = folder_.File("link.url");
};

TEST_F(InternetShortcutTest, TheFileIsWrittenByteForByte) {
    const std::string missing = folder_.File("gone.ico");
    // The icon lines are active only when the icon is wanted and its file exists; otherwise both
    // are kept behind "; ". An empty index becomes 0 in active lines but stays empty in commented
    // ones. Quotes are removed from the icon file wherever they stand, and one pair is put around
    // the result.
    struct TCase {
        const char* Name;
        bool UseIcon;
        std::string IconFile;
        const char* Index;
        std::string Tail;  // lines 14 and 15
    } cases[] = {
            {"icon on", true, icon_, "2", "IconIndex=2\r\nIconFile=\"" + icon_ + "\"\r\n"},
            {"icon on, empty index", true, icon_, "", "IconIndex=0\r\nIconFile=\"" + icon_ + "\"\r\n"},
            {"icon on, file missing", true, missing, "2", "; IconIndex=2\r\n; IconFile=\"" + missing + "\"\r\n"},
            {"icon off", false, icon_, "5", "; IconIndex=5\r\n; IconFile=\"" + icon_ + "\"\r\n"},
            {"icon off, empty index stays empty", false, icon_, "", "; IconIndex=\r\n; IconFile=\"" + icon_ + "\"\r\n"},
            {"quotes around the icon file", true, "\"" + icon_ + "\"", "1",
             "IconIndex=1\r\nIconFile=\"" + icon_ + "\"\r\n"},
            {"quotes inside the icon file", true, "\"" + icon_.substr(0, 5) + "\"\"" + icon_.substr(5) + "\"", "1",
             "IconIndex=1\r\nIconFile=\"" + icon_ + "\"\r\n"},
    };
    for (const TCase& c : cases) {
        WriteWholeFile(url_, std::string(4096, 'x'));  // an older, longer file is replaced
        ASSERT_TRUE(WriteInternetShortcut(url_, "http://www.example.com/nfo/?a=1&b=2", c.UseIcon, c.IconFile, c.Index))
                << c.Name;
        // The address is expected twice, as BASEURL and as URL, and the comparison of the whole
        // content also shows that nothing of the 4096 old bytes is left.
        EXPECT_EQ(ReadWholeFile(url_), kHeader +
                                               "BASEURL=http://www.example.com/nfo/?a=1&b=2\r\n"
                                               "\r\n"
                                               "[InternetShortcut]\r\n"
                                               "URL=http://www.example.com/nfo/?a=1&b=2\r\n" +
                                               c.Tail)
                << c.Name;
    }
}

TEST_F(InternetShortcutTest, TheIconFileIsCheckedWithTheProgramsNameResolution) {
    std::vector<std::string> asked;
    // The lambda refers to a local vector, which is gone once the test body ends; TearDown drops
    // the lambda before anyone can call it again.
    g_SettingsPlatform.ResolveExistingFile = [&asked](const std::string& name) {
        asked.push_back(name);
        return name == "%SystemRoot%\\shell32.dll";
    };
    ASSERT_TRUE(WriteInternetShortcut(url_, "http://a/", true, "\"%SystemRoot%\\shell32.dll\"", "3"));
    // There is one lookup, and it gets the name without its quotes but with the variable still
    // unexpanded.
    EXPECT_EQ(asked, std::vector<std::string>{"%SystemRoot%\\shell32.dll"});
    const std::vector<std::string> lines = SplitCrLf(ReadWholeFile(url_));
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[13], "IconIndex=3");
    // The name is written with the variable as it was given; expanding it is left to whoever reads
    // the shortcut.
    EXPECT_EQ(lines[14], "IconFile=\"%SystemRoot%\\shell32.dll\"");
}

// Control characters in the address are percent-encoded, so CR LF becomes %0D%0A and a tab %09. In
// the icon file and the index, line breaks are dropped instead: "1\r\nURL=x" becomes "1URL=x",
// which stays on one line.
TEST_F(InternetShortcutTest, HostileTextCannotAddLinesToTheFile) {
    struct TCase {
        std::string Url;
        std::string Written;
    } cases[] = {
            {"http://a/\r\nIconFile=\\\\evil\\share\\x.ico", "http://a/%0D%0AIconFile=\\\\evil\\share\\x.ico"},
            {"http://a/\n[InternetShortcut]\nURL=file:///C:/evil.exe",
             "http://a/%0A[InternetShortcut]%0AURL=file:///C:/evil.exe"},
            {"http://a/\rb", "http://a/%0Db"},
            {std::string("http://a/\0b", 11), "http://a/%00b"},
            {"http://a/\tb\x7F", "http://a/%09b%7F"},
            // What is no control character stays exactly as found.
            {"http://a/%0D%0A?q=\"x\" y", "http://a/%0D%0A?q=\"x\" y"},
            {"http://b\xFC"
             "cher.example/\xE9t\xE9",
             "http://b\xFC"
             "cher.example/\xE9t\xE9"},
    };
    for (const TCase& c : cases) {
        ASSERT_TRUE(WriteInternetShortcut(url_, c.Url, true, icon_ + "\r\nIconIndex=9", "1\r\nURL=x"));
        const std::string text = ReadWholeFile(url_);
        const std::vector<std::string> lines = SplitCrLf(text);
        // The header takes 9 lines, then come BASEURL, an empty line, the section, URL and two
        // icon lines. Any line slipped in by a value would raise the count above 15.
        ASSERT_EQ(lines.size(), 15u) << c.Written;
        // Finds single CR or LF characters, which SplitCrLf leaves in place and the line count
        // alone would miss.
        for (const std::string& line : lines) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << c.Written;
        EXPECT_EQ(lines[9], "BASEURL=" + c.Written);
        EXPECT_EQ(lines[12], "URL=" + c.Written);
        // The icon file with a line break names no file: the icon lines stay commented out.
        EXPECT_EQ(lines[13], "; IconIndex=1URL=x");
        EXPECT_EQ(lines[14], "; IconFile=\"" + icon_ + "IconIndex=9\"");
    }
}

// The folders above the file do not exist, so the file cannot be opened; the caller learns this
// from the result false.
TEST_F(InternetShortcutTest, AFileThatCannotBeWrittenIsReported) {
    EXPECT_FALSE(WriteInternetShortcut(folder_.File("no/such/folder/link.url"), "http://a/", false, "", ""));
}

// A null path plays a system that names no desktop folder. An empty path is reported as a success,
// so FindShortcutFolders has to reject it by itself. Only the pointer is kept, so the text must
// outlive the fake.
class TFakeDesktop : public TSpecialFolders {
public:
    explicit TFakeDesktop(const char* path) : path_(path) {}
    bool DesktopFolder(std::string& path) override {
        if (!path_) return false;
        path = path_;
        return true;
    }

private:
    const char* path_;
};

TEST(ShortcutFoldersTest, FoldersComeFromTheSpecialFolderAndTheShellFoldersKey) {
    const TRegRoot HKCU = TRegRoot::CurrentUser;
    const std::string key = kShellFoldersKey;
    // The longest value accepted and the first one refused: 521 characters and the terminating
    // zero take 522 bytes, one character more takes 523.
    const std::string long521(521, 'a'), long522(522, 'a');
    struct TCase {
        const char* Name;
        const char* Desktop;
        const char* StartMenu;  // nullptr: no value
        // A text of its own marks the missing value, because the empty string is a case to be
        // tested.
        std::string AppData;    // "<none>": no value
        TShortcutFolders Expected;
    } cases[] = {
            {"all found",
             "C:\\Users\\u\\Desktop",
             "C:\\Users\\u\\Start Menu",
             "C:\\Users\\u\\AppData\\Roaming",
             {{"C:\\Users\\u\\Desktop", true},
              {"C:\\Users\\u\\Start Menu", true},
              {"C:\\Users\\u\\AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch", true}}},
            {"nothing found", nullptr, nullptr, "<none>", {{"", false}, {"", false}, {"", false}}},
            // An empty AppData would put Quick Launch at the root of the current drive.
            {"empty values", "", "", "", {{"", false}, {"", false}, {"", false}}},
            {"521 characters fit with the zero",
             "D:\\Desk",
             nullptr,
             long521,
             {{"D:\\Desk", true}, {"", false}, {long521 + kQuickLaunchSubfolder, true}}},
            {"522 characters do not", "D:\\Desk", nullptr, long522, {{"D:\\Desk", true}, {"", false}, {"", false}}},
    };
    for (const TCase& c : cases) {
        TMemoryRegistry registry;
        // The key exists in each case, even without values, so these rows test missing values; the
        // missing key is tested after the loop.
        registry.GivenKey(HKCU, key);
        TRegKey& root = registry.Root(HKCU);
        if (c.StartMenu) root.Create(key)->WriteString("Start Menu", c.StartMenu);
        if (c.AppData != "<none>") root.Create(key)->WriteString("AppData", c.AppData);
        TFakeDesktop desktop(c.Desktop);
        const TShortcutFolders found = FindShortcutFolders(desktop, registry);
        // Pointers to members let one loop compare the path and the flag of each folder.
        const TShortcutFolder TShortcutFolders::*members[] = {&TShortcutFolders::Desktop, &TShortcutFolders::StartMenu,
                                                              &TShortcutFolders::QuickLaunch};
        for (auto member : members) {
            EXPECT_EQ((found.*member).Path, (c.Expected.*member).Path) << c.Name;
            EXPECT_EQ((found.*member).Found, (c.Expected.*member).Found) << c.Name;
        }
    }
    // Without the key at all, nothing is found either.
    TMemoryRegistry empty;
    TFakeDesktop desktop("C:\\D");
    EXPECT_FALSE(FindShortcutFolders(desktop, empty).StartMenu.Found);
}

// Records what would be saved, deleted and loaded.
class TRecordingLinks : public TShellLinks {
public:
    // The link is recorded before the result is decided, so a save that is made to fail still
    // shows up in Saved.
    bool Save(const TShellLinkData& link, const std::string& path) override {
        Saved.push_back(link);
        SavedPaths.push_back(path);
        return SaveWorks;
    }
    // Cuts the target to bufferSize - 1 characters, as a fixed buffer with a terminating zero
    // would: size 5 keeps 4 characters. bufferSize must be at least 1, since 0 - 1 wraps round to
    // the largest size_t and cuts nothing. A failed load leaves target alone but is still
    // recorded.
    bool LoadTarget(const std::string& path, size_t bufferSize, std::string& target) override {
        Loaded.push_back(path);
        if (!LoadWorks) return false;
        target = Target.substr(0, bufferSize - 1);
        return true;
    }
    // Reports success for any path, so a refusal seen by a test comes from the code that decides
    // whether to call it.
    bool DeleteLinkFile(const std::string& path) override {
        Deleted.push_back(path);
        return true;
    }
    std::vector<TShellLinkData> Saved;
    std::vector<std::string> SavedPaths, Loaded, Deleted;
    bool SaveWorks = true, LoadWorks = true;
    std::string Target;
};

TEST(ProgramShortcutTest, TheShortcutStartsTheProgramInItsFolderWithTheChosenIcon) {
    const std::string exe = "C:\\Program Files\\QUARTZLOOM\\QUARTZLOOM.exe";
    struct TCase {
        int Language;
        const char* Description;
    } cases[] = {{0, "Shortcut to QUARTZLOOM"}, {1, "Shortcut ke QUARTZLOOM"}};
    for (const TCase& c : cases) {
        // The description is taken from the language in force when the shortcut is made, so the
        // language must be set before the call.
        ApplyLanguage(c.Language);
        TRecordingLinks links;
        // Starts with some text to show that the call replaces it and does not append to it.
        std::string written = "before";
        EXPECT_TRUE(CreateProgramShortcut(links, {"C:\\Users\\u\\Desktop", true}, exe, "D:\\i.ico", 4, written));
        EXPECT_EQ(written, "C:\\Users\\u\\Desktop\\QUARTZLOOM.lnk");
        ASSERT_EQ(links.Saved.size(), 1u);
        EXPECT_EQ(links.SavedPaths[0], written);
        const TShellLinkData& link = links.Saved[0];
        EXPECT_EQ(link.Target, exe);
        // The folder of the target, without the backslash at its end.
        EXPECT_EQ(link.WorkingDirectory, "C:\\Program Files\\QUARTZLOOM");
        EXPECT_EQ(link.Description, c.Description);
        EXPECT_TRUE(link.HasIcon);
        EXPECT_EQ(link.IconFile, "D:\\i.ico");
        EXPECT_EQ(link.IconIndex, 4);
    }
    // The language is global, and later tests expect the texts of language 0.
    ApplyLanguage(0);

    // A failed save still names the path it was meant for.
    TRecordingLinks failing;
    failing.SaveWorks = false;
    std::string written;
    EXPECT_FALSE(CreateProgramShortcut(failing, {"E:\\Menu", true}, exe, exe, 0, written));
    EXPECT_EQ(written, "E:\\Menu\\QUARTZLOOM.lnk");

    // A folder that was not found writes nothing, not "\QUARTZLOOM.lnk" at a drive's root.
    TRecordingLinks links;
    // With no folder the output path must stay as it was, so a caller's earlier path is not lost.
    written = "kept";
    EXPECT_FALSE(CreateProgramShortcut(links, {"", false}, exe, exe, 0, written));
    EXPECT_EQ(written, "kept");
    EXPECT_TRUE(links.Saved.empty());
}

TEST(FileShortcutTest, TheShortcutNamesItsTargetWithoutIcon) {
    ApplyLanguage(0);
    TRecordingLinks links;
    EXPECT_TRUE(CreateFileShortcut(links, "D:\\Releases\\group.release.nfo", "D:\\Links\\x.lnk"));
    ASSERT_EQ(links.Saved.size(), 1u);
    EXPECT_EQ(links.SavedPaths[0], "D:\\Links\\x.lnk");
    EXPECT_EQ(links.Saved[0].Target, "D:\\Releases\\group.release.nfo");
    EXPECT_EQ(links.Saved[0].WorkingDirectory, "D:\\Releases");
    // Only the last extension is removed: "group.release.nfo" becomes "group.release", not
    // "group".
    EXPECT_EQ(links.Saved[0].Description, "Shortcut to group.release");
    EXPECT_FALSE(links.Saved[0].HasIcon);
}

TEST(ProgramShortcutTest, OnlyAnExistingShortcutFileIsDeleted) {
    // The .dll and the path without a drive are listed as existing on purpose. They must be
    // refused for their form, which a missing file could not show.
    const std::set<std::string> existing = {"C:\\Users\\u\\Desktop\\QUARTZLOOM.lnk", "C:\\Windows\\important.dll",
                                            "\\QUARTZLOOM.lnk", "C:\\Users\\u\\Desktop\\Viewer.LNK"};
    g_SettingsPlatform = TSettingsPlatform{};
    // Refers to the local set, so the platform has to be reset before this test ends; there is no
    // fixture to do it.
    g_SettingsPlatform.ResolveExistingFile = [&existing](const std::string& name) { return existing.count(name) != 0; };
    struct TCase {
        const char* Path;
        bool Deleted;
    } cases[] = {
            {"C:\\Users\\u\\Desktop\\QUARTZLOOM.lnk", true},
            {"C:\\Users\\u\\Desktop\\Viewer.LNK", true},
            {"C:\\Users\\u\\Start Menu\\QUARTZLOOM.lnk", false},  // not there
            {"C:\\Windows\\important.dll", false},                // a settings file naming any file
            {"\\QUARTZLOOM.lnk", false},                          // the form of a folder not found
            {"", false},
    };
    for (const TCase& c : cases) {
        TRecordingLinks links;
        EXPECT_EQ(DeleteProgramShortcut(links, c.Path), c.Deleted) << c.Path;
        // A refused path must not even reach DeleteLinkFile, whose result alone would not show
        // that.
        EXPECT_EQ(links.Deleted.size(), c.Deleted ? 1u : 0u) << c.Path;
    }
    g_SettingsPlatform = TSettingsPlatform{};
}

TEST(ResolveShortcutTest, TheTargetIsExpandedAndMadeCanonical) {
    // The variable belongs to the whole process and is removed at the end of the test. With it,
    // "%QL_SHELL_TEST_DIR%\sub\..\x.nfo" expands to "C:\Data\sub\..\x.nfo" and then shortens to
    // "C:\Data\x.nfo".
    setenv("QL_SHELL_TEST_DIR", "C:\\Data", 1);
    struct TCase {
        const char* Name;
        bool LoadWorks;
        std::string Target;
        // The size limits the finished path, not the stored target. In the last row the stored
        // text has 25 characters and the result 13, so it fits into 14 bytes; loading with that
        // same size would have cut the text to 13 characters before it was expanded.
        size_t Size;
        bool Resolved;
        const char* Buffer;  // afterwards; it starts as "old"
    } cases[] = {
            {"expanded and canonical", true, "%QL_SHELL_TEST_DIR%\\sub\\..\\x.nfo", 520, true, "C:\\Data\\x.nfo"},
            {"plain", true, "D:\\a\\.\\b.diz", 520, true, "D:\\a\\b.diz"},
            {"no target", false, "", 520, false, "old"},
            {"empty target", true, "", 520, false, "old"},
            // "C:\\Data\\x.nfo" has 13 characters; the target as stored is longer than that.
            {"no room for the zero", true, "%QL_SHELL_TEST_DIR%\\x.nfo", 13, false, "old"},
            {"fits with the zero", true, "%QL_SHELL_TEST_DIR%\\x.nfo", 14, true, "C:\\Data\\x.nfo"},
    };
    for (const TCase& c : cases) {
        TRecordingLinks links;
        links.LoadWorks = c.LoadWorks;
        links.Target = c.Target;
        // As large as the largest Size in the table. The "old" in it shows that a failure leaves
        // the caller's buffer untouched.
        char buffer[520] = "old";
        EXPECT_EQ(ResolveShortcut(links, "C:\\l.lnk", buffer, c.Size), c.Resolved) << c.Name;
        EXPECT_STREQ(buffer, c.Buffer) << c.Name;
        // The link is read exactly once in each case, also when loading fails.
        EXPECT_EQ(links.Loaded, std::vector<std::string>{"C:\\l.lnk"}) << c.Name;
    }
    unsetenv("QL_SHELL_TEST_DIR");
}

// Only the last extension counts, so "b.lnk.nfo" is no shortcut, and the bare name "lnk" has no
// extension at all.
TEST(ResolveShortcutTest, ShortcutsAreNamedByTheirExtensionInAnyCase) {
    EXPECT_TRUE(IsShortcutPath("C:\\a\\b.lnk"));
    EXPECT_TRUE(IsShortcutPath("C:\\a\\b.LnK"));
    EXPECT_FALSE(IsShortcutPath("C:\\a\\b.lnk.nfo"));
    EXPECT_FALSE(IsShortcutPath("C:\\a\\b.url"));
    EXPECT_FALSE(IsShortcutPath("lnk"));
}

}  // namespace
