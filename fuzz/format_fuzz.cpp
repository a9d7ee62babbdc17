// Arbitrary formats through FormatToString and FormatToBuffer. Input: a byte choosing the
// kinds of four arguments (number or text), four 32-bit numbers, then the format, a zero
// byte and the argument text. The result stays within the 1023 characters of the system's
// formatter and holds no zero byte; FormatToBuffer gives the same text cut to its buffer,
// always terminated, and never writes past it (exact-sized heap block). A format without
// conversions comes out as it stands, and single conversions of a number match the C
// library where both formatters agree.
#include "common/Format.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

std::unique_ptr<char[]> Terminated(const std::string& text) {
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

uint32_t Get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

TFormatArg Arg(bool isText, uint32_t number, const char* text) {
    if (isText) return TFormatArg(text);
    return TFormatArg(number);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 17) return 0;
    const unsigned kinds = data[0];
    uint32_t numbers[4];
    for (int i = 0; i < 4; ++i) numbers[i] = Get32(data + 1 + 4 * i);
    const std::string rest(reinterpret_cast<const char*>(data) + 17, size - 17);
    const size_t zero = rest.find('\0');
    const std::string format = rest.substr(0, zero);
    std::string argText = zero == std::string::npos ? std::string() : rest.substr(zero + 1);
    argText = argText.substr(0, argText.find('\0'));
    const auto formatCopy = Terminated(format);
    const auto textCopy = Terminated(argText);

    const std::string result = FormatToString(
            formatCopy.get(), {Arg(kinds & 1, numbers[0], textCopy.get()), Arg(kinds & 2, numbers[1], textCopy.get()),
                               Arg(kinds & 4, numbers[2], textCopy.get()), Arg(kinds & 8, numbers[3], textCopy.get())});
    Check(result.size() < kFormatWorkBufferSize);
    Check(result.find('\0') == std::string::npos);
    if (format.find('%') == std::string::npos) Check(result == format.substr(0, kFormatWorkBufferSize - 1));
    // Fewer arguments than conversions read as zero or no text, never beyond the list.
    FormatToString(formatCopy.get(), {});

    const size_t bufferSize = 1 + (kinds >> 4) * 70;  // 1 to 1051 bytes
    std::unique_ptr<char[]> buffer(new char[bufferSize]);
    std::memset(buffer.get(), 0x5A, bufferSize);
    Check(FormatToBuffer(buffer.get(), bufferSize, formatCopy.get(),
                         {Arg(kinds & 1, numbers[0], textCopy.get()), Arg(kinds & 2, numbers[1], textCopy.get()),
                          Arg(kinds & 4, numbers[2], textCopy.get()), Arg(kinds & 8, numbers[3], textCopy.get())}));
    Check(std::string(buffer.get()) == result.substr(0, bufferSize - 1));
    Check(!FormatToBuffer(buffer.get(), bufferSize, nullptr, {}) && !FormatToBuffer(nullptr, 8, "x", {}));

    // Plain conversions with a width of at most two digits, where wvsprintf and printf agree.
    static const char* const kPlain[] = {"%d", "%u", "%x", "%X", "%5d", "%-7u", "%08x", "%#x", "%12X", "%i"};
    const char* plain = kPlain[numbers[3] % 10];
    char expected[64];
    if (plain[std::strlen(plain) - 1] == 'd' || plain[std::strlen(plain) - 1] == 'i')
        std::snprintf(expected, sizeof expected, plain, static_cast<int32_t>(numbers[0]));
    else
        std::snprintf(expected, sizeof expected, plain, numbers[0]);
    if (std::strcmp(plain, "%#x") == 0 && numbers[0] == 0) std::strcpy(expected, "0x0");  // wvsprintf keeps the prefix
    Check(FormatToString(plain, {numbers[0]}) == expected);
    // A text argument is copied whole (up to the output limit), cut by a precision.
    Check(FormatToString("%s", {textCopy.get()}) == argText.substr(0, kFormatWorkBufferSize - 1));
    Check(FormatToString("%.3s|", {textCopy.get()}) == argText.substr(0, 3) + "|");
    return 0;
}
