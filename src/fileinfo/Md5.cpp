// MD5 as RFC 1321 gives it, with the round functions in the forms that need fewest
// operations, so that it keeps up with the usual hand-tuned implementations.
#include "fileinfo/Md5.h"

#include <cstring>

namespace {

// Reads four bytes as a little-endian word, the order MD5 defines for its message words, whatever
// the order of the machine. The bytes 01 02 03 04 give 0x04030201 on either branch.
inline uint32_t Load32(const uint8_t* p) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    uint32_t value;
    // Update hands the caller's buffer to Transform uncopied, so p may have any alignment. Reading
    // it through a uint32_t pointer would be undefined; memcpy is not.
    std::memcpy(&value, p, sizeof value);
    return value;
#else
    // Each byte is widened before its shift, since p[3] << 24 on a plain int could run into the
    // sign bit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
#endif
}

// The message word plus the constant is added before the round function, off the
// chain of dependent steps; this keeps the compiler from reassociating that sum
// after the round function's result, onto the chain (a fifth slower with clang).
inline uint32_t Opaque(uint32_t x) {
#if defined(__GNUC__)
    // An empty instruction that claims to read and change x: it emits nothing, yet the compiler
    // can no longer see x as a sum it may regroup.
    __asm__("" : "+r"(x));
#endif
    return x;
}

// s must lie between 1 and 31, because a shift by 0 would make the other half a shift by 32, which
// is undefined. The steps use 4 to 23.
inline uint32_t Rotl(uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }

// Each round function is written so that the part not depending on x, the word just
// computed, can start early: F(x,y,z) = (x & y) | (~x & z) as a select, G(x,y,z) =
// (x & z) | (y & ~z) as a sum of its two disjoint halves.
#define QL_MD5_F(a, x, y, z) (a) += (((y) ^ (z)) & (x)) ^ (z)
// The two halves never have a bit in common, since one needs z set and the other needs it clear.
// Adding them one after the other therefore carries nothing and equals adding their OR.
#define QL_MD5_G(a, x, y, z) (a) += ((y) & ~(z)), (a) += ((x) & (z))
#define QL_MD5_H(a, x, y, z) (a) += (x) ^ ((y) ^ (z))
#define QL_MD5_I(a, x, y, z) (a) += (y) ^ ((x) | ~(z))
// Adds word, constant and round function to a, rotates it and adds b. It expands to several
// statements and uses a repeatedly, so a must be a plain variable and the macro needs braces as
// the body of an if or loop.
#define QL_MD5_STEP(f, a, b, c, d, m, t, s) \
    (a) += Opaque((m) + (t));               \
    f((a), (b), (c), (d));                  \
    (a) = Rotl((a), (s)) + (b)

// Runs whole 64-byte blocks through the four rounds. The state stays in locals for the entire run
// and is written back once at the end; zero blocks leave it as it was.
void Transform(uint32_t state[4], const uint8_t* block, size_t blocks) {
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (; blocks > 0; --blocks, block += 64) {
        // The message words are read where they are used, as memory operands.
#define m(i) Load32(block + 4 * (i))
        // The state before this block, needed again after the rounds.
        const uint32_t a0 = a, b0 = b, c0 = c, d0 = d;

        // The variables change roles instead of moving values: this step writes a, the next writes
        // d and takes a as the word just computed. Round one reads the words in order, 0 to 15.
        QL_MD5_STEP(QL_MD5_F, a, b, c, d, m(0), 0xd76aa478, 7);
        QL_MD5_STEP(QL_MD5_F, d, a, b, c, m(1), 0xe8c7b756, 12);
        QL_MD5_STEP(QL_MD5_F, c, d, a, b, m(2), 0x242070db, 17);
        QL_MD5_STEP(QL_MD5_F, b, c, d, a, m(3), 0xc1bdceee, 22);
        QL_MD5_STEP(QL_MD5_F, a, b, c, d, m(4), 0xf57c0faf, 7);
        QL_MD5_STEP(QL_MD5_F, d, a, b, c, m(5), 0x4787c62a, 12);
        QL_MD5_STEP(QL_MD5_F, c, d, a, b, m(6), 0xa8304613, 17);
        QL_MD5_STEP(QL_MD5_F, b, c, d, a, m(7), 0xfd469501, 22);
        QL_MD5_STEP(QL_MD5_F, a, b, c, d, m(8), 0x698098d8, 7);
        QL_MD5_STEP(QL_MD5_F, d, a, b, c, m(9), 0x8b44f7af, 12);
        QL_MD5_STEP(QL_MD5_F, c, d, a, b, m(10), 0xffff5bb1, 17);
        QL_MD5_STEP(QL_MD5_F, b, c, d, a, m(11), 0x895cd7be, 22);
        QL_MD5_STEP(QL_MD5_F, a, b, c, d, m(12), 0x6b901122, 7);
        QL_MD5_STEP(QL_MD5_F, d, a, b, c, m(13), 0xfd987193, 12);
        QL_MD5_STEP(QL_MD5_F, c, d, a, b, m(14), 0xa679438e, 17);
        QL_MD5_STEP(QL_MD5_F, b, c, d, a, m(15), 0x49b40821, 22);

        // Round two starts at word 1 and goes on by 5, modulo 16: 1, 6, 11, 0, 5 and so on.
        QL_MD5_STEP(QL_MD5_G, a, b, c, d, m(1), 0xf61e2562, 5);
        QL_MD5_STEP(QL_MD5_G, d, a, b, c, m(6), 0xc040b340, 9);
        QL_MD5_STEP(QL_MD5_G, c, d, a, b, m(11), 0x265e5a51, 14);
        QL_MD5_STEP(QL_MD5_G, b, c, d, a, m(0), 0xe9b6c7aa, 20);
        QL_MD5_STEP(QL_MD5_G, a, b, c, d, m(5), 0xd62f105d, 5);
        QL_MD5_STEP(QL_MD5_G, d, a, b, c, m(10), 0x02441453, 9);
        QL_MD5_STEP(QL_MD5_G, c, d, a, b, m(15), 0xd8a1e681, 14);
        QL_MD5_STEP(QL_MD5_G, b, c, d, a, m(4), 0xe7d3fbc8, 20);
        QL_MD5_STEP(QL_MD5_G, a, b, c, d, m(9), 0x21e1cde6, 5);
        QL_MD5_STEP(QL_MD5_G, d, a, b, c, m(14), 0xc33707d6, 9);
        QL_MD5_STEP(QL_MD5_G, c, d, a, b, m(3), 0xf4d50d87, 14);
        QL_MD5_STEP(QL_MD5_G, b, c, d, a, m(8), 0x455a14ed, 20);
        QL_MD5_STEP(QL_MD5_G, a, b, c, d, m(13), 0xa9e3e905, 5);
        QL_MD5_STEP(QL_MD5_G, d, a, b, c, m(2), 0xfcefa3f8, 9);
        QL_MD5_STEP(QL_MD5_G, c, d, a, b, m(7), 0x676f02d9, 14);
        QL_MD5_STEP(QL_MD5_G, b, c, d, a, m(12), 0x8d2a4c8a, 20);

        // Round three starts at word 5 and goes on by 3, modulo 16: 5, 8, 11, 14, 1.
        QL_MD5_STEP(QL_MD5_H, a, b, c, d, m(5), 0xfffa3942, 4);
        QL_MD5_STEP(QL_MD5_H, d, a, b, c, m(8), 0x8771f681, 11);
        QL_MD5_STEP(QL_MD5_H, c, d, a, b, m(11), 0x6d9d6122, 16);
        QL_MD5_STEP(QL_MD5_H, b, c, d, a, m(14), 0xfde5380c, 23);
        QL_MD5_STEP(QL_MD5_H, a, b, c, d, m(1), 0xa4beea44, 4);
        QL_MD5_STEP(QL_MD5_H, d, a, b, c, m(4), 0x4bdecfa9, 11);
        QL_MD5_STEP(QL_MD5_H, c, d, a, b, m(7), 0xf6bb4b60, 16);
        QL_MD5_STEP(QL_MD5_H, b, c, d, a, m(10), 0xbebfbc70, 23);
        QL_MD5_STEP(QL_MD5_H, a, b, c, d, m(13), 0x289b7ec6, 4);
        QL_MD5_STEP(QL_MD5_H, d, a, b, c, m(0), 0xeaa127fa, 11);
        QL_MD5_STEP(QL_MD5_H, c, d, a, b, m(3), 0xd4ef3085, 16);
        QL_MD5_STEP(QL_MD5_H, b, c, d, a, m(6), 0x04881d05, 23);
        QL_MD5_STEP(QL_MD5_H, a, b, c, d, m(9), 0xd9d4d039, 4);
        QL_MD5_STEP(QL_MD5_H, d, a, b, c, m(12), 0xe6db99e5, 11);
        QL_MD5_STEP(QL_MD5_H, c, d, a, b, m(15), 0x1fa27cf8, 16);
        QL_MD5_STEP(QL_MD5_H, b, c, d, a, m(2), 0xc4ac5665, 23);

        // Round four starts at word 0 and goes on by 7, modulo 16: 0, 7, 14, 5, 12.
        QL_MD5_STEP(QL_MD5_I, a, b, c, d, m(0), 0xf4292244, 6);
        QL_MD5_STEP(QL_MD5_I, d, a, b, c, m(7), 0x432aff97, 10);
        QL_MD5_STEP(QL_MD5_I, c, d, a, b, m(14), 0xab9423a7, 15);
        QL_MD5_STEP(QL_MD5_I, b, c, d, a, m(5), 0xfc93a039, 21);
        QL_MD5_STEP(QL_MD5_I, a, b, c, d, m(12), 0x655b59c3, 6);
        QL_MD5_STEP(QL_MD5_I, d, a, b, c, m(3), 0x8f0ccc92, 10);
        QL_MD5_STEP(QL_MD5_I, c, d, a, b, m(10), 0xffeff47d, 15);
        QL_MD5_STEP(QL_MD5_I, b, c, d, a, m(1), 0x85845dd1, 21);
        QL_MD5_STEP(QL_MD5_I, a, b, c, d, m(8), 0x6fa87e4f, 6);
        QL_MD5_STEP(QL_MD5_I, d, a, b, c, m(15), 0xfe2ce6e0, 10);
        QL_MD5_STEP(QL_MD5_I, c, d, a, b, m(6), 0xa3014314, 15);
        QL_MD5_STEP(QL_MD5_I, b, c, d, a, m(13), 0x4e0811a1, 21);
        QL_MD5_STEP(QL_MD5_I, a, b, c, d, m(4), 0xf7537e82, 6);
        QL_MD5_STEP(QL_MD5_I, d, a, b, c, m(11), 0xbd3af235, 10);
        QL_MD5_STEP(QL_MD5_I, c, d, a, b, m(2), 0x2ad7d2bb, 15);
        QL_MD5_STEP(QL_MD5_I, b, c, d, a, m(9), 0xeb86d391, 21);

#undef m
        // Adding the earlier state is part of the algorithm: without it the rounds could be run
        // backwards from their result.
        a += a0;
        b += b0;
        c += c0;
        d += d0;
    }
    state[0] = a;
    state[1] = b;
    state[2] = c;
    state[3] = d;
}

}  // namespace

TMd5::TMd5() { Reset(); }

// The old bytes in pending_ can stay, because a pendingSize_ of 0 means that none of them is read.
void TMd5::Reset() {
    state_[0] = 0x67452301;
    state_[1] = 0xefcdab89;
    state_[2] = 0x98badcfe;
    state_[3] = 0x10325476;
    length_ = 0;
    pendingSize_ = 0;
}

// Tops up a partly filled block first, then takes whole blocks straight from the caller's memory,
// then keeps the rest. The digest does not depend on how the data is split into calls.
void TMd5::Update(const void* data, size_t size) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    length_ += size;
    if (pendingSize_ > 0) {
        // With 60 bytes pending and 10 given, take is 4: the block is complete, and the other 6
        // bytes go on to the code below.
        size_t take = sizeof pending_ - pendingSize_;
        if (take > size) take = size;
        std::memcpy(pending_ + pendingSize_, bytes, take);
        pendingSize_ += take;
        bytes += take;
        size -= take;
        // The block is still short and all input is used up. Going on would reach the last lines,
        // which set pendingSize_ to 0 and so lose the pending bytes.
        if (pendingSize_ < sizeof pending_) return;
        Transform(state_, pending_, 1);
        pendingSize_ = 0;
    }
    // For 200 bytes this runs 3 blocks, moves on by 192 and leaves 8.
    if (size >= 64) {
        Transform(state_, bytes, size / 64);
        bytes += size & ~size_t(63);
        size &= 63;
    }
    // Here pending_ is empty and size is below 64, so the rest fits from its start.
    std::memcpy(pending_, bytes, size);
    pendingSize_ = size;
}

TMd5Digest TMd5::Finish() {
    // Taken before the padding goes through Update, which adds to length_ as well.
    const uint64_t bits = length_ * 8;
    // Large enough for the longest tail: 56 pending bytes need 64 of padding, plus 8 for the
    // length. All bytes after the 0x80 are zero.
    uint8_t tail[72] = {0x80};
    // Pad to 56 bytes past a block boundary, then the length in bits, low byte first.
    size_t padding = (pendingSize_ < 56 ? 56 : 120) - pendingSize_;
    for (int i = 0; i < 8; ++i) tail[padding + i] = static_cast<uint8_t>(bits >> (8 * i));
    // This fills the last block exactly, so nothing stays pending. With 10 bytes pending the
    // padding is 46, and 10 + 46 + 8 is 64; with 60 it is also 60, and the tail ends a second
    // block.
    Update(tail, padding + 8);
    TMd5Digest digest;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<uint8_t>(state_[i] >> (8 * j));
    // Only after the digest is copied out, as this overwrites state_.
    Reset();
    return digest;
}
