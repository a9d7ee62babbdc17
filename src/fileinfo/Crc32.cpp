// CRC-32 three ways: the byte table (the definition), eight tables sliced (any
// processor), and folding with carry-less multiplication on x86 processors that have
// PCLMULQDQ (the method of Intel's "Fast CRC Computation for Generic Polynomials
// Using PCLMULQDQ Instruction", with the constants of the reflected polynomial).
#include "fileinfo/Crc32.h"

#include <array>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#define QL_CRC_FOLDING 1
#endif

namespace {

using TCrcTables = std::array<std::array<uint32_t, 256>, 8>;

constexpr TCrcTables MakeTables() {
    TCrcTables tables{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? kCrc32Polynomial ^ (c >> 1) : c >> 1;
        tables[0][n] = c;
    }
    // tables[k][n]: the register change of byte n followed by k zero bytes.
    for (uint32_t n = 0; n < 256; ++n)
        for (int k = 1; k < 8; ++k) tables[k][n] = tables[0][tables[k - 1][n] & 0xFFu] ^ (tables[k - 1][n] >> 8);
    return tables;
}

constexpr TCrcTables kTables = MakeTables();

inline uint32_t LoadLE32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

#if QL_CRC_FOLDING

bool DetectFolding() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    return (ecx & bit_PCLMUL) && (ecx & bit_SSE4_1);
}

// One 16-byte lane folded over the next 16 bytes.
__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold16(__m128i lane, __m128i next, __m128i k) {
    __m128i lo = _mm_clmulepi64_si128(lane, k, 0x00);
    __m128i hi = _mm_clmulepi64_si128(lane, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(hi, next), lo);
}

// Folds size bytes (at least 64, a multiple of 16) into the register. On 32-bit
// Windows the stack is only 4-byte aligned, hence the realignment for spilled vectors.
#if defined(__i386__)
__attribute__((force_align_arg_pointer))
#endif
__attribute__((target("pclmul,sse4.1"))) uint32_t
FoldRegister(uint32_t reg, const uint8_t* data, size_t size) {
    const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596LL, 0x0154442bd4LL);
    const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009eLL, 0x01751997d0LL);
    const __m128i k5k0 = _mm_set_epi64x(0, 0x0163cd6124LL);
    const __m128i poly = _mm_set_epi64x(0x01f7011641LL, 0x01db710641LL);
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);

    __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 0x00));
    __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 0x10));
    __m128i x3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 0x20));
    __m128i x4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 0x30));
    x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(static_cast<int>(reg)));
    data += 64;
    size -= 64;

    // Four lanes of 16 bytes folded 64 bytes ahead.
    while (size >= 64) {
        __m128i x5 = _mm_clmulepi64_si128(x1, k1k2, 0x00);
        __m128i x6 = _mm_clmulepi64_si128(x2, k1k2, 0x00);
        __m128i x7 = _mm_clmulepi64_si128(x3, k1k2, 0x00);
        __m128i x8 = _mm_clmulepi64_si128(x4, k1k2, 0x00);
        x1 = _mm_clmulepi64_si128(x1, k1k2, 0x11);
        x2 = _mm_clmulepi64_si128(x2, k1k2, 0x11);
        x3 = _mm_clmulepi64_si128(x3, k1k2, 0x11);
        x4 = _mm_clmulepi64_si128(x4, k1k2, 0x11);
        x1 = _mm_xor_si128(_mm_xor_si128(x1, x5), _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 0x00)));
        x2 = _mm_xor_si128(_mm_xor_si128(x2, x6), _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 0x10)));
        x3 = _mm_xor_si128(_mm_xor_si128(x3, x7), _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 0x20)));
        x4 = _mm_xor_si128(_mm_xor_si128(x4, x8), _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 0x30)));
        data += 64;
        size -= 64;
    }

    // The four lanes into one, then the remaining 16-byte blocks.
    x1 = Fold16(x1, x2, k3k4);
    x1 = Fold16(x1, x3, k3k4);
    x1 = Fold16(x1, x4, k3k4);
    while (size >= 16) {
        x1 = Fold16(x1, _mm_loadu_si128(reinterpret_cast<const __m128i*>(data)), k3k4);
        data += 16;
        size -= 16;
    }

    // 128 bits to 64, then the Barrett reduction to 32.
    x2 = _mm_clmulepi64_si128(x1, k3k4, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
    x2 = _mm_srli_si128(x1, 4);
    x1 = _mm_and_si128(x1, low32);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, k5k0, 0x00), x2);
    x2 = _mm_and_si128(x1, low32);
    x2 = _mm_clmulepi64_si128(x2, poly, 0x10);
    x2 = _mm_and_si128(x2, low32);
    x2 = _mm_clmulepi64_si128(x2, poly, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    return static_cast<uint32_t>(_mm_extract_epi32(x1, 1));
}

bool HasFolding() {
    static const bool has = DetectFolding();
    return has;
}

#endif

}  // namespace

const uint32_t* Crc32Table() { return kTables[0].data(); }

uint32_t Crc32RegisterByTable(uint32_t reg, const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) reg = kTables[0][(reg ^ data[i]) & 0xFFu] ^ (reg >> 8);
    return reg;
}

uint32_t Crc32RegisterSliced(uint32_t reg, const uint8_t* data, size_t size) {
    while (size >= 8) {
        uint32_t a = LoadLE32(data) ^ reg;
        uint32_t b = LoadLE32(data + 4);
        reg = kTables[7][a & 0xFF] ^ kTables[6][(a >> 8) & 0xFF] ^ kTables[5][(a >> 16) & 0xFF] ^ kTables[4][a >> 24] ^
              kTables[3][b & 0xFF] ^ kTables[2][(b >> 8) & 0xFF] ^ kTables[1][(b >> 16) & 0xFF] ^ kTables[0][b >> 24];
        data += 8;
        size -= 8;
    }
    return Crc32RegisterByTable(reg, data, size);
}

bool Crc32HasFolding() {
#if QL_CRC_FOLDING
    return HasFolding();
#else
    return false;
#endif
}

void TCrc32::Update(const void* data, size_t size) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
#if QL_CRC_FOLDING
    if (size >= 64 && HasFolding()) {
        size_t folded = size & ~size_t(15);
        register_ = FoldRegister(register_, bytes, folded);
        bytes += folded;
        size -= folded;
    }
#endif
    register_ = Crc32RegisterSliced(register_, bytes, size);
}
