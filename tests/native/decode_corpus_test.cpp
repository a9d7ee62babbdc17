// The real NFO files decode to the encoding and line-end mode their INDEX.tsv row names.
// Natively the statistical UTF-16 test is TPortableDecodePlatform's stand-in, not IsTextUnicode.
#include "viewer/DocumentDecode.h"
#include "viewer/ViewerFilter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TCorpusRow {
    std::string file, encoding, lineEnds;
};

std::vector<TCorpusRow> ReadIndex() {
    std::ifstream in(std::string(QL_CORPUS_DIR) + "/INDEX.tsv");
    std::vector<TCorpusRow> rows;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, '\t')) cells.push_back(cell);
        if (cells.size() >= 7) rows.push_back({cells[0], cells[5], cells[6]});
    }
    return rows;
}

int32_t ExpectedEncoding(const std::string &name) {
    static const std::map<std::string, int32_t> kByName = {
        {"CP437", kEncodingAnsi}, {"ASCII", kEncodingAnsi}, {"UTF-8", kEncodingUtf8}, {"UTF-8 with BOM", kEncodingUtf8Signature}};
    const auto it = kByName.find(name);
    return it == kByName.end() ? -1 : it->second;
}

// The column starts with the first line's end: "CRLF ...", "CR x12 ...", "LF CR ...", "LF".
int32_t ExpectedLineEnd(const std::string &column) {
    const std::string first = column.substr(0, column.find_first_of(" ;"));
    if (first == "CRLF") return kLineEndCrLf;
    if (first == "CR") return kLineEndCr;
    if (first == "LF") return kLineEndLf;
    return -1;
}

TEST(DecodeCorpus, EachFileDecodesAsItsIndexRowSays) {
    const std::vector<TCorpusRow> rows = ReadIndex();
    ASSERT_EQ(rows.size(), 14u);
    TPortableDecodePlatform platform;
    for (const TCorpusRow &row : rows) {
        SCOPED_TRACE(row.file);
        std::ifstream in(std::string(QL_CORPUS_DIR) + "/" + row.file, std::ios::binary);
        ASSERT_TRUE(in) << "cannot read";
        const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
    }
}

}  // namespace
