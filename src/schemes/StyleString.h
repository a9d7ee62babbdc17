// Reading and writing the parts of a style string such as "f:$554328;b:$eee8db".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A platform colour value: red + 256 * green + 65536 * blue (0x00BBGGRR).
using TColour = uint32_t;

constexpr TColour MakeColour(unsigned red, unsigned green, unsigned blue) {
    return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}

// Colour of the key "f:", "b:" or "h:"; absent when the key is missing or has no digits.
std::optional<TColour> ReadStyleColour(const char* style, const char* key);
// Value of the "charset:" part, as written; absent when it has no digits.
std::optional<int32_t> ReadStyleCharset(const char* style);

enum class TStyleColourPart { Foreground, Background, Hover };

// The style string after a colour button: the new colour in its part, the other colour
// of a foreground/background pair kept when readable, every other part dropped.
std::string WriteStyleColour(const char* oldStyle, TStyleColourPart which, TColour colour);
