// Encoding detection of a document: UTF-16 by the platform's statistical test, strict UTF-8 with the
// A/B count rule, otherwise ANSI; UTF-16 is converted once into a buffer of 3n + 2 bytes.
#include "viewer/DocumentDecode.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "common/Sse2.h"

#ifdef QL_HAS_SSE2_PATH
#include <tmmintrin.h>
#endif

namespace {

using Byte = unsigned char;

inline const Byte* Bytes(const char* p) { return reinterpret_cast<const Byte*>(p); }

inline bool IsContinuation(Byte c) { return c >= 0x80 && c <= 0xBF; }

inline bool HasUtf8Signature(const Byte* b, size_t n) { return n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF; }

// UTF-16 units a byte stands for when it leads a sequence; continuation bytes and F8-FF stand for none.
inline size_t Utf16UnitsOfLead(Byte c) {
    if (c < 0x80 || (c >= 0xC0 && c <= 0xEF)) return 1;
    if (c >= 0xF0 && c <= 0xF7) return 2;
    return 0;
}

// Bytes past n read as the zero padding of the read buffer, so an odd last byte is a unit of its own.
inline uint32_t UnitAt(const Byte* b, size_t n, size_t offset) {
    const uint32_t high = offset + 1 < n ? b[offset + 1] : 0;
    return b[offset] | (high << 8);
}

inline bool IsHighSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool IsLowSurrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

size_t PutUtf8(uint32_t cp, char* out, size_t at, size_t capacity) {
    Byte seq[4];
    size_t len;
    if (cp < 0x80) {
        seq[0] = static_cast<Byte>(cp);
        len = 1;
    } else if (cp < 0x800) {
        seq[0] = static_cast<Byte>(0xC0 | (cp >> 6));
        seq[1] = static_cast<Byte>(0x80 | (cp & 0x3F));
        len = 2;
    } else if (cp < 0x10000) {
        seq[0] = static_cast<Byte>(0xE0 | (cp >> 12));
        seq[1] = static_cast<Byte>(0x80 | ((cp >> 6) & 0x3F));
        seq[2] = static_cast<Byte>(0x80 | (cp & 0x3F));
        len = 3;
    } else {
        seq[0] = static_cast<Byte>(0xF0 | (cp >> 18));
        seq[1] = static_cast<Byte>(0x80 | ((cp >> 12) & 0x3F));
        seq[2] = static_cast<Byte>(0x80 | ((cp >> 6) & 0x3F));
        seq[3] = static_cast<Byte>(0x80 | (cp & 0x3F));
        len = 4;
    }
    if (capacity - at < len) return 0;
    for (size_t k = 0; k < len; ++k) out[at + k] = static_cast<char>(seq[k]);
    return len;
}

void SwapBytePairs(Byte* b, size_t n) {
    for (size_t i = 0; i + 1 < n; i += 2) {
        const Byte t = b[i];
        b[i] = b[i + 1];
        b[i + 1] = t;
    }
}

enum class TUtf16Outcome { Shown, NotUtf16, Failed };

TUtf16Outcome DecodeUtf16(Byte* b, size_t n, TUnicodeDecision unicode, TDecodePlatform& platform,
                          TDecodedDocument* out) {
    const size_t start = unicode.signature ? 2 : 0;
    const size_t count = CountUtf16Units(reinterpret_cast<const char*>(b), n, start);
    if (!unicode.signature && Utf16ZeroUnitInFirstHalf(n, count)) return TUtf16Outcome::NotUtf16;

    // 3n + 2 covers every code page the platform may fall back to, with room for a terminating zero.
    if (n > (SIZE_MAX - 2) / 3) return TUtf16Outcome::Failed;
    const size_t size = 3 * n + 2;
    // Left uninitialised so that only the pages the conversion writes are ever touched;
    // the text is terminated explicitly below.
    std::unique_ptr<char[]> conversion(new (std::nothrow) char[size]);
    if (!conversion) return TUtf16Outcome::Failed;

    int32_t encoding = kEncodingUtf16;
    if (unicode.signature) encoding += kEncodingSignatureFlag;
    if (unicode.bigEndian) {
        SwapBytePairs(b, n);
        encoding += kEncodingBigEndianFlag;
    }

    const uint32_t ansi = platform.AnsiCodePage();
    const uint32_t target = platform.KnowsUtf8() ? kCodePageUtf8 : ansi;
    const char* units = reinterpret_cast<const char*>(b + start);
    size_t produced = platform.ConvertUtf16(target, units, count, conversion.get(), size - 1);
    bool fellBack = false;
    if (produced == 0 && target == kCodePageUtf8) {
        produced = platform.ConvertUtf16(ansi, units, count, conversion.get(), size - 1);
        fellBack = true;
    }
    if (produced > size - 1) produced = 0;  // a platform that overstates must not take us past the buffer
    if (!unicode.signature && Utf16YieldTooSmall(n, count, produced)) {
        if (unicode.bigEndian) SwapBytePairs(b, n);  // the 8-bit text is the file as it is
        return TUtf16Outcome::NotUtf16;
    }
    conversion[produced] = '\0';

    out->encoding = encoding;
    out->text = conversion.get();
    out->length = produced;
    // The viewer reads the bytes in the code page they were converted to.
    out->codePage = (fellBack || target != kCodePageUtf8) ? ansi : kCodePageUtf8;
    out->lineEndMode = DetectLineEnd(conversion.get(), produced);
    out->fellBackToAnsi = fellBack;
    out->conversion = std::move(conversion);
    out->conversionSize = size;
    return TUtf16Outcome::Shown;
}

#ifdef QL_HAS_SSE2_PATH
// The UTF-16 units of the bytes as Utf16UnitsOfLead counts them, and where the first zero byte
// is (m when there is none), sixteen bytes at a time; *done is where the blocks stopped.
QL_SSE2 size_t Utf16UnitsBySse2(const Byte* t, size_t m, size_t* done, size_t* firstZero) {
    const __m128i lastContinuation = _mm_set1_epi8(static_cast<char>(0xBF));  // signed: above it, no continuation
    const __m128i top5 = _mm_set1_epi8(static_cast<char>(0xF8));
    const __m128i fourLead = _mm_set1_epi8(static_cast<char>(0xF0));
    const __m128i none = _mm_setzero_si128();
    size_t units = 0, i = 0;
    *firstZero = m;
    while (i + 16 <= m) {
        // Each lane gains at most 2 a block: 127 blocks stay within a byte.
        __m128i lanes = none;
        for (int steps = 0; steps < 127 && i + 16 <= m; ++steps, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
            const int zeros = _mm_movemask_epi8(_mm_cmpeq_epi8(v, none));
            if (zeros && *firstZero == m) *firstZero = i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(zeros)));
            const __m128i lead = _mm_cmpgt_epi8(v, lastContinuation);  // 00-7F and C0-FF
            const __m128i top = _mm_and_si128(v, top5);
            const __m128i four = _mm_cmpeq_epi8(top, fourLead);  // F0-F7: two units
            const __m128i nothing = _mm_cmpeq_epi8(top, top5);   // F8-FF: none
            lanes = _mm_sub_epi8(lanes, _mm_andnot_si128(nothing, lead));
            lanes = _mm_sub_epi8(lanes, four);
        }
        const __m128i sums = _mm_sad_epu8(lanes, none);
        units += static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
    }
    *done = i;
    return units;
}
#endif

// Valid UTF-8 is shown as UTF-8 when its byte count before the first zero differs from its UTF-16
// length, that is when it holds a multi-byte sequence or a zero byte, or when it follows a signature.
// In valid UTF-8 a zero byte always starts a character, so the bytes before the first zero are
// counted by finding it.
// The UTF-16 units of m bytes as Utf16UnitsOfLead counts them, and where their first zero byte
// is (m when there is none).
size_t Utf16UnitsAndFirstZero(const Byte* t, size_t m, size_t* firstZero) {
    size_t units = 0, i = 0;
    *firstZero = m;
#ifdef QL_HAS_SSE2_PATH
    if (ProcessorHasSse2()) units = Utf16UnitsBySse2(t, m, &i, firstZero);
#endif
    for (; i < m; ++i) {
        if (t[i] == 0 && *firstZero == m) *firstZero = i;
        units += Utf16UnitsOfLead(t[i]);
    }
    return units;
}

bool IsShownAsUtf8Text(const Byte* t, size_t m, bool signature) {
    if (signature) return true;
    size_t a = m;
    const size_t b = Utf16UnitsAndFirstZero(t, m, &a);
    return a != b;
}

#ifdef QL_HAS_SSE2_PATH
// UTF-8 checked sixteen bytes at a time by table lookups, after Keiser and Lemire, "Validating
// UTF-8 in less than one instruction per byte" (2021). Each byte's pair with the byte before it
// is looked up by the high and low half of the first and the high half of the second; a bit
// that survives the three lookups is an error. Bytes that must be the second or third
// continuation of a sequence are found from the bytes two and three places before.
constexpr char kTooShort = 1 << 0;     // a lead byte, then no continuation
constexpr char kTooLong = 1 << 1;      // ASCII, then a continuation
constexpr char kOverlong3 = 1 << 2;    // E0 80-9F
constexpr char kTooLarge = 1 << 3;     // F4 90-BF, F5-FF 90-BF
constexpr char kSurrogate = 1 << 4;    // ED A0-BF
constexpr char kOverlong2 = 1 << 5;    // C0-C1, then a continuation
constexpr char kTooLarge1000 = 1 << 6; // F5-FF 80-8F
constexpr char kOverlong4 = 1 << 6;    // F0 80-8F
constexpr char kTwoConts = static_cast<char>(1 << 7);  // a continuation, then a continuation
constexpr char kCarry = kTooShort | kTooLong | kTwoConts;

QL_SSSE3 inline __m128i HighHalves(__m128i v) { return _mm_and_si128(_mm_srli_epi16(v, 4), _mm_set1_epi8(0x0F)); }

// The error bits of the block v after the block before it.
QL_SSSE3 __m128i Utf8BlockErrors(__m128i v, __m128i before) {
    const __m128i byte1HighTable = _mm_setr_epi8(
            kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,  // 0___
            kTwoConts, kTwoConts, kTwoConts, kTwoConts,                                      // 10__
            kTooShort | kOverlong2,                                                          // 1100
            kTooShort,                                                                       // 1101
            kTooShort | kOverlong3 | kSurrogate,                                             // 1110
            kTooShort | kTooLarge | kTooLarge1000 | kOverlong4);                             // 1111
    const __m128i byte1LowTable = _mm_setr_epi8(
            kCarry | kOverlong3 | kOverlong2 | kOverlong4,  // ____0000
            kCarry | kOverlong2,                            // ____0001
            kCarry, kCarry,                                 // ____001_
            kCarry | kTooLarge,                             // ____0100
            kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
            kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
            kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
            kCarry | kTooLarge | kTooLarge1000 | kSurrogate,  // ____1101
            kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000);
    const __m128i byte2HighTable = _mm_setr_epi8(
            kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,  // 0___
            kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4,             // 1000
            kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,                              // 1001
            kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,                              // 101_
            kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
            kTooShort, kTooShort, kTooShort, kTooShort);  // 11__
    const __m128i previous1 = _mm_alignr_epi8(v, before, 15);
    const __m128i pairs = _mm_and_si128(
            _mm_and_si128(_mm_shuffle_epi8(byte1HighTable, HighHalves(previous1)),
                          _mm_shuffle_epi8(byte1LowTable, _mm_and_si128(previous1, _mm_set1_epi8(0x0F)))),
            _mm_shuffle_epi8(byte2HighTable, HighHalves(v)));
    // E0-FF two places before, F0-FF three places before: the byte must be a continuation, which
    // the lookups marked as the second of two.
    const __m128i third = _mm_subs_epu8(_mm_alignr_epi8(v, before, 14), _mm_set1_epi8(0xE0 - 0x80));
    const __m128i fourth = _mm_subs_epu8(_mm_alignr_epi8(v, before, 13), _mm_set1_epi8(0xF0 - 0x80));
    const __m128i mustContinue = _mm_and_si128(_mm_or_si128(third, fourth), _mm_set1_epi8(static_cast<char>(0x80)));
    return _mm_xor_si128(mustContinue, pairs);
}

QL_SSSE3 bool IsValidUtf8BySsse3(const Byte* b, size_t length) {
    // A block whose last bytes start a sequence that does not fit in it.
    const __m128i lastFitting = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                              static_cast<char>(0xEF), static_cast<char>(0xDF),
                                              static_cast<char>(0xBF));
    const __m128i none = _mm_setzero_si128();
    __m128i before = none, unfinished = none;
    size_t i = 0;
    for (; i + 16 <= length; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        __m128i errors;
        if (_mm_movemask_epi8(v) == 0) {
            // ASCII: only a sequence left unfinished by the block before can fail here.
            errors = unfinished;
            unfinished = none;
        } else {
            errors = Utf8BlockErrors(v, before);
            unfinished = _mm_subs_epu8(v, lastFitting);
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(errors, none)) != 0xFFFF) return false;
        before = v;
    }
    // The rest, then zeros: a zero byte after a lead byte is an error, as the end of the text is.
    Byte rest[16] = {};
    if (length > i) std::memcpy(rest, b + i, length - i);
    const __m128i errors = Utf8BlockErrors(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rest)), before);
    return _mm_movemask_epi8(_mm_cmpeq_epi8(errors, none)) == 0xFFFF;
}
#endif

}  // namespace

TUnicodeDecision DecideUnicode(const char* data, size_t length, bool answer, uint32_t flags) {
    TUnicodeDecision d;
    if (length < 2) return d;
    if (flags == kTextUnicodeAllTests) flags = 0;
    const Byte* b = Bytes(data);
    const bool leSignature = b[0] == 0xFF && b[1] == 0xFE;
    const bool beSignature = b[0] == 0xFE && b[1] == 0xFF;
    if (!answer && !leSignature && !beSignature) {
        const bool normal = (flags & kTextUnicodeNormalMask) != 0;
        const bool reverse = (flags & kTextUnicodeReverseMask) != 0;
        if (!normal && !reverse) return d;
        if (normal && reverse) return d;
        if (flags & kTextUnicodeOddLength) return d;
        if ((flags & kTextUnicodeIllegalChars) && !(flags & kTextUnicodeReverseSignature)) return d;
    }
    d.isUtf16 = true;
    d.signature = leSignature || beSignature || (flags & (kTextUnicodeSignature | kTextUnicodeReverseSignature));
    // A signature is the file's own word on its byte order; the statistical test also reports reverse flags
    // for little-endian text that merely holds a zero unit or unusual characters.
    if (leSignature || beSignature)
        d.bigEndian = beSignature;
    else
        d.bigEndian = (flags & kTextUnicodeReverseMask) != 0;
    return d;
}

TUnicodeDecision TestUnicode(const char* data, size_t length, TDecodePlatform& platform) {
    if (length < 2) return TUnicodeDecision();
    uint32_t flags = kTextUnicodeAllTests;
    const bool answer = platform.TestTextUnicode(data, length, &flags);
    return DecideUnicode(data, length, answer, flags);
}

bool IsValidUtf8(const char* data, size_t length) {
#ifdef QL_HAS_SSE2_PATH
    if (ProcessorHasSsse3()) return IsValidUtf8BySsse3(Bytes(data), length);
#endif
    return IsValidUtf8Bytewise(data, length);
}

bool IsValidUtf8Bytewise(const char* data, size_t length) {
    const Byte* b = Bytes(data);
    size_t i = 0;
    while (i < length) {
        const Byte c = b[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        Byte low = 0x80, high = 0xBF;  // range of the second byte; the others are plain continuations
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) low = 0xA0;   // overlong
            if (c == 0xED) high = 0x9F;  // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) low = 0x90;   // overlong
            if (c == 0xF4) high = 0x8F;  // above U+10FFFF
        } else {
            return false;  // stray continuation, C0, C1, F5-FF
        }
        if (length - i < len) return false;
        if (b[i + 1] < low || b[i + 1] > high) return false;
        for (size_t k = 2; k < len; ++k)
            if (!IsContinuation(b[i + k])) return false;
        i += len;
    }
    return true;
}

int32_t DetectLineEnd(const char* data, size_t length) {
    const Byte* b = Bytes(data);
    for (size_t i = 0; i < length && b[i] != 0; ++i) {
        if (b[i] == '\r') return (i + 1 < length && b[i + 1] == '\n') ? kLineEndCrLf : kLineEndCr;
        if (b[i] == '\n') return kLineEndLf;
    }
    return kLineEndCrLf;
}

size_t Utf16LeToUtf8(const char* units, size_t count, char* out, size_t capacity) {
    const Byte* b = Bytes(units);
    size_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        uint32_t cp = b[2 * i] | (uint32_t(b[2 * i + 1]) << 8);
        if (IsHighSurrogate(cp) && i + 1 < count) {
            const uint32_t next = b[2 * i + 2] | (uint32_t(b[2 * i + 3]) << 8);
            if (IsLowSurrogate(next)) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (next - 0xDC00);
                ++i;
            }
        }
        if (IsHighSurrogate(cp) || IsLowSurrogate(cp)) cp = 0xFFFD;
        const size_t len = PutUtf8(cp, out, at, capacity);
        if (len == 0) return 0;
        at += len;
    }
    return at;
}

// A rough stand-in for IsTextUnicode, enough to tell UTF-16 made of mostly ASCII text from 8-bit text:
// signatures, odd length, units that never occur in UTF-16 text, line-end and space units in either
// byte order, and the share of zero-extended ASCII units in either byte order (three quarters or more
// counts as statistics; all of them as ASCII16).
bool TPortableDecodePlatform::TestTextUnicode(const char* data, size_t length, uint32_t* flags) {
    const Byte* b = Bytes(data);
    uint32_t r = 0;
    if (length % 2) r |= kTextUnicodeOddLength;
    size_t first = 0;
    if (length >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        r |= kTextUnicodeSignature;
        first = 1;
    } else if (length >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        r |= kTextUnicodeReverseSignature;
        first = 1;
    }
    const size_t units = length / 2;
    size_t ascii = 0, reverseAscii = 0;
    for (size_t i = first; i < units; ++i) {
        const Byte lo = b[2 * i], hi = b[2 * i + 1];
        const uint32_t u = lo | (uint32_t(hi) << 8);
        if (lo == 0 || hi == 0) r |= kTextUnicodeNullBytes;
        if (u == 0 || u == 0xFFFF || u == 0xFFFE || u == 0x0A0D) r |= kTextUnicodeIllegalChars;
        if (u == 0x0009 || u == 0x000A || u == 0x000D || u == 0x0020) r |= kTextUnicodeControls;
        if (u == 0x0900 || u == 0x0A00 || u == 0x0D00 || u == 0x2000) r |= kTextUnicodeReverseControls;
        if (hi == 0 && lo != 0 && lo < 0x80) ++ascii;
        if (lo == 0 && hi != 0 && hi < 0x80) ++reverseAscii;
    }
    const size_t counted = units - first;
    if (counted > 0) {
        if (ascii == counted) r |= kTextUnicodeAscii16;
        if (ascii * 4 >= counted * 3) r |= kTextUnicodeStatistics;
        if (reverseAscii == counted) r |= kTextUnicodeReverseAscii16;
        if (reverseAscii * 4 >= counted * 3) r |= kTextUnicodeReverseStatistics;
    }
    *flags = r;
    if (r & kTextUnicodeSignature) return true;
    if (r & (kTextUnicodeIllegalChars | kTextUnicodeOddLength | kTextUnicodeReverseMask)) return false;
    return (r & kTextUnicodeNormalMask) != 0;
}

size_t TPortableDecodePlatform::ConvertUtf16(uint32_t codePage, const char* units, size_t count, char* out,
                                             size_t capacity) {
    if (codePage == kCodePageUtf8) return Utf16LeToUtf8(units, count, out, capacity);
    if (count > capacity) return 0;
    const Byte* b = Bytes(units);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t u = b[2 * i] | (uint32_t(b[2 * i + 1]) << 8);
        out[i] = u < 0x100 ? static_cast<char>(u) : '?';
    }
    return count;
}

bool HasUtf8Signature(const char* data, size_t n) { return HasUtf8Signature(Bytes(data), n); }

bool IsShownAsUtf8(const char* text, size_t m, bool signature) { return IsShownAsUtf8Text(Bytes(text), m, signature); }

void TUtf8TextCheck::Put(const char* data, size_t length) {
    if (mInvalid || length == 0) return;
    const Byte* b = Bytes(data);
    // The A/B count: the first zero byte and the UTF-16 units of every byte.
    size_t zero = length;
    const size_t units = Utf16UnitsAndFirstZero(b, length, &zero);
    if (zero < length && mFirstZero == UINT64_MAX) mFirstZero = mBytes + zero;
    mUnits += units;
    mBytes += length;
    // The strict test, over whole characters: one cut by the last piece's end is finished first.
    size_t i = 0;
    if (mCarried) {
        while (mCarried < mNeed && i < length) mCarry[mCarried++] = b[i++];
        if (mCarried < mNeed) return;
        if (!IsValidUtf8(reinterpret_cast<const char*>(mCarry), mCarried)) mInvalid = true;
        mCarried = mNeed = 0;
    }
    // A lead byte among the last three whose character goes on past the end waits for the next piece.
    size_t end = length;
    for (size_t k = 1; k <= 3 && k <= length - i; ++k) {
        const Byte c = b[length - k];
        if (c < 0x80) break;
        if (c >= 0xC0) {
            const size_t need = c >= 0xF8 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            if (need > k) {
                end = length - k;
                mNeed = need;
            }
            break;
        }
    }
    if (!mInvalid && !IsValidUtf8(data + i, end - i)) mInvalid = true;
    for (size_t k = end; k < length; ++k) mCarry[mCarried++] = b[k];
}

bool TUtf8TextCheck::ValidAndShown() const {
    // A character still cut at the end is not valid UTF-8.
    if (mInvalid || mCarried) return false;
    const uint64_t beforeZero = mFirstZero == UINT64_MAX ? mBytes : mFirstZero;
    return beforeZero != mUnits;
}

size_t CountUtf16Units(const char* data, size_t n, size_t start) {
    // A unit is zero in either byte order alike, so the count needs no swapped copy.
    const Byte* b = Bytes(data);
    size_t count = 0;
    for (size_t offset = start; offset < n && UnitAt(b, n, offset) != 0; offset += 2) ++count;
    return count;
}

bool Utf16ZeroUnitInFirstHalf(size_t n, size_t count) {
    const size_t zeroOffset = 2 * count;  // the text has no signature, so it starts at 0
    return zeroOffset < n && zeroOffset < n - zeroOffset;
}

bool Utf16YieldTooSmall(size_t n, size_t count, size_t produced) {
    // Converted text stands for the file bytes of its units; a conversion that gave nothing for none.
    const size_t covered = produced > 0 ? 2 * count : 0;
    return covered < n && covered < n - covered;
}

size_t ReadBufferSize(size_t fileSize) { return fileSize > SIZE_MAX - 10 ? 0 : fileSize + 10; }

bool DecodeDocument(char* buffer, size_t bufferSize, size_t n, TDecodePlatform& platform, TDecodedDocument* out) {
    if (!buffer || !out || bufferSize < 2 || n > bufferSize - 2) return false;
    // The conversions rely on the zero padding to end the last unit.
    if (buffer[n] != 0 || buffer[n + 1] != 0) return false;
    Byte* b = reinterpret_cast<Byte*>(buffer);
    const bool utf8Signature = HasUtf8Signature(b, n);

    if (!utf8Signature) {
        const TUnicodeDecision unicode = TestUnicode(buffer, n, platform);
        if (unicode.isUtf16) {
            const TUtf16Outcome outcome = DecodeUtf16(b, n, unicode, platform, out);
            if (outcome != TUtf16Outcome::NotUtf16) return outcome == TUtf16Outcome::Shown;
        }
    }

    TDecodedDocument result;
    if (IsValidUtf8(buffer, n)) {
        const size_t skip = utf8Signature ? 3 : 0;
        if (IsShownAsUtf8Text(b + skip, n - skip, utf8Signature)) {
            result.encoding = utf8Signature ? kEncodingUtf8Signature : kEncodingUtf8;
            result.text = buffer + skip;
            result.length = n - skip;
            result.codePage = kCodePageUtf8;
            result.lineEndMode = DetectLineEnd(result.text, result.length);
            *out = std::move(result);
            return true;
        }
    }
    result.encoding = kEncodingAnsi;
    result.text = buffer;
    result.length = n;
    result.codePage = platform.AnsiCodePage();
    result.lineEndMode = DetectLineEnd(buffer, n);
    *out = std::move(result);
    return true;
}
