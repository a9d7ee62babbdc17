// The file information texts: sizes and numbers in locale formats, file times,
// attribute words, the report and the exported file.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "common/FolderOfFile.h"
#include "common/LocaleFormat.h"
#include "fileinfo/FileInfoReport.h"
#include "fileinfo/FileInfoTexts.h"
#include "ini_test_support.h"
#include "settings/Settings.h"

namespace {

// Only the separators differ from the defaults; two decimals and groups of three stay, so 1536
// bytes give "1,50 KB".
TNumberFormat German() {
    TNumberFormat format;
    format.decimalSeparator = ",";
    format.thousandSeparator = ".";
    return format;
}

// A UTC date and time as a file time, through the C library's own calendar.
uint64_t FileTimeOf(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm = {};
    // std::tm counts years from 1900 and months from 0, so July 2024 is stored as 124 and 6.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // timegm reads the fields as UTC, so the expected values do not depend on the time zone of the
    // machine running the tests.
    const int64_t unixSeconds = static_cast<int64_t>(timegm(&tm));
    // File times count 100 ns steps from 1601, and 11644473600 seconds lie between 1601 and 1970.
    // Midnight on 1 January 1970 thus becomes 116444736000000000. Dates before 1970 have negative
    // Unix seconds, but from 1601 on the sum is not negative and the cast is sound.
    return static_cast<uint64_t>(unixSeconds + 11644473600LL) * 10000000ull;
}

}  // namespace

TEST(FormatByteSize, EnglishUS) {
    // The unit follows from the exact count, before rounding: 1048575 is still below 1 MB, so it
    // stays in KB and rounds up to 1,024.00. TB is the last unit, so larger counts grow in digits:
    // 3 << 50 is 3 * 1024 TB, and UINT64_MAX rounds to 2^24 TB.
    const struct {
        uint64_t count;
        const char* text;
    } cases[] = {
            {0, "0 Bytes"},
            {1, "1 Bytes"},
            {512, "512 Bytes"},
            {999, "999 Bytes"},
            {1000, "1,000 Bytes"},
            {1023, "1,023 Bytes"},
            {1024, "1.00 KB"},
            {1536, "1.50 KB"},
            {1048575, "1,024.00 KB"},  // 1023.999 KB in two decimals
            {1048576, "1.00 MB"},
            {5ull << 30, "5.00 GB"},
            {(1ull << 40) - 1, "1,024.00 GB"},
            {1ull << 40, "1.00 TB"},
            {3ull << 50, "3,072.00 TB"},
            {UINT64_MAX, "16,777,216.00 TB"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatByteSize(c.count, EnglishUSNumberFormat()), c.text) << c.count;
}

TEST(FormatByteSize, OtherNumberFormats) {
    // Each of these formats changes one field and leaves the rest at the defaults, so a wrong text
    // points to that field.
    TNumberFormat noSeparator;
    noSeparator.thousandSeparator = "";
    TNumberFormat threeDecimals;
    threeDecimals.digits = 3;
    TNumberFormat noDecimals;
    // 1536 bytes are 1.5 KB, exactly the half that has to round up to 2.
    noDecimals.digits = 0;
    TNumberFormat swiss;
    swiss.thousandSeparator = "'";
    TNumberFormat longSeparator;
    // With more than one character in the separator the two branches differ: plain byte counts put
    // in only its first character, while scaled sizes put in the whole text.
    longSeparator.thousandSeparator = "::";
    const struct {
        const char* what;
        TNumberFormat format;
        uint64_t count;
        const char* text;
    } cases[] = {
            {"German bytes", German(), 1023, "1.023 Bytes"},
            {"German KB", German(), 1536, "1,50 KB"},
            {"German grouping", German(), 3ull << 50, "3.072,00 TB"},
            {"no separator groups nothing", noSeparator, 1023, "1023 Bytes"},
            {"no separator above 1024", noSeparator, 3ull << 50, "3072.00 TB"},
            {"three decimals", threeDecimals, 1536, "1.500 KB"},
            {"no decimals rounds half up", noDecimals, 1536, "2 KB"},
            {"apostrophe", swiss, 1023, "1'023 Bytes"},
            {"bytes take the first character", longSeparator, 1023, "1:023 Bytes"},
            {"numbers take the whole separator", longSeparator, 3ull << 50, "3::072.00 TB"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatByteSize(c.count, c.format), c.text) << c.what;
}

TEST(FormatNumberText, GetNumberFormatRules) {
    auto with = [](const char* grouping, int digits, bool leadingZero) {
        TNumberFormat format;
        format.grouping = grouping;
        format.digits = digits;
        format.leadingZero = leadingZero;
        return format;
    };
    // Groups are counted from the decimal point leftwards. A final 0 repeats the group before it,
    // and without it the remaining digits stay together. So "3" turns 1234567 into 1234,567. "3;2"
    // and "3;2;0" agree on seven digits, which is why nine digits are tried as well: "3;2" gives
    // 1234,56,789, leaving 1234 unsplit.
    const struct {
        const char* number;
        TNumberFormat format;
        const char* text;
    } cases[] = {
            {"1234567.891", with("3;0", 2, true), "1,234,567.89"},
            {"1234567.891", with("3;2;0", 2, true), "12,34,567.89"},
            {"1234567.891", with("3", 2, true), "1234,567.89"},
            {"1234567.891", with("3;2", 2, true), "12,34,567.89"},
            {"123456789", with("3;2", 0, true), "1234,56,789"},
            {"1234567.891", with("0", 2, true), "1234567.89"},
            {"1234567.891", with("", 2, true), "1234567.89"},
            {"999", with("3;0", 2, true), "999.00"},
            {"9.995", with("3;0", 2, true), "10.00"},
            {"999.995", with("3;0", 2, true), "1,000.00"},
            {"999.994", with("3;0", 2, true), "999.99"},
            {"0.5", with("3;0", 2, true), "0.50"},
            {"0.5", with("3;0", 2, false), ".50"},
            {"000123", with("3;0", 1, true), "123.0"},
            {"5", with("3;0", 0, true), "5"},
            {"0", with("3;0", 0, false), "0"},
            {"1e5", with("3;0", 2, true), ""},
            {"1.2.3", with("3;0", 2, true), ""},
            {"", with("3;0", 2, true), ""},
    };
    // Rounding comes before grouping, since a carry can add a digit: 999.995 becomes 1000.00 and
    // only then 1,000.00. Switching off the leading zero turns 0.50 into .50, but a bare 0 without
    // decimals stays. Input that is empty, has an exponent or has two points gives an empty text.
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumberText(c.number, c.format), c.text) << c.number << " grouping " << c.format.grouping;
}

TEST(FormatDatePicture, PictureElements) {
    const TDateFormat names = EnglishUSDateFormat();
    // The last field is the weekday counted from Sunday as 0, so 4 is Thursday, and the 5 and 6
    // used below are Friday and Saturday.
    const TCivilDate date = {2026, 3, 5, 4};  // a Thursday
    const TCivilDate december = {2005, 12, 30, 5};
    // The length of a letter run picks the form: d is 5, dd is 05, ddd is Thu and dddd is
    // Thursday. Quoted text is copied as it stands, with a doubled quote for one apostrophe. The
    // run gg yields nothing, yet the space after it remains, and a single y drops the leading
    // zero, so 2005 gives 5.
    const struct {
        TCivilDate date;
        const char* picture;
        const char* text;
    } cases[] = {
            {date, "M/d/yyyy", "3/5/2026"},
            {date, "dd.MM.yyyy", "05.03.2026"},
            {date, "yy-MM-dd", "26-03-05"},
            {date, "yyyy/M/d", "2026/3/5"},
            {date, "dddd, MMMM d, yyyy", "Thursday, March 5, 2026"},
            {date, "ddd d MMM yyyy", "Thu 5 Mar 2026"},
            {date, "'Day' d 'of' M", "Day 5 of 3"},
            {date, "d 'o''clock'", "5 o'clock"},
            {date, "gg yyyy", " 2026"},
            {december, "y", "5"},
            {december, "dd/MM/yy", "30/12/05"},
            {{1899, 12, 30, 6}, "M/d/yyyy", "12/30/1899"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDatePicture(c.date, c.picture, names), c.text) << c.picture;
}

TEST(FormatFileTime, LocalTimeWithTwoSecondsAndTheZeroDate) {
    // The offset is applied before the range check: 00:30 on 1 January 1980 at -60 minutes is
    // 23:30 the day before, so the zero date is shown. The range is that of DOS dates, whose 7-bit
    // year runs from 1980 to 1980 + 127 = 2107. Both ends of the 64-bit range are tried with
    // offsets that push beyond them, where wrapping around could give a plausible but false date.
    const struct {
        const char* what;
        uint64_t utc;
        int offsetMinutes;
        const char* text;
    } cases[] = {
            {"midnight", FileTimeOf(2000, 1, 1, 0, 0, 0), 0, "1/1/2000, 12:00 AM"},
            {"morning", FileTimeOf(2024, 7, 9, 9, 5, 0), 0, "7/9/2024, 09:05 AM"},
            {"noon", FileTimeOf(2024, 7, 9, 12, 0, 0), 0, "7/9/2024, 12:00 PM"},
            {"afternoon, seconds dropped", FileTimeOf(2024, 7, 9, 13, 45, 59), 0, "7/9/2024, 01:45 PM"},
            {"last minute of the day", FileTimeOf(2024, 7, 9, 23, 59, 59), 0, "7/9/2024, 11:59 PM"},
            {"east of UTC", FileTimeOf(2000, 1, 1, 0, 0, 0), 60, "1/1/2000, 01:00 AM"},
            {"west of UTC, the day before", FileTimeOf(2000, 1, 1, 0, 0, 0), -60, "12/31/1999, 11:00 PM"},
            {"half-hour zone", FileTimeOf(2000, 1, 1, 0, 0, 0), 330, "1/1/2000, 05:30 AM"},
            {"leap day", FileTimeOf(2024, 2, 29, 6, 0, 0), 0, "2/29/2024, 06:00 AM"},
            {"first time the form holds", FileTimeOf(1980, 1, 1, 0, 0, 0), 0, "1/1/1980, 12:00 AM"},
            {"before 1980", FileTimeOf(1979, 12, 31, 23, 59, 59), 0, "12/30/1899, 12:00 AM"},
            {"before 1980 in local time", FileTimeOf(1980, 1, 1, 0, 30, 0), -60, "12/30/1899, 12:00 AM"},
            {"1601", 0, 0, "12/30/1899, 12:00 AM"},
            {"before 1601 in local time", 0, -600, "12/30/1899, 12:00 AM"},
            {"last year the form holds", FileTimeOf(2107, 12, 31, 23, 59, 59), 0, "12/31/2107, 11:59 PM"},
            {"after 2107", FileTimeOf(2108, 1, 1, 0, 0, 0), 0, "12/30/1899, 12:00 AM"},
            {"largest file time", UINT64_MAX, 600, "12/30/1899, 12:00 AM"},
    };
    for (const auto& c : cases) {
        // A new locale for each case keeps one offset from carrying over into the next.
        TFileInfoLocale locale = EnglishUSLocale();
        locale.localOffsetMinutes = c.offsetMinutes;
        EXPECT_EQ(FormatFileTime(c.utc, locale), c.text) << c.what;
    }
    TFileInfoLocale german = EnglishUSLocale();
    german.date.shortDate = "dd.MM.yyyy";
    // The zero date passes through the short date picture like any other date, and the time part
    // keeps its AM/PM form because only shortDate was changed.
    EXPECT_EQ(FormatFileTime(FileTimeOf(1970, 5, 1, 10, 0, 0), german), "30.12.1899, 12:00 AM");
    EXPECT_EQ(FormatFileTime(FileTimeOf(2024, 7, 9, 18, 7, 0), german), "09.07.2024, 06:07 PM");

    TDosDateTime dos;
    // The added 9999999 steps are one short of a full second, so the time is 13:45:59.9999999. It
    // must be cut down to 58 and not rounded up into the next minute.
    ASSERT_TRUE(FileTimeToDosDateTime(FileTimeOf(2024, 7, 9, 13, 45, 59) + 9999999, dos));
    EXPECT_EQ(dos.second, 58) << "2-second resolution";
    EXPECT_EQ(dos.date.dayOfWeek, 2) << "9 July 2024 was a Tuesday";
}

TEST(AttributeText, Words) {
    // The words come in a fixed order: archive 0x20, hidden 0x02, read-only 0x01. The last two
    // bring their own " | " in front, so without Archive the text begins with the bar, and after
    // "Archive " two spaces meet. The exported report carries these texts byte for byte, so the
    // spacing is part of the contract.
    const struct {
        uint32_t attributes;
        const char* text;
    } cases[] = {
            {0x00, ""},
            {0x80, ""},  // normal
            {0x20, "Archive "},
            {0x02, " | Hidden "},
            {0x01, " | ReadOnly "},
            {0x21, "Archive  | ReadOnly "},
            {0x03, " | Hidden  | ReadOnly "},
            {0x27, "Archive  | Hidden  | ReadOnly "},
            {0x14, ""},  // system and directory have no word
    };
    for (const auto& c : cases) EXPECT_EQ(AttributeText(c.attributes), c.text) << c.attributes;
}

class FileInfoReportTest : public ::testing::Test {
protected:
    // g_Settings is global and gathering facts writes LastOpenDir into it, so it is reset before
    // each test to keep the tests independent of their order.
    void SetUp() override { g_Settings = TSettings{}; }

    // A document read with its checksums and the attribute query's data.
    TFileFacts Gathered(const TFileChecksums& sums, uint32_t attributesBeforeRead) {
        TFileFacts facts;
        BeginFileFacts(facts, "C:\\Releases\\Group\\release.nfo", "release.nfo");
        SetFileChecksums(facts, sums);
        TFileAttributeData data;
        data.attributes = 0x80;  // the query's bits are not the ones reported
        data.creationTime = FileTimeOf(2001, 2, 3, 4, 5, 6);
        // A time before 1980, so the report shows the zero date for the access time.
        data.lastAccessTime = FileTimeOf(1975, 1, 1, 0, 0, 0);
        data.lastWriteTime = FileTimeOf(2024, 7, 9, 13, 45, 0);
        // The size is high * 2^32 + low: 4 GiB from this half and 0x40000000 = 1 GiB from the
        // other. A size built from the low half alone would show 1.00 GB.
        data.sizeHigh = 1;
        data.sizeLow = 0x40000000;  // 5 GiB
        // The flags come from the separate argument, taken before the document was read. With 0x21
        // the report says archive and read-only although the data above holds 0x80.
        ApplyAttributeData(facts, &data, attributesBeforeRead, EnglishUSLocale());
        return facts;
    }
    TFileChecksums CheckSums() {
        TFileChecksums sums;
        sums.crcHex = "CBF43926";
        sums.crcDecimal = "-873187034";
        sums.md5Hex = "25F9E794323B453885F5181F1B624D0B";
        sums.crcRead = sums.md5Read = true;
        return sums;
    }
    std::vector<std::string> ExpectedReport(const std::string& attributes, const std::string& crc,
                                            const std::string& md5) {
        // Eight sections of three lines, spacer, title and value, make 24 lines. The value of
        // section n, counted from 0, has index 3n + 2, hence the 5, 20 and 23 used for attributes,
        // CRC32 and MD5 in the tests below. The fixed texts match the data set in Gathered, so the
        // two must change together.
        return {" ", " LongPath:",   "  C:\\Releases\\Group\\release.nfo",
                " ", " Attributes:", "  " + attributes,
                " ", " Created:",    "  2/3/2001, 04:05 AM",
                " ", " Accessed:",   "  12/30/1899, 12:00 AM",
                " ", " Modified:",   "  7/9/2024, 01:45 PM",
                " ", " Size:",       "  5.00 GB",
                " ", " CRC32:",      "  " + crc,
                " ", " MD5:",        "  " + md5};
    }
};

TEST_F(FileInfoReportTest, GatheredFactsMakeTheReport) {
    TFileFacts facts = Gathered(CheckSums(), 0x21);
    EXPECT_EQ(g_Settings.LastOpenDir, "C:\\Releases\\Group");
    EXPECT_EQ(facts.checksumLine, "Hex: CBF43926 | Dec: -873187034");
    EXPECT_TRUE(facts.attrArchive && facts.attrReadOnly && !facts.attrHidden);
    EXPECT_EQ(facts.size, 5ull << 30);
    EXPECT_EQ(BuildFileInfoReport(facts, true),
              ExpectedReport("Archive  | ReadOnly ", "Hex: CBF43926 | Dec: -873187034",
                             "25F9E794323B453885F5181F1B624D0B"));

    std::vector<std::string> plain = BuildFileInfoReport(Gathered(CheckSums(), 0), true);
    EXPECT_EQ(plain[5], "  ") << "no archive, hidden or read-only: the two spaces only";

    // For a path that no longer exists, two lines go in front of the unchanged report: 24 + 2 =
    // 26.
    std::vector<std::string> gone = BuildFileInfoReport(facts, false);
    ASSERT_EQ(gone.size(), 26u);
    EXPECT_EQ(gone[0], " ");
    EXPECT_EQ(gone[1], " ... (Path not Exists..!!!)");
    EXPECT_EQ(std::vector<std::string>(gone.begin() + 2, gone.end()), BuildFileInfoReport(facts, true));

    // The last line ends with CR LF too, so the text is not merely joined with line breaks in
    // between.
    EXPECT_EQ(JoinReportLines({" ", " LongPath:", "  x"}), " \r\n LongPath:\r\n  x\r\n");
}

TEST_F(FileInfoReportTest, UnreadableChecksumsSaySoInsteadOfShowingOldOnes) {
    TFileFacts facts = Gathered(CheckSums(), 0x20);
    TFileChecksums locked;  // the file held by another program: CRC read, MD5 not
    locked.crcHex = "0000FFFF";
    locked.crcDecimal = "65535";
    locked.crcRead = true;
    // The second call works on facts that still hold the sums of the earlier document. A sum that
    // was not read has to clear its text, or the old digest would appear under the new file.
    SetFileChecksums(facts, locked);
    EXPECT_EQ(facts.md5Text, "") << "never the previous document's digest";
    std::vector<std::string> report = BuildFileInfoReport(facts, true);
    EXPECT_EQ(report[20], "  Hex: 0000FFFF | Dec: 65535");
    EXPECT_EQ(report[23], std::string("  ") + kChecksumUnreadable);

    // In a default TFileChecksums neither sum was read, so now the CRC line shows the unreadable
    // text as well.
    SetFileChecksums(facts, TFileChecksums{});
    report = BuildFileInfoReport(facts, true);
    EXPECT_EQ(report[20], std::string("  ") + kChecksumUnreadable);
    EXPECT_EQ(facts.crc32HexText + facts.crc32DecText, "");
}

TEST_F(FileInfoReportTest, AFailedAttributeQueryKeepsThePreviousTexts) {
    TFileFacts facts = Gathered(CheckSums(), 0x20);
    const TFileFacts before = facts;
    BeginFileFacts(facts, "C:\\Other\\next.nfo", "next.nfo");
    // The null pointer stands for a failed query. The bits 0x03 would mean hidden and read-only,
    // but they must not be applied either: the words and flags of the earlier document stay.
    ApplyAttributeData(facts, nullptr, 0x03, EnglishUSLocale());
    EXPECT_EQ(facts.fullPath, "C:\\Other\\next.nfo");
    EXPECT_EQ(facts.attributeText, before.attributeText);
    EXPECT_EQ(facts.attrHidden, before.attrHidden);
    EXPECT_EQ(facts.creationText, before.creationText);
    EXPECT_EQ(facts.lastWriteText, before.lastWriteText);
    EXPECT_EQ(facts.size, before.size);
    EXPECT_EQ(facts.sizeText, before.sizeText);
    // After a failure the raw data and the texts no longer belong together: the data is zero while
    // the texts still show the previous document. Code that needs the shown values has to take the
    // texts.
    EXPECT_EQ(facts.attributeData.lastWriteTime, 0u) << "the data itself is cleared";
}

TEST_F(FileInfoReportTest, TheExportedFileByteForByte) {
    TFileFacts facts = Gathered(CheckSums(), 0x20);
    TTempFolder folder;
    const std::string path = folder.File("release_Info.txt");
    // The old content is longer than the new report, so a write that did not truncate would leave
    // a tail of x and fail the comparison.
    WriteWholeFile(path, std::string(5000, 'x'));  // an older, longer export is replaced
    ASSERT_TRUE(WriteReportFile(path, ExportReportText(BuildFileInfoReport(facts, true))));
    const std::string hyphens(53, '-');
    std::string expected = hyphens + "\r\n ; QUARTZLOOMQUARTZLOOMQUARTZLOOMQUARTZLOOMQUARTZLOOM\r\n" + hyphens + "\r\n";
    std::vector<std::string> report =
            ExpectedReport("Archive ", "Hex: CBF43926 | Dec: -873187034", "25F9E794323B453885F5181F1B624D0B");
    // The loop starts at 1 because the export leaves out the first spacer, so 23 of the 24 report
    // lines follow the header.
    for (size_t i = 1; i < report.size(); ++i) expected += report[i] + "\r\n";
    EXPECT_EQ(ReadWholeFile(path), expected);
    EXPECT_EQ(ReadWholeFile(path).substr(0, 2), "--") << "begins with the hyphen line, not the spacer";

    size_t lines = 0;
    for (char c : expected) lines += c == '\n';
    EXPECT_EQ(lines, 26u) << "three header lines and the 23 remaining report lines";

    // The folders on the way do not exist, and the function reports failure and does not create
    // them.
    EXPECT_FALSE(WriteReportFile(folder.File("no/such/folder/x.txt"), expected));
}

TEST(GotoFolderTarget, FolderOfAnExistingFile) {
    // The prefix test makes C:\Here\sub\a.nfo exist although isDirectory does not know its folder.
    // That separates the two checks: the file has to exist, and its folder has to be a directory.
    auto exists = [](const std::string& path) { return path.rfind("C:\\Here", 0) == 0 || path == "D:\\root.nfo"; };
    auto isDirectory = [](const std::string& path) { return path == "C:\\Here" || path == "D:\\"; };
    EXPECT_EQ(GotoFolderTarget("C:\\Here\\a.nfo", exists, isDirectory), "C:\\Here");
    EXPECT_EQ(GotoFolderTarget("C:\\Gone\\a.nfo", exists, isDirectory), "");
    EXPECT_EQ(GotoFolderTarget("C:\\Here\\sub\\a.nfo", exists, isDirectory), "") << "folder is no directory";
    // The root keeps its backslash. A result of "D:" would not match the directory known here.
    EXPECT_EQ(GotoFolderTarget("D:\\root.nfo", exists, isDirectory), "D:\\");
    EXPECT_EQ(GotoFolderTarget("", exists, isDirectory), "");
}

TEST(FolderOfFile, FolderPartAsTheFileManagerOpensIt) {
    // The path is cut at its last separator, slash or backslash, and separators further left stay
    // as they are. The cut drops the separator itself except at a root, because on Windows "C:"
    // alone means the current folder of that drive. A name without a separator has no folder part
    // and gives "".
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
            {"C:\\Releases\\a.nfo", "C:\\Releases"},
            {"C:\\a.nfo", "C:\\"},
            {"\\\\server\\share\\a.nfo", "\\\\server\\share"},
            {"\\a.nfo", "\\"},
            {"/tmp/x/a.nfo", "/tmp/x"},
            {"C:/Mixed\\Sep/a.nfo", "C:/Mixed\\Sep"},
            {"a.nfo", ""},
            {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FolderOfFile(c.path), c.folder) << c.path;
}

TEST_F(FileInfoReportTest, GatheringRunsTheStepsInOrderAndTheDialogWaitsForTheSums) {
    TTempFolder folder;
    const std::string path = folder.File("check.nfo");
    WriteWholeFile(path, "123456789");
    // Starting from filled facts makes leftovers visible: a value that a step fails to replace
    // would still show the earlier document.
    TFileFacts facts = Gathered(CheckSums(), 0x20);  // a previous document
    TChecksumTask task;
    std::vector<std::string> steps;
    TFileAttributeData data;
    data.lastWriteTime = FileTimeOf(2024, 7, 9, 13, 45, 0);
    data.sizeLow = 9;
    GatherFileFacts(
            facts, task, path, "check.nfo", 0x01, EnglishUSLocale(),
            [&] { steps.push_back("shell:" + facts.fullPath); },
            [&](TFileAttributeData& out) {
                steps.push_back("attributes");
                out = data;
                return true;
            });
    EXPECT_EQ(steps, (std::vector<std::string>{"shell:" + path, "attributes"}));
    EXPECT_EQ(facts.sizeText, "9 Bytes");
    EXPECT_EQ(facts.attributeText, " | ReadOnly ");
    EXPECT_EQ(facts.lastWriteText, "7/9/2024, 01:45 PM");
    // Checked before CompleteFileChecksums, when the sums may still be in progress. Until then the
    // text has to be empty, not stale.
    EXPECT_EQ(facts.md5Text, "") << "the previous document's digest is gone at once";

    // Takes the sums from the task into facts. It must run before the report is built, since
    // gathering only starts the computation.
    CompleteFileChecksums(facts, task);
    EXPECT_EQ(facts.checksumLine, "Hex: CBF43926 | Dec: -873187034");
    EXPECT_EQ(facts.md5Text, "25F9E794323B453885F5181F1B624D0B");
    std::vector<std::string> report = BuildFileInfoReport(facts, true);
    EXPECT_EQ(report[20], "  Hex: CBF43926 | Dec: -873187034");
    EXPECT_EQ(report[23], "  25F9E794323B453885F5181F1B624D0B");

    // A failed attribute query keeps the previous size, the sums still describe this file.
    const std::string next = folder.File("next.nfo");
    WriteWholeFile(next, "");
    // The shell step may be null. The file is empty, so its own size would be 0 bytes, and the "9
    // Bytes" expected below can only be the text kept from before.
    GatherFileFacts(facts, task, next, "next.nfo", 0x20, EnglishUSLocale(), nullptr,
                    [](TFileAttributeData&) { return false; });
    CompleteFileChecksums(facts, task);
    EXPECT_EQ(facts.sizeText, "9 Bytes");
    // This is the digest of empty input, which shows that the sums follow the new file even when
    // the attribute query fails.
    EXPECT_EQ(facts.md5Text, "D41D8CD98F00B204E9800998ECF8427E");
}
