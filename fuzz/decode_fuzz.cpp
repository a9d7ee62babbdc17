// Arbitrary files through DecodeDocument and FilterViewerText. The first byte picks the statistical
// test's answer and flags (scripted, or the portable stand-in) so that every decision path is reached.
#include "viewer/DocumentDecode.h"
#include "viewer/ViewerFilter.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Feeds one input through decoding and then filtering, and aborts as soon as a result breaks a
// rule the viewer relies on. TFuzzPlatform sits between the decoder and the portable platform, so
// that the input can dictate the encoding test's answer or make a UTF-8 conversion fail. Its
// fields must be set before DecodeDocument runs. The decoded text may point into the read buffer,
// which therefore has to outlive the later checks.
class TFuzzPlatform : public TPortableDecodePlatform {
public:
    bool scripted = false;
    bool answer = false;
    uint32_t flags = 0;
    bool utf8Fails = false;
    bool TestTextUnicode(const char* data, size_t length, uint32_t* f) override {
        if (!scripted) return TPortableDecodePlatform::TestTextUnicode(data, length, f);
        *f = flags;
        return answer;
    }
    size_t ConvertUtf16(uint32_t codePage, const char* units, size_t count, char* out, size_t capacity) override {
        // Only the UTF-8 target fails; other code pages still convert. DecodeDocument is expected
        // to succeed even then.
        if (codePage == kCodePageUtf8 && utf8Fails) return 0;
        return TPortableDecodePlatform::ConvertUtf16(codePage, units, count, out, capacity);
    }
};

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    TFuzzPlatform platform;
    platform.scripted = data[0] & 1;
    platform.answer = data[0] & 2;
    platform.utf8Fails = (data[0] & 0x0C) == 0x0C;
    platform.flags = data[1] | (uint32_t(data[2]) << 8);
    data += 3;
    size -= 3;

    // The block test and the byte test of UTF-8 agree on every input, and the two ways of
    // filtering give the same bytes.
    const char* text = reinterpret_cast<const char*>(data);
    const bool valid = IsValidUtf8(text, size);
    Check(valid == IsValidUtf8Bytewise(text, size));
    // The same answer, with the A/B count, over pieces cut where the first byte says.
    {
        TUtf8TextCheck check;
        const size_t piece = 1 + (size ? static_cast<unsigned char>(text[0]) % 7 : 0);
        for (size_t at = 0; at < size; at += piece) check.Put(text + at, std::min(piece, size - at));
        Check(check.ValidAndShown() == (valid && IsShownAsUtf8(text, size, false)));
    }
    {
        std::vector<char> fast(FilteredCapacity(size)), byWords(FilteredCapacity(size));
        const size_t a = FilterViewerText(reinterpret_cast<const char*>(data), size, fast.data());
        const size_t b = FilterViewerTextByWords(reinterpret_cast<const char*>(data), size, byWords.data());
        Check(a == b && std::equal(fast.begin(), fast.begin() + a, byWords.begin()));
    }

    std::vector<char> buffer(ReadBufferSize(size), '\0');
    if (size) std::memcpy(buffer.data(), data, size);
    TDecodedDocument doc;
    Check(DecodeDocument(buffer.data(), buffer.size(), size, platform, &doc));

    Check(doc.lineEndMode >= kLineEndCrLf && doc.lineEndMode <= kLineEndLf);
    if (doc.encoding & kEncodingUtf16) {
        Check(doc.conversion && doc.conversionSize == 3 * size + 2);
        Check(doc.text == doc.conversion.get() && doc.length < doc.conversionSize);
        // At most three bytes for each UTF-16 unit of the text.
        Check(doc.length <= 3 * ((size + 1) / 2));
    } else {
        Check(doc.encoding == kEncodingAnsi || doc.encoding == kEncodingUtf8 || doc.encoding == kEncodingUtf8Signature);
        Check(!doc.conversion);
        Check(doc.text >= buffer.data() && doc.text + doc.length <= buffer.data() + size);
        if (doc.encoding != kEncodingAnsi) Check(IsValidUtf8(doc.text, doc.length));
    }
    Check(DetectLineEnd(doc.text, doc.length) == doc.lineEndMode);

    std::vector<char> shown(FilteredCapacity(doc.length) + 1, '\x5A');
    const size_t written = FilterViewerText(doc.text, doc.length, shown.data());
    Check(written <= FilteredCapacity(doc.length));
    Check(shown[FilteredCapacity(doc.length)] == '\x5A');  // nothing past the capacity
    // Only CR runs before an LF shrink, each to one CR: every other byte stays.
    const size_t notCr =
            static_cast<size_t>(std::count_if(doc.text, doc.text + doc.length, [](char c) { return c != '\r'; }));
    Check(doc.length == 0 ? written == 0 : written >= notCr + 2);
    for (size_t i = 0; i < written; ++i) {
        const unsigned char c = static_cast<unsigned char>(shown[i]);
        Check(c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0xFE));
    }
    if (written) Check(shown[written - 2] == '\r' && shown[written - 1] == '\n');
    return 0;
}
