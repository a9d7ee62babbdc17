#include "common/ScanText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

namespace {

struct TIntCase {
    const char* Text;
    const char* Format;
    int Count;
    int64_t Value;
};

// Names the case in test listings and failure messages.
void PrintTo(const TIntCase& c, std::ostream* os) { *os << '"' << c.Text << "\" with \"" << c.Format << '"'; }

// Conversions that store 64-bit integers.
const TIntCase kInt64Cases[] = {
        {"12-3", "%i", 1, 0},  // all four characters are taken and do not convert
        {"-17", "%i", 1, -17},
        {"", "%i", 1, 0},            // an empty text reads as one space: empty field
        {"\t5", "%i", 1, 0},         // the tab is not white space, so nothing is taken
        {"\r\n\b 42", "%i", 1, 42},  // 13, 10, 8 and 32 are skipped
        {"12345", "%3i", 1, 123},    // the width limits the field
        {"a=5", "a=%i", 1, 5},
        {"a = 5", "a=%i", 0, -99},  // a literal that does not match ends the reading
        {"a  =5", "a =%i", 1, 5},   // format white space skips a run in the text
        {"1 2", "%*i %i", 1, 2},    // suppressed conversion: read but neither stored nor counted
        {"%7", "%%%i", 1, 7},
        {"-5", "%u", 1, 0},                    // "-" is not taken by %u
        {"99999999999999999999", "%i", 1, 0},  // overflow does not convert
        {"12", "%m", 1, 120000},
        {"-3x", "%i", 1, -3},
};

class ScanTextInt64 : public ::testing::TestWithParam<TIntCase> {};

TEST_P(ScanTextInt64, StoresAndCounts) {
    const TIntCase& c = GetParam();
    int64_t value = -99;
    EXPECT_EQ(c.Count, ScanText(c.Text, c.Format, {&value}));
    EXPECT_EQ(c.Value, value);
}

INSTANTIATE_TEST_SUITE_P(Table, ScanTextInt64, ::testing::ValuesIn(kInt64Cases));

// Conversions that store 32-bit integers.
const TIntCase kInt32Cases[] = {
        {"  ff", "%x", 1, 255},
        {"7A4B5D", "%x", 1, 0x7A4B5D},
        {"eee8db;", "%x", 1, 0xEEE8DB},
        {"abcxyz", "%x", 1, 0xABC},
        {"FFFFFFFF", "%x", 1, -1},     // eight digits fill the 32 bits
        {"123456789", "%x", 1, 0},     // nine significant digits do not fit
        {"00000000ff", "%x", 1, 255},  // leading zeros do not count against the 32 bits
        {"g1", "%x", 1, 0},
        {"2147483647", "%d", 1, 2147483647},
        {"2147483648", "%d", 1, 0},
        {"$10", "%p", 1, 16},
        {"$1F", "%p", 1, 1},  // %p takes no hexadecimal letters
        {"0x10", "%p", 1, 16},
        {"-12", "%p", 1, -12},
};

class ScanTextInt32 : public ::testing::TestWithParam<TIntCase> {};

TEST_P(ScanTextInt32, StoresAndCounts) {
    const TIntCase& c = GetParam();
    int32_t value = -99;
    EXPECT_EQ(c.Count, ScanText(c.Text, c.Format, {&value}));
    EXPECT_EQ(c.Value, value);
}

INSTANTIATE_TEST_SUITE_P(Table, ScanTextInt32, ::testing::ValuesIn(kInt32Cases));

TEST(ScanText, SixteenBitAndRealFields) {
    int16_t small = 1;
    EXPECT_EQ(1, ScanText("-32768", "%h", {&small}));
    EXPECT_EQ(-32768, small);
    EXPECT_EQ(1, ScanText("40000", "%h", {&small}));
    EXPECT_EQ(0, small);

    double real = 1;
    EXPECT_EQ(1, ScanText(" 1.5e2", "%f", {&real}));
    EXPECT_DOUBLE_EQ(150.0, real);
    EXPECT_EQ(1, ScanText("1e", "%g", {&real}));
    EXPECT_DOUBLE_EQ(0.0, real);
}

TEST(ScanText, TextFields) {
    struct TCase {
        const char* Text;
        const char* Format;
        const char* Expected;
    };
    const TCase cases[] = {
            {"  abc def", "%s", "abc"},
            {"abcd", "%[a-c]", "abc"},
            {"x y,z", "%[^,]", "x y"},
            {"a]b", "%[a\\]]", "a]"},
            {" a", "%c", " "},  // %c does not skip white space
            {"", "%c", " "},
            {"hello", "%3c", "hel"},
            {"abcdefghij", "%s", "abcde"},  // cut to the buffer
    };
    for (const TCase& c : cases) {
        char buffer[6];
        std::memset(buffer, 'X', sizeof buffer);
        EXPECT_EQ(1, ScanText(c.Text, c.Format, {TScanPlace(buffer, sizeof buffer)})) << c.Format;
        EXPECT_STREQ(c.Expected, buffer) << c.Text << " / " << c.Format;
    }
}

TEST(ScanText, SeveralPlacesAndWrongPlaces) {
    int64_t a = -1, b = -1;
    EXPECT_EQ(2, ScanText("3,4", "%i,%i", {&a, &b}));
    EXPECT_EQ(3, a);
    EXPECT_EQ(4, b);

    // At the end of the text a conversion still stores 0 and counts.
    a = b = -1;
    EXPECT_EQ(2, ScanText("3", "%i%i", {&a, &b}));
    EXPECT_EQ(0, b);

    // More conversions than places, or a place of the wrong kind: reading stops.
    a = -1;
    EXPECT_EQ(1, ScanText("3 4", "%i %i", {&a}));
    int64_t wide = -1;
    EXPECT_EQ(0, ScanText("ff", "%x", {&wide}));
    EXPECT_EQ(-1, wide);
}

}  // namespace
