// Encoding decisions, the UTF-16 conversion and line-end detection of DecodeDocument.
#include "viewer/DocumentDecode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// The file's bytes inside a zero-filled buffer of S + 10 bytes, as ReadDocumentFile reads them.
struct TReadBuffer {
    // The copy covers the first n bytes, so the bytes after them stay zero. DecodeDocument insists
    // on that padding, and a last UTF-16 unit with only one byte takes its missing half from it.
    explicit TReadBuffer(const std::string& file) : bytes(ReadBufferSize(file.size()), '\0'), n(file.size()) {
        std::memcpy(bytes.data(), file.data(), file.size());
    }
    // Must outlive a document decoded from it, because text that needs no conversion is a pointer
    // into this vector. Its size is the capacity passed to DecodeDocument, while n is the size of
    // the file.
    std::vector<char> bytes;
    size_t n;
};

// Goes by the length and not by a closing zero, so zero bytes inside the text are compared too.
std::string Shown(const TDecodedDocument& doc) { return std::string(doc.text, doc.length); }

// A platform whose statistical test answers what the test case says and whose UTF-8 conversion can fail.
class TScriptedPlatform : public TDecodePlatform {
public:
    bool answer = false;
    uint32_t flags = 0;
    // When false, UTF-16 text is converted straight to the ANSI code page.
    bool knowsUtf8 = true;
    bool utf8Fails = false;
    // Lets a test prove that a decision was reached without asking the statistical test.
    int testCalls = 0;
    bool TestTextUnicode(const char*, size_t, uint32_t* f) override {
        ++testCalls;
        *f = flags;
        // The answer and the flags are set separately, so a test can script a "no" with flags that
        // still point to UTF-16.
        return answer;
    }
    bool KnowsUtf8() override { return knowsUtf8; }
    // A fixed number, different from UTF-8's, lets the tests tell which conversion produced the
    // text.
    uint32_t AnsiCodePage() override { return 1250; }
    size_t ConvertUtf16(uint32_t codePage, const char* units, size_t count, char* out, size_t capacity) override {
        // A result of 0 is how a conversion reports failure. Only the UTF-8 target is affected, so
        // a second attempt with the ANSI code page still goes through.
        if (codePage == kCodePageUtf8 && utf8Fails) return 0;
        return portable.ConvertUtf16(codePage, units, count, out, capacity);
    }
    TPortableDecodePlatform portable;
};

// The scripted platform with an ANSI conversion that can fail too.
class TFailingPlatform : public TScriptedPlatform {
public:
    bool ansiFails = false;
    size_t ConvertUtf16(uint32_t codePage, const char* units, size_t count, char* out, size_t capacity) override {
        // Covers the targets the base class lets through. With utf8Fails set as well, no
        // conversion succeeds and the decoder has to give up on UTF-16.
        if (codePage != kCodePageUtf8 && ansiFails) return 0;
        return TScriptedPlatform::ConvertUtf16(codePage, units, count, out, capacity);
    }
};

struct TDecodeCase {
    // Also becomes the last part of the generated test's name, so it may hold only characters that
    // googletest allows there and must differ from case to case.
    const char* name;
    std::string file;
    // Written as a plain number in the table. 1 is UTF-8 and 3 is UTF-8 with its signature; UTF-16
    // is 4, plus 8 for big-endian and 16 for a signature, so FE FF text is 4 + 8 + 16 = 28.
    int32_t encoding;
    std::string shown;
    int32_t lineEnd;
};

class DecodeDocumentFiles : public testing::TestWithParam<TDecodeCase> {};

TEST_P(DecodeDocumentFiles, EncodingTextAndLineEnd) {
    const TDecodeCase& c = GetParam();
    TReadBuffer read(c.file);
    TPortableDecodePlatform platform;
    TDecodedDocument doc;
    ASSERT_TRUE(DecodeDocument(read.bytes.data(), read.bytes.size(), read.n, platform, &doc));
    EXPECT_EQ(doc.encoding, c.encoding);
    EXPECT_EQ(Shown(doc), c.shown);
    EXPECT_EQ(doc.lineEndMode, c.lineEnd);
    EXPECT_FALSE(doc.fellBackToAnsi);
    // Testing the one bit covers the four UTF-16 values 4, 12, 20 and 28.
    const bool converted = (doc.encoding & kEncodingUtf16) != 0;
    // The code page describes the text as shown, not the file: UTF-16 files report UTF-8 here
    // because they have been converted to it.
    EXPECT_EQ(doc.codePage, doc.encoding == kEncodingAnsi ? platform.AnsiCodePage() : kCodePageUtf8);
    if (converted) {
        // The only other copy of the file is the 3n + 2 conversion buffer.
        EXPECT_EQ(doc.conversionSize, 3 * read.n + 2);
        // The text starts at the front of the buffer that the document holds, so it does not
        // depend on the read buffer any more.
        EXPECT_EQ(doc.text, doc.conversion.get());
    } else {
        // Without a conversion the text is a stretch of the read buffer. It need not start at the
        // first byte, since a UTF-8 signature is skipped: EF BB BF h i starts at offset 3.
        EXPECT_EQ(doc.conversion, nullptr);
        EXPECT_GE(doc.text, read.bytes.data());
        EXPECT_LE(doc.text + doc.length, read.bytes.data() + read.n);
    }
}

// String pieces are split after hex escapes because a following letter such as "a" would be read
// as another hex digit. The s suffix keeps zero bytes in the string. In the odd-length cases the
// last byte is completed by the padding: 42 followed by 00 is the unit for B. The big-endian swap
// leaves such a byte alone, so it gives B there too.
INSTANTIATE_TEST_SUITE_P(
        Cases, DecodeDocumentFiles,
        testing::Values(TDecodeCase{"Empty", "", 0, "", kLineEndCrLf},
                        TDecodeCase{"OneByte", "\xFF", 0, "\xFF", kLineEndCrLf},
                        TDecodeCase{"AsciiIsAnsi", "plain text\n", 0, "plain text\n", kLineEndLf},
                        TDecodeCase{"AsciiWithZeroIsUtf8", "ab\0cd\r\n"s, 1, "ab\0cd\r\n"s, kLineEndCrLf},
                        TDecodeCase{"Utf8SignatureOnlyAscii", "\xEF\xBB\xBFhi\r\n", 3, "hi\r\n", kLineEndCrLf},
                        TDecodeCase{"Utf8SignatureAlone", "\xEF\xBB\xBF", 3, "", kLineEndCrLf},
                        TDecodeCase{"Utf8TwoByte", "caf\xC3\xA9\n", 1, "caf\xC3\xA9\n", kLineEndLf},
                        TDecodeCase{"Utf8FourByte", "\xF0\x9F\x98\x80", 1, "\xF0\x9F\x98\x80", kLineEndCrLf},
                        TDecodeCase{"Cp437Art", "\xDB\xB0\xB1\xB2\xDB\r\n\xDC\xDF", 0,
                                    "\xDB\xB0\xB1\xB2\xDB\r\n\xDC\xDF", kLineEndCrLf},
                        TDecodeCase{"InvalidUtf8SignatureIsAnsi", "\xEF\xBB\xBF\xC0\x80", 0, "\xEF\xBB\xBF\xC0\x80",
                                    kLineEndCrLf},
                        TDecodeCase{"CrCrLfGivesCr", "a\r\r\nb\r\n", 0, "a\r\r\nb\r\n", kLineEndCr},
                        TDecodeCase{"Utf16LeSignature",
                                    "\xFF\xFE"
                                    "a\0b\0\r\0\n\0"s,
                                    20, "ab\r\n", kLineEndCrLf},
                        TDecodeCase{"Utf16BeSignatureSwapped",
                                    "\xFE\xFF"
                                    "\0a\0b\0\n"s,
                                    28, "ab\n", kLineEndLf},
                        TDecodeCase{"Utf16LeNoSignature", "h\0i\0\r\0\n\0"s, 4, "hi\r\n", kLineEndCrLf},
                        TDecodeCase{"Utf16BeNoSignature", "\0h\0i\0\r\0\n"s, 12, "hi\r\n", kLineEndCrLf},
                        TDecodeCase{"Utf16StopsAtZeroUnit",
                                    "\xFF\xFE"
                                    "a\0\0\0b\0"s,
                                    20, "a", kLineEndCrLf},
                        TDecodeCase{"Utf16OddLastByteIsAUnit",
                                    "\xFF\xFE"
                                    "A\0B"s,
                                    20, "AB", kLineEndCrLf},
                        TDecodeCase{"Utf16BeOddLastByteStays",
                                    "\xFE\xFF"
                                    "\0AB"s,
                                    28, "AB", kLineEndCrLf},
                        TDecodeCase{"Utf16NonAscii",
                                    "\xFF\xFE"
                                    "\xE9\0\xAC\x20\x88\x25"s,
                                    20, "\xC3\xA9\xE2\x82\xAC\xE2\x96\x88", kLineEndCrLf},
                        TDecodeCase{"Utf16SurrogatePair",
                                    "\xFF\xFE"
                                    "\x3D\xD8\x00\xDE"s,
                                    20, "\xF0\x9F\x98\x80", kLineEndCrLf},
                        TDecodeCase{"Utf16LoneSurrogates",
                                    "\xFF\xFE"
                                    "\x00\xDCx\0\x3D\xD8"s,
                                    20, "\xEF\xBF\xBDx\xEF\xBF\xBD", kLineEndCrLf},
                        TDecodeCase{"Utf16LineEndOnConvertedText",
                                    "\xFF\xFE"
                                    "a\0\r\0\r\0\n\0"s,
                                    20, "a\r\r\n", kLineEndCr}),
        [](const testing::TestParamInfo<TDecodeCase>& info) { return std::string(info.param.name); });

// What Wine's IsTextUnicode answers for FF FE text holding a zero unit: reverse flags beside the signature.
TEST(DecodeDocument, ZeroUnitLittleEndianFileShowsTheTextBeforeTheZeroUnit) {
    TScriptedPlatform platform;
    platform.answer = true;
    // The reverse flags speak for big-endian, but the file starts with FF FE. Following the flags
    // would swap the bytes and spoil the text.
    platform.flags = kTextUnicodeSignature | kTextUnicodeReverseControls | kTextUnicodeReverseStatistics |
                     kTextUnicodeIllegalChars | kTextUnicodeNullBytes;
    // The units are N, F, O, U+2588, CR and LF, then a zero unit. The word after it must not
    // appear in the result.
    TReadBuffer read(
            "\xFF\xFE"
            "N\0F\0O\0\x88\x25\r\0\n\0"
            "\0\0"
            "t\0a\0i\0l\0"s);
    TDecodedDocument doc;
    ASSERT_TRUE(DecodeDocument(read.bytes.data(), read.bytes.size(), read.n, platform, &doc));
    EXPECT_EQ(doc.encoding, kEncodingUtf16 + kEncodingSignatureFlag);
    EXPECT_EQ(Shown(doc), "NFO\xE2\x96\x88\r\n");
    EXPECT_EQ(doc.lineEndMode, kLineEndCrLf);
    // The big-endian signature keeps its order against normal flags in the same way.
    platform.flags = kTextUnicodeAscii16 | kTextUnicodeStatistics | kTextUnicodeControls;
    TReadBuffer big(
            "\xFE\xFF"
            "\0N\0F\0\0\0x"s);
    // The same document object is filled a second time, so results of the first decoding must not
    // show through.
    ASSERT_TRUE(DecodeDocument(big.bytes.data(), big.bytes.size(), big.n, platform, &doc));
    EXPECT_EQ(doc.encoding, kEncodingUtf16 + kEncodingSignatureFlag + kEncodingBigEndianFlag);
    EXPECT_EQ(Shown(doc), "NF");
}

// Text without a signature that the statistical test takes for UTF-16 is shown as UTF-16 only when the
// converted text stands for at least half of the file; otherwise it takes the 8-bit rules.
TEST(DecodeDocument, Utf16WithoutSignatureThatWouldLoseMostOfTheFileIsEightBit) {
    // Eight bytes, the measure for the rows below. With 20 bytes in the file and a zero unit after
    // the head, 8 is less than half and the 8-bit rules apply; with 16 bytes, 8 is exactly half
    // and the file stays UTF-16.
    const std::string head = "a\0b\0c\0d\0"s;  // four units
    const struct {
        const char* name;
        std::string file;
        bool answer;
        uint32_t flags;
        // Losing both conversions also sends unsigned text to the 8-bit rules, however much of it
        // could be read. For big-endian text the swap has to be undone first, or the 8-bit text
        // would show its bytes in the wrong order.
        bool utf8Fails, ansiFails;
        int32_t encoding;
        // For the 8-bit outcomes this is the complete file, zero bytes included. Those bytes count
        // as UTF-8 when they are valid as such, and the rows with B0 B1 or B0 25 at the end fall
        // to ANSI.
        std::string shown;
    } rows[] = {
            {"zero unit first", "\0\0"s + head + head, true, kTextUnicodeStatistics, false, false, kEncodingUtf8,
             "\0\0"s + head + head},
            {"zero unit in the first half", head + "\0\0"s + head + "e\0"s, true, kTextUnicodeStatistics, false, false,
             kEncodingUtf8, head + "\0\0"s + head + "e\0"s},
            {"zero unit just before the middle", head + "\0\0"s + head + "\xB0\xB1"s, false, kTextUnicodeStatistics,
             false, false, kEncodingAnsi, head + "\0\0"s + head + "\xB0\xB1"s},
            {"zero unit at the middle", head + "\0\0"s + "x\0y\0z\0"s, true, kTextUnicodeStatistics, false, false,
             kEncodingUtf16, "abcd"},
            {"zero unit in the second half", head + head + "\0\0"s + "x\0"s, true, kTextUnicodeStatistics, false, false,
             kEncodingUtf16, "abcdabcd"},
            {"whole text", head + head, true, kTextUnicodeStatistics, false, false, kEncodingUtf16, "abcdabcd"},
            {"odd last byte", head + "e"s, true, kTextUnicodeStatistics, false, false, kEncodingUtf16, "abcde"},
            {"big-endian zero unit in the first half", "\0a\0\0\0b\0c\0d\0e\0f"s, false, kTextUnicodeReverseStatistics,
             false, false, kEncodingUtf8, "\0a\0\0\0b\0c\0d\0e\0f"s},
            {"big-endian whole text", "\0a\0b"s, false, kTextUnicodeReverseStatistics, false, false,
             kEncodingUtf16 + kEncodingBigEndianFlag, "ab"},
            {"UTF-8 conversion fails, ANSI gives it", head, true, kTextUnicodeStatistics, true, false, kEncodingUtf16,
             "abcd"},
            {"both conversions fail", head + "\xB0\x25"s, true, kTextUnicodeStatistics, true, true, kEncodingAnsi,
             head + "\xB0\x25"s},
            {"both conversions fail, big-endian comes back unswapped", "\0a\0b\xB0\xB1"s, false,
             kTextUnicodeReverseStatistics, true, true, kEncodingAnsi, "\0a\0b\xB0\xB1"s},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TFailingPlatform platform;
        platform.answer = row.answer;
        platform.flags = row.flags;
        platform.utf8Fails = row.utf8Fails;
        platform.ansiFails = row.ansiFails;
        TReadBuffer read(row.file);
        TDecodedDocument doc;
        ASSERT_TRUE(DecodeDocument(read.bytes.data(), read.bytes.size(), read.n, platform, &doc));
        EXPECT_EQ(doc.encoding, row.encoding);
        EXPECT_EQ(Shown(doc), row.shown);
        // A conversion that was tried and then rejected must not leave its buffer in the document.
        EXPECT_EQ(doc.conversion != nullptr, (row.encoding & kEncodingUtf16) != 0);
    }
}

// With a signature the file says it is UTF-16: the text before a zero unit is shown, however short.
TEST(DecodeDocument, Utf16WithSignatureIsShownUpToItsZeroUnitEvenWhenShort) {
    TPortableDecodePlatform platform;
    // One unit out of eight stands before the zero unit, far below the half that text without a
    // signature would need.
    TReadBuffer read(
            "\xFF\xFE"
            "a\0\0\0b\0c\0d\0e\0f\0g\0"s);
    TDecodedDocument doc;
    ASSERT_TRUE(DecodeDocument(read.bytes.data(), read.bytes.size(), read.n, platform, &doc));
    EXPECT_EQ(doc.encoding, kEncodingUtf16 + kEncodingSignatureFlag);
    EXPECT_EQ(Shown(doc), "a");
}

TEST(DecodeDocument, OneByteFileNeverAsksTheUnicodeTest) {
    TScriptedPlatform platform;
    // The scripted answer and flag would both make the file UTF-16, so only skipping the test
    // altogether gives the expected result.
    platform.answer = true;
    platform.flags = kTextUnicodeSignature;
    TReadBuffer read("\xFF");
    TDecodedDocument doc;
    ASSERT_TRUE(DecodeDocument(read.bytes.data(), read.bytes.size(), read.n, platform, &doc));
    EXPECT_EQ(platform.testCalls, 0);
    EXPECT_EQ(doc.encoding, kEncodingAnsi);
}

TEST(DecodeDocument, Utf8SignatureOverridesAUnicodeAnswer) {
    TScriptedPlatform platform;
    platform.answer = true;
    // This answer alone would mean UTF-16. The three signature bytes followed by valid UTF-8 must
    // win over it.
    platform.flags = kTextUnicodeStatistics;
    TReadBuffer read("\xEF\xBB\xBFok");
    TDecodedDocument doc;
    ASSERT_TRUE(DecodeDocument(read.bytes.data(), read.bytes.size(), read.n, platform, &doc));
    EXPECT_EQ(doc.encoding, kEncodingUtf8Signature);
    EXPECT_EQ(Shown(doc), "ok");
}

TEST(DecodeDocument, BigEndianIsSwappedInPlace) {
    TPortableDecodePlatform platform;
    TReadBuffer read("\xFE\xFF\0a\0b\x7F"s);
    TDecodedDocument doc;
    ASSERT_TRUE(DecodeDocument(read.bytes.data(), read.bytes.size(), read.n, platform, &doc));
    // The swap is done in the caller's buffer and includes the signature, so FE FF becomes FF FE.
    // Seven bytes make three pairs, and the seventh byte keeps its place.
    EXPECT_EQ(std::string(read.bytes.data(), read.n),
              "\xFF\xFE"
              "a\0b\0\x7F"s);
    // The left-over 7F and the zero after it in the padding form the unit U+007F.
    EXPECT_EQ(Shown(doc), "ab\x7F");
}

TEST(DecodeDocument, FailedUtf8ConversionFallsBackToAnsi) {
    TScriptedPlatform platform;
    platform.utf8Fails = true;
    TReadBuffer read(
            "\xFF\xFE"
            "a\0\xE9\0\n\0"s);
    TDecodedDocument doc;
    ASSERT_TRUE(DecodeDocument(read.bytes.data(), read.bytes.size(), read.n, platform, &doc));
    // The encoding still describes the file, UTF-16 with a signature. That the shown text is ANSI
    // is told by the fallback flag and the code page.
    EXPECT_EQ(doc.encoding, 20);
    EXPECT_TRUE(doc.fellBackToAnsi);
    // U+00E9 is the single byte E9 in the ANSI text, where UTF-8 would have given C3 A9. This
    // shows which conversion was used.
    EXPECT_EQ(Shown(doc), "a\xE9\n");
    EXPECT_EQ(doc.codePage, 1250u);
    EXPECT_EQ(doc.lineEndMode, kLineEndLf);
}

TEST(DecodeDocument, EmptyUtf16TextAlsoTakesTheAnsiRoute) {
    // The UTF-8 conversion of no units produces nothing, and that alone sends it to the ANSI code page.
    TPortableDecodePlatform platform;
    // The zero unit comes straight after the signature, so no units are left to convert.
    TReadBuffer read(
            "\xFF\xFE\0\0"
            "a\0"s);
    TDecodedDocument doc;
    ASSERT_TRUE(DecodeDocument(read.bytes.data(), read.bytes.size(), read.n, platform, &doc));
    EXPECT_EQ(doc.encoding, 20);
    // An empty result is still a success: the call returns true and the file keeps its UTF-16
    // encoding.
    EXPECT_EQ(doc.length, 0u);
    EXPECT_TRUE(doc.fellBackToAnsi);
    EXPECT_EQ(doc.codePage, platform.AnsiCodePage());
}

TEST(DecodeDocument, WithoutUtf8TheTargetIsAnsiWithoutFallback) {
    TScriptedPlatform platform;
    platform.knowsUtf8 = false;
    TReadBuffer read(
            "\xFF\xFE"
            "a\0\xE9\0"s);
    TDecodedDocument doc;
    ASSERT_TRUE(DecodeDocument(read.bytes.data(), read.bytes.size(), read.n, platform, &doc));
    // The flag means that a UTF-8 conversion was tried and gave nothing. Here ANSI was the first
    // choice, so it stays false although the code page is the same as after a fallback.
    EXPECT_FALSE(doc.fellBackToAnsi);
    EXPECT_EQ(Shown(doc), "a\xE9");
    EXPECT_EQ(doc.codePage, 1250u);
}

TEST(DecodeDocument, RefusesABufferWithoutItsZeroPadding) {
    TPortableDecodePlatform platform;
    // The buffer ends with the file. Reading the odd last byte as a unit would need a byte beyond
    // the end of the vector.
    std::vector<char> exact = {'\xFF', '\xFE', 'a', '\0', 'b'};
    TDecodedDocument doc;
    doc.encoding = 99;
    EXPECT_FALSE(DecodeDocument(exact.data(), exact.size(), exact.size(), platform, &doc));
    // The file is the first three bytes. The x behind them breaks the rule that everything after
    // the file is zero.
    std::vector<char> dirty = {'a', 'b', 'c', '\0', 'x', '\0'};
    EXPECT_FALSE(DecodeDocument(dirty.data(), dirty.size(), 3, platform, &doc));
    // Even an empty file needs its padding, and a capacity of one byte is too small for it.
    EXPECT_FALSE(DecodeDocument(dirty.data(), 1, 0, platform, &doc));
    // The value set before the calls is still there, so a refusal leaves the encoding as it was.
    EXPECT_EQ(doc.encoding, 99);
    // Adding the ten padding bytes would wrap around to 4 and give a buffer far smaller than the
    // file. The result 0 marks a size that cannot be served.
    EXPECT_EQ(ReadBufferSize(SIZE_MAX - 5), 0u);
}

struct TUnicodeRow {
    const char* start;  // the first bytes; the data is these plus "xy"
    bool answer;
    uint32_t flags;
    // The last two fields count only when the first is true.
    bool isUtf16, signature, bigEndian;
};

// A "yes" makes the data UTF-16 whatever the flags say. After a "no" the flags can still do so if
// they point to one byte order only: normal and reverse flags together cancel out, and an odd
// length or illegal characters spoil statistics. FF FE or FE FF at the start overrules all of this
// and fixes the byte order as well.
TEST(DecideUnicode, TableOfAnswersAndFlags) {
    const uint32_t kStat = kTextUnicodeStatistics, kRevStat = kTextUnicodeReverseStatistics;
    const TUnicodeRow rows[] = {
            {"ab", false, 0, false, false, false},
            {"ab", false, kTextUnicodeAllTests, false, false, false},  // unchanged flags count as none
            {"ab", true, kTextUnicodeAllTests, true, false, false},
            {"ab", false, kTextUnicodeNullBytes, false, false, false},  // no flag of the low byte
            {"ab", false, kTextUnicodeIllegalChars, false, false, false},
            {"ab", false, kStat, true, false, false},
            {"ab", false, kTextUnicodeAscii16 | kTextUnicodeControls, true, false, false},
            {"ab", false, kRevStat, true, false, true},
            {"ab", false, kTextUnicodeReverseControls, true, false, true},
            {"ab", false, kStat | kRevStat, false, false, false},
            {"ab", false, kTextUnicodeControls | kTextUnicodeReverseAscii16, false, false, false},
            {"ab", false, kStat | kTextUnicodeOddLength, false, false, false},
            {"ab", false, kStat | kTextUnicodeIllegalChars, false, false, false},
            {"ab", false, kTextUnicodeReverseSignature | kTextUnicodeIllegalChars, true, true, true},
            {"ab", false, kTextUnicodeSignature, true, true, false},
            {"ab", true, 0, true, false, false},
            {"ab", true, kTextUnicodeIllegalChars | kTextUnicodeOddLength, true, false, false},
            {"ab", true, kTextUnicodeSignature, true, true, false},
            {"ab", true, kTextUnicodeReverseAscii16, true, false, true},
            {"\xFF\xFE", false, 0, true, true, false},
            {"\xFF\xFE", false, kTextUnicodeOddLength | kTextUnicodeIllegalChars, true, true, false},
            {"\xFE\xFF", false, 0, true, true, true},
            {"\xFE\xFF", true, kTextUnicodeAllTests, true, true, true},
            // The signature decides the byte order whatever the statistics add.
            {"\xFF\xFE", true, kTextUnicodeReverseStatistics, true, true, false},
            {"\xFF\xFE", false, kTextUnicodeReverseMask | kTextUnicodeIllegalChars | kTextUnicodeNullBytes, true, true,
             false},
            {"\xFF\xFE", true, kTextUnicodeSignature | kTextUnicodeReverseControls, true, true, false},
            {"\xFE\xFF", true, kTextUnicodeAscii16 | kTextUnicodeStatistics, true, true, true},
            {"\xFE\xFF", false, kTextUnicodeNormalMask, true, true, true},
    };
    for (const TUnicodeRow& row : rows) {
        // The two extra bytes bring each row to four bytes, so the lower limit of two does not
        // decide the outcome.
        const std::string data = std::string(row.start) + "xy";
        const TUnicodeDecision d = DecideUnicode(data.data(), data.size(), row.answer, row.flags);
        SCOPED_TRACE(testing::Message() << "start " << testing::PrintToString(std::string(row.start)) << " answer "
                                        << row.answer << " flags 0x" << std::hex << row.flags);
        EXPECT_EQ(d.isUtf16, row.isUtf16);
        // Byte order and signature are not compared for data that is not UTF-16, since the
        // decision gives them no meaning there.
        if (d.isUtf16) {
            EXPECT_EQ(d.signature, row.signature);
            EXPECT_EQ(d.bigEndian, row.bigEndian);
        }
    }
}

TEST(DecideUnicode, FewerThanTwoBytesAreNeverUtf16) {
    // Both calls carry a "yes" and a flag that would otherwise be enough, so it is the size alone
    // that refuses them.
    EXPECT_FALSE(DecideUnicode("\xFF", 1, true, kTextUnicodeSignature).isUtf16);
    EXPECT_FALSE(DecideUnicode("", 0, true, kTextUnicodeStatistics).isUtf16);
}

// The valid rows sit on the edges of the ranges and the invalid ones just past them. ED 9F BF is
// U+D7FF, the last code before the surrogates, and ED A0 80 would be the first surrogate; F4 8F BF
// BF is U+10FFFF, and F4 90 80 80 is one more. The others are overlong forms, stray continuation
// bytes and sequences that are cut short.
TEST(IsValidUtf8, StrictRfc3629) {
    const struct {
        std::string bytes;
        bool valid;
    } rows[] = {
            {"", true},
            {"ascii\0with zero"s, true},
            {"\xC2\x80", true},
            {"\xDF\xBF", true},
            {"\xE0\xA0\x80", true},
            {"\xED\x9F\xBF", true},
            {"\xEE\x80\x80", true},
            {"\xF0\x90\x80\x80", true},
            {"\xF4\x8F\xBF\xBF", true},
            {"\x80", false},
            {"\xBF", false},
            {"\xC0\x80", false},
            {"\xC1\xBF", false},
            {"\xE0\x9F\xBF", false},
            {"\xED\xA0\x80", false},
            {"\xF0\x8F\xBF\xBF", false},
            {"\xF4\x90\x80\x80", false},
            {"\xF5\x80\x80\x80", false},
            {"\xF8\x88\x80\x80\x80", false},
            {"\xFF", false},
            {"\xC3", false},
            {"\xE2\x82", false},
            {"\xF0\x9F\x98", false},
            {"\xC3\x41", false},
            {"\xE2\x82\x41", false},
            {"\xC3\xA9\xB0", false},
            {"\xB0\xB1\xB2\xDB", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(IsValidUtf8(row.bytes.data(), row.bytes.size()), row.valid) << testing::PrintToString(row.bytes);
}

// Texts built from whole characters of every length, their edges (overlong, surrogate, above
// U+10FFFF), cut sequences and stray bytes, at every place around the 16-byte blocks: the
// block test and the byte test agree on each, and on each with one byte changed.
TEST(IsValidUtf8, BlocksAgreeWithBytes) {
    const std::string pieces[] = {"a",        " ",        "\0"s,       "\x7F",        "\xC2\x80",    "\xDF\xBF",
                                  "\xC3\xA9",  "\xE2\x94\x80", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEF\xBF\xBF", "\xF0\x90\x80\x80",
                                  "\xF4\x8F\xBF\xBF", "\xF3\xA0\x80\x81"};
    const std::string faults[] = {"\x80",         "\xBF",         "\xC0\x80",     "\xC1\xBF",     "\xE0\x9F\xBF", "\xED\xA0\x80",
                                  "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF8\x88\x80\x80", "\xFF",      "\xC3",
                                  "\xE2\x82",     "\xF0\x9F\x98",  "\xFE"};
    const char anyByte[] = {'\x80', '\xBF', '\xC2', '\xE2', '\xF0', '\xF4', '\x00', 'a'};
    uint32_t seed = 7;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
    size_t valid = 0, invalid = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const size_t count = next() % 40;
        for (size_t k = 0; k < count; ++k) text += pieces[next() % (sizeof pieces / sizeof pieces[0])];
        if (next() % 3 == 0) text.insert(next() % (text.size() + 1), faults[next() % (sizeof faults / sizeof faults[0])]);
        if (!text.empty() && next() % 4 == 0) text[next() % text.size()] = anyByte[next() % sizeof anyByte];
        const bool expected = IsValidUtf8Bytewise(text.data(), text.size());
        ASSERT_EQ(IsValidUtf8(text.data(), text.size()), expected) << testing::PrintToString(text);
        ++(expected ? valid : invalid);
        // The same test over pieces cut anywhere, with the A/B count beside it.
        const bool shown = expected && IsShownAsUtf8(text.data(), text.size(), false);
        for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{5}, size_t{17}}) {
            TUtf8TextCheck check;
            for (size_t at = 0; at < text.size(); at += piece)
                check.Put(text.data() + at, std::min(piece, text.size() - at));
            ASSERT_EQ(check.ValidAndShown(), shown) << testing::PrintToString(text) << " in pieces of " << piece;
        }
    }
    // Both answers came up often enough to mean something.
    EXPECT_GT(valid, 2000u);
    EXPECT_GT(invalid, 2000u);
    // A character whole or cut at every place of a block, then plain blocks and the end.
    for (const std::string& character : {"\xC3\xA9"s, "\xE2\x94\x80"s, "\xF0\x9F\x98\x80"s})
        for (size_t cut = 1; cut <= character.size(); ++cut)
            for (size_t at = 0; at < 20; ++at)
                for (const std::string& after : {std::string(40, 'a'), ""s}) {
                    const std::string text = std::string(at, 'a') + character.substr(0, cut) + after;
                    ASSERT_EQ(IsValidUtf8(text.data(), text.size()), cut == character.size())
                            << testing::PrintToString(text);
                }
}

// The A/B rule, counted as it is defined (lead lengths up to the first zero against the UTF-16
// units of every byte), over valid texts with zeros and characters of every length.
TEST(IsShownAsUtf8, CountsAsTheRuleDefinesThem) {
    const auto byDefinition = [](const std::string& t) {
        size_t a = 0;
        for (size_t i = 0; i < t.size() && t[i] != 0;) {
            const unsigned char c = static_cast<unsigned char>(t[i]);
            const size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            a += len;
            i += len;
        }
        size_t b = 0;
        for (unsigned char c : t) b += c < 0x80 || (c >= 0xC0 && c < 0xF0) ? 1 : c >= 0xF0 && c <= 0xF7 ? 2 : 0;
        return a != b;
    };
    const std::string pieces[] = {"a", "b", "\0"s, "\xC3\xA9", "\xE2\x94\x80", "\xF0\x9F\x98\x80"};
    uint32_t seed = 99;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
    size_t shown = 0;
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        const size_t count = next() % 300;
        // Mostly plain texts, so that both answers come up.
        const unsigned plain = next() % 3;
        for (size_t k = 0; k < count; ++k) text += next() % 64 < 60 + plain ? "a" : pieces[next() % 6];
        ASSERT_TRUE(IsValidUtf8(text.data(), text.size()));
        const bool expected = byDefinition(text);
        ASSERT_EQ(IsShownAsUtf8(text.data(), text.size(), false), expected) << testing::PrintToString(text);
        shown += expected;
        EXPECT_TRUE(IsShownAsUtf8(text.data(), text.size(), true));
    }
    EXPECT_GT(shown, 500u);
    EXPECT_LT(shown, 4500u);
}

// The search stops at the first CR or LF, and CR LF counts as a pair only when the LF follows
// directly: a CR CR LF is therefore CR. A zero byte ends the search as well, so a line end behind
// it is not seen and the default CR LF stands.
TEST(DetectLineEnd, FirstLineEndDecides) {
    const struct {
        std::string bytes;
        int32_t mode;
    } rows[] = {
            {"", kLineEndCrLf},       {"no line end", kLineEndCrLf}, {"a\r\nb\rc", kLineEndCrLf},
            {"a\rb\r\n", kLineEndCr}, {"a\r", kLineEndCr},           {"a\r\r\n", kLineEndCr},
            {"a\nb\r\n", kLineEndLf}, {"\n\r", kLineEndLf},          {"a\0\n"s, kLineEndCrLf},
            {"a\0\r"s, kLineEndCrLf},
    };
    for (const auto& row : rows)
        EXPECT_EQ(DetectLineEnd(row.bytes.data(), row.bytes.size()), row.mode) << testing::PrintToString(row.bytes);
    // Only the bytes given count: a CR LF cut after the CR is a CR.
    EXPECT_EQ(DetectLineEnd("a\r\n", 2), kLineEndCr);
}

TEST(Utf16LeToUtf8, RefusesAnOutputThatDoesNotFit) {
    const std::string units = "\xAC\x20"s;  // U+20AC, three bytes in UTF-8
    char out[3];
    // The size is checked before a character is accepted, and the answer is 0, the same value that
    // stands for a failed conversion, not a part of the character.
    EXPECT_EQ(Utf16LeToUtf8(units.data(), 1, out, 2), 0u);
    // The second argument counts units, not bytes. An exact fit is enough, as no closing zero is
    // added.
    EXPECT_EQ(Utf16LeToUtf8(units.data(), 1, out, 3), 3u);
    EXPECT_EQ(std::string(out, 3), "\xE2\x82\xAC");
}

}  // namespace
