// The settings model: ranges and defaults at load, window geometry, what the close writes.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "recent/MRUList.h"
#include "settings/IniFile.h"
#include "settings/SchemeFile.h"
#include "settings/Settings.h"
#include "settings_test_support.h"

namespace {

// Runs LoadSettings() and SaveSettings() on the global g_Settings against an ini file the test
// writes first. The parts that would touch the system are hooks in g_SettingsPlatform, which tests
// replace to supply folders, window placements and file checks. Ordinary saves stay in the stores
// until ReleaseAllStores(), so a test releases them before it reads the file, while the immediate
// writes at the end can be seen at once. HexOf and Normal build stored placements, with each byte
// written as two upper-case digits, high half first.
std::string HexOf(const TWindowPlacement& placement) {
    uint8_t bytes[kPlacementSize];
    EncodePlacement(placement, bytes);
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (uint8_t b : bytes) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

// Takes edges, not sizes: Normal(10, 20, 810, 620) is a window 800 wide and 600 high. 44 is the
// length of the record in bytes, so its text has 88 digits.
TWindowPlacement Normal(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t flags = 0) {
    TWindowPlacement p;
    p.Length = 44;
    p.Flags = flags;
    p.ShowCmd = 1;
    p.Left = left;
    p.Top = top;
    p.Right = right;
    p.Bottom = bottom;
    return p;
}

// The lines of one section of a written file, in file order.
std::vector<std::string> SectionLines(const std::string& path, const std::string& section) {
    TSectionList sections;
    ParseIniText(ReadWholeFile(path), sections);
    int index = sections.Find(section);
    // A missing section and an empty one both give an empty list.
    return index < 0 ? std::vector<std::string>{} : sections.Lines(index);
}

// Compares whole lines, so "HexMode=1" doesn't match "HexMode=10".
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

using SettingsModelTest = TSettingsWorld;

TEST_F(SettingsModelTest, StoredValuesAreBroughtIntoRange) {
    // Numbers outside the range go to the nearer end: 150 becomes 99 and -3 becomes 0. Text that
    // isn't wholly a number, such as "12abc", gives the default 99 and not 12. "0x2" and "$" both
    // introduce hexadecimal, and a number too large for the field ends as 0.
    struct TCase {
        const char* Line;
        int TSettings::*Field;
        int Expected;
    } cases[] = {
            {"MaxMRU=150", &TSettings::MaxMRU, 99},
            {"MaxMRU=-3", &TSettings::MaxMRU, 0},
            {"MaxMRU=12abc", &TSettings::MaxMRU, 99},
            {"LanguageIndex=7", &TSettings::LanguageIndex, 1},
            {"WrapMode=0", &TSettings::WrapMode, 1},
            {"URLExecOn=3", &TSettings::URLExecOn, 3},
            {"LastPageOptionSee=4", &TSettings::LastPageOptionSee, 4},
            {"LastActiveSchemeElement=14", &TSettings::LastActiveSchemeElement, 13},
            {"LastActiveFontFace=-1", &TSettings::LastActiveFontFace, 0},
            {"LastOpenFilterIndex=0", &TSettings::LastOpenFilterIndex, 1},
            {"EscFunction=0x2", &TSettings::EscFunction, 2},
            {"RandomizeOn=$FFFFFFFF", &TSettings::RandomizeOn, 0},
            {"LastIndexCharType=99999999999", &TSettings::LastIndexCharType, 0},
    };
    for (const TCase& c : cases) {
        GivenSettingsFile(std::string("[General Settings]\r\n") + c.Line + "\r\n");
        // Starts each row from fresh settings, so a value from the row before can't pass for a
        // loaded one.
        g_Settings = TSettings{};
        LoadSettings();
        EXPECT_EQ(g_Settings.*c.Field, c.Expected) << c.Line;
    }
}

// Switches are read as numbers and just 1 counts as on: 2, -1 and the word "true" are off. Spaces
// around the 1 are ignored.
TEST_F(SettingsModelTest, OnlyOneReadsAsTrue) {
    GivenSettingsFile(
            "[General Settings]\r\nWarnExecFile=true\r\nHexMode=1\r\nShowToolbar=2\r\nReuseWindow=-1\r\n"
            "AlwaysOnTop= 1 \r\n");
    LoadSettings();
    EXPECT_FALSE(g_Settings.WarnExecFile);
    EXPECT_TRUE(g_Settings.HexMode);
    EXPECT_FALSE(g_Settings.ShowToolbar);
    EXPECT_FALSE(g_Settings.ReuseWindow);
    EXPECT_TRUE(g_Settings.AlwaysOnTop);
    EXPECT_TRUE(g_Settings.ShowStatusbar);  // missing: default
}

TEST_F(SettingsModelTest, MissingFileGivesDefaultsAndWritesNothing) {
    // Values other than the defaults, to prove that loading without a file resets them.
    g_Settings.MaxMRU = 5;
    g_Settings.WrapON = true;
    g_SettingsPlatform.DesktopFolder = "C:\\Desk";
    LoadSettings();
    EXPECT_EQ(g_Settings.MaxMRU, 99);
    EXPECT_FALSE(g_Settings.WrapON);
    EXPECT_EQ(g_Settings.LastActiveFontFace, 1);
    EXPECT_EQ(g_Settings.NfoIconIndex, 1);
    EXPECT_EQ(g_Settings.NfoIconFile, g_SettingsPlatform.ProgramFile);
    EXPECT_EQ(g_Settings.LastOpenDir, g_SettingsPlatform.ProgramFolder);
    // This path stays empty, unlike LastOpenDir, which falls back to the program folder.
    EXPECT_EQ(g_Settings.LastPathSchemeConfig, "");
    EXPECT_EQ(g_Settings.NSDesktopLinkPath, "C:\\Desk\\QUARTZLOOM.lnk");
    EXPECT_EQ(g_Settings.NSStartMenuLinkPath, "\\QUARTZLOOM.lnk");
    // Releasing would write out anything pending, so the missing files afterwards prove that
    // loading queued nothing.
    ReleaseAllStores();
    EXPECT_FALSE(PathExists(ini_));
    EXPECT_FALSE(PathExists(schemeIni_));
}

TEST_F(SettingsModelTest, PathBuffersHoldAtMost519Characters) {
    std::string longPath(700, 'p');
    GivenSettingsFile("[General Settings]\r\nLastOpenDir=" + longPath + "\r\nNfoIconFile=" + longPath + "\r\n");
    // Accepts each path as existing; otherwise the icon path would be replaced by the program file
    // before its length could be checked.
    g_SettingsPlatform.ResolveExistingFile = [](const std::string&) { return true; };
    LoadSettings();
    // The folder is cut from 700 to 519 characters, while the icon path comes through whole.
    EXPECT_EQ(g_Settings.LastOpenDir, std::string(519, 'p'));
    EXPECT_EQ(g_Settings.NfoIconFile, longPath);
}

TEST_F(SettingsModelTest, MissingIconFilesFallBackAndTheFallbackIsSaved) {
    // The space in the name matters, as the path is given once with quotes and once without, and
    // both must load.
    std::string icons = folder_.File("icons with space.dll");
    WriteWholeFile(icons, "MZ");
    GivenSettingsFile(
            "[General Settings]\r\n"
            "NfoIconIndex=5\r\nNfoIconFile=\"" +
            folder_.File("gone.dll") +
            "\"\r\n"
            "DesktopIconIndex=3\r\nDesktopIconFile=" +
            folder_.File("gone.ico") +
            "\r\n"
            "DizIconIndex=4\r\nDizIconFile=\"" +
            icons +
            "\"\r\n"
            "StartMenuIconIndex=-2\r\nStartMenuIconFile=" +
            icons + "\r\n");
    std::vector<std::string> asked;
    // Records each path before answering, so the test can count the checks as well as steer them.
    g_SettingsPlatform.ResolveExistingFile = [&](const std::string& path) {
        asked.push_back(path);
        return FileExists(path);
    };
    LoadSettings();
    // The file names four icons, yet six are checked, so icons without a stored path go through
    // the same check.
    EXPECT_EQ(asked.size(), 6u);
    EXPECT_EQ(g_Settings.NfoIconFile, g_SettingsPlatform.ProgramFile);
    // When the file is replaced its stored index goes too, as 5 would refer to the lost file. The
    // replacement index differs by icon: 1 here, 0 for the desktop icon.
    EXPECT_EQ(g_Settings.NfoIconIndex, 1);
    EXPECT_EQ(g_Settings.DesktopIconFile, g_SettingsPlatform.ProgramFile);
    EXPECT_EQ(g_Settings.DesktopIconIndex, 0);
    EXPECT_EQ(g_Settings.DizIconFile, icons);
    EXPECT_EQ(g_Settings.DizIconIndex, 4);
    // The file exists, so it is kept, and just the negative index is raised to 0.
    EXPECT_EQ(g_Settings.StartMenuIconIndex, 0);

    SaveSettings();
    ReleaseAllStores();
    std::vector<std::string> general = SectionLines(ini_, kGeneralSection);
    const std::string written = ReadWholeFile(ini_);  // parsing would take the quotes off
    EXPECT_NE(written.find("\r\nNfoIconFile=\"" + g_SettingsPlatform.ProgramFile + "\"\r\n"), std::string::npos);
    EXPECT_TRUE(HasLine(general, "NfoIconIndex=1"));
    EXPECT_NE(written.find("\r\nDizIconFile=\"" + icons + "\"\r\n"), std::string::npos);
    EXPECT_TRUE(HasLine(general, "DizIconIndex=4"));
}

// A left or top edge outside the work area moves to the area's own edge and the size is replaced
// too: left 2000 in an area 1920 wide gives X 0 and width 400. Flag 2 in the stored record means
// maximized. The extreme rows have edges whose difference doesn't fit in an int. Surplus digits
// after the record are ignored, and text that isn't hexadecimal counts as no placement.
TEST_F(SettingsModelTest, MainWindowGeometryFromTheStoredPlacement) {
    struct TCase {
        const char* What;
        TWorkArea Work;
        std::string Stored;  // hex digits of "MainWindow"; empty: no section at all
        int X, Y, Width, Height;
        bool Maximized;
    } cases[] = {
            {"no placements", {0, 0, 1920, 1040}, "", 0, 0, 0, 0, false},
            {"no placements, work area off the origin", {100, 50, 1920, 1040}, "", 100, 50, 500, 310, false},
            {"ordinary", {0, 0, 1920, 1040}, HexOf(Normal(10, 20, 810, 620, 2)), 10, 20, 800, 600, true},
            {"right of the work area",
             {0, 0, 1920, 1040},
             HexOf(Normal(2000, 100, 2600, 500)),
             0,
             100,
             400,
             400,
             false},
            {"below the work area", {0, 0, 1920, 1040}, HexOf(Normal(10, 2000, 300, 2400)), 10, 0, 290, 260, false},
            {"extreme rectangle",
             {0, 0, 1920, 1040},
             HexOf(Normal(INT_MIN, INT_MIN, INT_MAX, INT_MAX)),
             0,
             0,
             400,
             260,
             false},
            {"right edge far left", {0, 0, 1920, 1040}, HexOf(Normal(1000, 0, INT_MIN, 0)), 1000, 0, 1400, 0, false},
            {"only the length", {0, 0, 1920, 1040}, "2C000000", 0, 0, 0, 0, false},
            {"too long a value",
             {0, 0, 1920, 1040},
             HexOf(Normal(10, 20, 810, 620)) + "FFFFFFFF",
             10,
             20,
             800,
             600,
             false},
            {"not hexadecimal", {0, 0, 1920, 1040}, std::string(88, 'G'), 0, 0, 0, 0, false},
    };
    for (const TCase& c : cases) {
        // A row without stored digits writes an empty file, so there is no section at all.
        GivenSettingsFile(c.Stored.empty() ? "" : "[WindowPlacements]\r\nMainWindow=" + c.Stored + "\r\n");
        g_SettingsPlatform.WorkArea = c.Work;
        LoadSettings();
        EXPECT_EQ(g_Settings.MainWindowX, c.X) << c.What;
        EXPECT_EQ(g_Settings.MainWindowY, c.Y) << c.What;
        EXPECT_EQ(g_Settings.MainWindowWidth, c.Width) << c.What;
        EXPECT_EQ(g_Settings.MainWindowHeight, c.Height) << c.What;
        EXPECT_EQ(g_Settings.MainWindowMaximized, c.Maximized) << c.What;
    }
}

// Just the size matters for this dialog: 3000 by 2000 is cut to the work area's 1920 by 1040. A
// right edge left of the left one, 100 against 500, gives 0 and not -400.
TEST_F(SettingsModelTest, RecentFilesDialogSizeIsLimitedByTheWorkArea) {
    struct TCase {
        std::string Stored;
        int Width, Height;
    } cases[] = {
            {"", 0, 0},
            {HexOf(Normal(100, 100, 500, 400)), 400, 300},
            {HexOf(Normal(0, 0, 3000, 2000)), 1920, 1040},
            {HexOf(Normal(500, 0, 100, INT_MIN)), 0, 0},
    };
    for (const TCase& c : cases) {
        GivenSettingsFile(c.Stored.empty() ? "" : "[WindowPlacements]\r\nMRUWindow=" + c.Stored + "\r\n");
        LoadSettings();
        EXPECT_EQ(g_Settings.MRUWindowWidth, c.Width) << c.Stored;
        EXPECT_EQ(g_Settings.MRUWindowHeight, c.Height) << c.Stored;
    }
}

TEST_F(SettingsModelTest, SaveSettingsOnExitOffInTheFileWritesNothing) {
    const std::string original =
            "[General Settings]\r\nSaveSettingsOnExit=0\r\nMaxMRU=7\r\n"
            "[Recently Viewed Files]\r\nFile0=C:\\a.nfo\r\n";
    GivenSettingsFile(original);
    LoadSettings();
    // This and the changes below each give the save something to write, so an unchanged file
    // proves that the switch stops all of it.
    g_Settings.MaxMRU = 50;
    g_Settings.SaveSettingsOnExit = true;  // switched on in the dialog, but the file decides
    g_Settings.ClearRecentFilesOnNextStart = true;
    g_SettingsPlatform.SaveRecentFiles = SaveRecentFilesAtClose;
    g_RecentFiles = std::make_unique<TMRUList>(ini_, g_Settings.MaxMRU);
    g_RecentFiles->AddFile("C:\\b.nfo");
    g_SettingsPlatform.GetMainWindowPlacement = [](TWindowPlacement& p) {
        p = Normal(1, 2, 3, 4);
        return true;
    };
    SaveSettings();
    ReleaseAllStores();
    // Saving takes the switch from the file again, which overwrites the value set above.
    EXPECT_FALSE(g_Settings.SaveSettingsOnExit);
    // The file must be the same byte for byte, with its recent list still there although clearing
    // was asked for.
    EXPECT_EQ(ReadWholeFile(ini_), original);
    EXPECT_FALSE(PathExists(schemeIni_));
}

TEST_F(SettingsModelTest, SaveSettingsWritesTheRecordAndItReadsBack) {
    LoadSettings();
    g_Settings.URLExecOn = 3;
    g_Settings.LastPageOptionSee = 4;
    g_Settings.LanguageIndex = 1;
    g_Settings.HexMode = true;
    g_Settings.LastOpenDir = "D:\\nfo";
    // Link paths are not saved, so this value must be gone after reading back.
    g_Settings.NSDesktopLinkPath = "X:\\never.lnk";
    g_Settings.MRUWindowPlacement = Normal(5, 6, 405, 306);
    TWindowPlacement main = Normal(-8, 30, 1000, 700, 2);
    main.Length = 0;  // the record is always written with its length
    g_SettingsPlatform.GetMainWindowPlacement = [&](TWindowPlacement& p) {
        p = main;
        return true;
    };
    // The window reports that it isn't maximized, but flag 2 in its placement still makes the
    // stored state maximized.
    g_SettingsPlatform.IsMainWindowMaximized = [] { return false; };
    SaveSettings();
    EXPECT_EQ(g_Settings.MainWindowX, -8);
    // 1000 - (-8) = 1008: the size comes from the edges, and a negative left edge is kept.
    EXPECT_EQ(g_Settings.MainWindowWidth, 1008);
    EXPECT_TRUE(g_Settings.MainWindowMaximized);
    ReleaseAllStores();

    TWindowPlacement written = main;
    written.Length = 44;
    EXPECT_EQ(SectionLines(ini_, kPlacementSection),
              (std::vector<std::string>{"MainWindow=" + HexOf(written), "MRUWindow=" + HexOf(Normal(5, 6, 405, 306))}));
    std::vector<std::string> general = SectionLines(ini_, kGeneralSection);
    EXPECT_EQ(general.size(), 54u);  // every key but "SaveSettingsOnExit" and the three link paths
    for (const char* absent :
         {"SaveSettingsOnExit=", "NSQuickLaunchLinkPath=", "NSStartMenuLinkPath=", "NSDesktopLinkPath="})
        for (const std::string& line : general) EXPECT_NE(line.rfind(absent, 0), 0u) << line;
    EXPECT_TRUE(HasLine(general, "HexMode=1"));
    EXPECT_TRUE(HasLine(general, "WrapON=0"));
    // An empty text is still written as a key with nothing after the equals sign.
    EXPECT_TRUE(HasLine(general, "LastPathSchemeConfig="));
    EXPECT_NE(ReadWholeFile(ini_).find("\r\nInternetSCutIconFile=\"" + g_SettingsPlatform.ProgramFile + "\"\r\n"),
              std::string::npos);
    EXPECT_EQ(SectionLines(ini_, kCustomColorSection).size(), 16u);
    EXPECT_TRUE(PathExists(schemeIni_));

    // Clears the record in memory, so the checks below can be met just by what the file holds.
    g_Settings = TSettings{};
    LoadSettings();
    EXPECT_EQ(g_Settings.URLExecOn, 3);
    EXPECT_EQ(g_Settings.LastPageOptionSee, 4);
    EXPECT_EQ(g_Settings.LanguageIndex, 1);
    EXPECT_TRUE(g_Settings.HexMode);
    EXPECT_EQ(g_Settings.LastOpenDir, "D:\\nfo");
    EXPECT_EQ(g_Settings.InternetSCutIconFile, g_SettingsPlatform.ProgramFile);
    // Built anew from the platform's desktop folder, which is empty here, and not from the path
    // set before the save.
    EXPECT_EQ(g_Settings.NSDesktopLinkPath, "\\QUARTZLOOM.lnk");
    EXPECT_TRUE(g_Settings.MainWindowMaximized);
    EXPECT_EQ(g_Settings.MRUWindowWidth, 400);
}

// Clearing everything wins over clearing the missing files. With both off, even the entry of a
// file that no longer exists is kept.
TEST_F(SettingsModelTest, RecentFilesRulesAtClose) {
    std::string kept = folder_.File("kept.nfo");
    WriteWholeFile(kept, "x");
    std::string gone = folder_.File("gone.nfo");
    struct TCase {
        bool ClearAll;
        bool ClearMissing;
        std::vector<std::string> Section;
    } cases[] = {
            {false, false, {"File0=" + kept, "File1=" + gone}},
            {false, true, {"File0=" + kept}},
            {true, false, {}},
            {true, true, {}},
    };
    for (const TCase& c : cases) {
        GivenSettingsFile("[Recently Viewed Files]\r\nFile0=" + kept + "\r\nFile1=" + gone + "\r\n");
        LoadSettings();
        g_Settings.ClearRecentFilesOnNextStart = c.ClearAll;
        g_Settings.ClearMRUNoExistNextStart = c.ClearMissing;
        g_SettingsPlatform.SaveRecentFiles = SaveRecentFilesAtClose;
        // Built after the section is written, because the list takes its entries from the file.
        g_RecentFiles = std::make_unique<TMRUList>(ini_, g_Settings.MaxMRU);
        SaveSettings();
        // Saving at close also gives up the list, so it can't be used afterwards.
        EXPECT_EQ(g_RecentFiles, nullptr);
        ReleaseAllStores();
        EXPECT_EQ(SectionLines(ini_, kRecentFilesSection), c.Section) << c.ClearAll << c.ClearMissing;
    }
}

TEST_F(SettingsModelTest, EarlyReadsAndImmediateWrites) {
    // Without a file the early reads give their defaults, language 0 and reuse on. They need no
    // LoadSettings() before them.
    EXPECT_EQ(ReadEarlyLanguageIndex(), 0);
    EXPECT_TRUE(ReadEarlyReuseWindow());
    GivenSettingsFile("[General Settings]\r\nLanguageIndex=7\r\nReuseWindow=0\r\n");
    EXPECT_EQ(ReadEarlyLanguageIndex(), 1);
    EXPECT_FALSE(ReadEarlyReuseWindow());

    g_Settings.RememberRecentFiles = false;
    EXPECT_TRUE(WriteSharedSettingNow("RememberRecentFiles"));  // the file says ReuseWindow is off
    // The new key goes between the two others, in alphabetical order, and the other stored values
    // stay as they were, even the 7 that is out of range.
    EXPECT_EQ(ReadWholeFile(ini_),
              "[General Settings]\r\nLanguageIndex=7\r\nRememberRecentFiles=0\r\nReuseWindow=0\r\n\r\n");

    g_Settings.ReuseWindow = true;
    EXPECT_TRUE(WriteSettingNow("ReuseWindow"));
    g_Settings.ClearRecentFilesOnNextStart = true;
    // The file now says ReuseWindow is on, so a shared setting is refused and the file stays the
    // same.
    EXPECT_FALSE(WriteSharedSettingNow("ClearRecentFilesOnNextStart"));
    // A link path is refused like an unknown name, since it is never saved.
    EXPECT_FALSE(WriteSettingNow("NSDesktopLinkPath"));
    EXPECT_FALSE(WriteSettingNow("NoSuchKey"));
    EXPECT_EQ(ReadWholeFile(ini_),
              "[General Settings]\r\nLanguageIndex=7\r\nRememberRecentFiles=0\r\nReuseWindow=1\r\n\r\n");

    // Creates the section that the file lacked and writes it without waiting for the stores to be
    // released.
    WriteMainWindowPlacementNow(Normal(1, 2, 3, 4));
    EXPECT_EQ(ReadString(ini_, kPlacementSection, "MainWindow", ""), HexOf(Normal(1, 2, 3, 4)));
    EXPECT_NE(ReadWholeFile(ini_).find("[WindowPlacements]\r\nMainWindow="), std::string::npos);

    g_Settings.LastPathSchemeConfig = "C:\\sample.nfo";
    // True means the value was accepted, not that it is on disk; it reaches the file when the
    // stores are released.
    EXPECT_TRUE(StoreSetting("LastPathSchemeConfig"));
    EXPECT_EQ(ReadWholeFile(ini_).find("sample"), std::string::npos);  // only at program end
    ReleaseAllStores();
    EXPECT_NE(ReadWholeFile(ini_).find("LastPathSchemeConfig=C:\\sample.nfo"), std::string::npos);
}

// The hook is called once for each load. Without a file the flag is on by default, and a stored 0
// passes false.
TEST_F(SettingsModelTest, FileTypeCheckGetsTheStartUpFlag) {
    std::vector<bool> calls;
    g_SettingsPlatform.CheckFileTypes = [&](bool registerNow) { calls.push_back(registerNow); };
    LoadSettings();
    GivenSettingsFile("[General Settings]\r\nRegisterShellOnStartUp=0\r\n");
    LoadSettings();
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

}  // namespace
