// Throughput of the NFO lexer over 20 MB of real NFO text (the corpus files repeated), one pass
// through the real accessor, beside a plain byte-classification loop over the same buffer: the
// loop is the most any lexer that looks at every byte can hope for, so the ratio is the figure.
#include "MemoryDocument.h"
#include "QlLexers.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kBufferBytes = 20u << 20;
constexpr int kRounds = 7;

std::string CorpusText() {
    const std::string dir = QL_CORPUS_DIR;
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            const std::string name = e->d_name;
            if (name[0] != '.' && name != "INDEX.tsv" && name != "README.md") names.push_back(name);
        }
        closedir(d);
    }
    // A fixed order, so that every run measures the same bytes.
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string &name : names) {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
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
    for (int b : {127, 128, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 142, 145, 146, 147, 148, 149, 150,
                  151, 152, 153, 154, 155, 156, 160, 164, 169, 174, 183})
        table[b] = 12;
    table[176] = 6, table[177] = 7, table[178] = 8;
    return table;
}

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

int main() {
    const std::string corpus = CorpusText();
    if (corpus.empty()) {
        std::printf("no corpus files in %s\n", QL_CORPUS_DIR);
        return 1;
    }
    std::string text;
    text.reserve(kBufferBytes);
    while (text.size() < kBufferBytes) text.append(corpus, 0, std::min(corpus.size(), kBufferBytes - text.size()));

    Scintilla::ILexer5 *lexer = CreateQlLexer(QlLexers::SCLEX_NFO);
    QlLexers::MemoryDocument doc(text);
    const std::array<unsigned char, 256> table = ClassTable();
    std::vector<char> classes(text.size());
    // The two take turns, so that both meet the same conditions of the machine.
    double lexBest = 1e30, loopBest = 1e30;
    for (int r = 0; r < kRounds; r++) {
        const auto t0 = Clock::now();
        doc.Colourise(*lexer, 0, doc.Length());
        const auto t1 = Clock::now();
        const unsigned char *in = reinterpret_cast<const unsigned char *>(text.data());
        char *out = classes.data();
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

    const double mb = double(text.size()) / 1e6;
    std::printf("buffer: %.1f MB (%zu bytes of corpus text repeated), best of %d passes each\n", mb,
                corpus.size(), kRounds);
    std::printf("NFO lexer, one pass      %9.1f MB/s  (%.1f ms)\n", mb / lexBest, lexBest * 1e3);
    std::printf("byte classification loop %9.1f MB/s  (%.1f ms, sum %zu)\n", mb / loopBest, loopBest * 1e3, classSum);
    std::printf("ratio loop/lexer         %9.2f\n", lexBest / loopBest);
    std::printf("bytes per style:");
    for (int s = 0; s < 32; s++)
        if (perStyle[s]) std::printf(" %d:%zu", s, perStyle[s]);
    std::printf("\n");
    return 0;
}
