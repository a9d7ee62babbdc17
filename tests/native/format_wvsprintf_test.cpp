#include "common/Format.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

struct TFormatCase {
    const char* format;
    std::vector<TFormatArg> args;
    const char* expected;
};

std::string FormatCase(const char* format, const std::vector<TFormatArg>& args) {
    // FormatToString takes an initializer list; rebuild one from the case's arguments.
    switch (args.size()) {
    case 0:
        return FormatToString(format, {});
    case 1:
        return FormatToString(format, {args[0]});
    case 2:
        return FormatToString(format, {args[0], args[1]});
    case 3:
        return FormatToString(format, {args[0], args[1], args[2]});
    default:
        return FormatToString(format, {args[0], args[1], args[2], args[3]});
    }
}

}  // namespace

TEST(FormatToString, ConversionsFlagsAndWidths) {
    const TFormatCase cases[] = {
            {"plain text", {}, "plain text"},
            {"%d|%i", {-5, 17}, "-5|17"},
            {"%d", {INT_MIN}, "-2147483648"},
            {"%u", {-1}, "4294967295"},
            {"%lu", {3000000000UL}, "3000000000"},
            {"%ld", {-7L}, "-7"},
            {"%x %X", {255, 255}, "ff FF"},
            {"%x", {-1}, "ffffffff"},
            {"%#x %#X", {255, 255}, "0xff 0XFF"},
            // The prefix is written beyond the field's width.
            {"[%#8x]", {255}, "[      0xff]"},
            {"[%#08x]", {255}, "[0x000000ff]"},
            {"%I64d|%I32d", {-5, -5}, "4294967291|-5"},
            {"%08X", {0xBEEF}, "0000BEEF"},
            {"%p", {0x1234}, "00001234"},
            {"[%5d]", {42}, "[   42]"},
            {"[%-5d]", {42}, "[42   ]"},
            {"[%05d]", {-5}, "[-0005]"},
            {"[%-05d]", {7}, "[7    ]"},
            {"[%.3d]", {7}, "[007]"},
            {"%c%c", {'o', 'k'}, "ok"},
            {"%wc%hC|%lc%C", {'a', 'b', 0x20AC, 0xE9}, "ab|?\xE9"},
            {"[%3c]", {'A'}, "[  A]"},
            {"[%s]", {"abc"}, "[abc]"},
            {"[%5s]", {"abc"}, "[  abc]"},
            {"[%-5s]", {"abc"}, "[abc  ]"},
            {"[%.2s]", {"abc"}, "[ab]"},
            {"[%05s]", {"ab"}, "[   ab]"},
            {"100%%", {}, "100%"},
            {"%ls|%S|%hs", {"a", "b", "c"}, "a|b|c"},
            // An unknown conversion letter gives the field's padding, is then read as text,
            // and takes no argument.
            {"%f%d", {5}, "f5"},
            {"%+d", {5}, "+d"},
            {"[%3f]", {}, "[   f]"},
            {"[%-3f]", {}, "[f]"},
            {"[%5%d]", {7}, "[     7]"},
            {"end%", {}, "end"},
            {"end%5", {}, "end     "},
            // Mismatched or missing arguments read as 0 or no text instead of faulting.
            {"%s", {}, "(null)"},
            {"%s", {12}, "(null)"},
            {"%d", {"text"}, "0"},
            {"%d %d", {1}, "1 0"},
            // A character 0 ends the zero-terminated result.
            {"a%cb", {'\0'}, "a"},
    };
    for (const TFormatCase& c : cases) EXPECT_EQ(FormatCase(c.format, c.args), c.expected) << c.format;
}

TEST(FormatToString, OutputStopsAt1023Characters) {
    std::string longText(2000, 'q');
    EXPECT_EQ(FormatToString("%s", {longText}), std::string(1023, 'q'));
    // A wide field shrinks to the room left, so that its content still shows.
    EXPECT_EQ(FormatToString("%1500d", {1}), std::string(1022, ' ') + "1");
    EXPECT_EQ(FormatToString("%-1500d|", {1}), "1" + std::string(1022, ' '));
    // Near the end the "0x" prefix is left out rather than cut.
    EXPECT_EQ(FormatToString((std::string(1021, 'z') + "%#x").c_str(), {255}), std::string(1021, 'z') + "ff");
    std::string result = FormatToString("ab%s", {std::string(1020, 'z') + "XYZ"});
    EXPECT_EQ(result.size(), 1023u);
    EXPECT_EQ(result.substr(result.size() - 2), "zX");
}

TEST(FormatToBuffer, CutsToTheBufferAndRefusesNoBuffer) {
    char buffer[6] = "-----";
    EXPECT_TRUE(FormatToBuffer(buffer, sizeof buffer, "%s%d", {"abcd", 1234}));
    EXPECT_STREQ(buffer, "abcd1");
    char exact[8];
    EXPECT_TRUE(FormatToBuffer(exact, sizeof exact, "%03u", {9}));
    EXPECT_STREQ(exact, "009");

    char untouched[4] = "xyz";
    EXPECT_FALSE(FormatToBuffer(untouched, 0, "%d", {1}));
    EXPECT_FALSE(FormatToBuffer(untouched, sizeof untouched, nullptr, {}));
    EXPECT_FALSE(FormatToBuffer(nullptr, 10, "%d", {1}));
    EXPECT_STREQ(untouched, "xyz");
}
