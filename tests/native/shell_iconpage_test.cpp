// The icon page's targets, its information text and the icon it shows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "settings/Settings.h"
#include "shell/IconPageTypes.h"

namespace {

// Both tests are table driven. The first gives each icon setting its own file and index, then
// walks the page's types by number and compares the list text and information text with the row at
// the same position. The second hands ChooseShownIcon a counting callback backed by a map, so the
// icon counts come from the table and not from files on disk.
TEST(IconPageTest, EachTypeInListOrderShowsItsOwnSettings) {
    TSettings settings;
    settings.NfoIconFile = "C:\\nfo.ico";
    settings.NfoIconIndex = 1;
    settings.DizIconFile = "C:\\diz.ico";
    settings.DizIconIndex = 2;
    // The percent sign must come out in the information text exactly as it went in; a path used as
    // part of a format string would garble "% c".
    settings.DesktopIconFile = "C:\\Icons\\100% cool.dll";
    settings.DesktopIconIndex = 7;
    settings.StartMenuIconFile = "C:\\start.ico";
    settings.StartMenuIconIndex = 4;
    settings.QuickLaunchIconFile = "C:\\quick.ico";
    settings.QuickLaunchIconIndex = 5;
    struct TCase {
        const char* ListText;
        const char* Info;
    } cases[] = {
            {"Nfo Files", "Nfo Files Icon - Index: 1\r\nPath: C:\\nfo.ico"},
            {"Diz Files", "Diz Files Icon - Index: 2\r\nPath: C:\\diz.ico"},
            {"Desktop", "Desktop Icon - Index: 7\r\nPath: C:\\Icons\\100% cool.dll"},
            {"Start Menu", "Start Menu Icon - Index: 4\r\nPath: C:\\start.ico"},
            {"Quick Launch", "Quick Launch Icon - Index: 5\r\nPath: C:\\quick.ico"},
    };
    // The bound comes from the program and not from the table, so a new type needs a row at its
    // own position in cases.
    for (int i = 0; i < kIconPageTypeCount; ++i) {
        EXPECT_STREQ(IconPageType(i).ListText, cases[i].ListText);
        EXPECT_EQ(IconPageInfoText(IconPageType(i), settings), cases[i].Info);
    }
}

TEST(IconPageTest, TheShownIconStaysWithinTheFilesIcons) {
    const std::string program = "C:\\Q\\QUARTZLOOM.exe";
    struct TCase {
        const char* Name;
        const char* File;
        int Index;
        int ProgramIcons;
        // Last is the highest index that can be chosen, not a count: three icons give 2, the
        // program's four give 3, and no icons at all give 0 rather than -1.
        TShownIcon Expected;
    } cases[] = {
            {"within range", "C:\\three.dll", 1, 4, {"C:\\three.dll", 1, 2}},
            {"index 7 of three icons shows the third", "C:\\three.dll", 7, 4, {"C:\\three.dll", 2, 2}},
            {"negative index shows the first", "C:\\three.dll", -2, 4, {"C:\\three.dll", 0, 2}},
            {"no icons: the program's first", "C:\\none.txt", 5, 4, {program, 0, 3}},
            {"missing file: the program's first", "C:\\gone.ico", 1, 4, {program, 0, 3}},
            {"the program without icons too", "C:\\none.txt", 5, 0, {program, 0, 0}},
    };
    for (const TCase& c : cases) {
        std::map<std::string, int> counts = {{"C:\\three.dll", 3}, {"C:\\none.txt", 0}, {program, c.ProgramIcons}};
        std::vector<std::string> asked;
        const TShownIcon shown = ChooseShownIcon(c.File, c.Index, program, [&](const std::string& file) {
            asked.push_back(file);
            auto it = counts.find(file);
            // A file missing from the map counts as 0 icons, so a missing file and a file without
            // icons take the same way to the program's icon.
            return it == counts.end() ? 0 : it->second;
        });
        EXPECT_EQ(shown.File, c.Expected.File) << c.Name;
        EXPECT_EQ(shown.Index, c.Expected.Index) << c.Name;
        EXPECT_EQ(shown.Last, c.Expected.Last) << c.Name;
        // Two lookups are enough: the wanted file, then the program.
        EXPECT_LE(asked.size(), 2u) << c.Name;
    }
}

}  // namespace
