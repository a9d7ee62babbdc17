// One pass over a document's file gives both checksums; large reads keep a 50 MB
// file at a couple of hundred system calls.
#include "fileinfo/FileChecksums.h"

#include <memory>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Writes the lowest digits*4 bits of value, highest digit first, keeping leading zeros and
// dropping higher bits. 0x2A with 2 digits takes shift 4 for "2", then shift 0 for "A".
void AppendHex(std::string& out, uint32_t value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHexDigits[(value >> shift) & 0xF];
}

}  // namespace

std::string Crc32HexText(uint32_t crc) {
    std::string text;
    AppendHex(text, crc >> 16, 4);
    AppendHex(text, crc & 0xFFFF, 4);
    return text;
}

// The cast to int32_t makes values from 0x80000000 up negative: 0xCBF43926 is 3421780262, less
// 2^32.
std::string Crc32DecimalText(uint32_t crc) { return std::to_string(static_cast<int64_t>(static_cast<int32_t>(crc))); }

std::string Md5HexText(const TMd5Digest& digest) {
    std::string text;
    for (uint8_t byte : digest) AppendHex(text, byte, 2);
    return text;
}

bool SumSource(TByteSource& source, TCrc32* crc, TMd5* md5, size_t blockSize, const std::atomic<bool>* cancel) {
    if (blockSize == 0) blockSize = kChecksumBlockSize;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[blockSize]);
    for (;;) {
        // Tested before each read, so a cancel waits for at most the block in progress. Relaxed
        // order is enough because the flag carries no data; results pass through the mutex.
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) return false;
        int64_t got = source.Read(buffer.get(), blockSize);
        if (got < 0) return false;
        if (got == 0) return true;
        // A short read is not the end: just its count bytes are summed and the loop reads on.
        size_t count = static_cast<size_t>(got);
        if (crc != nullptr) crc->Update(buffer.get(), count);
        if (md5 != nullptr) md5->Update(buffer.get(), count);
    }
}

TFileChecksums ComputeFileChecksums(const std::string& path, const std::atomic<bool>* cancel) {
    TFileChecksums sums;
    TCrc32 crc;
    TMd5 md5;
    TFileReader reader;
    if (reader.Open(path, TReadSharing::None)) {
        // If the unshared open succeeds but the pass fails, no shared read is tried and all texts
        // stay empty.
        if (SumSource(reader, &crc, &md5, kChecksumBlockSize, cancel)) {
            sums.crcRead = sums.md5Read = true;
        }
    } else if (reader.Open(path, TReadSharing::ReadWrite)) {
        sums.crcRead = SumSource(reader, &crc, nullptr, kChecksumBlockSize, cancel);
    }
    if (sums.crcRead) {
        sums.crcHex = Crc32HexText(crc.Value());
        sums.crcDecimal = Crc32DecimalText(crc.Value());
    }
    if (sums.md5Read) sums.md5Hex = Md5HexText(md5.Finish());
    return sums;
}

void TChecksumTask::Start(const std::string& path) {
    // The old thread must be joined before worker_ is assigned, since assigning to a joinable
    // std::thread terminates the program. It must also end before cancel_ is cleared below, or it
    // could miss the request.
    Cancel();
    path_ = path;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = false;
        result_ = TFileChecksums{};
    }
    cancel_ = false;
    worker_ = std::thread([this, path] {
        TFileChecksums sums = ComputeFileChecksums(path, &cancel_);
        // A cancelled pass leaves its sums empty, as an unreadable file does.
        std::lock_guard<std::mutex> lock(mutex_);
        result_ = std::move(sums);
        done_ = true;
    });
}

bool TChecksumTask::Ready() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_;
}

TFileChecksums TChecksumTask::Result() {
    // Joined before locking: the worker needs mutex_ to store its sums, so waiting with it held
    // would deadlock.
    if (worker_.joinable()) worker_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    return result_;
}

void TChecksumTask::Cancel() {
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    // A worker that finished before noticing the cancel has set done_, and its sums are kept.
    if (!done_) result_ = TFileChecksums{};
    done_ = true;
}
