// Throughput of decoding and filtering: the corpus files, then large synthetic documents in each encoding.
#include "viewer/DocumentDecode.h"
#include "viewer/ViewerFilter.h"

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

// Decodes and filters file `rounds` times; prints MB/s of the input for each step.
void Measure(const char* name, const std::string& file, int rounds) {
    TPortableDecodePlatform platform;
    std::vector<char> buffer(ReadBufferSize(file.size()));
    double decodeSeconds = 0, filterSeconds = 0;
    size_t checksum = 0;
    int32_t encoding = -1;
    for (int r = 0; r < rounds; ++r) {
        // DecodeDocument gets a writable buffer, so each round restores the file's bytes and
        // zeroes the rest, before t0 so that the refill is not timed.
        std::fill(buffer.begin(), buffer.end(), '\0');
        std::memcpy(buffer.data(), file.data(), file.size());
        TDecodedDocument doc;
        const auto t0 = Clock::now();
        if (!DecodeDocument(buffer.data(), buffer.size(), file.size(), platform, &doc)) {
            std::printf("%-36s decode failed\n", name);
            return;
        }
        const auto t1 = Clock::now();
        // Allocating and zeroing the output falls after t1, so it counts as filter time.
        std::vector<char> shown(FilteredCapacity(doc.length));
        // Adds up the filtered lengths; divided by rounds when printed, it shows the size of one
        // filtered result.
        checksum += FilterViewerText(doc.text, doc.length, shown.data());
        const auto t2 = Clock::now();
        decodeSeconds += std::chrono::duration<double>(t1 - t0).count();
        filterSeconds += std::chrono::duration<double>(t2 - t1).count();
        encoding = doc.encoding;
    }
    // Megabytes of 10^6 bytes over all rounds, to match the summed seconds, so the rates are
    // averages: 64 << 20 bytes in 3 rounds count as about 201.3.
    const double mb = double(file.size()) * rounds / 1e6;
    std::printf("%-36s %10zu bytes  enc %2d  decode %8.1f MB/s  filter %8.1f MB/s  (%zu)\n", name, file.size(),
                encoding, mb / decodeSeconds, mb / filterSeconds, checksum / rounds);
}

// Appends whole units only, so the result can pass bytes: the 23-byte ASCII line fills 64 << 20
// with 2,917,777 copies, 7 bytes over. An empty unit would loop forever.
std::string Repeat(const std::string& unit, size_t bytes) {
    std::string s;
    s.reserve(bytes + unit.size());
    while (s.size() < bytes) s += unit;
    return s;
}

}  // namespace

int main() {
    const std::string dir = QL_CORPUS_DIR;
    // If the directory cannot be opened, only the synthetic documents are measured.
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name[0] == '.' || name == "INDEX.tsv" || name == "README.md") continue;
            std::ifstream in(dir + "/" + name, std::ios::binary);
            // The extra parentheses keep this from parsing as a function declaration.
            const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            Measure(name.c_str(), file, 200);
        }
        closedir(d);
    }
    const size_t big = 64u << 20;
    Measure("synthetic CP437 art, 64 MB", Repeat("\xDB\xDB\xB2\xB1\xB0 block art \xC4\xC4\xBF\r\n", big), 3);
    Measure("synthetic ASCII, 64 MB", Repeat("plain ascii text line\r\n", big), 3);
    Measure("synthetic UTF-8, 64 MB", Repeat("\xE2\x96\x88\xE2\x96\x93 caf\xC3\xA9\n", big), 3);
    // The length 14 is needed because the literal holds zero bytes and would otherwise end after
    // "t"; the signature goes in front once, outside the repeated unit.
    std::string utf16 = "\xFF\xFE" + Repeat(std::string("t\0e\0x\0t\0\x88\x25\r\0\n\0", 14), big);
    Measure("synthetic UTF-16 LE, 64 MB", utf16, 3);
    return 0;
}
