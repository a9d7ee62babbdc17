// The character table's cells: where every code's number and glyph go, its label in both
// modes, which codes each highlight kind draws in white, the hit test back from a point
// to its code, and the page's reactions to its two controls.
#include "options/CharTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Codes fill the table downwards, 19 to a column: 241 - 33 = 208 = 10 * 19 + 18, so column 10, row
// 18. Columns are 35 pixels apart and rows 10. A decimal label starts 5 pixels into its column, a
// hex one 7, the glyph box 23. That box is 12 high, 2 more than a row, so it reaches into the row
// below.
TEST(CharTable, CellLayout) {
    struct Case {
        int code;
        int column, row;
        const char* decimal;
        const char* hex;
        TPoint decimalAt, hexAt;
        TRect glyph;
    } cases[] = {
            {33, 0, 0, "33", "21", {5, 1}, {7, 1}, {23, 0, 35, 12}},
            {51, 0, 18, "51", "33", {5, 181}, {7, 181}, {23, 180, 35, 192}},
            {52, 1, 0, "52", "34", {40, 1}, {42, 1}, {58, 0, 70, 12}},
            {176, 7, 10, "176", "B0", {250, 101}, {252, 101}, {268, 100, 280, 112}},
            {241, 10, 18, "241", "F1", {355, 181}, {357, 181}, {373, 180, 385, 192}},
            {242, 11, 0, "242", "F2", {390, 1}, {392, 1}, {408, 0, 420, 12}},
            {255, 11, 13, "255", "FF", {390, 131}, {392, 131}, {408, 130, 420, 142}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const TCharCell d = CharCell(c.code, false, 0), h = CharCell(c.code, true, 0);
        EXPECT_EQ(d.Column, c.column);
        EXPECT_EQ(d.Row, c.row);
        EXPECT_EQ(d.Label, c.decimal);
        EXPECT_EQ(h.Label, c.hex);
        EXPECT_EQ(d.LabelAt.x, c.decimalAt.x);
        EXPECT_EQ(d.LabelAt.y, c.decimalAt.y);
        EXPECT_EQ(h.LabelAt.x, c.hexAt.x);
        EXPECT_EQ(h.LabelAt.y, c.hexAt.y);
        EXPECT_EQ((std::vector<int>{d.GlyphClip.left, d.GlyphClip.top, d.GlyphClip.right, d.GlyphClip.bottom}),
                  (std::vector<int>{c.glyph.left, c.glyph.top, c.glyph.right, c.glyph.bottom}));
    }
    // The codes on either side of the table come back with Code 0, which belongs to no cell.
    EXPECT_EQ(CharCell(32, false, 0).Code, 0);
    EXPECT_EQ(CharCell(256, false, 0).Code, 0);
}

// The width is centred in 17 pixels from the left of the glyph box (23 + (17 - 8) / 2 = 27), the
// height in the 10-pixel row rather than the 12-pixel box. Glyphs too large for that give negative
// offsets, where rounding down would differ from integer division.
TEST(CharTable, GlyphCentredWithHalvesTowardsZero) {
    const TCharCell cell = CharCell(33, false, 0);
    struct Case {
        int width, height;
        int x, y;
    } cases[] = {
            {8, 8, 27, 1},     // (35 - 26) / 2 = 4, (10 - 8) / 2 = 1
            {9, 12, 27, -1},   // 8 / 2 = 4, -2 / 2 = -1
            {20, 13, 22, -1},  // -3 / 2 = -1 (not -2), -3 / 2 = -1
    };
    for (const Case& c : cases) {
        const TPoint at = GlyphOrigin(cell, c.width, c.height);
        EXPECT_EQ(at.x, c.x) << c.width;
        EXPECT_EQ(at.y, c.y) << c.height;
    }
}

// A code that is not white has to be exactly kTableDim, so a third colour fails here even if the
// returned set looks right.
std::set<int> WhiteCodes(int kind) {
    std::set<int> white;
    for (int k = kFirstTableCode; k <= kLastTableCode; ++k)
        if (CharCell(k, false, kind).GlyphColour == kTableHighlight)
            white.insert(k);
        else
            EXPECT_EQ(CharCell(k, false, kind).GlyphColour, kTableDim) << k;
    return white;
}

std::set<int> Range(int from, int to) {
    std::set<int> codes;
    for (int k = from; k <= to; ++k) codes.insert(k);
    return codes;
}

TEST(CharTable, HighlightKinds) {
    // Kind 0 takes what kinds 1 to 5 leave over, so the six sets split 33 to 255 without overlap.
    // Moving a code to another kind changes two of the expected sets.
    std::set<int> others = Range(33, 175);
    for (int k : Range(224, 255)) others.insert(k);
    EXPECT_EQ(WhiteCodes(0), others);
    EXPECT_EQ(WhiteCodes(1), std::set<int>{176});
    EXPECT_EQ(WhiteCodes(2), std::set<int>{177});
    EXPECT_EQ(WhiteCodes(3), std::set<int>{178});
    EXPECT_EQ(WhiteCodes(4), Range(219, 223));
    EXPECT_EQ(WhiteCodes(5), Range(179, 218));
    EXPECT_TRUE(WhiteCodes(6).empty());
}

TEST(CharTable, CodeAtPoint) {
    // The last column is not full: (419, 140) works out as 33 + 11 * 19 + 14 = 256 and must be
    // refused by its code, not by the grid's height. Negative coordinates need a check of their
    // own, since -1 / 35 is 0 in integer division.
    struct Case {
        TPoint point;
        int code;
    } cases[] = {
            {{0, 0}, 33},     {{34, 9}, 33},  {{35, 0}, 52}, {{0, 189}, 51}, {{419, 139}, 255},
            {{419, 140}, -1}, {{420, 0}, -1}, {{-1, 0}, -1}, {{0, -1}, -1},  {{0, 190}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(CodeAt(c.point), c.code) << c.point.x << "," << c.point.y;
    // Every number's corner lies in its own cell.
    for (int k = kFirstTableCode; k <= kLastTableCode; ++k)
        for (bool hex : {false, true}) EXPECT_EQ(CodeAt(CharCell(k, hex, 0).LabelAt), k) << k;
}

TEST(CharTable, PageReactions) {
    TCharTablePage page;
    page.Init(4);
    EXPECT_EQ(page.HighlightKind, 4);
    int stored = 4;
    EXPECT_FALSE(page.OnTypeSelected(-1, stored));  // a notification without a selection
    EXPECT_EQ(stored, 4);
    EXPECT_EQ(page.HighlightKind, 4);
    EXPECT_TRUE(page.OnTypeSelected(0, stored));
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(page.HighlightKind, 0);
    bool hex = false;
    EXPECT_TRUE(page.OnHexModeClicked(true, hex));
    EXPECT_TRUE(hex);
    // A kind of 9 is outside the list and ends as kind 0.
    page.Init(9);
    EXPECT_EQ(page.HighlightKind, 0);
    EXPECT_STREQ(kCharTypeNames[4], "Block type(4)");
}

}  // namespace
