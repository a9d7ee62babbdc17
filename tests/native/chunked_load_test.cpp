// Chunked loading against the whole-file path (DecodeDocument, then FilterViewerText): the same shown
// bytes, encoding, code page, line-end mode and fallback for every file, whatever the chunk size.
#include "viewer/ChunkedLoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "corpus_support.h"

namespace {

using namespace std::string_literals;

struct TLoaded {
    bool ok = false;
    int32_t encoding = -1;
    uint32_t codePage = 0;
    int32_t lineEnd = -1;
    bool fellBack = false;
    std::string shown;
};

bool operator==(const TLoaded& a, const TLoaded& b) {
    return a.ok == b.ok && a.encoding == b.encoding && a.codePage == b.codePage && a.lineEnd == b.lineEnd &&
           a.fellBack == b.fellBack && a.shown == b.shown;
}

std::ostream& operator<<(std::ostream& os, const TLoaded& l) {
    return os << "ok " << l.ok << " encoding " << l.encoding << " code page " << l.codePage << " line end " << l.lineEnd
              << " fell back " << l.fellBack << " shown " << testing::PrintToString(l.shown);
}

TLoaded Whole(const std::string& file, TDecodePlatform& platform) {
    std::vector<char> buffer(ReadBufferSize(file.size()), '\0');
    std::memcpy(buffer.data(), file.data(), file.size());
    TDecodedDocument doc;
    TLoaded r;
    r.ok = DecodeDocument(buffer.data(), buffer.size(), file.size(), platform, &doc);
    r.encoding = doc.encoding;
    r.codePage = doc.codePage;
    r.lineEnd = doc.lineEndMode;
    r.fellBack = doc.fellBackToAnsi;
    r.shown = FilterViewerText(doc.text, doc.length);
    return r;
}

// The file as a reader sees it; reads can be cut short, fail at an offset, or find the file shorter.
class TStringReader : public TChunkReader {
public:
    explicit TStringReader(const std::string& file) : mFile(file) {}
    size_t largestRead = 0;
    size_t readCap = SIZE_MAX;     // the most bytes one read gives
    uint64_t failAt = UINT64_MAX;  // a read that reaches this offset fails
    size_t reads = 0;
    bool Read(uint64_t offset, char* out, size_t size, size_t* got) override {
        ++reads;
        largestRead = std::max(largestRead, size);
        if (offset + size > failAt) return false;
        if (offset > mFile.size()) return false;
        const size_t n = std::min({size, readCap, static_cast<size_t>(mFile.size() - offset)});
        std::memcpy(out, mFile.data() + offset, n);
        *got = n;
        return true;
    }

private:
    const std::string& mFile;
};

struct TStringSink : TViewerTextSink {
    std::string text;
    size_t refuseAfter = SIZE_MAX;  // bytes taken before it refuses
    uint64_t reserved = UINT64_MAX;
    int reserves = 0;
    bool refuseReserve = false;
    bool Reserve(uint64_t bytes) override {
        EXPECT_TRUE(text.empty()) << "reserved after text came";
        reserved = bytes;
        ++reserves;
        return !refuseReserve;
    }
    bool AddData(const char* data, size_t length) override {
        if (text.size() + length > refuseAfter) return false;
        text.append(data, length);
        return true;
    }
};

TLoaded ChunkedOnce(const std::string& file, TDecodePlatform& platform, size_t chunk, bool deferUtf8,
                    TChunkedLoadPlan* planOut) {
    TLoaded r;
    TChunkedLoadPlan plan;
    if (!PlanChunkedLoad(file.data(), file.size(), platform, &plan, deferUtf8)) return r;
    TStringReader reader(file);
    TStringSink sink;
    // Texts of a few chunks or more take the two-thread path; each measures its longest line.
    TLongestLineScan lines;
    r.ok = FeedChunkedLoad(plan, reader, platform, sink, chunk, &r.lineEnd, nullptr, &lines);
    TLongestLineScan whole;
    whole.CountUtf8Columns(plan.codePage == kCodePageUtf8);
    whole.Put(sink.text.data(), sink.text.size());
    EXPECT_EQ(lines.Longest(), whole.Longest()) << "the longest line measured on the way";
    r.encoding = plan.encoding;
    r.codePage = plan.codePage;
    r.fellBack = plan.fellBackToAnsi;
    r.shown = sink.text;
    EXPECT_EQ(sink.reserves, 1);
    EXPECT_EQ(sink.reserved, plan.sizeHint);
    EXPECT_LE(sink.text.size(), plan.sizeHint) << "more bytes than the size hint";
    EXPECT_LE(reader.largestRead, chunk);
    EXPECT_FALSE(plan.utf8Pending) << "the feed decided the UTF-8 test";
    if (planOut) *planOut = plan;
    return r;
}

// Planned both ways: with the UTF-8 test over the whole file first, and with it left to the
// chunks as they are read. The two must show the same.
TLoaded Chunked(const std::string& file, TDecodePlatform& platform, size_t chunk, TChunkedLoadPlan* planOut = nullptr) {
    const TLoaded planned = ChunkedOnce(file, platform, chunk, false, nullptr);
    const TLoaded deferred = ChunkedOnce(file, platform, chunk, true, planOut);
    EXPECT_EQ(deferred, planned) << "the UTF-8 test over the chunks decides as over the whole file";
    return deferred;
}

void ExpectSameForChunkSizes(const std::string& file, TDecodePlatform& platform, const std::string& what,
                             std::initializer_list<size_t> sizes) {
    const TLoaded whole = Whole(file, platform);
    ASSERT_TRUE(whole.ok) << what;
    for (size_t chunk : sizes) EXPECT_EQ(Chunked(file, platform, chunk), whole) << what << ", chunk " << chunk;
}

// Code page 437 and Latin-1 bytes widened to UTF-16 units, in both orders, with and without a signature.
std::string Widened(const std::string& bytes, bool bigEndian, bool signature) {
    std::string out;
    if (signature) out += bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : bytes) {
        if (bigEndian) out += '\0';
        out += c;
        if (!bigEndian) out += '\0';
    }
    return out;
}

// A platform whose statistical test answers as scripted, and whose conversions can fail from a call on.
class TScripted : public TDecodePlatform {
public:
    bool answer = false;
    uint32_t flags = 0;
    int failFromCall = -1;  // the first conversion call that fails, -1 for none
    int calls = 0;
    bool TestTextUnicode(const char*, size_t, uint32_t* f) override {
        *f = flags;
        return answer;
    }
    bool KnowsUtf8() override { return true; }
    uint32_t AnsiCodePage() override { return 1252; }
    size_t ConvertUtf16(uint32_t codePage, const char* units, size_t count, char* out, size_t capacity) override {
        if (failFromCall >= 0 && calls++ >= failFromCall) return 0;
        return portable.ConvertUtf16(codePage, units, count, out, capacity);
    }
    TPortableDecodePlatform portable;
};

TEST(ChunkedLoad, EveryCorpusFileAsTheWholeFilePathShowsIt) {
    const std::vector<TCorpusRow> rows = ReadCorpusIndex();
    ASSERT_EQ(rows.size(), 14u);
    TPortableDecodePlatform platform;
    for (const TCorpusRow& row : rows) {
        const std::string file = ReadCorpusFile(row.file);
        ASSERT_FALSE(file.empty()) << row.file;
        ExpectSameForChunkSizes(file, platform, row.file, {1, 2, 3, 8, 13, 1000, 1 << 20});
        // The same text in UTF-16 carries half units, CR runs and signatures across every chunk end.
        for (bool bigEndian : {false, true})
            for (bool signature : {false, true}) {
                const std::string wide = Widened(file, bigEndian, signature);
                ExpectSameForChunkSizes(
                        wide, platform,
                        row.file + (bigEndian ? " UTF-16 BE" : " UTF-16 LE") + (signature ? " with signature" : ""),
                        {3, 7, 64, 1 << 20});
                EXPECT_EQ(Chunked(wide, platform, 7).encoding & kEncodingUtf16, kEncodingUtf16) << row.file;
            }
    }
}

// Every chunk size up to past the text's length puts every chunk end at every place once.
TEST(ChunkedLoad, LineEndRunsStraddlingChunkEnds) {
    const std::string text = "ab\r\ncd\r\r\nef\r\r\r\ngh\r\rij\n\nkl\r\n\nmn\n\ro\r\r\r\r\r\r\r\rp\r\x0F\x01\xFF\r"s;
    TPortableDecodePlatform platform;
    const std::string files[] = {text, "\r" + text, "\r\r\n" + text, text + "\r\n", text + "\r\r"};
    for (const std::string& file : files) {
        const TLoaded whole = Whole(file, platform);
        for (size_t chunk = 1; chunk <= file.size() + 1; ++chunk)
            EXPECT_EQ(Chunked(file, platform, chunk), whole) << testing::PrintToString(file) << " chunk " << chunk;
        const std::string wide = Widened(file, false, true);
        const TLoaded wideWhole = Whole(wide, platform);
        for (size_t chunk = 1; chunk <= wide.size() + 1; ++chunk)
            EXPECT_EQ(Chunked(wide, platform, chunk), wideWhole) << "UTF-16 chunk " << chunk;
    }
    // The first line end is the one of the file, not of a chunk: CR at a chunk end, LF after it.
    EXPECT_EQ(Chunked("abc\r\ndef\r", platform, 4).lineEnd, kLineEndCrLf);
    EXPECT_EQ(Chunked("abc\r\rdef\r\n", platform, 4).lineEnd, kLineEndCr);
    EXPECT_EQ(Chunked("abc\r", platform, 4).lineEnd, kLineEndCr);
}

TEST(ChunkedLoad, SurrogatePairsStraddlingChunkEnds) {
    // U+1F600 and U+10348 as pairs, a lone low and a lone high surrogate, a high one at the very end.
    const std::string le =
            "a\0\x3D\xD8\x00\xDE"
            "b\0\x00\xD8\x48\xDF"
            "\r\0\n\0"
            "\x00\xDC"
            "c\0"
            "\x3D\xD8"
            "d\0"
            "\x3D\xD8\x00\xDE\x3D\xD8\x00\xDE"
            "\x3D\xD8"s;
    std::string be;
    for (size_t i = 0; i + 1 < le.size(); i += 2) be += std::string{le[i + 1], le[i]};
    TPortableDecodePlatform platform;
    for (const std::string& file : {"\xFF\xFE"s + le, "\xFE\xFF"s + be, le, be, "\xFF\xFE"s + le + "\xB0"s}) {
        const TLoaded whole = Whole(file, platform);
        ASSERT_EQ(whole.encoding & kEncodingUtf16, kEncodingUtf16);
        ASSERT_NE(whole.shown.find("\xF0\x9F\x98\x80"), std::string::npos);
        for (size_t chunk = 1; chunk <= file.size() + 1; ++chunk)
            EXPECT_EQ(Chunked(file, platform, chunk), whole) << testing::PrintToString(file) << " chunk " << chunk;
    }
}

// Random files over the bytes that decide things, with random answers of the statistical test: the
// decisions of both paths (including the 8-bit rules for UTF-16 that would lose most of the file) agree.
TEST(ChunkedLoad, RandomFilesAndAnswersDecideAlike) {
    std::mt19937 random(20261218);
    const char alphabet[] = {'\r',   '\n',   '\0',   'a',    ' ',    '\x0F', '\xD8', '\xDC', '\xFF', '\xFE',
                             '\xEF', '\xBB', '\xBF', '\xC3', '\xA9', '\xB0', '\xE2', '\x96', '\x88', '\x01'};
    const uint32_t flagChoices[] = {0,
                                    kTextUnicodeStatistics,
                                    kTextUnicodeReverseStatistics,
                                    kTextUnicodeSignature | kTextUnicodeReverseControls,
                                    kTextUnicodeIllegalChars,
                                    kTextUnicodeAllTests,
                                    kTextUnicodeControls | kTextUnicodeOddLength};
    for (int round = 0; round < 3000; ++round) {
        std::string file(random() % 40, '\0');
        for (char& c : file) c = alphabet[random() % sizeof alphabet];
        if (round % 5 == 0) file.insert(0, round % 2 ? "\xFF\xFE" : "\xFE\xFF");
        if (round % 11 == 0) file.insert(0, "\xEF\xBB\xBF");
        TScripted platform;
        platform.answer = random() % 2;
        platform.flags = flagChoices[random() % std::size(flagChoices)];
        const TLoaded whole = Whole(file, platform);
        for (size_t chunk : {1, 2, 3, 5, 64})
            ASSERT_EQ(Chunked(file, platform, chunk), whole)
                    << testing::PrintToString(file) << " answer " << platform.answer << " flags " << platform.flags
                    << " chunk " << chunk;
    }
}

TEST(ChunkedLoad, EmptyFileAndSignatureOnlyFiles) {
    TPortableDecodePlatform platform;
    TChunkedLoadPlan plan;
    ASSERT_TRUE(PlanChunkedLoad(nullptr, 0, platform, &plan));
    EXPECT_EQ(plan.encoding, kEncodingAnsi);
    EXPECT_EQ(plan.length, 0u);
    EXPECT_FALSE(PlanChunkedLoad(nullptr, 3, platform, &plan));
    for (const std::string& file : {""s, "\xEF\xBB\xBF"s, "\xFF\xFE"s, "\xFF\xFE\0\0a\0"s}) {
        const TLoaded whole = Whole(file, platform);
        EXPECT_EQ(Chunked(file, platform, 1), whole) << testing::PrintToString(file);
        EXPECT_EQ(whole.shown, "");
    }
}

TEST(ChunkedLoad, ThePlanReadsOnlyTheTextOfTheFile) {
    TPortableDecodePlatform platform;
    TChunkedLoadPlan plan;
    const std::string utf16 =
            "\xFF\xFE"
            "a\0b\0\0\0c\0d\0"s;
    ASSERT_TRUE(PlanChunkedLoad(utf16.data(), utf16.size(), platform, &plan));
    EXPECT_TRUE(plan.utf16);
    EXPECT_EQ(plan.start, 2u);
    EXPECT_EQ(plan.length, 4u);  // up to the zero unit
    EXPECT_EQ(plan.codePage, kCodePageUtf8);
    const std::string utf8 =
            "\xEF\xBB\xBF"
            "caf\xC3\xA9\n"s;
    ASSERT_TRUE(PlanChunkedLoad(utf8.data(), utf8.size(), platform, &plan));
    EXPECT_EQ(plan.encoding, kEncodingUtf8Signature);
    EXPECT_EQ(plan.start, 3u);
    EXPECT_EQ(plan.length, 6u);
    EXPECT_EQ(plan.sizeHint, 8u);
}

// The component keeps the room it is asked for, so the UTF-16 hint is the UTF-8 length the units can
// have, not three bytes for every unit.
TEST(ChunkedLoad, TheUtf16SizeHintIsTheMostUtf8TheUnitsCanBecome) {
    TPortableDecodePlatform platform;
    TChunkedLoadPlan plan;
    // a (1), e-acute (2), a full block (3), a surrogate pair (4 of 6), in both byte orders.
    const std::string le =
            "\xFF\xFE"
            "a\0\xE9\0\x88\x25\x3D\xD8\x00\xDE"s;
    ASSERT_TRUE(PlanChunkedLoad(le.data(), le.size(), platform, &plan));
    ASSERT_TRUE(plan.utf16);
    EXPECT_EQ(plan.sizeHint, 1u + 2u + 3u + 6u + 2u);
    const std::string be =
            "\xFE\xFF"
            "\0a\0\xE9\x25\x88\xD8\x3D\xDE\x00"s;
    ASSERT_TRUE(PlanChunkedLoad(be.data(), be.size(), platform, &plan));
    ASSERT_TRUE(plan.utf16 && plan.bigEndian);
    EXPECT_EQ(plan.sizeHint, 1u + 2u + 3u + 6u + 2u);
    EXPECT_EQ(Chunked(be, platform, 3), Whole(be, platform));
    // An odd last byte is a unit of its own (3 bytes at most), a zero one is not; the units end at a
    // zero unit; and a long text counts the same across the counting's blocks of 512 K units.
    const std::string block = "\x88\x25"s;
    std::string longText = "\xFF\xFE"s;
    for (int i = 0; i < 600000; ++i) longText += i % 3 == 0 ? "a\0"s : i % 3 == 1 ? "\xE9\0"s : block;
    const struct {
        std::string file;
        uint64_t length, hint;
    } rows[] = {
            {"\xFF\xFE" "a\0b\0c"s, 5, 1 + 1 + 3 + 2},
            {"\xFF\xFE" "a\0b\0\0"s, 4, 1 + 1 + 2},
            {"\xFF\xFE" "a\0\xE9\0\0\0\x88\x25"s, 4, 1 + 2 + 2},
            {longText, 1200000, 200000 * (1 + 2 + 3) + 2},
            {longText + "\0\0"s + longText, 1200000, 200000 * (1 + 2 + 3) + 2},
    };
    // A zero unit at every place of the first blocks of eight, in both byte orders.
    const unsigned classes[] = {'a', 0xE9, 0x2588, 0x7F, 0x80, 0x7FF, 0x800, 0xFFFF};
    for (bool bigEndian : {false, true})
        for (size_t zeroAt = 0; zeroAt < 40; ++zeroAt) {
            std::string file = bigEndian ? "\xFE\xFF"s : "\xFF\xFE"s;
            uint64_t hint = 2;
            for (size_t i = 0; i < 48; ++i) {
                const unsigned unit = i == zeroAt ? 0 : classes[(i * 5) % 8];
                if (i < zeroAt) hint += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
                const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
                file += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
            }
            ASSERT_TRUE(PlanChunkedLoad(file.data(), file.size(), platform, &plan));
            ASSERT_TRUE(plan.utf16) << zeroAt;
            EXPECT_EQ(plan.length, 2 * zeroAt) << zeroAt << (bigEndian ? " big-endian" : "");
            EXPECT_EQ(plan.sizeHint, zeroAt == 0 ? 0 : hint) << zeroAt << (bigEndian ? " big-endian" : "");
        }
    for (const auto& row : rows) {
        ASSERT_TRUE(PlanChunkedLoad(row.file.data(), row.file.size(), platform, &plan)) << row.file.size();
        ASSERT_TRUE(plan.utf16) << row.file.size();
        EXPECT_EQ(plan.length, row.length) << row.file.size();
        EXPECT_EQ(plan.sizeHint, row.hint) << row.file.size();
    }
}

TEST(ChunkedLoad, FailuresOnTheWayAreReported) {
    TPortableDecodePlatform portable;
    const std::string file = "line one\r\nline two\r\nline three\r\n";
    TChunkedLoadPlan plan;
    int32_t lineEnd = -1;
    // The same in code page text and in UTF-16, which is converted and filtered on threads of
    // their own: a failure on any of them ends the load with its reason.
    for (const std::string& text : {file, Widened(file, false, true)}) {
        SCOPED_TRACE(text.size());
        ASSERT_TRUE(PlanChunkedLoad(text.data(), text.size(), portable, &plan));
        const std::string shown = Whole(text, portable).shown;
        {
            TStringReader reader(text);
            reader.failAt = 12;
            TStringSink sink;
            TFeedFailure why = TFeedFailure::None;
            EXPECT_FALSE(FeedChunkedLoad(plan, reader, portable, sink, 5, &lineEnd, &why)) << "a read error";
            EXPECT_EQ(why, TFeedFailure::Read);
        }
        {
            const std::string shorter = text.substr(0, 20);  // the file shrank after the plan
            TStringReader reader(shorter);
            TStringSink sink;
            TFeedFailure why = TFeedFailure::None;
            EXPECT_FALSE(FeedChunkedLoad(plan, reader, portable, sink, 8, &lineEnd, &why)) << "a file that came short";
            EXPECT_EQ(why, TFeedFailure::Read);
        }
        {
            TStringReader reader(text);
            reader.readCap = 3;  // short reads are read on, not taken for the end
            TStringSink sink;
            TFeedFailure why = TFeedFailure::Read;
            EXPECT_TRUE(FeedChunkedLoad(plan, reader, portable, sink, 8, &lineEnd, &why));
            EXPECT_EQ(why, TFeedFailure::None);
            EXPECT_EQ(sink.text, shown);
        }
        {
            TStringReader reader(text);
            TStringSink sink;
            sink.refuseAfter = 10;
            TFeedFailure why = TFeedFailure::None;
            EXPECT_FALSE(FeedChunkedLoad(plan, reader, portable, sink, 8, &lineEnd, &why)) << "the sink refused";
            EXPECT_EQ(why, TFeedFailure::Refused);
            // The first allocation can be refused, before any text.
            TStringReader first(text);
            TStringSink small;
            small.refuseReserve = true;
            EXPECT_FALSE(FeedChunkedLoad(plan, first, portable, small, 8, &lineEnd, &why));
            EXPECT_EQ(why, TFeedFailure::Refused);
            EXPECT_EQ(first.reads, 0u);
            // The appended line end can be refused too.
            TStringReader again(text);
            TStringSink full;
            full.refuseAfter = shown.size() - 2;
            EXPECT_FALSE(FeedChunkedLoad(plan, again, portable, full, 8, &lineEnd, &why));
            EXPECT_EQ(why, TFeedFailure::Refused);
        }
    }
    // A conversion that fails after the plan's trial ends the load instead of mixing code pages
    // (the platform converts the pieces that hold surrogates; the others convert without it).
    TScripted platform;
    const std::string pair("\x3D\xD8\x00\xDE", 4);  // U+1F600
    const std::string wide = "\xFF\xFE" + pair + Widened(file, false, false) + pair + std::string("x\0", 2);
    ASSERT_TRUE(PlanChunkedLoad(wide.data(), wide.size(), platform, &plan));
    platform.failFromCall = 1;
    TStringReader reader(wide);
    TStringSink sink;
    TFeedFailure why = TFeedFailure::None;
    EXPECT_FALSE(FeedChunkedLoad(plan, reader, platform, sink, 8, &lineEnd, &why));
    EXPECT_EQ(why, TFeedFailure::Conversion);
}

}  // namespace

// The fast conversion of units without surrogates against the portable converter, unit by
// unit over the whole plane and in one long run; any surrogate leaves it to the platform.
TEST(ChunkedLoad, UnitsWithoutSurrogatesConvertAsThePlatformDoes) {
    TPortableDecodePlatform portable;
    std::string all;
    for (unsigned unit = 1; unit <= 0xFFFF; ++unit) {
        if (unit >= 0xD800 && unit <= 0xDFFF) continue;
        const char le[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
        all.append(le, 2);
        char fast[3] = {}, slow[4] = {};
        const size_t n = ConvertBmpToUtf8(le, 1, fast);
        ASSERT_EQ(n, portable.ConvertUtf16(kCodePageUtf8, le, 1, slow, sizeof slow)) << unit;
        ASSERT_EQ(std::string(fast, n), std::string(slow, n)) << unit;
    }
    std::string fast(3 * all.size() / 2, '\0'), slow(3 * all.size() / 2, '\0');
    fast.resize(ConvertBmpToUtf8(all.data(), all.size() / 2, &fast[0]));
    slow.resize(portable.ConvertUtf16(kCodePageUtf8, all.data(), all.size() / 2, &slow[0], slow.size()));
    EXPECT_EQ(fast, slow);
    // Runs of one, two and three bytes a unit of every length, mixed as art mixes them, and a
    // surrogate at every place of a run, with the exact room of 3 bytes a unit.
    uint32_t seed = 7;
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int round = 0; round < 3000; ++round) {
        std::string units;
        const size_t runs = 1 + next() % 6;
        for (size_t r = 0; r < runs; ++r) {
            const unsigned kind = next() % 3, length = next() % 11;
            for (unsigned k = 0; k < length; ++k) {
                unsigned unit = kind == 0 ? 1 + next() % 0x7F : kind == 1 ? 0x80 + next() % 0x780 : 0x2500 + next() % 0xA0;
                if (kind == 2 && next() % 4 == 0) unit = 0xE000 + next() % 0x2000;  // above the surrogates
                units += static_cast<char>(unit & 0xFF);
                units += static_cast<char>(unit >> 8);
            }
        }
        const size_t count = units.size() / 2;
        // Exactly the room, so that the sanitizer sees a byte written past it.
        std::vector<char> fast(3 * count);
        std::string slow(3 * count + 1, '\0');
        const size_t made = ConvertBmpToUtf8(units.data(), count, fast.data());
        slow.resize(portable.ConvertUtf16(kCodePageUtf8, units.data(), count, &slow[0], slow.size()));
        ASSERT_EQ(std::string(fast.data(), made), slow) << round;
        if (count == 0) continue;
        const size_t at = next() % count;
        const unsigned surrogate = 0xD800 + next() % 0x800;
        units[2 * at] = static_cast<char>(surrogate & 0xFF);
        units[2 * at + 1] = static_cast<char>(surrogate >> 8);
        std::vector<char> out(3 * count);
        EXPECT_EQ(ConvertBmpToUtf8(units.data(), count, out.data()), 0u) << round << " at " << at;
    }
}
