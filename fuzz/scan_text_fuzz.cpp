// Arbitrary formats and texts through ScanText. Input: a byte choosing the result places,
// then the format, a zero byte, and the text. The places are exact-sized heap blocks, so
// a write past a text place or into a place of another kind is caught; places after the
// counted ones stay untouched, and every text place written ends with a zero inside its
// size. A few fixed formats are checked against the C library's own readers.
#include "common/ScanText.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool IsScanSpace(char c) { return c == 8 || c == 10 || c == 13 || c == 32; }

std::unique_ptr<char[]> Terminated(const std::string& text) {
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

constexpr unsigned char kFill = 0xA5;

// One place of each kind, in its own block filled with kFill.
struct TPlaces {
    std::unique_ptr<int16_t> int16{new int16_t};
    std::unique_ptr<int32_t> int32a{new int32_t}, int32b{new int32_t};
    std::unique_ptr<int64_t> int64{new int64_t};
    std::unique_ptr<double> real{new double};
    size_t textSize;
    std::unique_ptr<char[]> text;

    explicit TPlaces(size_t size) : textSize(size), text(new char[size ? size : 1]) {
        std::memset(int16.get(), kFill, sizeof(int16_t));
        std::memset(int32a.get(), kFill, sizeof(int32_t));
        std::memset(int32b.get(), kFill, sizeof(int32_t));
        std::memset(int64.get(), kFill, sizeof(int64_t));
        std::memset(real.get(), kFill, sizeof(double));
        std::memset(text.get(), kFill, size ? size : 1);
    }
};

bool Untouched(const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (static_cast<const unsigned char*>(p)[i] != kFill) return false;
    return true;
}

// The text after the scanner's white space, up to the next white space.
std::string FirstWord(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsScanSpace(text[i])) ++i;
    size_t end = i;
    while (end < text.size() && !IsScanSpace(text[end])) ++end;
    return text.substr(i, end - i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const unsigned choice = data[0];
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t zero = rest.find('\0');
    const std::string format = rest.substr(0, zero);
    std::string text = zero == std::string::npos ? std::string() : rest.substr(zero + 1);
    text = text.substr(0, text.find('\0'));
    const auto formatCopy = Terminated(format);
    const auto textCopy = Terminated(text);

    // The order of the places follows the choice; the text place's size is 0..7.
    TPlaces places(choice & 7);
    const int order = (choice >> 3) % 4;
    const TScanPlace textPlace(places.text.get(), places.textSize);
    int stored = 0;
    switch (order) {
    case 0:
        stored = ScanText(textCopy.get(), formatCopy.get(),
                          {places.int32a.get(), textPlace, places.int64.get(), places.real.get(), places.int16.get(),
                           places.int32b.get()});
        break;
    case 1:
        stored = ScanText(textCopy.get(), formatCopy.get(),
                          {textPlace, places.int32a.get(), places.int32b.get(), places.int16.get(), places.int64.get(),
                           places.real.get()});
        break;
    case 2:
        stored = ScanText(textCopy.get(), formatCopy.get(),
                          {places.real.get(), places.int16.get(), places.int64.get(), places.int32a.get(),
                           places.int32b.get(), textPlace});
        break;
    default:
        stored = ScanText(textCopy.get(), formatCopy.get(), {});
        Check(stored == 0);
        break;
    }
    Check(stored >= 0 && stored <= (order == 3 ? 0 : 6));

    // Position of each place in the list of this order; counted places may be written, the rest not.
    static const int kPosition[3][6] = {
            // int16, int32a, int32b, int64, real, text
            {4, 0, 5, 2, 3, 1},
            {3, 1, 2, 4, 5, 0},
            {1, 3, 4, 2, 0, 5},
    };
    if (order < 3) {
        const int* position = kPosition[order];
        if (position[0] >= stored) Check(Untouched(places.int16.get(), sizeof(int16_t)));
        if (position[1] >= stored) Check(Untouched(places.int32a.get(), sizeof(int32_t)));
        if (position[2] >= stored) Check(Untouched(places.int32b.get(), sizeof(int32_t)));
        if (position[3] >= stored) Check(Untouched(places.int64.get(), sizeof(int64_t)));
        if (position[4] >= stored) Check(Untouched(places.real.get(), sizeof(double)));
        if (position[5] >= stored) {
            Check(Untouched(places.text.get(), places.textSize ? places.textSize : 1));
        } else if (places.textSize) {
            Check(std::memchr(places.text.get(), 0, places.textSize) != nullptr);
        }
    }

    // Fixed formats over the same text, against the C library.
    int32_t number = 0x5A5A5A5A;
    Check(ScanText(textCopy.get(), "%d", {&number}) == 1);
    const std::string word = FirstWord(text);
    {
        size_t digits = word.size() > 0 && word[0] == '-' ? 1 : 0;
        while (digits < word.size() && word[digits] >= '0' && word[digits] <= '9') ++digits;
        const std::string field = word.substr(0, digits);
        if (field.size() == word.size() && !field.empty() && field != "-" && field.size() <= 11) {
            const long long v = std::strtoll(field.c_str(), nullptr, 10);
            Check(number == ((v >= INT32_MIN && v <= INT32_MAX) ? static_cast<int32_t>(v) : 0));
        }
    }
    char buffer[16];
    std::memset(buffer, 0x7F, sizeof buffer);
    Check(ScanText(textCopy.get(), "%s", {{buffer, sizeof buffer}}) == 1);
    Check(std::string(buffer) == word.substr(0, sizeof buffer - 1));
    int32_t hex = 0x5A5A5A5A;
    Check(ScanText(textCopy.get(), "%8x", {&hex}) == 1);
    if (!word.empty() && word.size() <= 8 && word.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
        Check(static_cast<uint32_t>(hex) == std::strtoul(word.c_str(), nullptr, 16));
    return 0;
}
