// The INI engine: how files read, how they are written back, and what each accessor answers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "ini_test_support.h"
#include "settings/IniFile.h"

namespace {

// Three tests share this text: the string reads, the integer and bool reads, and the byte-for-byte
// write-back, so a change here may need a change in each. Lost has a lone line feed before its
// real CR LF end, yet reads and is written back as plain 1.
const char kSettingsFixture[] =
        "stray=before any header\r\n"
        "[General Settings]\r\n"
        "MaxMRU \t=  12   \r\n"
        "Path=\"C:\\Program Files\\QL\"\r\n"
        "Mixed='abc\"\r\n"
        "OneQuote=\"\r\n"
        "  Indented=yes\r\n"
        ";comment without equals\r\n"
        ";Commented=1\r\n"
        "Dup=first\r\n"
        "Dup=second\r\n"
        "Eq=a=b\r\n"
        "Empty=\r\n"
        "Hex=0x1F\r\n"
        "Dollar=$FFFFFFFF\r\n"
        "Junk=12abc\r\n"
        "Neg=-5\r\n"
        "Big=2147483648\r\n"
        "Truth=true\r\n"
        "One=1\r\n"
        "\x1a\r\n"
        "[Trailing] \r\n"
        "Lost=1\n\r\n"
        "[Nothing]\r\n"
        "[ Spaced ]\r\n"
        "Inner=1\r\n"
        "[general SETTINGS]\r\n"
        "Shadow=1\r\n"
        "MaxMRU=77\r\n";

class IniStoreTest : public ::testing::Test {
protected:
    // Must stay above ini_, whose initializer calls folder_.File: members are built in order of
    // declaration. Its destructor also releases the stores, so a test may end without releasing
    // its own.
    TTempFolder folder_;
    std::string ini_ = folder_.File("QUARTZLOOM.INI");
};

TEST_F(IniStoreTest, ReadsEntriesAsTheFileFormatRulesSay) {
    WriteWholeFile(ini_, kSettingsFixture);
    struct TCase {
        const char* Section;
        const char* Key;
        const char* Expected;  // "<default>" when the reader's default must come back
    } cases[] = {
            {"General Settings", "MaxMRU",
             "12"},  // blanks around "=" and trailing blanks go; the later section is dropped
            {"general settings", "maxmru", "12"},  // names ignore case
            {"General Settings", "Path", "C:\\Program Files\\QL"},
            {"General Settings", "Mixed", "'abc\""},  // different quote characters stay
            {"General Settings", "OneQuote", "\""},   // one single quote character stays
            {"General Settings", "  Indented", "yes"},
            {"General Settings", "Indented", "<default>"},
            {"General Settings", ";Commented", "1"},
            {"General Settings", "Dup", "first"},
            {"General Settings", "Eq", "a=b"},
            {"General Settings", "Empty", "<default>"},
            {"General Settings", "Lost", "1"},  // "[Trailing] " is no header: the entry stays in the section before
            {"Trailing", "Lost", "<default>"},
            {"General Settings", "stray", "<default>"},  // before the first header
            {" Spaced ", "Inner", "1"},
            {"Spaced", "Inner", "<default>"},
            {"General Settings", "Shadow", "<default>"},
            {"Missing", "MaxMRU", "<default>"},
    };
    for (const TCase& c : cases) {
        std::string expected = std::strcmp(c.Expected, "<default>") == 0 ? "DEF" : c.Expected;
        EXPECT_EQ(ReadString(ini_, c.Section, c.Key, "DEF"), expected) << c.Section << " / " << c.Key;
    }
}

// The default -9 is stored nowhere in the fixture, so getting it back proves the text was refused:
// Big is one above the largest int32. Dollar fills all 32 bits and comes back as -1.
TEST_F(IniStoreTest, ReadIntegerAndReadBoolOfStoredTexts) {
    WriteWholeFile(ini_, kSettingsFixture);
    const std::string s = "General Settings";
    EXPECT_EQ(ReadInteger(ini_, s, "MaxMRU", -9), 12);
    EXPECT_EQ(ReadInteger(ini_, s, "Hex", -9), 31);
    EXPECT_EQ(ReadInteger(ini_, s, "Dollar", -9), -1);
    EXPECT_EQ(ReadInteger(ini_, s, "Junk", -9), -9);
    EXPECT_EQ(ReadInteger(ini_, s, "Neg", -9), -5);
    EXPECT_EQ(ReadInteger(ini_, s, "Big", -9), -9);
    EXPECT_EQ(ReadInteger(ini_, s, "Empty", -9), -9);
    EXPECT_EQ(ReadInteger(ini_, s, "Absent", 77), 77);
    // With true as the default, a false answer shows that the entry was found and its text, which
    // is no integer, was taken as false.
    EXPECT_FALSE(ReadBool(ini_, s, "Truth", true));
    EXPECT_TRUE(ReadBool(ini_, s, "One", false));
    EXPECT_FALSE(ReadBool(ini_, s, "Neg", true));
    EXPECT_TRUE(ReadBool(ini_, s, "Absent", true));
    EXPECT_FALSE(ReadBool(ini_, s, "Absent", false));
}

// Leading spaces are skipped, but a tab or a trailing blank is an error. Hexadecimal may start
// with $, x or 0x, the x in either case, and uses the full 32 bits, so $80000000 is INT32_MIN,
// while decimal 2147483648 is out of range. A sign may precede the prefix: -0x10 is -16.
TEST(IniIntegerSyntax, ParsesDecimalAndHexadecimalOrFails) {
    struct TCase {
        const char* Text;
        bool Ok;
        int32_t Value;
    } cases[] = {
            {"42", true, 42},
            {"   42", true, 42},
            {"+7", true, 7},
            {"-0x10", true, -16},
            {"X1f", true, 31},
            {"x1F", true, 31},
            {"0X1f", true, 31},
            {"$7FFFFFFF", true, 2147483647},
            {"$80000000", true, INT32_MIN},
            {"-2147483648", true, INT32_MIN},
            {"2147483647", true, INT32_MAX},
            {"2147483648", false, 0},
            {"-2147483649", false, 0},
            {"$100000000", false, 0},
            {"", false, 0},
            {"-", false, 0},
            {"0x", false, 0},
            {"$", false, 0},
            {"12 ", false, 0},
            {"1 2", false, 0},
            {"12abc", false, 0},
            {"\t5", false, 0},
            {"0x1G", false, 0},
            {"99999999999999999999", false, 0},
    };
    for (const TCase& c : cases) {
        int32_t value = 12345;
        EXPECT_EQ(ParseIniInteger(c.Text, value), c.Ok) << '"' << c.Text << '"';
        if (c.Ok) {
            EXPECT_EQ(value, c.Value) << '"' << c.Text << '"';
        }
    }
}

// A lone line feed does not end a line, CR LF does. The first file is thus a single line that is
// no header, so section S does not exist.
TEST_F(IniStoreTest, LineFeedOnlyFileIsOneLine) {
    WriteWholeFile(ini_, "[S]\nA=1\nB=2\n");
    EXPECT_EQ(ReadString(ini_, "S", "A", "DEF"), "DEF");
    // Without this release the cached store of the first read would answer for the rewritten file.
    ReleaseStore(ini_);
    // With a proper header, the rest of the file still forms one entry.
    WriteWholeFile(ini_, "[S]\r\nA=1\nB=2\n");
    // The line is A=1, LF, B=2, LF: it splits at the first equals sign and loses its line feeds,
    // which leaves 1B=2 as the value of A.
    EXPECT_EQ(ReadString(ini_, "S", "A", "DEF"), "1B=2");
    EXPECT_EQ(ReadString(ini_, "S", "B", "DEF"), "DEF");
}

// A rewrite normalizes the whole file, not just the new entry. Gone are the text before the first
// header, lines without an equals sign, the empty section Nothing and the repeated general
// SETTINGS; Path loses its quotes and MaxMRU its blanks. Entries are sorted within their section,
// sections keep their order, and a blank line closes each one. Both Dup lines stay, though a read
// finds the first.
TEST_F(IniStoreTest, WrittenFileMatchesByteForByte) {
    WriteWholeFile(ini_, kSettingsFixture);
    WriteString(ini_, "General Settings", "New", "x");
    ReleaseStore(ini_);
    const char expected[] =
            "[General Settings]\r\n"
            "  Indented=yes\r\n"
            ";Commented=1\r\n"
            "Big=2147483648\r\n"
            "Dollar=$FFFFFFFF\r\n"
            "Dup=first\r\n"
            "Dup=second\r\n"
            "Empty=\r\n"
            "Eq=a=b\r\n"
            "Hex=0x1F\r\n"
            "Junk=12abc\r\n"
            "Lost=1\r\n"
            "MaxMRU=12\r\n"
            "Mixed='abc\"\r\n"
            "Neg=-5\r\n"
            "New=x\r\n"
            "One=1\r\n"
            "OneQuote=\"\r\n"
            "Path=C:\\Program Files\\QL\r\n"
            "Truth=true\r\n"
            "\r\n"
            "[ Spaced ]\r\n"
            "Inner=1\r\n"
            "\r\n";
    EXPECT_EQ(ReadWholeFile(ini_), expected);
}

// Entries sort as text, so File10 precedes File2, and B follows a because case is ignored. File1
// stands before File10 although the character 0 has a lower code than the equals sign: comparing
// raw lines byte by byte would give another order.
TEST_F(IniStoreTest, NewSectionsComeLastAndLinesSortIgnoringCase) {
    WriteWholeFile(ini_, "[Old]\r\nz=1\r\n");
    WriteString(ini_, "New", "B", "2");
    WriteString(ini_, "New", "a", "1");
    WriteInteger(ini_, "New", "File10", 10);
    WriteInteger(ini_, "New", "File2", 2);
    WriteInteger(ini_, "New", "File1", -1);
    WriteBool(ini_, "Old", "y", true);
    ReleaseStore(ini_);
    EXPECT_EQ(ReadWholeFile(ini_),
              "[Old]\r\ny=1\r\nz=1\r\n\r\n"
              "[New]\r\na=1\r\nB=2\r\nFile1=-1\r\nFile10=10\r\nFile2=2\r\n\r\n");
}

// The first section wins whole: entries of the second are not taken over, so B reads as missing
// and B=2 is gone from the file after the write.
TEST_F(IniStoreTest, DuplicateSectionInOtherCaseIsRemovedAtNextWrite) {
    const std::string original = "[General Settings]\r\nA=1\r\n[GENERAL settings]\r\nB=2\r\n";
    WriteWholeFile(ini_, original);
    EXPECT_EQ(ReadString(ini_, "General Settings", "B", "DEF"), "DEF");
    ReleaseStore(ini_);  // a read-only store writes nothing
    EXPECT_EQ(ReadWholeFile(ini_), original);
    WriteString(ini_, "General Settings", "A", "1");  // unchanged, but the merge counts as a change
    ReleaseStore(ini_);
    EXPECT_EQ(ReadWholeFile(ini_), "[General Settings]\r\nA=1\r\n\r\n");
}

// The original holds a comment, blanks around an equals sign, unsorted entries and an empty
// section, all of which a rewrite would change, so equality proves that no write took place.
// Trimming "b = 2" while loading does not count as a change.
TEST_F(IniStoreTest, UnchangedWriteLeavesTheFileUntouched) {
    const std::string original = "; hand-written\r\n[S]\r\nb = 2\r\nA=1\r\n[S2]\r\n";
    WriteWholeFile(ini_, original);
    WriteString(ini_, "s", "B", "2");  // "B=2" differs from "b=2" in its name: that is a change...
    ReleaseStore(ini_);
    EXPECT_NE(ReadWholeFile(ini_), original);

    WriteWholeFile(ini_, original);
    WriteString(ini_, "s", "b", "2");
    WriteInteger(ini_, "S", "A", 1);
    ReleaseStore(ini_);
    EXPECT_EQ(ReadWholeFile(ini_), original);
}

TEST_F(IniStoreTest, EmptyKeyErasesTheSectionOrFlushes) {
    WriteWholeFile(ini_, "[Keep]\r\nk=1\r\n[Drop]\r\nd=1\r\n[Also]\r\na=1\r\n");
    WriteString(ini_, "drop", "", "");
    WriteString(ini_, "Also", "", "anything");
    WriteString(ini_, "Keep", "n", "2");
    WriteString(ini_, "", "", "");  // writes the store to disk but keeps it
    EXPECT_EQ(ReadWholeFile(ini_), "[Keep]\r\nk=1\r\nn=2\r\n\r\n");
    // Stays in memory: the file read next still lacks m, since it takes a flush or a release to
    // write it.
    WriteString(ini_, "Keep", "m", "3");
    EXPECT_EQ(ReadWholeFile(ini_), "[Keep]\r\nk=1\r\nn=2\r\n\r\n");
    EraseSection(ini_, "KEEP");
    ReleaseStore(ini_);
    EXPECT_EQ(ReadWholeFile(ini_), "");
}

TEST_F(IniStoreTest, EmptyValueIsStoredAndReadsAsDefault) {
    WriteString(ini_, "S", "K", "");
    EXPECT_EQ(ReadString(ini_, "S", "K", "DEF"), "DEF");
    ReleaseStore(ini_);
    EXPECT_EQ(ReadWholeFile(ini_), "[S]\r\nK=\r\n\r\n");
}

// An odd number of digits gets a leading zero, so ABC becomes 0A BC. A pair that is not
// hexadecimal gives 00, Count limits the bytes written, and the result is the number filled. A
// missing key still fills one zero byte and returns 1, so a result above zero does not prove that
// the entry exists.
TEST_F(IniStoreTest, ReadBinaryPairsAndCounts) {
    WriteWholeFile(ini_, "[B]\r\nOdd=ABC\r\nBad=ZZ12\r\nLong=A1B2C3\r\n");
    struct TCase {
        const char* Key;
        size_t Count;
        size_t Filled;
        std::vector<unsigned char> Bytes;  // the whole four-byte buffer afterwards
    } cases[] = {
            {"Odd", 4, 2, {0x0A, 0xBC, 0xEE, 0xEE}},     {"Bad", 4, 2, {0x00, 0x12, 0xEE, 0xEE}},
            {"Long", 2, 2, {0xA1, 0xB2, 0xEE, 0xEE}},    {"Long", 4, 3, {0xA1, 0xB2, 0xC3, 0xEE}},
            {"Missing", 4, 1, {0x00, 0xEE, 0xEE, 0xEE}}, {"Odd", 0, 0, {0xEE, 0xEE, 0xEE, 0xEE}},
    };
    for (const TCase& c : cases) {
        std::vector<unsigned char> buffer(4, 0xEE);
        EXPECT_EQ(ReadBinary(ini_, "B", c.Key, c.Count, buffer.data()), c.Filled) << c.Key;
        EXPECT_EQ(buffer, c.Bytes) << c.Key << " " << c.Count;
    }
    const unsigned char bytes[] = {0x00, 0xAB, 0xFF, 0x5c};
    WriteBinary(ini_, "B", "Round", sizeof bytes, bytes);
    EXPECT_EQ(ReadString(ini_, "B", "Round", ""), "00ABFF5C");
    unsigned char back[4] = {};
    EXPECT_EQ(ReadBinary(ini_, "B", "Round", 4, back), 4u);
    EXPECT_EQ(std::memcmp(back, bytes, 4), 0);
}

// Values are appended, so "kept" stays in front and a missing section adds nothing. They follow
// the sorted order of the entries, a, B, c, even though nothing was written.
TEST_F(IniStoreTest, ReadSectionValuesGivesSortedValuesOnly) {
    WriteWholeFile(ini_, "[S]\r\nB=2\r\na=1\r\nc=x=y\r\n");
    std::vector<std::string> values{"kept"};
    ReadSectionValues(ini_, "s", values);
    EXPECT_EQ(values, (std::vector<std::string>{"kept", "1", "2", "x=y"}));
    ReadSectionValues(ini_, "Missing", values);
    EXPECT_EQ(values.size(), 4u);
}

// A change made on disk between the first read and the first write survives, because the writable
// store starts from the file and not from the cached entries; the final file therefore has A=new
// beside B=1.
TEST_F(IniStoreTest, FirstWriteReloadsTheFileFromDisk) {
    WriteWholeFile(ini_, "[S]\r\nA=old\r\n");
    EXPECT_EQ(ReadString(ini_, "S", "A", ""), "old");
    WriteWholeFile(ini_, "[S]\r\nA=new\r\n");
    EXPECT_EQ(ReadString(ini_, "S", "A", ""), "old");  // answered from the cached store
    WriteString(ini_, "S", "B", "1");                  // the writable store loads the file again
    EXPECT_EQ(ReadString(ini_, "S", "A", ""), "new");
    ReleaseStore(ini_);
    EXPECT_EQ(ReadWholeFile(ini_), "[S]\r\nA=new\r\nB=1\r\n\r\n");
}

TEST_F(IniStoreTest, StoresOfSeveralFilesStayApart) {
    std::vector<std::string> paths;
    // Since 5 and 9 share no factor, (i * 5) % 9 visits each of 0 to 8 once, as 0, 5, 1, 6, 2, 7,
    // 3, 8, 4: nine different files, opened out of name order.
    for (int i = 0; i < 9; ++i) paths.push_back(folder_.File("f" + std::to_string((i * 5) % 9) + ".ini"));
    for (size_t i = 0; i < paths.size(); ++i) WriteInteger(paths[i], "S", "N", static_cast<int32_t>(i));
    for (size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(ReadInteger(paths[i], "S", "N", -1), static_cast<int32_t>(i));
    ReleaseAllStores();
    for (size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(ReadWholeFile(paths[i]), "[S]\r\nN=" + std::to_string(i) + "\r\n\r\n");
}

TEST_F(IniStoreTest, HostileFilesGiveDefaultsWithoutHarm) {
    // A megabyte line with blanks around its "=".
    std::string huge = "[S]\r\nK" + std::string(500000, ' ') + "=" + std::string(500000, '\t') + "v\r\n";
    WriteWholeFile(ini_, huge);
    EXPECT_EQ(ReadString(ini_, "S", "K", ""), "v");
    ReleaseStore(ini_);

    // Binary bytes, NULs included.
    std::string binary;
    // The factor is odd, so each run of 256 bytes holds every byte value once. Each byte is
    // followed by one 17 lower, modulo 256, so 0xFC follows 0x0D and no CR LF occurs: the file is
    // one long line.
    for (int i = 0; i < 70000; ++i) binary += static_cast<char>((i * 7919) & 0xFF);
    WriteWholeFile(ini_, binary);
    EXPECT_EQ(ReadString(ini_, "General Settings", "MaxMRU", "DEF"), "DEF");
    ReleaseStore(ini_);

    // A folder where the file should be: it cannot be read, and nothing is written.
    std::string folder = folder_.File("folder.ini");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    EXPECT_EQ(ReadString(folder, "S", "K", "DEF"), "DEF");
    WriteString(folder, "S", "K", "v");
    EXPECT_EQ(ReadString(folder, "S", "K", "DEF"), "v");  // kept in memory...
    ReleaseStore(folder);
    struct stat info;
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));  // ...but lost at release

    // A file in a folder that does not exist cannot be created: the changes are lost.
    std::string nowhere = folder_.File("no/such/folder.ini");
    WriteString(nowhere, "S", "K", "v");
    ReleaseStore(nowhere);
    EXPECT_FALSE(PathExists(nowhere));
    EXPECT_EQ(ReadString(nowhere, "S", "K", "DEF"), "DEF");
}

}  // namespace
