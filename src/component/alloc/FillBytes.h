// Filling bytes with one value, for the component's memset where it does not give whole
// pages back (short fills, the ends of long ones, fills with another value than zero and
// fills outside its large blocks). Long fills are one string store, which current
// processors run a cache line at a time (Wine's C runtime stores 8 bytes at a time: 51 MB
// in about 6 ms against 2-3 ms). Short fills are plain stores; the compiler must not turn
// the loop back into a call of memset.
#pragma once
#include <cstddef>
#include <cstdint>

// From this length on the string store wins over its start-up cost.
constexpr size_t kStringFillFrom = 512;

#if defined(__GNUC__) && !defined(__clang__)
#define QL_NO_MEMSET_CALLS __attribute__((optimize("no-tree-loop-distribute-patterns")))
#else
#define QL_NO_MEMSET_CALLS
#endif

QL_NO_MEMSET_CALLS inline void* FillBytes(void* destination, int value, size_t length) noexcept {
    unsigned char* at = static_cast<unsigned char*>(destination);
#if defined(__i386__) || defined(__x86_64__)
    if (length >= kStringFillFrom) {
        __asm__ volatile("rep stosb" : "+D"(at), "+c"(length) : "a"(value) : "memory");
        return destination;
    }
#endif
    const unsigned char byte = static_cast<unsigned char>(value);
    while (length >= sizeof(uint32_t)) {
        const uint32_t word = 0x01010101u * byte;
        __builtin_memcpy(at, &word, sizeof word);
        at += sizeof word;
        length -= sizeof word;
    }
    while (length--) *at++ = byte;
    return destination;
}
