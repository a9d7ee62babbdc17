// wvsprintf's formatter, rebuilt on typed arguments so that a format and its
// arguments that do not match cannot read beyond the argument list.
#include "common/Format.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kMaxOutput = kFormatWorkBufferSize - 1;
// Wider fields are cut by the output limit anyway; this keeps the width from overflowing.
constexpr unsigned kWidthCap = kFormatWorkBufferSize;

enum class TConv { Char, WideChar, Signed, Unsigned, Hex, Text, Unknown };

struct TSpec {
    bool left = false;
    bool prefix = false;
    bool zeroPad = false;
    bool int64 = false;  // "I64": the 32-bit argument widened with zeros
    unsigned width = 0;
    unsigned precision = 0;
    bool upper = false;
    TConv conv = TConv::Unknown;
};

// A sink that stops taking characters at wvsprintf's output limit.
class TOutput {
public:
    bool Full() const { return text_.size() >= kMaxOutput; }
    size_t Room() const { return kMaxOutput - text_.size(); }
    void Put(char c) {
        if (!Full()) text_.push_back(c);
    }
    void Put(const char* s, size_t n) { text_.append(s, std::min(n, kMaxOutput - text_.size())); }
    void Pad(char c, size_t n) { text_.append(std::min(n, kMaxOutput - text_.size()), c); }
    std::string Take() {
        // A %c of character 0 ends the text for every reader of the zero-terminated result.
        size_t zero = text_.find('\0');
        if (zero != std::string::npos) text_.resize(zero);
        return std::move(text_);
    }

private:
    std::string text_;
};

unsigned ReadNumber(const char*& p) {
    unsigned n = 0;
    while (*p >= '0' && *p <= '9') {
        n = std::min(n * 10 + static_cast<unsigned>(*p - '0'), kWidthCap);
        ++p;
    }
    return n;
}

// Reads flags, width, precision, size letter and conversion letter after the "%".
// On an unknown letter p is left on it, so that reading goes on from that letter
// (a "%" there starts the next conversion).
TSpec ParseSpec(const char*& p) {
    TSpec s;
    if (*p == '-') {
        s.left = true;
        ++p;
    }
    if (*p == '#') {
        s.prefix = true;
        ++p;
    }
    if (*p == '0') {
        s.zeroPad = true;
        ++p;
    }
    s.width = ReadNumber(p);
    if (*p == '.') {
        ++p;
        s.precision = ReadNumber(p);
    }
    char size = 0;
    if (*p == 'l' || *p == 'h' || *p == 'w')
        size = *p++;
    else if (std::strncmp(p, "I64", 3) == 0) {
        s.int64 = true;
        p += 3;
    } else if (std::strncmp(p, "I32", 3) == 0)
        p += 3;
    switch (*p) {
    case 'c':
        s.conv = size == 'l' ? TConv::WideChar : TConv::Char;
        break;
    case 'C':
        s.conv = size == 'h' ? TConv::Char : TConv::WideChar;
        break;
    case 'd':
    case 'i':
        s.conv = TConv::Signed;
        break;
    case 'u':
        s.conv = TConv::Unsigned;
        break;
    case 's':
    case 'S':
        s.conv = TConv::Text;
        break;
    case 'p':
        s.width = 8;
        s.zeroPad = true;
        s.upper = true;
        s.conv = TConv::Hex;
        break;
    case 'X':
        s.upper = true;
        s.conv = TConv::Hex;
        break;
    case 'x':
        s.conv = TConv::Hex;
        break;
    default:
        return s;
    }
    ++p;
    if (s.left) s.zeroPad = false;
    return s;
}

// Spaces pad a field to its width; a "0x" prefix is written beyond the width, and
// only while there is room for more than the prefix.
void PutPadded(TOutput& out, const TSpec& s, const char* prefix, const char* body, size_t length) {
    size_t pad = s.width > length ? s.width - length : 0;
    if (!s.left) out.Pad(' ', pad);
    if (out.Room() > 2) out.Put(prefix, std::strlen(prefix));
    out.Put(body, length);
    if (s.left) out.Pad(' ', pad);
}

void PutNumber(TOutput& out, const TSpec& s, uint32_t value) {
    const char* digitSet = s.upper ? "0123456789ABCDEF" : "0123456789abcdef";
    const unsigned base = s.conv == TConv::Hex ? 16 : 10;
    const bool negative = !s.int64 && s.conv == TConv::Signed && static_cast<int32_t>(value) < 0;
    uint32_t magnitude = negative ? 0u - value : value;

    char digits[16];
    size_t n = 0;
    do {
        digits[n++] = digitSet[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);

    // As in wvsprintf, the precision counts the sign, and zero padding fills the width.
    size_t numberLength = n + (negative ? 1 : 0);
    size_t fieldLength = std::max<size_t>(s.precision, numberLength);
    if (s.zeroPad && s.width > fieldLength) fieldLength = s.width;
    std::string field;
    if (negative) field += '-';
    field.append(fieldLength - numberLength, '0');
    while (n > 0) field += digits[--n];
    const char* prefix = s.prefix && s.conv == TConv::Hex ? (s.upper ? "0X" : "0x") : "";
    PutPadded(out, s, prefix, field.data(), field.size());
}

void PutText(TOutput& out, const TSpec& s, const char* text) {
    if (text == nullptr) text = "(null)";
    size_t length = s.precision ? strnlen(text, s.precision) : std::strlen(text);
    PutPadded(out, s, "", text, length);
}

}  // namespace

std::string FormatToString(const char* format, TFormatArgs args) {
    TOutput out;
    if (format == nullptr) return out.Take();
    const TFormatArg* next = args.begin();
    auto take = [&]() -> TFormatArg { return next != args.end() ? *next++ : TFormatArg(0); };

    const char* p = format;
    while (*p != '\0' && !out.Full()) {
        if (*p != '%') {
            out.Put(*p++);
            continue;
        }
        ++p;
        if (*p == '%') {
            out.Put(*p++);
            continue;
        }
        TSpec s = ParseSpec(p);
        // A field never pushes its own content past the output limit: its width shrinks.
        s.width = static_cast<unsigned>(std::min<size_t>(s.width, out.Room()));
        switch (s.conv) {
        case TConv::Char: {
            char c = static_cast<char>(take().Number());
            PutPadded(out, s, "", &c, 1);
            break;
        }
        case TConv::WideChar: {
            // The ANSI form of a UTF-16 code unit; the program's texts stay within Latin-1.
            uint32_t unit = take().Number() & 0xFFFF;
            char c = unit <= 0xFF ? static_cast<char>(unit) : '?';
            PutPadded(out, s, "", &c, 1);
            break;
        }
        case TConv::Signed:
        case TConv::Unsigned:
        case TConv::Hex:
            PutNumber(out, s, take().Number());
            break;
        case TConv::Text:
            PutText(out, s, take().Text());
            break;
        case TConv::Unknown:
            if (!s.left) out.Pad(' ', s.width);
            break;
        }
    }
    return out.Take();
}

bool FormatToBuffer(char* buffer, size_t bufferSize, const char* format, TFormatArgs args) {
    if (buffer == nullptr || bufferSize == 0 || format == nullptr) return false;
    std::string text = FormatToString(format, args);
    size_t n = std::min(text.size(), bufferSize - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return true;
}
