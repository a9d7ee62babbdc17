// Throughput of the NFO lexer over 20 MB of real NFO text (the corpus files repeated), one pass
// through the real accessor, beside a plain byte-classification loop over the same buffer: the
// loop is the most any lexer that looks at every byte can hope for, so the ratio is the figure.
// Measured twice: over the files as code page 437 bytes (code page 0), and over the same files
// in UTF-8 (code page 65001), the code page 437 ones converted, the UTF-8 ones as they are.
#include "MemoryDocument.h"
#include "QlLexers.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// QL_BENCH_MB and QL_BENCH_ROUNDS make a shorter run, for a profiler.
const size_t kBufferBytes = (getenv("QL_BENCH_MB") ? std::strtoul(getenv("QL_BENCH_MB"), nullptr, 10) : 20u) << 20;
const int kRounds = getenv("QL_BENCH_ROUNDS") ? std::atoi(getenv("QL_BENCH_ROUNDS")) : 7;

struct CorpusFile {
    std::string bytes;
    bool utf8;
};

// The files the corpus index names, in its order, so that every run measures the same bytes.
std::vector<CorpusFile> CorpusFiles() {
    const std::string dir = QL_CORPUS_DIR;
    std::ifstream index(dir + "/INDEX.tsv");
    std::vector<CorpusFile> files;
    std::string line;
    std::getline(index, line);
    while (std::getline(index, line)) {
        std::istringstream fields(line);
        std::string name, repository, path, commit, bytes, encoding;
        std::getline(fields, name, '\t');
        std::getline(fields, repository, '\t');
        std::getline(fields, path, '\t');
        std::getline(fields, commit, '\t');
        std::getline(fields, bytes, '\t');
        std::getline(fields, encoding, '\t');
        std::ifstream in(dir + "/" + name, std::ios::binary);
        files.push_back({std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                         encoding.compare(0, 5, "UTF-8") == 0});
    }
    return files;
}

std::string Cp437ToUtf8(const std::string& bytes) {
    iconv_t cd = iconv_open("UTF-8", "CP437");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string();
    std::string out(bytes.size() * 3, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* to = &out[0];
    size_t outLeft = out.size();
    iconv(cd, &in, &inLeft, &to, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

std::string Repeated(const std::string& corpus) {
    std::string text;
    text.reserve(kBufferBytes);
    while (text.size() < kBufferBytes) text.append(corpus, 0, std::min(corpus.size(), kBufferBytes - text.size()));
    return text;
}

// The byte classes of the NFO styles, built here on their own so that the loop does no more
// than a table lookup and a store per byte.
std::array<unsigned char, 256> ClassTable() {
    std::array<unsigned char, 256> table{};
    for (int b = 179; b <= 218; b++) table[b] = 13;
    for (int b : {248, 249, 250}) table[b] = 13;
    for (int b = 219; b <= 223; b++) table[b] = 11;
    table[254] = 11;
    for (int b : {129, 141, 143, 144, 157, 240, 244, 245}) table[b] = 14;
    for (int b : {127, 128, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 142, 145, 146,
                  147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 160, 164, 169, 174, 183})
        table[b] = 12;
    table[176] = 6, table[177] = 7, table[178] = 8;
    return table;
}

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

struct Figures {
    double mb;
    double lexBest;
    double loopBest;
};

// Best of kRounds passes of each over the buffer; the two take turns, so that both meet the
// same conditions of the machine.
Figures Measure(const std::string& text, int codePage, const std::array<unsigned char, 256>& table) {
    Scintilla::ILexer5* lexer = CreateQlLexer(QlLexers::SCLEX_NFO);
    QlLexers::MemoryDocument doc(text, 0, codePage);
    std::vector<char> classes(text.size());
    double lexBest = 1e30, loopBest = 1e30;
    for (int r = 0; r < kRounds; r++) {
        const auto t0 = Clock::now();
        doc.Colourise(*lexer, 0, doc.Length());
        const auto t1 = Clock::now();
        const unsigned char* in = reinterpret_cast<const unsigned char*>(text.data());
        char* out = classes.data();
        for (size_t i = 0; i < text.size(); i++) out[i] = static_cast<char>(table[in[i]]);
        const auto t2 = Clock::now();
        lexBest = std::min(lexBest, Seconds(t0, t1));
        loopBest = std::min(loopBest, Seconds(t1, t2));
    }
    lexer->Release();

    // Sums of the results, so that neither loop can be dropped, and a glance at what was styled.
    std::array<size_t, 32> perStyle{};
    for (const char s : doc.Styles()) perStyle[static_cast<unsigned char>(s) & 31]++;
    size_t classSum = 0;
    for (const char c : classes) classSum += static_cast<unsigned char>(c);
    std::printf("  code page %5d: bytes per style:", codePage);
    for (int s = 0; s < 32; s++)
        if (perStyle[s]) std::printf(" %d:%zu", s, perStyle[s]);
    std::printf(" (loop sum %zu)\n", classSum);
    return {double(text.size()) / 1e6, lexBest, loopBest};
}

}  // namespace

// "lexer_bench 437" or "lexer_bench utf8" measures one of the two, for a profiler.
int main(int argc, char** argv) {
    const std::string only = argc > 1 ? argv[1] : "";
    const std::vector<CorpusFile> files = CorpusFiles();
    std::string cp437, utf8;
    for (const CorpusFile& file : files) {
        cp437 += file.bytes;
        utf8 += file.utf8 ? file.bytes : Cp437ToUtf8(file.bytes);
    }
    if (cp437.empty() || utf8.empty()) {
        std::printf("no corpus files in %s (or no CP437 converter)\n", QL_CORPUS_DIR);
        return 1;
    }
    const std::array<unsigned char, 256> table = ClassTable();
    std::printf(
            "%zu corpus files, %zu bytes as code page 437, %zu bytes in UTF-8, each repeated to %.1f MB;"
            " best of %d passes each\n",
            files.size(), cp437.size(), utf8.size(), double(kBufferBytes) / 1e6, kRounds);
    const Figures none = {1, 1, 1};
    const Figures single = only == "utf8" ? none : Measure(Repeated(cp437), 0, table);
    const Figures unicode = only == "437" ? none : Measure(Repeated(utf8), 65001, table);
    std::printf("%-26s %16s %16s\n", "", "code page 437", "UTF-8");
    std::printf("%-26s %11.1f MB/s %11.1f MB/s\n", "NFO lexer, one pass", single.mb / single.lexBest,
                unicode.mb / unicode.lexBest);
    std::printf("%-26s %11.1f MB/s %11.1f MB/s\n", "byte classification loop", single.mb / single.loopBest,
                unicode.mb / unicode.loopBest);
    std::printf("%-26s %16.2f %16.2f   (goal: at least 0.50)\n", "lexer speed / loop speed",
                single.loopBest / single.lexBest, unicode.loopBest / unicode.lexBest);
    return 0;
}
