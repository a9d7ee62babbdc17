/*
 * Checks the way from a message kind and a language text to a finished box: the kind selects the
 * style, the argument fills the text, and PrepareMessageBox joins both with a caption.
 * ApplyLanguage sets state that outlasts a test and that LangText answers from. Each test that
 * fetches a text therefore applies its language first.
 */
#include "language/LangTables.h"
#include "language/MessageBoxText.h"

#include <gtest/gtest.h>

#include <string>

// Icon and button codes add up: warning 0x30 plus Yes/No 0x04 gives 0x34. Kinds outside 0 to 5,
// here 9 and -1, fall back to plain OK.
TEST(MessageBoxText, StyleOfEveryKind) {
    const struct {
        int kind;
        uint32_t style;
    } cases[] = {
            {0, 0x00010040},  // information, OK
            {1, 0x00010030},  // warning, OK
            {2, 0x00010024},  // question, Yes/No
            {3, 0x00010034},  // warning, Yes/No
            {4, 0x00010023},  // question, Yes/No/Cancel
            {5, 0x00010000},  // plain OK
            {9, 0x00010000}, {-1, 0x00010000},
    };
    for (auto c : cases) EXPECT_EQ(MessageBoxStyle(c.kind), c.style) << c.kind;
}

TEST(MessageBoxText, ArgumentReplacesPercentS) {
    ApplyLanguage(0);
    EXPECT_EQ(FormatMessageText(LangText(10009), "C:\\art\\x.nfo"),
              "Error while opening \"C:\\art\\x.nfo\"!\nLocked by other application??");
    // Texts without a conversion are shown as they are, whatever the argument.
    EXPECT_EQ(FormatMessageText(LangText(10013), "ignored"), "Open another QUARTZLOOM window?");
    // A "%" inside the argument is not read as a format.
    EXPECT_EQ(FormatMessageText("[%s]", "100%d %s"), "[100%d %s]");
    EXPECT_EQ(FormatMessageText("[%s]", ""), "[]");
}

TEST(MessageBoxText, LongTextIsCutAt512Characters) {
    ApplyLanguage(0);
    std::string path = "C:\\" + std::string(516, 'p');  // 519 characters, the longest path
    std::string text = FormatMessageText(LangText(10029), path);
    // The 43 characters before the path leave room for 469 of its 519, so the cut falls inside the
    // path and the last character is a p.
    ASSERT_EQ(text.size(), 512u);
    EXPECT_EQ(text.substr(0, 44), "- Are you sure want to open this file:\n  (\"C");
    EXPECT_EQ(text.back(), 'p');
    std::string exact(512, 'e');
    EXPECT_EQ(FormatMessageText("%s", exact), exact);
}

TEST(MessageBoxText, CaptionIsTheProgramNameOfTheActiveLanguage) {
    ApplyLanguage(1);
    TMessageBoxContent box = PrepareMessageBox(kMsgPlain, LangText(40041), "");
    EXPECT_EQ(box.caption, "QUARTZLOOM");
    EXPECT_EQ(box.text, "Mengenai Alih Bahasa");
    EXPECT_EQ(box.style, 0x00010000u);
    ApplyLanguage(0);
    box = PrepareMessageBox(kMsgQuestionYesNo, LangText(10011), "");
    EXPECT_EQ(box.text, "File not found or Locked!!\nRemove it from the list?");
    EXPECT_EQ(box.style, 0x00010024u);
}
