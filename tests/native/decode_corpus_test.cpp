// The real NFO files decode to the encoding and line-end mode their INDEX.tsv row names.
// Natively the statistical UTF-16 test is TPortableDecodePlatform's stand-in, not IsTextUnicode.
#include "viewer/DocumentDecode.h"
#include "viewer/ViewerFilter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "corpus_support.h"

namespace {

int32_t ExpectedEncoding(const std::string& name) {
    static const std::map<std::string, int32_t> kByName = {{"CP437", kEncodingAnsi},
                                                           {"ASCII", kEncodingAnsi},
                                                           {"UTF-8", kEncodingUtf8},
                                                           {"UTF-8 with BOM", kEncodingUtf8Signature}};
    const auto it = kByName.find(name);
    return it == kByName.end() ? -1 : it->second;
}

// The column starts with the first line's end: "CRLF ...", "CR x12 ...", "LF CR ...", "LF".
int32_t ExpectedLineEnd(const std::string& column) {
    const std::string first = column.substr(0, column.find_first_of(" ;"));
    if (first == "CRLF") return kLineEndCrLf;
    if (first == "CR") return kLineEndCr;
    if (first == "LF") return kLineEndLf;
    return -1;
}

size_t CountOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// Lines of the file as the viewer shows them: the component's line ends (CR LF, CR, LF) in the filtered
// text without the CR LF the filter appends, and a last line that has no line end of its own.
int ShownLines(const std::string& shown) {
    const std::string text = shown.substr(0, shown.size() - 2);
    int lines = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        if (text[i] == '\r' || text[i] == '\n') ++lines;
    }
    if (!text.empty() && text.back() != '\r' && text.back() != '\n') ++lines;
    return lines;
}

TEST(DecodeCorpus, EachFileDecodesAsItsIndexRowSays) {
    const std::vector<TCorpusRow> rows = ReadCorpusIndex();
    ASSERT_EQ(rows.size(), 14u);
    TPortableDecodePlatform platform;
    for (const TCorpusRow& row : rows) {
        SCOPED_TRACE(row.file);
        const std::string file = ReadCorpusFile(row.file);
        ASSERT_FALSE(file.empty()) << "cannot read";
        std::vector<char> buffer(ReadBufferSize(file.size()), '\0');
        std::copy(file.begin(), file.end(), buffer.begin());

        TDecodedDocument doc;
        ASSERT_TRUE(DecodeDocument(buffer.data(), buffer.size(), file.size(), platform, &doc));
        ASSERT_NE(ExpectedEncoding(row.encoding), -1) << row.encoding;
        EXPECT_EQ(doc.encoding, ExpectedEncoding(row.encoding));
        EXPECT_EQ(doc.lineEndMode, ExpectedLineEnd(row.lineEnds)) << row.lineEnds;
        const size_t skip = doc.encoding == kEncodingUtf8Signature ? 3 : 0;
        EXPECT_EQ(std::string(doc.text, doc.length), file.substr(skip));

        const std::string shown = FilterViewerText(doc.text, doc.length);
        EXPECT_EQ(shown.find("\r\r\n"), std::string::npos);
        EXPECT_EQ(shown.find('\x1A'), std::string::npos);
        EXPECT_EQ(shown.substr(shown.size() - 2), "\r\n");
        // The component ends a line at each LF and each CR of a reversed LF CR pair, so such a file shows
        // one more line per pair than its index counts; every other file shows exactly its lines.
        const int reversedPairs = static_cast<int>(CountOf(file, "\n\r"));
        EXPECT_EQ(ShownLines(shown), row.lines + reversedPairs) << row.lineEnds;
    }
}

// The line counts the old filter gave, which dropped the first of two equal CR or LF bytes, are what
// the issue measured; they must be gone for good.
TEST(DecodeCorpus, LineOnlyFilesKeepTheirEmptyLines) {
    const struct {
        const char* file;
        int lines;
    } rows[] = {{"dcnfo-gen-ad.nfo", 243},
                {"sceners-fcinfo12.txt", 1244},
                {"dcnfo-dol-rrrr.nfo", 14},
                {"dcnfo-alp-zone.nfo", 164}};
    for (const auto& row : rows) {
        const std::string file = ReadCorpusFile(row.file);
        EXPECT_EQ(ShownLines(FilterViewerText(file.data(), file.size())), row.lines) << row.file;
    }
}

}  // namespace
