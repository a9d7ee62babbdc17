/*
 * Checks how a font face leads to fonts and line spacing. A face, or the preview flag, selects a
 * column; the column and a style number then give the font, and the column alone gives the line
 * mode. Selecting a face sets the global face in use and, if the setting allows, the remembered
 * id, but leaves the current index alone.
 */
#include "schemes/FontFaces.h"

#include <gtest/gtest.h>

#include "component/ViewerProtocol.h"

#include <string>

namespace {

TEST(SchemeFonts, FaceTable) {
    // Stops the test before entry 1 is read if the table has a different size.
    ASSERT_EQ(2, kFontFaceCount);
    EXPECT_EQ(0, kFontFaceTable[0].Id);
    EXPECT_EQ(0, kFontFaceTable[0].Kind);
    EXPECT_STREQ("Terminal Font Face", kFontFaceTable[0].Caption);
    EXPECT_EQ(1, kFontFaceTable[1].Id);
    EXPECT_EQ(1, kFontFaceTable[1].Kind);
    EXPECT_STREQ("Courier Font Face", kFontFaceTable[1].Caption);
}

TEST(SchemeFonts, FontPerStyleAndColumn) {
    struct TCase {
        TFontColumn Column;
        int Style;
        const char* Face;
        int Size;
    };
    const TCase cases[] = {
            {TFontColumn::Kind0, 32, "Terminal", 9},
            {TFontColumn::Kind1, 32, "Courier", 10},
            {TFontColumn::Kind1, 13, "Terminal", 9},  // lines and blocks stay "Terminal"
            {TFontColumn::Kind1, 11, "Terminal", 9},
            {TFontColumn::Kind1, 1, "Courier", 10},
            {TFontColumn::Kind1, 15, "Courier", 10},
            {TFontColumn::Kind0, 12, "Lucida Console", 8},
            {TFontColumn::Kind1, 12, "Lucida Console", 8},
            {TFontColumn::Preview, 12, "Lucida Console", 8},
            {TFontColumn::Kind1, 14, "Terminal", 9},
            {TFontColumn::Preview, 14, "Terminal", 9},  // as style 32 of the preview
            {TFontColumn::Preview, 5, "Terminal", 9},
            {TFontColumn::Kind1, 3, "Courier", 10},  // no row: style 32's font
            {TFontColumn::Kind0, 16, "Terminal", 9},
    };
    for (const TCase& c : cases) {
        const TStyleFont font = FontForStyle(c.Column, c.Style);
        // Must stop the test on null, because comparing a std::string with a null pointer is
        // undefined.
        ASSERT_NE(nullptr, font.Face);
        EXPECT_EQ(std::string(c.Face), font.Face) << static_cast<int>(c.Column) << "/" << c.Style;
        EXPECT_EQ(c.Size, font.Size) << static_cast<int>(c.Column) << "/" << c.Style;
    }
}

TEST(SchemeFonts, LineModeAndColumnPerFace) {
    EXPECT_EQ(TFontColumn::Kind0, FontColumnFor(false, kFontFaceTable[0]));
    EXPECT_EQ(TFontColumn::Kind1, FontColumnFor(false, kFontFaceTable[1]));
    EXPECT_EQ(TFontColumn::Preview, FontColumnFor(true, kFontFaceTable[1]));
    EXPECT_EQ(6006u, LineModeFor(TFontColumn::Kind0).Message);
    EXPECT_EQ(6005u, LineModeFor(TFontColumn::Kind1).Message);
    EXPECT_EQ(6006u, LineModeFor(TFontColumn::Preview).Message);
    EXPECT_EQ(1u, LineModeFor(TFontColumn::Kind1).Value);
}

TEST(SchemeFonts, SelectFaceFollowsRememberSetting) {
    // Kept only for comparison at the end; the remembered id is the value that gets written back.
    const int savedIndex = g_CurrentFaceIndex;
    const int32_t savedId = g_RememberedFaceId;

    g_RememberedFaceId = 0;
    // The face in use changes even when it is not to be remembered.
    SelectFace(1, /*rememberLastFontFace=*/false);
    EXPECT_EQ(&kFontFaceTable[1], g_FaceInUse);
    EXPECT_EQ(0, g_RememberedFaceId);
    SelectFace(1, true);
    EXPECT_EQ(1, g_RememberedFaceId);
    SelectFace(7, true);  // outside the table: limited to it
    EXPECT_EQ(&kFontFaceTable[1], g_FaceInUse);
    // The remembered id follows the limited entry: -3 selects entry 0, so 0 is stored.
    SelectFace(-3, true);
    EXPECT_EQ(&kFontFaceTable[0], g_FaceInUse);
    EXPECT_EQ(0, g_RememberedFaceId);
    EXPECT_EQ(savedIndex, g_CurrentFaceIndex);  // selecting a face never changes the current index

    g_RememberedFaceId = savedId;
}

}  // namespace
