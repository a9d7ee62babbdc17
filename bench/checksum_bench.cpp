// Throughput of the file checksums beside the usual references (zlib's crc32 and
// OpenSSL's MD5, loaded at run time when the machine has them), then whole files
// through ComputeFileChecksums, and what the checksums add to showing a document
// when they run on their own thread.
#include "common/FileLayer.h"
#include "fileinfo/FileChecksums.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// The fastest of a few rounds, in MB/s of size bytes.
template <typename TFunction>
double BestRate(size_t size, int rounds, TFunction run) {
    double best = 1e30;
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        run();
        best = std::min(best, Seconds(start));
    }
    return static_cast<double>(size) / (1024.0 * 1024.0) / best;
}

using TZlibCrc32 = unsigned long (*)(unsigned long, const unsigned char*, unsigned);
using TOpenSslMd5 = unsigned char* (*)(const unsigned char*, size_t, unsigned char*);

std::string WriteTempFile(const std::string& bytes) {
    char name[] = "/tmp/ql_checksum_bench_XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    std::ofstream(name, std::ios::binary) << bytes;
    return name;
}

}  // namespace

int main() {
    const size_t size = 200u * 1024 * 1024;
    std::string data(size, '\0');
    std::mt19937_64 random(1);
    for (size_t i = 0; i + 8 <= size; i += 8) {
        uint64_t v = random();
        std::memcpy(&data[i], &v, 8);
    }
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data.data());

    void* zlib = dlopen("libz.so.1", RTLD_NOW);
    void* crypto = dlopen("libcrypto.so.3", RTLD_NOW);
    auto zlibCrc = zlib ? reinterpret_cast<TZlibCrc32>(dlsym(zlib, "crc32")) : nullptr;
    auto sslMd5 = crypto ? reinterpret_cast<TOpenSslMd5>(dlsym(crypto, "MD5")) : nullptr;

    std::printf("200 MB in memory, best of 5 rounds; CRC-32 folding %s\n",
                Crc32HasFolding() ? "with carry-less multiplication" : "not available (sliced tables)");
    uint32_t ours = 0;
    const double crcRate = BestRate(size, 5, [&] {
        TCrc32 crc;
        crc.Update(bytes, size);
        ours = crc.Value();
    });
    const double slicedRate = BestRate(size, 3, [&] { ours ^= Crc32RegisterSliced(~0u, bytes, size) & 0; });
    std::printf("  CRC-32 ours         %8.0f MB/s  (%08X)\n", crcRate, ours);
    std::printf("  CRC-32 sliced only  %8.0f MB/s\n", slicedRate);
    if (zlibCrc) {
        unsigned long theirs = 0;
        const double zlibRate = BestRate(size, 5, [&] {
            theirs = 0;
            for (size_t at = 0; at < size; at += 1u << 30)
                theirs = zlibCrc(theirs, bytes + at, static_cast<unsigned>(std::min<size_t>(1u << 30, size - at)));
        });
        std::printf("  CRC-32 zlib         %8.0f MB/s  (%08lX)  ours/zlib %.2fx%s\n", zlibRate, theirs,
                    crcRate / zlibRate, theirs == ours ? "" : "  RESULTS DIFFER");
    } else {
        std::printf("  CRC-32 zlib         not available (libz.so.1)\n");
    }

    std::string md5Text;
    const double md5Rate = BestRate(size, 5, [&] {
        TMd5 md5;
        md5.Update(bytes, size);
        md5Text = Md5HexText(md5.Finish());
    });
    std::printf("  MD5 ours            %8.0f MB/s  (%s)\n", md5Rate, md5Text.c_str());
    if (sslMd5) {
        TMd5Digest digest{};
        const double sslRate = BestRate(size, 5, [&] { sslMd5(bytes, size, digest.data()); });
        std::printf("  MD5 OpenSSL         %8.0f MB/s  (%s)  ours/OpenSSL %.2fx%s\n", sslRate,
                    Md5HexText(digest).c_str(), md5Rate / sslRate,
                    Md5HexText(digest) == md5Text ? "" : "  RESULTS DIFFER");
    } else {
        std::printf("  MD5 OpenSSL         not available (libcrypto.so.3)\n");
    }

    // Whole files, warm in the page cache: both sums from one pass of large reads.
    const std::string file200 = WriteTempFile(data);
    TFileChecksums sums;
    const double fileRate = BestRate(size, 3, [&] { sums = ComputeFileChecksums(file200); });
    std::printf("ComputeFileChecksums of a 200 MB file: %.0f MB/s (%s %s)\n", fileRate, sums.crcHex.c_str(),
                sums.md5Hex.c_str());
    std::remove(file200.c_str());

    // Showing a 50 MB document: its whole read on the interface thread, alone and with
    // the checksums started on their own thread right after it (the sums run on).
    const std::string file50 = WriteTempFile(data.substr(0, 50u * 1024 * 1024));
    auto readWhole = [&] {
        TFileHandle handle = TFileHandle::OpenForReading(file50);
        std::string content;
        handle.ReadAll(content);
        return content.size();
    };
    double alone = 1e30, withSums = 1e30;
    for (int r = 0; r < 5; ++r) {
        auto start = Clock::now();
        readWhole();
        alone = std::min(alone, Seconds(start));
        TChecksumTask task;
        start = Clock::now();
        readWhole();
        task.Start(file50);
        withSums = std::min(withSums, Seconds(start));
        task.Result();
    }
    std::printf("Reading a 50 MB document: %.1f ms alone, %.1f ms with the checksum thread started (%+.1f %%)\n",
                alone * 1e3, withSums * 1e3, (withSums / alone - 1) * 100);
    std::remove(file50.c_str());
    return 0;
}
