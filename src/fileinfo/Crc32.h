// CRC-32 of ISO-HDLC and zlib: reflected polynomial 0xEDB88320, register starting at
// 0xFFFFFFFF, result complemented.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kCrc32Polynomial = 0xEDB88320u;

// The byte-at-a-time lookup table: entry n is n shifted right eight times, each time
// with the polynomial added when the bit shifted out was 1. Built once at compile
// time, so computations on several threads never see it half built.
const uint32_t* Crc32Table();

class TCrc32 {
public:
    void Update(const void* data, size_t size);
    uint32_t Value() const { return ~register_; }

private:
    uint32_t register_ = 0xFFFFFFFFu;
};

// The register after the bytes, one byte and one table look-up at a time: the rule
// every faster path must agree with.
uint32_t Crc32RegisterByTable(uint32_t reg, const uint8_t* data, size_t size);
// The same through eight tables, eight bytes a step.
uint32_t Crc32RegisterSliced(uint32_t reg, const uint8_t* data, size_t size);
// True when this processor folds with carry-less multiplication.
bool Crc32HasFolding();
