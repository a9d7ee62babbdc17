// printf-style formatting with the rules of the system's wvsprintf, on typed arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

// One argument of FormatToString: a 32-bit number or a zero-terminated text.
// A text given where a number is expected reads as 0, a number where a text is
// expected reads as no text ("(null)"), so a wrong argument cannot fault.
class TFormatArg {
public:
    TFormatArg(int32_t value) : number_(static_cast<uint32_t>(value)) {}
    TFormatArg(uint32_t value) : number_(value) {}
    TFormatArg(long value) : number_(static_cast<uint32_t>(value)) {}
    TFormatArg(unsigned long value) : number_(static_cast<uint32_t>(value)) {}
    TFormatArg(char value) : number_(static_cast<unsigned char>(value)) {}
    TFormatArg(const char* text) : text_(text), isText_(true) {}
    TFormatArg(const std::string& text) : text_(text.c_str()), isText_(true) {}

    uint32_t Number() const { return isText_ ? 0 : number_; }
    const char* Text() const { return isText_ ? text_ : nullptr; }

private:
    uint32_t number_ = 0;
    const char* text_ = nullptr;
    bool isText_ = false;
};

using TFormatArgs = std::initializer_list<TFormatArg>;

// wvsprintf writes at most this many bytes, the terminating zero included.
constexpr size_t kFormatWorkBufferSize = 1024;

// Formats like wvsprintfA: conversions %c %C %d %i %u %x %X %p %s %S and %%, flags
// '-', '#', '0' in this order, a width, a precision, the size letters l, h, w, I32 and I64.
// An unknown conversion letter gives the field's padding and is then read as text.
// Differences, since every argument is a 32-bit number or an ANSI text: wide string
// conversions (%S, %ls) take the ANSI text as it is, and I64 widens the 32-bit
// argument with zeros. The result is at most 1023 characters; a field's width
// shrinks to the room left. Missing arguments read as 0 or no text.
std::string FormatToString(const char* format, TFormatArgs args);

// FormatToString into buffer of bufferSize bytes (cut to fit, always terminated).
// False, with buffer untouched, when there is no buffer or no format.
bool FormatToBuffer(char* buffer, size_t bufferSize, const char* format, TFormatArgs args);
