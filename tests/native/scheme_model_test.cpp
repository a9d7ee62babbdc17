/*
 * Checks the built-in table of colour schemes and the functions that look up, change and restore
 * its elements. The schemes are shared, writable objects: each element holds a default string and
 * a current value, and restoring brings the default back. Tests that write values therefore rely
 * on the fixture to restore all schemes before and after them. An end element with style id -1
 * closes each list.
 */
#include "schemes/SchemeModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class SchemeModel : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < kSchemeCount; ++i) RestoreAllElements(*SchemeByIndex(i));
    }
    void TearDown() override { SetUp(); }
};

TEST_F(SchemeModel, FiveSchemesOfFourteenElementsInOrder) {
    struct TElement {
        const char* Name;
        int32_t Id;
    };
    // The order is part of the contract, since other code addresses elements by position, for
    // example 10 for the hover colour and 13 for the selection.
    const TElement expected[] = {
            {"Default CHAR", 32},
            {"LineTable Type", 13},
            {"Block Type(1) - 176", 6},
            {"Block Type(2) - 177", 7},
            {"Block Type(3) - 178", 8},
            {"Block Type(4) - Solid", 11},
            {"IRC Channel", 5},
            {"Hyperlink Type(1) - Web", 1},
            {"Hyperlink Type(2) - Email", 2},
            {"Hyperlink Type(3) - File", 17},
            {"Hyperlink HoverColor", 22410},
            {"Extended o1", 4},
            {"Extended o2", 15},
            {"Selected Text", 16},
    };
    const char* names[] = {"Scheme o1", "Scheme o2", "Scheme o3", "Scheme o4", "Scheme o5"};
    for (int s = 0; s < kSchemeCount; ++s) {
        const EDITLEXER& scheme = *SchemeByIndex(s);
        SCOPED_TRACE(names[s]);
        EXPECT_STREQ(names[s], scheme.Name);
        EXPECT_EQ(79, scheme.LexerId);
        EXPECT_STREQ("diz;nfo", scheme.DefaultExtensions);
        EXPECT_STREQ("", scheme.Extensions);
        for (int k = 0; k < 9; ++k) EXPECT_STREQ("", scheme.KeywordLists[k]);
        int count = 0;
        while (scheme.Styles[count].StyleId != -1) {
            // Must be fatal: without an end element the loop would otherwise run on past the
            // array.
            ASSERT_LT(count, 14);
            EXPECT_STREQ(expected[count].Name, scheme.Styles[count].Name);
            EXPECT_EQ(expected[count].Id, scheme.Styles[count].StyleId);
            ++count;
        }
        EXPECT_EQ(14, count);
        EXPECT_STREQ("", scheme.Styles[14].Name);
        EXPECT_STREQ("", scheme.Styles[14].Default);
        EXPECT_STREQ("", scheme.Styles[14].Value);
        EXPECT_EQ(22410, scheme.Styles[10].StyleId);
    }
}

TEST_F(SchemeModel, ElementIndexByStyleId) {
    struct TCase {
        int32_t Id;
        int Index;
    };
    // A missing id gives 13, the same answer as the real element 16, so a caller cannot tell the
    // two apart. Even -1 yields 13 and not the end element at 14.
    const TCase cases[] = {
            {22410, 10}, {32, 0},  {13, 1},
            {17, 9},     {16, 13}, {99, 13},  // no such element: the last one before the end
            {12, 13},    {-1, 13},
    };
    for (const TCase& c : cases) EXPECT_EQ(c.Index, ElementIndexByStyleId(c.Id)) << c.Id;
    // An impossible value first, so that 10 can only come from the computation.
    g_HoverElementIndex = -5;
    ComputeHoverElementIndex();
    EXPECT_EQ(10, g_HoverElementIndex);
}

TEST_F(SchemeModel, SchemeByIndexAndBack) {
    for (int i = 0; i < kSchemeCount; ++i) EXPECT_EQ(i, SchemeIndexOf(SchemeByIndex(i)));
    EXPECT_EQ(nullptr, SchemeByIndex(-1));
    EXPECT_EQ(nullptr, SchemeByIndex(5));
    // A scheme outside the table maps to 0, as null does, so 0 does not prove that the pointer was
    // the first scheme.
    EDITLEXER stranger{};
    EXPECT_EQ(0, SchemeIndexOf(&stranger));
    EXPECT_EQ(0, SchemeIndexOf(nullptr));
}

TEST_F(SchemeModel, RestoreElementAndRestoreAll) {
    EDITLEXER& o2 = *SchemeByIndex(1);
    // Two neighbouring elements are changed, so restoring one of them can be seen to leave the
    // other alone.
    SetElementValue(o2.Styles[12], "f:$FF0000");
    SetElementValue(o2.Styles[11], "f:$00FF00");
    RestoreElement(o2, 12);
    EXPECT_STREQ("f:$234E1C", o2.Styles[12].Value);
    EXPECT_STREQ("f:$00FF00", o2.Styles[11].Value);  // only the one element
    RestoreElement(o2, 14);                          // the end element is not restorable
    RestoreElement(o2, -1);
    EXPECT_STREQ("", o2.Styles[14].Value);

    EDITLEXER& o5 = *SchemeByIndex(4);
    // Every element gets a value that differs from its default, so one skipped by the restore
    // would show up as "x".
    for (int i = 0; i < 14; ++i) SetElementValue(o5.Styles[i], "x");
    RestoreAllElements(o5);
    const char* const lastColumn[14] = {
            "f:$092A50;b:$F8F9FB", "f:$637E87", "f:$4188D8", "f:$2871C1",           "f:$2568B1",
            "f:$205999",           "f:$800080", "f:$A22F19", "f:$A22F19",           "f:$A22F19",
            "h:$0068AE",           "f:$769867", "f:$6F6C99", "f:$454B70;b:$E5E6EF",
    };
    for (int i = 0; i < 14; ++i) EXPECT_STREQ(lastColumn[i], o5.Styles[i].Value) << i;

    EXPECT_STREQ("f:$554328;b:$eee8db", SchemeByIndex(0)->Styles[13].Value);
    EXPECT_STREQ("b:$FFBBFF", SchemeByIndex(3)->Styles[13].Value);
}

TEST_F(SchemeModel, ValueIsCutTo127Characters) {
    LEXERSTYLE& element = SchemeByIndex(0)->Styles[1];
    // Longer than the limit of 127 characters, so the copy must be cut and still be terminated for
    // strlen to return 127.
    const std::string longText(300, 'a');
    SetElementValue(element, longText.c_str());
    EXPECT_EQ(127u, std::strlen(element.Value));
    // Null is accepted and empties the value.
    SetElementValue(element, nullptr);
    EXPECT_STREQ("", element.Value);
}

}  // namespace
