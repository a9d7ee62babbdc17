// Chunked loading against the whole-file path over large documents: the time of each and the memory
// each holds beside the viewer's copy of the text. Prints figures; not a test.
#include "viewer/ChunkedLoad.h"
#include "viewer/DocumentDecode.h"
#include "viewer/ViewerFilter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct TCountingSink : TViewerTextSink {
    size_t bytes = 0;
    unsigned sum = 0;
    bool AddData(const char* data, size_t length) override {
        bytes += length;
        sum += length ? static_cast<unsigned char>(data[length - 1]) : 0;
        return true;
    }
};

struct TMemoryReader : TChunkReader {
    const std::string& file;
    explicit TMemoryReader(const std::string& f) : file(f) {}
    bool Read(uint64_t offset, char* out, size_t size, size_t* got) override {
        *got = std::min<size_t>(size, file.size() - offset);
        std::memcpy(out, file.data() + offset, *got);
        return true;
    }
};

bool isUtf16(const std::string& file) {
    TPortableDecodePlatform platform;
    TChunkedLoadPlan plan;
    return PlanChunkedLoad(file.data(), file.size(), platform, &plan) && plan.utf16;
}

void Measure(const char* name, const std::string& file, size_t chunk, int rounds) {
    TPortableDecodePlatform platform;
    double wholeSeconds = 0, chunkedSeconds = 0;
    size_t wholeBytes = 0, chunkedBytes = 0, wholeHeld = 0;
    for (int r = 0; r < rounds; ++r) {
        // The whole-file path holds the read buffer and, for UTF-16, a conversion of 3n + 2 bytes; it
        // filters in place, as the viewer does.
        const auto t0 = Clock::now();
        std::vector<char> buffer(ReadBufferSize(file.size()), '\0');
        std::memcpy(buffer.data(), file.data(), file.size());
        TDecodedDocument doc;
        DecodeDocument(buffer.data(), buffer.size(), file.size(), platform, &doc);
        char* text = const_cast<char*>(doc.text);
        wholeBytes = FilterViewerText(text, doc.length, text);
        wholeHeld = buffer.size() + doc.conversionSize;
        const auto t1 = Clock::now();
        TChunkedLoadPlan plan;
        PlanChunkedLoad(file.data(), file.size(), platform, &plan);
        TMemoryReader reader(file);
        TCountingSink sink;
        int32_t mode = 0;
        FeedChunkedLoad(plan, reader, platform, sink, chunk, &mode);
        chunkedBytes = sink.bytes;
        const auto t2 = Clock::now();
        wholeSeconds += std::chrono::duration<double>(t1 - t0).count();
        chunkedSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double mb = double(file.size()) * rounds / 1e6;
    // The chunked path's buffers: a read chunk, and for UTF-16 a units chunk and a conversion of three
    // bytes per unit; the filter's output as large as its input piece.
    const size_t converted = 3 * (chunk / 2 + 3);
    const size_t chunkedHeld =
            isUtf16(file) ? (chunk + 1) + (chunk + 6) + converted + converted + 2 : chunk + chunk + 2;
    std::printf(
            "%-28s %6.1f MB  whole %7.1f MB/s, holds %6.1f MB | chunked (%zu KB) %7.1f MB/s, holds %5.2f MB | "
            "same size %s\n",
            name, file.size() / 1e6, mb / wholeSeconds, wholeHeld / 1e6, chunk / 1024, mb / chunkedSeconds,
            chunkedHeld / 1e6, wholeBytes == chunkedBytes ? "yes" : "NO");
}

std::string CorpusMix() {
    std::string mix;
    if (DIR* dir = opendir(QL_CORPUS_DIR)) {
        while (dirent* e = readdir(dir)) {
            const std::string name = e->d_name;
            if (name.size() < 4 || name == "INDEX.tsv" || name[0] == '.') continue;
            std::ifstream in(std::string(QL_CORPUS_DIR) + "/" + name, std::ios::binary);
            mix.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        closedir(dir);
    }
    return mix;
}

std::string Repeated(const std::string& unit, size_t bytes) {
    std::string s;
    s.reserve(bytes + unit.size());
    while (s.size() < bytes) s += unit;
    return s;
}

}  // namespace

int main() {
    const size_t size = 50u << 20;
    std::string cp437 = CorpusMix();
    // The UTF-8 files of the corpus make the mix valid UTF-8 nowhere; keep its bytes as code page 437.
    const std::string ansi = Repeated(cp437, size);
    std::string wide = "\xFF\xFE";
    wide.reserve(2 * size + 2);
    for (size_t i = 0; wide.size() < 2 * size; ++i) {
        wide += ansi[i];
        wide += '\0';
    }
    const std::string utf8 =
            Repeated("\xE2\x96\x88\xE2\x96\x93\xE2\x96\x92\xE2\x96\x91 release \xE2\x95\x90\r\n", size);
    for (size_t chunk : {size_t(64) << 10, size_t(1) << 20}) {
        Measure("50 MB corpus mix (CP437)", ansi, chunk, 3);
        Measure("50 MB UTF-8 art", utf8, chunk, 3);
        Measure("100 MB UTF-16 LE of the mix", wide, chunk, 2);
    }
    return 0;
}
