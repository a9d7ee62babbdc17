// Encoding detection and UTF-16 conversion of a document read whole into memory.
// Platform-free: the statistical UTF-16 test and the code-page conversions come in through TDecodePlatform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Encoding values of CurrentDocumentState; UTF-16 is kEncodingUtf16 plus the two flags.
constexpr int32_t kEncodingAnsi = 0;
constexpr int32_t kEncodingUtf8 = 1;
constexpr int32_t kEncodingUtf8Signature = 3;
constexpr int32_t kEncodingUtf16 = 4;
constexpr int32_t kEncodingBigEndianFlag = 8;
constexpr int32_t kEncodingSignatureFlag = 16;

// Line-end modes, the editing component's own codes.
constexpr int32_t kLineEndCrLf = 0;
constexpr int32_t kLineEndCr = 1;
constexpr int32_t kLineEndLf = 2;

constexpr uint32_t kCodePageUtf8 = 65001;

// Result flags of the statistical text test, with the platform's values (IsTextUnicode).
constexpr uint32_t kTextUnicodeAscii16 = 0x0001;
constexpr uint32_t kTextUnicodeStatistics = 0x0002;
constexpr uint32_t kTextUnicodeControls = 0x0004;
constexpr uint32_t kTextUnicodeSignature = 0x0008;
constexpr uint32_t kTextUnicodeReverseAscii16 = 0x0010;
constexpr uint32_t kTextUnicodeReverseStatistics = 0x0020;
constexpr uint32_t kTextUnicodeReverseControls = 0x0040;
constexpr uint32_t kTextUnicodeReverseSignature = 0x0080;
constexpr uint32_t kTextUnicodeIllegalChars = 0x0100;
constexpr uint32_t kTextUnicodeOddLength = 0x0200;
constexpr uint32_t kTextUnicodeNullBytes = 0x1000;
constexpr uint32_t kTextUnicodeNormalMask = 0x000F;
constexpr uint32_t kTextUnicodeReverseMask = 0x00F0;
// Every test requested: the value passed in, and what comes back when the test did not run.
constexpr uint32_t kTextUnicodeAllTests = 0xFFFF;

// What the platform provides. Text passed in is UTF-16 little-endian as bytes; `count` is in code units
// and never includes a terminating zero unit.
class TDecodePlatform {
public:
    virtual ~TDecodePlatform() = default;
    // The statistical test with all tests requested: *flags goes in as kTextUnicodeAllTests and comes
    // back with the result flags; the return value is the test's answer.
    virtual bool TestTextUnicode(const char* data, size_t length, uint32_t* flags) = 0;
    virtual bool KnowsUtf8() = 0;
    virtual uint32_t AnsiCodePage() = 0;
    // Converts to codePage (kCodePageUtf8 or AnsiCodePage()); returns the bytes written, 0 when the
    // conversion failed or the result does not fit.
    virtual size_t ConvertUtf16(uint32_t codePage, const char* units, size_t count, char* out, size_t capacity) = 0;
};

// Stands in for the platform in native runs: the signature checks plus a simple statistics rule
// (see DocumentDecode.cpp), UTF-8 through Utf16LeToUtf8, and Latin-1 as the "ANSI" code page.
class TPortableDecodePlatform : public TDecodePlatform {
public:
    bool TestTextUnicode(const char* data, size_t length, uint32_t* flags) override;
    bool KnowsUtf8() override { return true; }
    uint32_t AnsiCodePage() override { return 1252; }
    size_t ConvertUtf16(uint32_t codePage, const char* units, size_t count, char* out, size_t capacity) override;
};

struct TUnicodeDecision {
    bool isUtf16 = false;
    bool signature = false;
    bool bigEndian = false;
};

// The rule applied to the platform test's answer and flags.
TUnicodeDecision DecideUnicode(const char* data, size_t length, bool answer, uint32_t flags);

// The Unicode test as a whole: fewer than 2 bytes never ask the platform.
TUnicodeDecision TestUnicode(const char* data, size_t length, TDecodePlatform& platform);

// The strict test of RFC 3629; zero bytes are allowed.
bool IsValidUtf8(const char* data, size_t length);
// The same a byte at a time, as processors without SSSE3 run it.
bool IsValidUtf8Bytewise(const char* data, size_t length);

// Scans up to the first CR, LF or zero byte.
int32_t DetectLineEnd(const char* data, size_t length);

// Like WideCharToMultiByte to UTF-8: unpaired surrogates become U+FFFD. Returns 0 when out is too small.
size_t Utf16LeToUtf8(const char* units, size_t count, char* out, size_t capacity);

// The data begins EF BB BF.
bool HasUtf8Signature(const char* data, size_t n);

// Valid UTF-8 text of m bytes (after its signature, when it had one) is shown as UTF-8 when its byte count
// before the first zero differs from its UTF-16 length, or when it followed a signature.
bool IsShownAsUtf8(const char* text, size_t m, bool signature);

// IsValidUtf8 and IsShownAsUtf8 (without a signature) over a text that arrives in pieces cut
// anywhere: after the last piece, ValidAndShown answers both of them over the whole text.
class TUtf8TextCheck {
public:
    void Put(const char* data, size_t length);
    // False once some piece has shown the text is not UTF-8 (the answer cannot change then).
    bool StillPossible() const { return !mInvalid; }
    bool ValidAndShown() const;

private:
    unsigned char mCarry[4] = {};  // a character cut by the end of the last piece...
    size_t mCarried = 0, mNeed = 0;  // ...its bytes so far and all it needs
    bool mInvalid = false;
    uint64_t mBytes = 0, mFirstZero = UINT64_MAX, mUnits = 0;
};

// Code units of UTF-16 text from `start` bytes in up to its first zero unit; an odd last byte is a unit
// of its own (its high byte is the zero after the data). The byte order does not matter for this count.
size_t CountUtf16Units(const char* data, size_t n, size_t start);

// A file of n bytes without a signature that the statistical test took for UTF-16 is shown as 8-bit text
// when its text would be a silent fraction of it: a zero unit in its first half (count units before it)...
bool Utf16ZeroUnitInFirstHalf(size_t n, size_t count);
// ...or a conversion whose result stands for less than half of the file: it converted the count units
// into produced bytes, and nothing stands for nothing.
bool Utf16YieldTooSmall(size_t n, size_t count, size_t produced);

struct TDecodedDocument {
    int32_t encoding = kEncodingAnsi;
    const char* text = nullptr;  // the bytes to show: inside the read buffer, or inside conversion
    size_t length = 0;
    uint32_t codePage = 0;  // for the viewer: kCodePageUtf8 or the platform's ANSI code page
    int32_t lineEndMode = kLineEndCrLf;
    bool fellBackToAnsi = false;
    std::unique_ptr<char[]> conversion;  // the 3n + 2 byte UTF-16 conversion buffer, when one was needed
    size_t conversionSize = 0;
};

// The size of the buffer that ReadDocumentFile reads a file of fileSize bytes into; 0 when it overflows.
size_t ReadBufferSize(size_t fileSize);

// Decides the encoding of the n bytes at the start of buffer and produces the text to show.
// buffer holds bufferSize bytes, zero after the data, with bufferSize >= n + 2 (ReadBufferSize gives
// that); big-endian UTF-16 is byte-swapped in place. False when that does not hold or the conversion
// buffer cannot be had; *out is then unchanged.
bool DecodeDocument(char* buffer, size_t bufferSize, size_t n, TDecodePlatform& platform, TDecodedDocument* out);
