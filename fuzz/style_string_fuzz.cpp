// Arbitrary style strings through the readers and the colour writer. The first byte picks
// the key and the part written. What the writer produces must read back as the colour
// written, keep the readable other colour of a foreground/background pair, and have the
// fixed form "k:$RRGGBB" parts; keys and hexadecimal digits read alike in either case.
#include "schemes/StyleString.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// An exact copy on the heap, so that a read past the terminating zero is caught.
std::unique_ptr<char[]> Terminated(const std::string& text) {
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

bool IsUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// "k:$RRGGBB" at position at, with the given colour.
void CheckPart(const std::string& text, size_t at, const char* key, TColour colour) {
    Check(text.size() >= at + 9 && text.compare(at, 2, key) == 0 && text[at + 2] == '$');
    for (size_t i = at + 3; i < at + 9; ++i) Check(IsUpperHex(text[i]));
    const unsigned long rgb = std::strtoul(text.substr(at + 3, 6).c_str(), nullptr, 16);
    Check(MakeColour(rgb >> 16, rgb >> 8, rgb) == colour);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    static const char* const kKeys[] = {"f:", "b:", "h:", "charset:"};
    const char* key = kKeys[data[0] & 3];
    const TStyleColourPart which = static_cast<TStyleColourPart>((data[0] >> 2) % 3);
    const TColour colour = MakeColour(data[1], data[2], data[3]);
    std::string text(reinterpret_cast<const char*>(data) + 4, size - 4);
    text = text.substr(0, text.find('\0'));
    const auto style = Terminated(text);

    const std::optional<TColour> read = ReadStyleColour(style.get(), key);
    if (read) Check(*read <= 0xFFFFFF);
    const std::optional<int32_t> charset = ReadStyleCharset(style.get());
    Check(!ReadStyleColour(style.get(), "") && !ReadStyleColour(nullptr, key));

    std::string upper = text;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto upperStyle = Terminated(upper);
    Check(ReadStyleColour(upperStyle.get(), key) == read);
    Check(ReadStyleCharset(upperStyle.get()) == charset);

    // A charset written as a plain number reads as that number.
    const size_t at = text.find("charset:");
    if (at != std::string::npos && text.find_first_of("Cc") == at &&
        text.find("charset:", at + 1) == std::string::npos) {
        size_t p = at + 8;
        while (p < text.size() && text[p] == ' ') ++p;
        size_t end = p + (p < text.size() && text[p] == '-');
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        const bool plain = end - p <= 9 && end > p + (text[p] == '-') &&
                           (end == text.size() || text.find_first_not_of(' ', end) == std::string::npos ||
                            text[text.find_first_not_of(' ', end)] == ';');
        if (plain) Check(charset && *charset == std::atoi(text.substr(p, end - p).c_str()));
    }

    const std::string written = WriteStyleColour(style.get(), which, colour);
    const auto writtenStyle = Terminated(written);
    switch (which) {
    case TStyleColourPart::Foreground: {
        CheckPart(written, 0, "f:", colour);
        const std::optional<TColour> back = ReadStyleColour(style.get(), "b:");
        Check(written.size() == (back ? 19u : 9u));
        if (back) Check(written[9] == ';'), CheckPart(written, 10, "b:", *back);
        Check(ReadStyleColour(writtenStyle.get(), "b:") == back);
        break;
    }
    case TStyleColourPart::Background: {
        const std::optional<TColour> fore = ReadStyleColour(style.get(), "f:");
        Check(written.size() == (fore ? 19u : 9u));
        if (fore) CheckPart(written, 0, "f:", *fore), Check(written[9] == ';');
        CheckPart(written, fore ? 10 : 0, "b:", colour);
        Check(ReadStyleColour(writtenStyle.get(), "f:") == fore);
        break;
    }
    case TStyleColourPart::Hover:
        Check(written.size() == 9);
        CheckPart(written, 0, "h:", colour);
        break;
    }
    static const char* const kColourKeys[] = {"f:", "b:", "h:"};
    Check(ReadStyleColour(writtenStyle.get(), kColourKeys[static_cast<int>(which)]) == colour);
    Check(!ReadStyleCharset(writtenStyle.get()));
    return 0;
}
