#include "schemes/StyleString.h"

#include <gtest/gtest.h>

namespace {

struct TColourCase {
    const char* Style;
    const char* Key;
    bool Present;
    TColour Colour;
};

const TColourCase kColourCases[] = {
        {"f:$554328;b:$eee8db", "f:", true, MakeColour(0x55, 0x43, 0x28)},
        {"f:$554328;b:$eee8db", "b:", true, MakeColour(0xEE, 0xE8, 0xDB)},
        {"h:$7A4B5D", "h:", true, MakeColour(0x7A, 0x4B, 0x5D)},
        {"F:$554328", "f:", true, MakeColour(0x55, 0x43, 0x28)},  // key written in capitals
        {"f:$554328", "F:", true, MakeColour(0x55, 0x43, 0x28)},
        {"f:554328", "f:", true, MakeColour(0x55, 0x43, 0x28)},          // no "$"
        {"f:$ 554328 ;b:$1", "f:", true, MakeColour(0x55, 0x43, 0x28)},  // spaces after the "$"
        {"f: $554328", "f:", false, 0},                                  // a space before the "$"
        {"f:$", "f:", false, 0},                                         // "$" without digits
        {"f:$;b:$112233", "f:", false, 0},
        {"f:$1", "f:", true, MakeColour(0, 0, 1)},  // short numbers count from the right
        {"f:$4328", "f:", true, MakeColour(0, 0x43, 0x28)},
        {"f:$55zz", "f:", true, MakeColour(0, 0, 0x55)},            // the run of digits ends at "z"
        {"f:$FF554328", "f:", true, MakeColour(0x55, 0x43, 0x28)},  // bits above the red byte are ignored
        {"xf:$123456", "f:", true, MakeColour(0x12, 0x34, 0x56)},   // found at any position
        {"f:zz;f:$123456", "f:", false, 0},                         // only the first occurrence counts
        {"b:$112233", "f:", false, 0},
        {"b:$112233", "h:", false, 0},
        {"", "f:", false, 0},
        {nullptr, "f:", false, 0},
};

TEST(StyleString, ReadStyleColourTable) {
    for (const TColourCase& c : kColourCases) {
        std::optional<TColour> colour = ReadStyleColour(c.Style, c.Key);
        SCOPED_TRACE(std::string(c.Style ? c.Style : "(null)") + " " + c.Key);
        ASSERT_EQ(c.Present, colour.has_value());
        if (c.Present) EXPECT_EQ(c.Colour, *colour);
    }
}

TEST(StyleString, ReadStyleCharsetTable) {
    struct TCase {
        const char* Style;
        bool Present;
        int32_t Value;
    };
    const TCase cases[] = {
            {"charset:2", true, 2},       {"f:$112233;charset:-1", true, -1},
            {"CHARSET: 128 ", true, 128}, {"charset:255;b:$112233", true, 255},
            {"charset:7x", true, 7},      {"charset:12-3", true, 12},  // the sign and the digits at the start
            {"charset:", false, 0},       {"charset:-", false, 0},
            {"charset:$5", false, 0},  // "$" belongs to colours only
            {"f:$112233", false, 0},
    };
    for (const TCase& c : cases) {
        std::optional<int32_t> charset = ReadStyleCharset(c.Style);
        SCOPED_TRACE(c.Style);
        ASSERT_EQ(c.Present, charset.has_value());
        if (c.Present) EXPECT_EQ(c.Value, *charset);
    }
}

TEST(StyleString, WriteStyleColourTable) {
    struct TCase {
        const char* Old;
        TStyleColourPart Which;
        const char* Expected;
    };
    const TColour colour = MakeColour(0xAA, 0xBB, 0xCC);
    const TCase cases[] = {
            // foreground, background and charset: new foreground, old background, no charset
            {"f:$112233;b:$445566;charset:2", TStyleColourPart::Foreground, "f:$AABBCC;b:$445566"},
            // only a foreground: it stays, followed by the new background
            {"f:$112233", TStyleColourPart::Background, "f:$112233;b:$AABBCC"},
            // hover: the "h:" part alone
            {"h:$7A4B5D;f:$112233", TStyleColourPart::Hover, "h:$AABBCC"},
            {"f:$554328;b:$eee8db", TStyleColourPart::Foreground, "f:$AABBCC;b:$EEE8DB"},
            {"b:$eee8db;h:$010203", TStyleColourPart::Background, "b:$AABBCC"},
            {"", TStyleColourPart::Foreground, "f:$AABBCC"},
            {"f: $112233", TStyleColourPart::Background, "b:$AABBCC"},  // unreadable parts are dropped
    };
    for (const TCase& c : cases) EXPECT_EQ(c.Expected, WriteStyleColour(c.Old, c.Which, colour)) << c.Old;

    // Red is written first although it is the low byte of the platform value.
    EXPECT_EQ("h:$010203", WriteStyleColour("", TStyleColourPart::Hover, MakeColour(1, 2, 3)));
}

TEST(StyleString, WrittenColourReadsBack) {
    for (TColour colour : {MakeColour(0, 0, 0), MakeColour(0xFF, 0, 0x80), MakeColour(0x12, 0xFE, 0x01)}) {
        std::string style = WriteStyleColour("b:$102030", TStyleColourPart::Foreground, colour);
        EXPECT_EQ(colour, ReadStyleColour(style.c_str(), "f:"));
        EXPECT_EQ(MakeColour(0x10, 0x20, 0x30), ReadStyleColour(style.c_str(), "b:"));
    }
}

}  // namespace
