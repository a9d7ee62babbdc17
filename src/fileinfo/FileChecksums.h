// The checksums of a document's bytes on disk: CRC-32 as hexadecimal and signed
// decimal text, MD5 as hexadecimal text.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "common/FileReader.h"
#include "fileinfo/Crc32.h"
#include "fileinfo/Md5.h"

// The high and the low 16 bits, four upper-case digits each: "CBF43926".
std::string Crc32HexText(uint32_t crc);
// The value as a signed 32-bit integer, without grouping: "-873187034".
std::string Crc32DecimalText(uint32_t crc);
// 32 upper-case hexadecimal digits, the digest bytes in order.
std::string Md5HexText(const TMd5Digest& digest);

struct TFileChecksums {
    // Empty when the pass that computes them could not read the file: a text of the
    // previous document, or of part of this one, would describe the wrong bytes.
    std::string crcHex, crcDecimal, md5Hex;
    bool crcRead = false;
    bool md5Read = false;
};

// Reads are this large; memory stays the same whatever the file's size.
constexpr size_t kChecksumBlockSize = 256 * 1024;

// Feeds every byte of source to whichever of crc and md5 is given, block by block
// until a read gives 0 bytes. False when a read fails, or when cancel is set between
// blocks; the sums then cover only part of the file and must not be shown.
bool SumSource(TByteSource& source, TCrc32* crc, TMd5* md5, size_t blockSize = kChecksumBlockSize,
               const std::atomic<bool>* cancel = nullptr);

// Both checksums of the file at path. The MD5 pass needs the file unshared; when it
// can have it, one read serves both sums. Otherwise the CRC-32 comes from a shared
// read and the MD5 text stays empty (md5Read false).
TFileChecksums ComputeFileChecksums(const std::string& path, const std::atomic<bool>* cancel = nullptr);

// ComputeFileChecksums on a thread of its own, so that showing a document never waits
// for the sums; whoever needs them (the file information dialog) waits in Result.
class TChecksumTask {
public:
    TChecksumTask() = default;
    ~TChecksumTask() { Cancel(); }
    TChecksumTask(const TChecksumTask&) = delete;
    TChecksumTask& operator=(const TChecksumTask&) = delete;

    // Cancels a computation still running, then starts one for path.
    void Start(const std::string& path);
    // True when no computation runs (finished, cancelled, or none started).
    bool Ready() const;
    // Waits for the running computation and gives its sums: the empty sums when none
    // was started or it was cancelled before it finished.
    TFileChecksums Result();
    const std::string& Path() const { return path_; }
    // Stops the running computation at its next block and waits for the thread.
    void Cancel();

private:
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    mutable std::mutex mutex_;
    bool done_ = true;
    TFileChecksums result_;
    std::string path_;
};
