// Command-line splitting, the choice of the start-up file and its normalisation.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// The rows pin three rules. Space, tab, CR and LF split arguments outside quotes; a quote switches
// quoting on or off and is itself dropped, so touching pieces join, as "a b""c d" gives a bc d; an
// argument that ends up with no characters is left out. A quote left open runs to the end of the
// line.
TEST(SplitCommandLine, QuotesSpacesAndControlCharacters) {
    const struct {
        const char* line;
        Args args;
    } rows[] = {
            {"", {}},
            {"   \t ", {}},
            {"viewer.exe", {"viewer.exe"}},
            {"\"C:\\Program Files\\QL\\viewer.exe\" a.nfo", {"C:\\Program Files\\QL\\viewer.exe", "a.nfo"}},
            {"v \"C:\\My Files\\readme.nfo\"", {"v", "C:\\My Files\\readme.nfo"}},
            {"v  a.nfo\tb.nfo\r\nc.nfo ", {"v", "a.nfo", "b.nfo", "c.nfo"}},
            {"v C:\\My\" \"Files\\x.nfo", {"v", "C:\\My Files\\x.nfo"}},  // a quoted stretch inside an argument
            {"v \"C:\\dir\\\" next", {"v", "C:\\dir\\", "next"}},         // a backslash does not escape the quote
            {"v \"a b\"\"c d\"", {"v", "a bc d"}},
            {"v \"\" x", {"v", "x"}},  // nothing in quotes names nothing
            {"v \"unterminated name", {"v", "unterminated name"}},
            {"v \"tab\tinside\"", {"v", "tab\tinside"}},
            {"v \"", {"v"}},
    };
    for (const auto& row : rows) EXPECT_EQ(SplitCommandLine(row.line), row.args) << row.line;
    // A null line must give no arguments, just like the empty line in the first row.
    EXPECT_TRUE(SplitCommandLine(nullptr).empty());
}

TEST(SplitCommandLine, ManyAndLongArguments) {
    std::string line = "v";
    Args expected = {"v"};
    for (int i = 0; i < 2000; ++i) {
        const std::string name = "f" + std::to_string(i) + ".nfo";
        // Odd numbers are quoted and even ones bare, so the line runs f0.nfo, "f1.nfo", f2.nfo and
        // both forms alternate.
        line += (i % 2 ? " \"" + name + "\"" : " " + name);
        expected.push_back(name);
    }
    // With " y" added, the last argument is 100002 characters long, so a fixed-length argument
    // buffer in the splitter would fail here.
    const std::string huge(100000, 'x');
    line += " \"" + huge + " y\"";
    expected.push_back(huge + " y");
    EXPECT_EQ(SplitCommandLine(line.c_str()), expected);
}

struct TSelectionRun {
    TStartupSelection selection;
    std::vector<std::string> reported;
};

// Stands in for the disk and the user interface: a file exists when its exact text is in the set,
// and reported texts are kept in call order.
TSelectionRun Select(const Args& args, const std::set<std::string>& existing) {
    TSelectionRun run;
    run.selection = SelectStartupFile(
            args, [&](const std::string& a) { return existing.count(a) > 0; },
            [&](const std::string& part) { run.reported.push_back(part); });
    return run;
}

TEST(SelectStartupFile, FirstAcceptedArgumentAndReports) {
    const std::set<std::string> existing = {"C:\\a.nfo", "b.nfo", "C:\\dir"};
    const struct {
        Args args;
        bool found;
        std::string file;
        // Set when another existing argument follows the accepted one, even the same name again.
        // Misses before the accepted one do not set it.
        bool several;
        std::vector<std::string> reported;
    } rows[] = {
            {{"v"}, false, "", false, {}},
            {{}, false, "", false, {}},
            {{"v", "C:\\a.nfo"}, true, "C:\\a.nfo", false, {}},
            {{"v", "C:\\a.nfo", "b.nfo"}, true, "C:\\a.nfo", true, {}},
            {{"v", "C:\\gone\\missing.nfo", "b.nfo"}, true, "b.nfo", false, {"missing.nfo"}},
            {{"v", "missing.nfo"}, false, "", false, {"missing.nfo"}},
            {{"v", "C:\\gone\\"}, false, "", false, {""}},
            {{"v", "b.nfo", "x1", "x2", "C:\\dir"}, true, "b.nfo", true, {}},  // later misses are silent
            {{"v", "x\\y1", "x2", "C:\\dir"}, true, "C:\\dir", false, {"y1"}},
            {{"v", "C:\\a.nfo", "C:\\a.nfo"}, true, "C:\\a.nfo", true, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.args));
        const TSelectionRun run = Select(row.args, existing);
        EXPECT_EQ(run.selection.found, row.found);
        EXPECT_EQ(run.selection.startupFile, row.file);
        EXPECT_EQ(run.selection.severalFiles, row.several);
        EXPECT_EQ(run.reported, row.reported);
    }
}

TEST(SelectStartupFile, TheProgramArgumentIsNeverTested) {
    int calls = 0;
    SelectStartupFile(
            {"C:\\v.exe", "a"},
            [&](const std::string& a) {
                ++calls;
                return a == "C:\\v.exe";
            },
            nullptr);
    // The one call is for "a". It is refused, so the null report callback is also met on the path
    // where a miss would be reported.
    EXPECT_EQ(calls, 1);
}

// The results follow from one order of steps: outer spaces go, then one enclosing pair of quotes,
// then one leading quote and the spaces behind it. So "" x has no enclosing pair, loses its first
// quote only and keeps the second. A text with nothing left is refused.
TEST(NormalizeStartupFile, TrimsAndUnquotes) {
    const struct {
        std::string in;
        bool ok;
        std::string out;
    } rows[] = {
            {"C:\\a.nfo", true, "C:\\a.nfo"},
            {"  C:\\a b.nfo  ", true, "C:\\a b.nfo"},
            {"\"C:\\a b.nfo\"", true, "C:\\a b.nfo"},
            {"  \"C:\\a b.nfo\"  ", true, "C:\\a b.nfo"},
            {"\"\"C:\\a.nfo\"\"", true, "C:\\a.nfo\""},  // one pair only; the next leading quote goes
            {"\"C:\\a.nfo", true, "C:\\a.nfo"},          // a lone leading quote becomes a trimmed space
            {"\" C:\\a.nfo", true, "C:\\a.nfo"},
            {"C:\\a.nfo\"", true, "C:\\a.nfo\""},
            {"\"", false, ""},
            {"\"\"", false, ""},
            {"   ", false, ""},
            {"", false, ""},
            {"\"\" x", true, "\" x"},
    };
    for (const auto& row : rows) {
        char buffer[kStartupFileBufferSize];
        EXPECT_EQ(NormalizeStartupFile(row.in, buffer), row.ok) << row.in;
        if (row.ok) {
            EXPECT_EQ(std::string(buffer), row.out) << row.in;
        }
    }
}

TEST(NormalizeStartupFile, RefusesATextThatDoesNotFit) {
    char buffer[kStartupFileBufferSize];
    // This length plus the closing zero fills the buffer exactly, so it is the longest text that
    // can be accepted.
    const std::string fits(kStartupFileBufferSize - 1, 'a');
    ASSERT_TRUE(NormalizeStartupFile(fits, buffer));
    EXPECT_EQ(std::string(buffer), fits);
    EXPECT_FALSE(NormalizeStartupFile(fits + "b", buffer));
    // A refusal must empty the buffer, or the text of the successful call before it would still be
    // there and could pass for a result.
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_FALSE(NormalizeStartupFile(std::string(100000, 'c'), buffer));
}

}  // namespace
