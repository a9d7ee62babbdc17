/*
 * Reads a text along a format with one cursor in each: white space in the format skips white space
 * in the text, a literal must match, and a conversion collects a field of accepted characters.
 * Collecting and converting are separate steps, so a field such as "1-2" is taken whole for %d and
 * only then found not to be a number. The field then passes through the kind check to the store
 * step, which relies on that check because it writes through an untyped pointer. Reading stops at
 * the first mismatch, and values stored before it stay.
 */
#include "common/ScanText.h"

#include <bitset>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

// The tab is deliberately missing: the scanner never treated it as white space.
inline bool IsScanSpace(char c) { return c == 8 || c == 10 || c == 13 || c == 32; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// The caller must have checked the digit with IsHexDigit. Or-ing 0x20 folds upper case to lower:
// 'F' (0x46) becomes 'f' (0x66), which gives 15.
inline int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    return (c | 0x20) - 'a' + 10;
}

using TCharSet = std::bitset<256>;

TCharSet SetOf(const char* chars) {
    TCharSet set;
    for (const char* p = chars; *p; ++p) set.set(static_cast<unsigned char>(*p));
    return set;
}

TCharSet DigitsAnd(const char* extra) {
    TCharSet set = SetOf(extra);
    for (char c = '0'; c <= '9'; ++c) set.set(static_cast<unsigned char>(c));
    return set;
}

// Reads "[set]" starting after the "["; leaves format on the character after "]".
TCharSet ParseBracketSet(const char*& format) {
    // In "a-c-e]" the first "-" makes the range a to c and clears previous, so the second "-" is a
    // literal and the set is a, b, c, "-" and e. A "]" ends the set even in first place, unless a
    // backslash precedes it, and a "-" just before the "]" is a literal.
    TCharSet set;
    bool negate = false;
    if (*format == '^') {
        negate = true;
        ++format;
    }
    int previous = -1;  // last literal added, the start of a possible range
    while (*format && *format != ']') {
        int c;
        if (*format == '\\' && format[1]) {
            c = static_cast<unsigned char>(format[1]);
            format += 2;
        } else if (*format == '-' && previous >= 0 && format[1] && format[1] != ']') {
            int last = static_cast<unsigned char>(format[1]);
            // The range's start is already in the set, so a reversed range such as "z-a" adds
            // nothing more.
            for (int x = previous; x <= last; ++x) set.set(x);
            format += 2;
            previous = -1;
            continue;
        } else {
            c = static_cast<unsigned char>(*format++);
        }
        set.set(c);
        previous = c;
    }
    // A set without its "]" runs to the end of the format; format then stays on the terminating
    // zero, so the caller's loop ends there.
    if (*format == ']') ++format;
    if (negate) set.flip();
    // This comes after the flip because a negated set would otherwise accept the terminating zero.
    set.reset(0);
    return set;
}

// Standard decimal conversion of "-" and digits; false for anything else or overflow.
bool ToInt64(const std::string& field, int64_t& value) {
    // A lone "-" or an empty field leaves no digits after the sign and fails. On failure value is
    // left untouched, and StoreField relies on that to store its initial 0.
    size_t i = field.size() > 0 && field[0] == '-' ? 1 : 0;
    if (i == field.size()) return false;
    for (size_t k = i; k < field.size(); ++k)
        if (!IsDigit(field[k])) return false;
    // strtoll does not clear errno when it succeeds, so an old ERANGE would make a good number
    // look like an overflow.
    errno = 0;
    long long v = std::strtoll(field.c_str(), nullptr, 10);
    if (errno == ERANGE) return false;
    value = v;
    return true;
}

bool ToInt64InRange(const std::string& field, int64_t low, int64_t high, int64_t& value) {
    int64_t v;
    if (!ToInt64(field, v) || v < low || v > high) return false;
    value = v;
    return true;
}

// Hexadecimal digits into 32 bits; more significant digits than 32 bits hold do not convert.
bool HexToUInt32(const char* digits, size_t count, uint32_t& value) {
    if (count == 0) return false;
    uint64_t v = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!IsHexDigit(digits[i])) return false;
        v = v * 16 + HexValue(digits[i]);
        // Testing after each digit keeps v below 2^36 at its largest, so the 64-bit sum cannot
        // overflow however long the field is. Leading zeros do no harm: "0000000001" still gives
        // 1.
        if (v > 0xFFFFFFFFu) return false;
    }
    value = static_cast<uint32_t>(v);
    return true;
}

// "%p": a decimal number, or hexadecimal after "$" or "0x", optionally negative.
bool PointerToInt32(const std::string& field, int32_t& value) {
    size_t i = 0;
    bool negative = false;
    if (i < field.size() && field[i] == '-') {
        negative = true;
        ++i;
    }
    size_t hexStart = std::string::npos;
    if (i < field.size() && field[i] == '$')
        hexStart = i + 1;
    else if (i + 1 < field.size() && field[i] == '0' && (field[i + 1] | 0x20) == 'x')
        hexStart = i + 2;
    if (hexStart != std::string::npos) {
        uint32_t v;
        if (!HexToUInt32(field.c_str() + hexStart, field.size() - hexStart, v)) return false;
        // The negation is done unsigned, where it wraps: "-$10" gives 0u - 16, which becomes -16
        // as a signed value.
        value = static_cast<int32_t>(negative ? 0u - v : v);
        return true;
    }
    int64_t v;
    // The whole field goes in, sign included, so the decimal form needs no use of negative.
    if (!ToInt64InRange(field, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v))
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

bool ToReal(const std::string& field, double& value) {
    if (field.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(field.c_str(), &end);
    // The number must fill the whole field: "1.5e" stops after "1.5" and fails. A value out of the
    // range of double, such as "1e999", fails through ERANGE.
    if (end != field.c_str() + field.size() || errno == ERANGE) return false;
    value = v;
    return true;
}

// Cuts the field to fit: with a size of 4, "abcdef" is stored as "abc" and a zero. A place of size
// 0 gets nothing, though ScanText still counts it.
void StoreText(const TScanPlace& place, const std::string& field) {
    if (place.Size() == 0) return;
    size_t n = field.size() < place.Size() - 1 ? field.size() : place.Size() - 1;
    char* out = static_cast<char*>(place.Place());
    std::memcpy(out, field.data(), n);
    out[n] = '\0';
}

// Names the kind of place each letter needs. It must agree with the pointer casts in StoreField
// and with the letters ScanText accepts, so a new conversion has to be added in all three.
bool KindOfLetter(char letter, TScanPlace::TKind& kind) {
    switch (letter) {
    case 'c':
    case 's':
    case '[':
        kind = TScanPlace::TKind::Text;
        return true;
    case 'd':
    case 'x':
    case 'p':
        kind = TScanPlace::TKind::Int32;
        return true;
    case 'h':
        kind = TScanPlace::TKind::Int16;
        return true;
    case 'i':
    case 'u':
    case 'm':
        kind = TScanPlace::TKind::Int64;
        return true;
    case 'e':
    case 'f':
    case 'g':
        kind = TScanPlace::TKind::Real;
        return true;
    default:
        return false;
    }
}

// Converts the field for the letter and writes it to the place (0 when it does not convert).
void StoreField(char letter, const std::string& field, const TScanPlace& place) {
    void* p = place.Place();
    switch (letter) {
    case 'c':
    case 's':
    case '[':
        StoreText(place, field);
        break;
    case 'd': {
        int64_t v = 0;
        // The result can be ignored because v changes only on success. A number out of range
        // stores 0 and does not wrap; the same holds for %h, where "40000" gives 0.
        ToInt64InRange(field, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v);
        *static_cast<int32_t*>(p) = static_cast<int32_t>(v);
        break;
    }
    case 'h': {
        int64_t v = 0;
        ToInt64InRange(field, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max(), v);
        *static_cast<int16_t*>(p) = static_cast<int16_t>(v);
        break;
    }
    case 'm': {
        int64_t v = 0;
        // The largest whole number that can still be multiplied by 10000 is 922337203685477;
        // anything beyond it stores 0. "12" stores 120000.
        const int64_t limit = std::numeric_limits<int64_t>::max() / 10000;
        ToInt64InRange(field, -limit, limit, v);
        *static_cast<int64_t*>(p) = v * 10000;
        break;
    }
    case 'i':
    case 'u': {
        int64_t v = 0;
        ToInt64(field, v);
        *static_cast<int64_t*>(p) = v;
        break;
    }
    case 'x': {
        uint32_t v = 0;
        // The bits are stored as they are, so "FFFFFFFF" gives -1. The field holds no sign or "x",
        // so "0x1F" is read as "0" and the format goes on at the "x".
        if (!HexToUInt32(field.data(), field.size(), v)) v = 0;
        *static_cast<int32_t*>(p) = static_cast<int32_t>(v);
        break;
    }
    case 'p': {
        int32_t v = 0;
        if (!PointerToInt32(field, v)) v = 0;
        *static_cast<int32_t*>(p) = v;
        break;
    }
    case 'e':
    case 'f':
    case 'g': {
        double v = 0;
        if (!ToReal(field, v)) v = 0;
        *static_cast<double*>(p) = v;
        break;
    }
    }
}

}  // namespace

int ScanText(const char* text, const char* format, TScanPlaces places) {
    if (!format) return 0;
    // With the one space standing in, %c stores a space from an empty or null text, while the
    // other stored conversions get an empty field.
    const char* t = (text && *text) ? text : " ";
    const char* f = format;
    auto nextPlace = places.begin();
    int stored = 0;

    // The sets are built on the first call and shared by later ones. They say only which
    // characters may stand in a field, not in what order.
    static const TCharSet kDecimal = DigitsAnd("-");
    static const TCharSet kUnsigned = DigitsAnd("");
    static const TCharSet kHex = DigitsAnd("abcdefABCDEF");
    static const TCharSet kReal = DigitsAnd("+-.Ee");
    static const TCharSet kPointer = DigitsAnd("$-Xx");

    while (*f) {
        // White space in the format matches any amount in the text, including none.
        if (IsScanSpace(*f)) {
            while (IsScanSpace(*f)) ++f;
            while (IsScanSpace(*t)) ++t;
            continue;
        }
        if (*f != '%') {
            // At the end of the text *t is zero and differs from any literal left in the format,
            // so t cannot run past the end.
            if (*t != *f) break;
            ++t;
            ++f;
            continue;
        }
        ++f;
        if (*f == '%') {
            if (*t != '%') break;
            ++t;
            ++f;
            continue;
        }
        bool suppress = false;
        if (*f == '*') {
            suppress = true;
            ++f;
        }
        // A width of 0 means no limit. With "%2d%2d" the text "1234" gives 12 and 34.
        size_t width = 0;
        while (IsDigit(*f)) width = width * 10 + static_cast<size_t>(*f++ - '0');
        char letter = *f;
        if (!letter) break;
        ++f;

        TCharSet accept;
        switch (letter) {
        case 'c':
            accept.set();
            accept.reset(0);
            // Without a width %c takes one character; with one, as in "%3c", it takes up to that
            // many.
            if (width == 0) width = 1;
            break;
        case 'd':
        case 'h':
        case 'm':
        case 'i':
            accept = kDecimal;
            break;
        case 'u':
            accept = kUnsigned;
            break;
        case 'x':
            accept = kHex;
            break;
        case 'e':
        case 'f':
        case 'g':
            accept = kReal;
            break;
        case 'p':
            accept = kPointer;
            break;
        case 's':
            accept.set();
            accept.reset(0);
            for (char c : {8, 10, 13, 32}) accept.reset(c);
            break;
        case '[':
            accept = ParseBracketSet(f);
            break;
        default:
            return stored;  // an unknown conversion ends the reading
        }
        // Only %c sees leading white space as data. For a set such as "%[ a]" the leading spaces
        // are skipped even though the set accepts them.
        if (letter != 'c')
            while (IsScanSpace(*t)) ++t;
        std::string field;
        while (*t && accept.test(static_cast<unsigned char>(*t)) && (width == 0 || field.size() < width))
            field.push_back(*t++);

        // A suppressed field has moved t forward but uses no place and is not counted.
        if (suppress) continue;
        TScanPlace::TKind kind;
        if (!KindOfLetter(letter, kind)) break;
        // The place is checked before anything is written. The return value is therefore also the
        // number of places filled, counted from the first.
        if (nextPlace == places.end() || nextPlace->Kind() != kind || !nextPlace->Place()) break;
        StoreField(letter, field, *nextPlace);
        ++nextPlace;
        ++stored;
    }
    return stored;
}
