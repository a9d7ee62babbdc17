// The scheme file and the custom colours: what a missing file reads as, what is saved.
#include <gtest/gtest.h>

#include <string>

#include "schemes/SchemeModel.h"
#include "settings/IniFile.h"
#include "settings/SchemeFile.h"
#include "settings_test_support.h"

namespace {

using SchemeFileTest = TSettingsWorld;

// Checks that schemes and custom colours go through load, save and file text unchanged. The tests
// edit the global scheme records, call the load or save functions, release the stores so that
// pending text reaches the disk, and then read the raw file. Schemes go to their own file and the
// custom colours to the settings file. The text here is the expected first section: its keys are
// in alphabetical order, not element order, and values are written as they stand, so "b:$eee8db"
// stays in lower case.
const char kSchemeO1Written[] =
        "[Scheme o1]\r\n"
        "Block Type(1) - 176=f:$D6CE78\r\n"
        "Block Type(2) - 177=f:$C9BF4B\r\n"
        "Block Type(3) - 178=f:$B5AB37\r\n"
        "Block Type(4) - Solid=f:$554328\r\n"
        "Default CHAR=b:$F7F3EE\r\n"
        "Extended o1=f:$6E4671\r\n"
        "Extended o2=f:$800000\r\n"
        "Hyperlink HoverColor=h:$7A4B5D\r\n"
        "Hyperlink Type(1) - Web=f:$81804F\r\n"
        "Hyperlink Type(2) - Email=f:$81804F\r\n"
        "Hyperlink Type(3) - File=f:$81804F\r\n"
        "IRC Channel=f:$2A76CA\r\n"
        "LineTable Type=f:$800000\r\n"
        "Selected Text=f:$554328;b:$eee8db\r\n"
        "\r\n";

TEST_F(SchemeFileTest, NoFileGivesBuiltInValuesAndSavingWritesFiveSectionsOfFourteenKeys) {
    // Spoils one element in each scheme, so the checks below can't pass merely because the
    // defaults were still in place.
    for (int s = 0; s < kSchemeCount; ++s) SetElementValue(SchemeByIndex(s)->Styles[3], "f:$000000");
    LoadSchemeValues();
    for (int s = 0; s < kSchemeCount; ++s)
        for (int e = 0; e < kSchemeElementCount; ++e)
            EXPECT_STREQ(SchemeByIndex(s)->Styles[e].Value, SchemeByIndex(s)->Styles[e].Default) << s << "/" << e;
    // After loading, the index must point to the element whose value has the "h:" part.
    EXPECT_EQ(g_HoverElementIndex, 10);

    SaveSchemeValues();
    // Saving alone leaves the text in the stores; the file must not be read before they are
    // released.
    ReleaseAllStores();
    const std::string text = ReadWholeFile(schemeIni_);
    // sizeof counts the closing NUL, so 1 is taken off to compare just the characters.
    EXPECT_EQ(text.substr(0, sizeof kSchemeO1Written - 1), kSchemeO1Written);
    TSectionList sections;
    ParseIniText(text, sections);
    ASSERT_EQ(sections.Count(), kSchemeCount);
    for (int s = 0; s < kSchemeCount; ++s) {
        EXPECT_EQ(sections.Name(s), SchemeByIndex(s)->Name);
        EXPECT_EQ(sections.Lines(s).size(), static_cast<size_t>(kSchemeElementCount));
    }
}

// Section and key are spelled in other cases than the scheme and element names, and must still
// match. An empty value counts as missing and gives the default.
TEST_F(SchemeFileTest, StoredValuesReplaceDefaultsOfTheirSchemeOnly) {
    WriteWholeFile(schemeIni_,
                   "[scheme O2]\r\nirc channel=f:$FF0000\r\nDefault CHAR=\r\nLineTable Type=" + std::string(5000, 'x') +
                           "\r\nNot An Element=kept\r\n"
                           "[Other Section]\r\nA=1\r\n");
    LoadSchemeValues();
    EDITLEXER& o2 = *SchemeByIndex(1);
    EXPECT_STREQ(o2.Styles[6].Value, "f:$FF0000");
    EXPECT_STREQ(o2.Styles[0].Value, o2.Styles[0].Default);
    // Of 5000 characters 127 remain, leaving room for the terminating NUL in a value buffer of
    // 128.
    EXPECT_EQ(std::string(o2.Styles[1].Value), std::string(127, 'x'));
    for (int s : {0, 2, 3, 4}) EXPECT_STREQ(SchemeByIndex(s)->Styles[6].Value, SchemeByIndex(s)->Styles[6].Default);

    SaveSchemeValues();
    ReleaseAllStores();
    const std::string text = ReadWholeFile(schemeIni_);
    // Sections and keys the program doesn't know must survive a save.
    EXPECT_NE(text.find("[Other Section]\r\nA=1\r\n"), std::string::npos);
    EXPECT_NE(text.find("Not An Element=kept\r\n"), std::string::npos);
    EXPECT_NE(text.find("IRC Channel=f:$FF0000\r\n"), std::string::npos);
    EXPECT_EQ(text.find("irc channel="), std::string::npos);  // the line is rewritten in the element's spelling
}

// The edit to element 2 is made after the save, so the second load must bring the default back.
TEST_F(SchemeFileTest, ReloadDropsChangesSinceTheLastSave) {
    LoadSchemeValues();
    SaveSchemeValues();
    SetElementValue(SchemeByIndex(4)->Styles[2], "f:$123456");
    LoadSchemeValues();
    EXPECT_STREQ(SchemeByIndex(4)->Styles[2].Value, SchemeByIndex(4)->Styles[2].Default);
}

TEST_F(SchemeFileTest, CustomColoursLiveInTheSettingsFile) {
    // Keys count from 1 and the array from 0, so CustomColor03 fills index 2. Decimal and $
    // hexadecimal are both read, key case is ignored, and "junk" falls back to the default.
    GivenSettingsFile("[CustomInitColors]\r\nCustomColor03=255\r\nCustomColor05=junk\r\ncustomcolor16=$00ABCDEF\r\n");
    // No key exists for this entry, so loading must replace the 1 with the default and not leave
    // it.
    g_CustomColors[7] = 1;
    LoadSchemeValues();
    EXPECT_EQ(g_CustomColors[2], 255u);
    EXPECT_EQ(g_CustomColors[4], kDefaultCustomColors[4]);
    EXPECT_EQ(g_CustomColors[15], 0xABCDEFu);
    EXPECT_EQ(g_CustomColors[7], 0x66FFFFu);
    EXPECT_EQ(g_CustomColors[0], 0xFF6600u);

    SaveSchemeValues();
    ReleaseAllStores();
    const std::string text = ReadWholeFile(ini_);
    // Colours are written in decimal: 0xFF6600 is 16737792. rfind with position 0 returns 0 just
    // when the file starts with this text.
    EXPECT_EQ(text.rfind(
                      "[CustomInitColors]\r\nCustomColor01=16737792\r\nCustomColor02=16750848\r\nCustomColor03=255\r\n",
                      0),
              0u);
    EXPECT_NE(text.find("CustomColor16=11259375\r\n\r\n"), std::string::npos);
    TSectionList sections;
    ParseIniText(text, sections);
    // A single section shows that the schemes were not written into the settings file.
    ASSERT_EQ(sections.Count(), 1);
    EXPECT_EQ(sections.Lines(0).size(), 16u);
}

}  // namespace
