// The byte filter between a document's bytes and the viewer.
#include "viewer/ViewerFilter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

std::string Filter(const std::string &in) { return FilterViewerText(in.data(), in.size()); }

TEST(FilterViewerText, LineEndRuns) {
    const struct {
        std::string in, out;
    } rows[] = {
        {"a\r\r\nb", "a\r\nb\r\n"},
        {"a\n\nb", "a\nb\r\n"},
        {"\r\r\r\n", "\r\r\n\r\n"},
        {"a\r\nb\r\n", "a\r\nb\r\n\r\n"},
        {"a\n\rb\n\r", "a\n\rb\n\r\r\n"},
        {"a\r", "a\r\r\n"},      // the byte after the text counts as 0, not as CR
        {"a\n\n", "a\n\r\n"},
        {"\r\n\r\n", "\r\n\r\n\r\n"},
    };
    for (const auto &row : rows) EXPECT_EQ(Filter(row.in), row.out) << testing::PrintToString(row.in);
}

TEST(FilterViewerText, RunOfKEqualLineBytesKeepsHalfRoundedUp) {
    for (char c : {'\r', '\n'})
        for (size_t k = 1; k <= 9; ++k) {
            const std::string out = Filter("x" + std::string(k, c) + "y");
            EXPECT_EQ(out, "x" + std::string((k + 1) / 2, c) + "y\r\n") << "k " << k;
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
