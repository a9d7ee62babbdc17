// MD5 message digest (RFC 1321).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

using TMd5Digest = std::array<uint8_t, 16>;

class TMd5 {
public:
    TMd5();
    void Update(const void* data, size_t size);
    // The digest of everything given so far; the object then starts afresh.
    TMd5Digest Finish();

private:
    void Reset();
    uint32_t state_[4];
    uint64_t length_;  // bytes so far
    uint8_t pending_[64];
    size_t pendingSize_;
};
