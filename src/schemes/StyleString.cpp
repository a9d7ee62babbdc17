/*
 * Reads and writes style strings such as "f:$42243C;b:$FFF0FF", where each part is a key and a
 * value and ";" separates the parts. Both readers find their value through KeyValue and return
 * nothing when the key or its digits are missing, so a caller can tell an unset colour from black.
 * Writing does not patch the old string: it reads back the colour to be kept and builds a new
 * string from the colours.
 */
#include "schemes/StyleString.h"

#include "common/ScanText.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// The cast matters: isxdigit is undefined for negative values, which a plain char can hold for
// characters above 127.
inline bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Position just after the first occurrence of key, letters compared without case.
const char* FindKey(const char* text, const char* key) {
    const size_t keyLength = std::strlen(key);
    for (const char* p = text; *p; ++p) {
        size_t i = 0;
        while (i < keyLength && p[i] &&
               std::tolower(static_cast<unsigned char>(p[i])) == std::tolower(static_cast<unsigned char>(key[i])))
            ++i;
        // Matches anywhere in the text, not just at the start of a part. In "f:$42243C;b:$FFF0FF"
        // the key "b:" gives a pointer to "$FFF0FF".
        if (i == keyLength) return p + keyLength;
    }
    return nullptr;
}

// The text after the key up to the next ";", with leading and trailing spaces removed.
// For colours a "$" counts only right after the key, before any space.
std::optional<std::string> KeyValue(const char* style, const char* key, bool colour) {
    if (!style || !key || !*key) return std::nullopt;
    const char* start = FindKey(style, key);
    if (!start) return std::nullopt;
    const char* end = std::strchr(start, ';');
    std::string value(start, end ? end : start + std::strlen(start));
    // Done before the spaces are trimmed, so "f:$ 800000" is read as a colour, while "f: $800000"
    // keeps its "$" and then yields no digits.
    if (colour && !value.empty() && value[0] == '$') value.erase(0, 1);
    size_t first = value.find_first_not_of(' ');
    // A key with nothing after it gives an empty text, not nullopt; the readers reject it because
    // it has no digits.
    if (first == std::string::npos) return std::string();
    size_t last = value.find_last_not_of(' ');
    return value.substr(first, last - first + 1);
}

// Key and colour with red, green and blue as two upper-case digits each.
std::string ColourPart(const char* key, TColour colour) {
    // Red sits in the lowest byte of a TColour but is written first: 0xEEF3F7 becomes "$F7F3EE".
    char text[16];
    std::snprintf(text, sizeof text, "%s$%02X%02X%02X", key, static_cast<unsigned>(colour & 0xFF),
                  static_cast<unsigned>((colour >> 8) & 0xFF), static_cast<unsigned>((colour >> 16) & 0xFF));
    return text;
}

}  // namespace

std::optional<TColour> ReadStyleColour(const char* style, const char* key) {
    std::optional<std::string> value = KeyValue(style, key, true);
    if (!value) return std::nullopt;
    size_t digits = 0;
    while (digits < value->size() && IsHexDigit((*value)[digits])) ++digits;
    // Text after the leading hex digits is ignored, but without a single digit there is no colour.
    if (digits == 0) return std::nullopt;
    int32_t number = 0;
    ScanText(value->substr(0, digits).c_str(), "%x", {&number});
    const uint32_t rgb = static_cast<uint32_t>(number);
    // "$D6CE78" gives red D6, green CE and blue 78. Short values count from the right: "$FF" is
    // pure blue.
    return MakeColour(rgb >> 16, rgb >> 8, rgb);
}

std::optional<int32_t> ReadStyleCharset(const char* style) {
    std::optional<std::string> value = KeyValue(style, "charset:", false);
    if (!value) return std::nullopt;
    size_t length = !value->empty() && (*value)[0] == '-' ? 1 : 0;
    const size_t sign = length;
    while (length < value->size() && IsDigit((*value)[length])) ++length;
    // A minus sign alone, or text that does not start with a number, is treated as no charset.
    if (length == sign) return std::nullopt;
    int64_t number = 0;
    ScanText(value->substr(0, length).c_str(), "%i", {&number});
    return static_cast<int32_t>(number);
}

// With "f:$42243C;b:$FFF0FF" and a pure red foreground the result is "f:$FF0000;b:$FFF0FF". The
// foreground comes first whichever part was changed, and other keys of the old string are not
// carried over.
std::string WriteStyleColour(const char* oldStyle, TStyleColourPart which, TColour colour) {
    switch (which) {
    case TStyleColourPart::Foreground: {
        std::string result = ColourPart("f:", colour);
        if (std::optional<TColour> back = ReadStyleColour(oldStyle, "b:")) result += ";" + ColourPart("b:", *back);
        return result;
    }
    case TStyleColourPart::Background: {
        std::string result;
        if (std::optional<TColour> fore = ReadStyleColour(oldStyle, "f:")) result = ColourPart("f:", *fore) + ";";
        return result + ColourPart("b:", colour);
    }
    case TStyleColourPart::Hover:
        break;
    }
    // A hover style consists of this one colour, so the old string is not consulted.
    return ColourPart("h:", colour);
}
