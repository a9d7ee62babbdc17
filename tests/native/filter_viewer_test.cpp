// The byte filter between a document's bytes and the viewer.
#include "viewer/ViewerFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "corpus_support.h"

namespace {

using namespace std::string_literals;

std::string Filter(const std::string& in) { return FilterViewerText(in.data(), in.size()); }

std::string FilterByWords(const std::string& in) {
    std::string out(FilteredCapacity(in.size()), '\0');
    out.resize(FilterViewerTextByWords(in.data(), in.size(), &out[0]));
    return out;
}

// CR runs that end in LF end one line; every other CR and every LF is a line end of the file's own.
TEST(FilterViewerText, LineEndCases) {
    const struct {
        std::string in, out;
    } rows[] = {
            {"a\n\nb", "a\n\nb\r\n"},  // LF LF: the empty line stays
            {"a\n\n\n\nb", "a\n\n\n\nb\r\n"},
            {"a\r\rb", "a\r\rb\r\n"},  // CR CR: a CR-only file's empty line stays
            {"a\r\r\r\rb", "a\r\r\r\rb\r\n"},
            {"a\r\r\nb", "a\r\nb\r\n"},    // CR CR LF ends one line
            {"a\r\r\r\nb", "a\r\nb\r\n"},  // CR CR CR LF too
            {"\r\r\r\r\r\r\r\n", "\r\n\r\n"},
            {"a\r\n\nb", "a\r\n\nb\r\n"},  // CR LF LF: a line and an empty line
            {"a\r\nb\r\n", "a\r\nb\r\n\r\n"},
            {"\r\n\r\n", "\r\n\r\n\r\n"},
            {"a\r", "a\r\r\n"},  // a lone CR at the end stays
            {"a\r\r", "a\r\r\r\n"},
            {"\r", "\r\r\n"},
            {"a\n", "a\n\r\n"},
            {"a\n\r\nb", "a\n\r\nb\r\n"},      // LF, then CR LF
            {"a\n\rb\n\r", "a\n\rb\n\r\r\n"},  // reversed pairs are two line ends to the component
            {"a\r\r\n\n\rb\r\rc\nd\r\n", "a\r\n\n\rb\r\rc\nd\r\n\r\n"},  // mixed
            {"a\r\x0F\r\nb", "a\r\xA4\r\nb\r\n"},                        // a byte between CRs ends the run
            {"\r\0\r\n"s, "\r \r\n\r\n"},
    };
    for (const auto& row : rows) EXPECT_EQ(Filter(row.in), row.out) << testing::PrintToString(row.in);
}

TEST(FilterViewerText, RunsOfEveryLength) {
    for (size_t k = 1; k <= 9; ++k) {
        EXPECT_EQ(Filter("x" + std::string(k, '\n') + "y"), "x" + std::string(k, '\n') + "y\r\n") << "LF " << k;
        EXPECT_EQ(Filter("x" + std::string(k, '\r') + "y"), "x" + std::string(k, '\r') + "y\r\n") << "CR " << k;
        EXPECT_EQ(Filter("x" + std::string(k, '\r') + "\ny"), "x\r\ny\r\n") << "CR " << k << " LF";
    }
}

// Filtering in place, as the viewer does over its read buffer, gives what a separate copy gives,
// also where whole blocks of plain text follow the bytes that shrink.
TEST(FilterViewerText, InPlaceEqualsACopy) {
    for (const std::string& in : {"\r\r\r\na\n\n\r\rb\x01\x0F\r\r\n\r"s,
                                  "\r\r\r\n" + std::string(40, 'p') + "\r\r\n" + std::string(33, 'q') + "\x01"}) {
        std::string buffer = in + "\0\0"s;
        buffer.resize(FilterViewerText(buffer.data(), in.size(), buffer.data()));
        EXPECT_EQ(buffer, Filter(in));
        buffer = in + "\0\0"s;
        buffer.resize(FilterViewerTextByWords(buffer.data(), in.size(), buffer.data()));
        EXPECT_EQ(buffer, Filter(in));
    }
}

TEST(FilterViewerText, EveryByteValue) {
    for (int v = 0; v < 256; ++v) {
        const char c = static_cast<char>(v);
        const std::string out = Filter(std::string(1, c) + "z");
        ASSERT_EQ(out.size(), 4u);
        char expected = ' ';
        if (v == 0x0F)
            expected = '\xA4';
        else if (v == '\t' || v == '\n' || v == '\r' || (v >= 0x20 && v <= 0xFE))
            expected = c;
        EXPECT_EQ(out[0], expected) << "byte " << v;
    }
    EXPECT_EQ(Filter("\x0F\xFF\x01\x1A\x7F\x80\xFE\t"), "\xA4   \x7F\x80\xFE\t\r\n");
}

// Plain text goes sixteen bytes or a machine word at a time; every byte value at every place
// of two blocks must still be seen, between bytes that need no change, by both ways.
TEST(FilterViewerText, EveryByteValueAtEveryPlaceOfAWord) {
    const std::string plain = "The fish went to the sea, ~{}|\x80\xFE and came back.";
    for (int v = 0; v < 256; ++v) {
        const char c = static_cast<char>(v);
        const std::string alone = Filter(std::string(1, c) + "z");
        for (size_t at = 0; at < plain.size(); ++at) {
            std::string in = plain;
            in[at] = c;
            std::string expected = plain + "\r\n";
            expected[at] = alone[0];
            ASSERT_EQ(Filter(in), expected) << "byte " << v << " at " << at;
            ASSERT_EQ(FilterByWords(in), expected) << "byte " << v << " at " << at;
        }
    }
}

// The rules one byte at a time, as the filter states them.
std::string FilterByRules(const std::string& in) {
    std::string out;
    for (size_t i = 0; i < in.size();) {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        if (c == '\r') {
            size_t end = i;
            while (end < in.size() && in[end] == '\r') ++end;
            out.append(end < in.size() && in[end] == '\n' ? 1 : end - i, '\r');
            i = end;
            continue;
        }
        out += c == 0x0F ? '\xA4' : (c == '\t' || c == '\n' || (c >= 0x20 && c <= 0xFE)) ? static_cast<char>(c) : ' ';
        ++i;
    }
    if (!in.empty()) out += "\r\n";
    return out;
}

// Texts thick with line ends, CR runs and control bytes, at every length and place around the
// blocks: both ways, copied and in place, give what the rules give.
TEST(FilterViewerText, MixedTextsFollowTheRules) {
    const char alphabet[] = {'a', ' ', '\xB0', '\xDB', '\r', '\r', '\n', '\n', '\t', '\x0F', '\x00', '\x1B', '\xFF', '\x7F'};
    uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
    for (int round = 0; round < 3000; ++round) {
        const size_t length = next() % 90;
        // Some texts are mostly plain, so that whole blocks pass between the special bytes.
        const unsigned plainShare = next() % 4;
        std::string in;
        for (size_t k = 0; k < length; ++k)
            in += next() % 4 < plainShare ? 'p' : alphabet[next() % sizeof alphabet];
        const std::string expected = FilterByRules(in);
        ASSERT_EQ(Filter(in), expected) << testing::PrintToString(in);
        ASSERT_EQ(FilterByWords(in), expected) << testing::PrintToString(in);
        std::string buffer = in + "\0\0"s;
        buffer.resize(FilterViewerText(buffer.data(), in.size(), buffer.data()));
        ASSERT_EQ(buffer, expected) << "in place: " << testing::PrintToString(in);
    }
}

TEST(FilterViewerText, EmptyTextGetsNoLineEnd) {
    char out[1] = {'#'};
    EXPECT_EQ(FilterViewerText("abc", 0, out), 0u);
    EXPECT_EQ(out[0], '#');
    EXPECT_EQ(FilteredCapacity(0), 0u);
    EXPECT_EQ(Filter(""), "");
}

TEST(FilterViewerText, ZeroBytesInsideTheTextBecomeSpaces) {
    EXPECT_EQ(Filter("ab\0cd"s), "ab cd\r\n");
    EXPECT_EQ(Filter("\0"s), " \r\n");
}

}  // namespace

namespace {

struct TCollect : TViewerTextSink {
    std::string text;
    size_t calls = 0;
    size_t refuseAt = SIZE_MAX;  // the call that is refused
    bool AddData(const char* data, size_t length) override {
        if (calls++ == refuseAt) return false;
        text.append(data, length);
        return true;
    }
};

std::string FilterInPieces(const std::string& in, const std::vector<size_t>& cuts) {
    TCollect sink;
    TViewerFilterStream stream(sink);
    size_t at = 0;
    for (size_t cut : cuts) {
        EXPECT_TRUE(stream.Put(in.data() + at, cut - at));
        at = cut;
    }
    EXPECT_TRUE(stream.Put(in.data() + at, in.size() - at));
    EXPECT_TRUE(stream.Finish());
    return sink.text;
}

}  // namespace

// Every way of cutting the text into two or three pieces gives the bytes of one whole pass; the line-end
// bytes are what a cut can split, so the texts are made of them.
TEST(ViewerFilterStream, EveryCutGivesTheWholeText) {
    const std::string texts[] = {"a\r\r\r\nb\n\n\rc\r\r", "\r\r\n\r\n\n\r\r\r\r", "x\r", "\r",
                                 "\n\r\r\x0F\r\n",        "ab\0\r\r\xFF\n"s};
    for (const std::string& in : texts) {
        const std::string whole = Filter(in);
        for (size_t i = 0; i <= in.size(); ++i) {
            EXPECT_EQ(FilterInPieces(in, {i}), whole) << testing::PrintToString(in) << " cut " << i;
            for (size_t j = i; j <= in.size(); ++j)
                EXPECT_EQ(FilterInPieces(in, {i, j}), whole) << testing::PrintToString(in) << " cuts " << i << " " << j;
        }
    }
}

TEST(ViewerFilterStream, OneByteAtATimeOverLongRuns) {
    std::string in;
    for (size_t k = 1; k <= 600; k += 37) in += std::string(k, '\r') + (k % 2 ? "\n" : "z");
    std::vector<size_t> cuts;
    for (size_t i = 1; i < in.size(); ++i) cuts.push_back(i);
    EXPECT_EQ(FilterInPieces(in, cuts), Filter(in));
}

TEST(ViewerFilterStream, NothingInGivesNothingAndARefusalSticks) {
    TCollect empty;
    TViewerFilterStream none(empty);
    EXPECT_TRUE(none.Put("", 0));
    EXPECT_TRUE(none.Finish());
    EXPECT_EQ(empty.text, "");
    EXPECT_EQ(empty.calls, 0u);

    TCollect refusing;
    refusing.refuseAt = 0;
    TViewerFilterStream stream(refusing);
    EXPECT_FALSE(stream.Put("ab", 2));
    EXPECT_FALSE(stream.Put("cd", 2));
    EXPECT_FALSE(stream.Finish());
    EXPECT_EQ(refusing.calls, 1u);
}

namespace {

// The longest line as the component counts it: line ends CR LF, LF and CR belong to their line.
size_t LongestLineOf(const std::string& text) {
    size_t longest = 0, start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        size_t end = 0;
        if (text[i] == '\n')
            end = i + 1;
        else if (text[i] == '\r')
            end = (i + 1 < text.size() && text[i + 1] == '\n') ? i + 2 : i + 1;
        if (end == 0) continue;
        longest = std::max(longest, end - start);
        start = end;
        i = end - 1;
    }
    return std::max(longest, text.size() - start);
}

size_t LongestInPieces(const std::string& text, size_t piece, bool utf8 = false) {
    TLongestLineScan scan;
    scan.CountUtf8Columns(utf8);
    for (size_t at = 0; at < text.size(); at += piece) scan.Put(text.data() + at, std::min(piece, text.size() - at));
    return scan.Longest();
}

}  // namespace

// UTF-8 text counts a column a character (two for U+3000 on and beyond U+FFFF), however the
// pieces cut its characters; line ends count by their bytes as before.
TEST(LongestLineScan, Utf8TextCountsColumns) {
    const std::string block = "\xE2\x96\x88";   // U+2588
    const std::string han = "\xE6\xBC\xA2";     // U+6F22, wide
    const std::string smile = "\xF0\x9F\x98\x80";  // U+1F600, wide
    const struct {
        std::string text;
        size_t columns;
    } rows[] = {
            {"", 0},
            {"abc", 3},
            {"\xC3\xA9t\xC3\xA9", 3},
            {block + block + block + "\r\n" + "ab", 5},
            {std::string(20, 'x') + "\r\n" + han + han, 22},
            {han + han + "\r\n", 6},
            {smile + "a\n", 4},
            {"\xE2\x95\x90\xE3\x80\x80", 3},  // U+2550 one column, U+3000 two
    };
    for (const auto& row : rows)
        for (size_t piece = 1; piece <= row.text.size() + 1; ++piece)
            ASSERT_EQ(LongestInPieces(row.text, piece, true), row.columns)
                    << testing::PrintToString(row.text) << " in pieces of " << piece;
    // Long runs go sixteen bytes at a time: every prefix of whole characters counts right.
    std::string art;
    std::vector<std::pair<size_t, size_t>> prefixes;  // bytes, columns
    size_t columns = 0;
    for (int i = 0; i < 700; ++i) {
        const bool wide = i % 7 == 0 || i % 5 == 0;
        art += i % 7 == 0 ? han : i % 5 == 0 ? smile : i % 3 == 0 ? "a" : block;
        columns += wide ? 2 : 1;
        prefixes.emplace_back(art.size(), columns);
    }
    for (const auto& prefix : prefixes) ASSERT_EQ(Utf8Columns(art.data(), prefix.first), prefix.second) << prefix.first;
    EXPECT_EQ(LongestInPieces(art, art.size()), art.size()) << "without the UTF-8 count, bytes";
}

TEST(LongestLineScan, MatchesTheComponentsLinesInAnyPieces) {
    const struct {
        std::string text;
        size_t longest;
    } rows[] = {
            {"", 0},
            {"abc", 3},
            {"ab\r\ncdefgh", 6},
            {"abcdefghijkl\r\n", 14},
            {"a\r\r\n", 2},  // "a" CR, then CR LF
            {"\n\n\n", 1},
            {"ab\rcd\r", 3},
            {"0123456789\r" + std::string(20, 'x'), 20},
            {std::string(17, 'y') + "\r\n" + std::string(5, 'z') + "\n", 19},
    };
    for (const auto& row : rows) {
        ASSERT_EQ(LongestLineOf(row.text), row.longest) << row.text;
        for (size_t piece : {size_t(1), size_t(2), size_t(3), size_t(7), size_t(64)})
            EXPECT_EQ(LongestInPieces(row.text, piece), row.longest) << row.text << " in pieces of " << piece;
    }
    // Real documents after the filter, and random line ends among word-long runs.
    for (const TCorpusRow& file : ReadCorpusIndex()) {
        const std::string text = Filter(ReadCorpusFile(file.file));
        ASSERT_FALSE(text.empty()) << file.file;
        for (size_t piece : {size_t(5), size_t(4096), text.size()})
            EXPECT_EQ(LongestInPieces(text, piece), LongestLineOf(text)) << file.file << " in pieces of " << piece;
    }
    uint32_t seed = 12345;
    for (int round = 0; round < 200; ++round) {
        std::string text;
        for (int k = 0; k < 40; ++k) {
            seed = seed * 1103515245u + 12345u;
            const char* ends[] = {"\r", "\n", "\r\n", "\r\r", "\n\r"};
            text += std::string((seed >> 8) % 23, 'q') + ends[(seed >> 20) % 5];
        }
        EXPECT_EQ(LongestInPieces(text, 1 + round % 13), LongestLineOf(text)) << round;
    }
}

// Both scans for the next line end find the first CR or LF from any start, with the line end
// at every place of a 16-byte block and of a word, high bytes and the other control bytes
// around it.
TEST(NextLineEnd, FindsTheFirstLineEndFromEveryStart) {
    std::string text(80, 'x');
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i % 3 == 0 ? 0x8D : i % 3 == 1 ? 0x0C : 'a');
    for (char end : {'\r', '\n'})
        for (size_t place = 0; place <= text.size(); ++place) {
            std::string t = text;
            if (place < t.size()) t[place] = end;
            if (place + 37 < t.size()) t[place + 37] = end == '\r' ? '\n' : '\r';
            for (size_t from = 0; from <= t.size(); ++from)
                for (size_t length : {t.size(), t.size() - 5}) {
                    if (from > length) continue;
                    const size_t want = static_cast<size_t>(
                            std::find_if(t.begin() + from, t.begin() + length,
                                         [](char c) { return c == '\r' || c == '\n'; }) -
                            t.begin());
                    ASSERT_EQ(NextLineEnd(t.data(), from, length), want) << place << " " << from << " " << length;
                    ASSERT_EQ(NextLineEndByWords(t.data(), from, length), want)
                            << place << " " << from << " " << length;
                }
        }
}
