// The component's memset: every byte of the range takes the value's low byte, at any
// length and alignment on both sides of the switch to the string store, and nothing
// outside the range is written.
#include "component/alloc/FillBytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FillBytes, FillsExactlyTheRange) {
    const size_t lengths[] = {0,   1,   2,   3,   4,   5,    7,    8,    31,       kStringFillFrom - 1,
                              kStringFillFrom,  kStringFillFrom + 1,  4096 + 7, (size_t{1} << 20) + 3};
    const int values[] = {0, 0xAB, -1, 0x1FF};  // the low byte counts: 0x00, 0xAB, 0xFF, 0xFF
    constexpr size_t kGuard = 64;
    for (size_t length : lengths)
        for (size_t offset = 0; offset < 4; ++offset)
            for (int value : values) {
                SCOPED_TRACE(testing::Message() << length << " bytes at +" << offset << ", value " << value);
                const unsigned char fill = static_cast<unsigned char>(value);
                const unsigned char other = static_cast<unsigned char>(~fill ^ 0x5A);
                std::vector<unsigned char> buffer(length + 2 * kGuard, other);
                unsigned char* at = buffer.data() + kGuard + offset;
                EXPECT_EQ(FillBytes(at, value, length), at);
                size_t wrongInside = 0, wrongOutside = 0;
                for (size_t i = 0; i < buffer.size(); ++i) {
                    const bool inside = i >= kGuard + offset && i < kGuard + offset + length;
                    if (inside && buffer[i] != fill) ++wrongInside;
                    if (!inside && buffer[i] != other) ++wrongOutside;
                }
                EXPECT_EQ(wrongInside, 0u);
                EXPECT_EQ(wrongOutside, 0u);
            }
}

}  // namespace
