// The viewer's byte filter. The editing component would draw control bytes as mnemonic blobs, so they
// become spaces, except 0x0F (the sun of code page 437), which becomes 0xA4. CR CR LF and CR CR CR LF,
// which some release files end their lines with, end one line; every other CR and LF is the file's own
// line end, empty lines included.
#include "viewer/ViewerFilter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/Sse2.h"

#ifdef QL_HAS_SSE2_PATH
#include <emmintrin.h>
#endif

namespace {

using Byte = unsigned char;

constexpr Byte ShownByte(unsigned c) {
    return c == 0x0F ? 0xA4 : (c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0xFE)) ? c : ' ';
}

struct TShownTable {
    Byte shown[256];
    constexpr TShownTable() : shown() {
        for (unsigned c = 0; c < 256; ++c) shown[c] = ShownByte(c);
    }
};
constexpr TShownTable kShown;

// Text is checked a machine word at a time: a word whose bytes all lie in 0x20-0xFE is
// copied as it is, and only the words around line ends and control bytes go byte by byte.
using Word = uintptr_t;
constexpr Word kOnes = ~Word(0) / 0xFF;  // 0x01 in every byte
constexpr Word kHighs = kOnes * 0x80;

// Whether some byte of w is below 0x20 or is 0xFF (exact for the question "some byte";
// it does not say which).
inline bool NeedsBytewise(Word w) {
    const Word below = (w - kOnes * 0x20) & ~w & kHighs;
    const Word ff = (~w - kOnes) & w & kHighs;
    return (below | ff) != 0;
}

// The high bit of each byte of w that may be a CR or an LF: none when there is none, and
// the lowest one marked always is one (marks above it can be false).
inline Word LineEndMarks(Word w) {
    const Word lf = w ^ (kOnes * '\n');
    const Word cr = w ^ (kOnes * '\r');
    return (((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighs;
}

// The place in its word of the lowest marked byte (words are read little-endian).
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "words are read little-endian");
inline size_t LowestMarkedByte(Word marks) {
    static_assert(sizeof(Word) == sizeof(unsigned long) || sizeof(Word) == sizeof(unsigned long long), "word");
    return static_cast<size_t>(sizeof(Word) == sizeof(unsigned long) ? __builtin_ctzl(static_cast<unsigned long>(marks))
                                                                     : __builtin_ctzll(marks)) /
           8;
}

}  // namespace

// A machine word at a time. The lowest byte the test marks is always a real line end, so
// the scan goes straight to it.
size_t NextLineEndByWords(const char* bytes, size_t i, size_t length) {
    const Byte* b = reinterpret_cast<const Byte*>(bytes);
    for (; i + sizeof(Word) <= length; i += sizeof(Word)) {
        Word w;
        std::memcpy(&w, b + i, sizeof w);
        if (const Word marks = LineEndMarks(w)) return i + LowestMarkedByte(marks);
    }
    while (i < length && b[i] != '\n' && b[i] != '\r') ++i;
    return i;
}

#ifdef QL_HAS_SSE2_PATH
namespace {

// The same, sixteen bytes at a time.
QL_SSE2 size_t NextLineEndBySse2(const char* bytes, size_t i, size_t length) {
    const Byte* b = reinterpret_cast<const Byte*>(bytes);
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; i + 16 <= length; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const int marks = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
        if (marks) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(marks)));
    }
    return NextLineEndByWords(bytes, i, length);
}

}  // namespace
#endif

size_t NextLineEnd(const char* bytes, size_t i, size_t length) {
#ifdef QL_HAS_SSE2_PATH
    if (ProcessorHasSse2()) return NextLineEndBySse2(bytes, i, length);
#endif
    return NextLineEndByWords(bytes, i, length);
}

namespace {

// Copies the bytes from i on that need no change, a machine word at a time, and returns
// where the first word that may need one starts (or where too few bytes for a word are left).
size_t CopyPlainByWords(const Byte* b, size_t i, size_t length, char* out, size_t* written) {
    while (i + sizeof(Word) <= length) {
        Word w;
        std::memcpy(&w, b + i, sizeof w);
        if (NeedsBytewise(w)) break;
        std::memcpy(out + *written, &w, sizeof w);
        i += sizeof w;
        *written += sizeof w;
    }
    return i;
}

#ifdef QL_HAS_SSE2_PATH
// Sixteen bytes at a time, then words: within a block, control bytes and 0xFF become spaces
// and 0x0F its stand-in, and line ends pass as they are, so that plain lines do not stop the
// blocks. A block stops at a CR followed by another CR (a run that may shrink): the bytes
// before it are done here one at a time, and the run is left to the caller. Each block is
// read before it is written, so that filtering in place stays right.
QL_SSE2 size_t CopyPlainBySse2(const Byte* b, size_t i, size_t length, char* out, size_t* written) {
    const __m128i lowest = _mm_set1_epi8(0x20);
    const __m128i ff = _mm_set1_epi8(static_cast<char>(0xFF));
    const __m128i tab = _mm_set1_epi8('\t'), lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    const __m128i sun = _mm_set1_epi8(0x0F), sunShown = _mm_set1_epi8(static_cast<char>(0xA4));
    // The block's bytes from i and the one after them are read, hence 17.
    while (i + 17 <= length) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i + 1));
        const __m128i isCr = _mm_cmpeq_epi8(v, cr);
        const int crRuns = _mm_movemask_epi8(_mm_and_si128(isCr, _mm_cmpeq_epi8(next, cr)));
        if (crRuns) {
            const size_t before = static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(crRuns)));
            for (size_t k = 0; k < before; ++k) out[(*written)++] = static_cast<char>(kShown.shown[b[i + k]]);
            return i + before;
        }
        const __m128i below20 = _mm_andnot_si128(_mm_cmpeq_epi8(_mm_max_epu8(v, lowest), v), _mm_set1_epi8(-1));
        const __m128i lineBytes = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, lf)), isCr);
        const __m128i changed = _mm_or_si128(_mm_andnot_si128(lineBytes, below20), _mm_cmpeq_epi8(v, ff));
        __m128i shown = v;
        if (_mm_movemask_epi8(changed)) {
            const __m128i isSun = _mm_cmpeq_epi8(v, sun);
            const __m128i replacement = _mm_or_si128(_mm_and_si128(isSun, sunShown), _mm_andnot_si128(isSun, lowest));
            shown = _mm_or_si128(_mm_and_si128(changed, replacement), _mm_andnot_si128(changed, v));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + *written), shown);
        i += 16;
        *written += 16;
    }
    return CopyPlainByWords(b, i, length, out, written);
}
#endif

using TCopyPlain = size_t (*)(const Byte*, size_t, size_t, char*, size_t*);

size_t FilterWith(TCopyPlain copyPlain, const char* bytes, size_t length, char* out) {
    if (length == 0) return 0;
    const Byte* b = reinterpret_cast<const Byte*>(bytes);
    size_t written = 0;
    size_t i = 0;
    while (i < length) {
        i = copyPlain(b, i, length, out, &written);
        if (i >= length) break;
        if (b[i] != '\r') {
            out[written++] = static_cast<char>(kShown.shown[b[i]]);
            ++i;
            continue;
        }
        size_t end = i;
        while (end < length && b[end] == '\r') ++end;
        const size_t kept = end < length && b[end] == '\n' ? 1 : end - i;
        for (size_t k = 0; k < kept; ++k) out[written++] = '\r';
        i = end;
    }
    out[written++] = '\r';
    out[written++] = '\n';
    return written;
}

}  // namespace

size_t FilterViewerText(const char* bytes, size_t length, char* out) {
#ifdef QL_HAS_SSE2_PATH
    if (ProcessorHasSse2()) return FilterWith(CopyPlainBySse2, bytes, length, out);
#endif
    return FilterWith(CopyPlainByWords, bytes, length, out);
}

size_t FilterViewerTextByWords(const char* bytes, size_t length, char* out) {
    return FilterWith(CopyPlainByWords, bytes, length, out);
}

std::string FilterViewerText(const char* bytes, size_t length) {
    std::string out(FilteredCapacity(length), '\0');
    out.resize(FilterViewerText(bytes, length, out.data()));
    return out;
}

bool TViewerFilterStream::PutCrs(size_t count) {
    static const char kCrs[256] = {
#define QL_CR16 '\r', '\r', '\r', '\r', '\r', '\r', '\r', '\r', '\r', '\r', '\r', '\r', '\r', '\r', '\r', '\r'
            QL_CR16, QL_CR16, QL_CR16, QL_CR16, QL_CR16, QL_CR16, QL_CR16, QL_CR16,
            QL_CR16, QL_CR16, QL_CR16, QL_CR16, QL_CR16, QL_CR16, QL_CR16, QL_CR16,
#undef QL_CR16
    };
    while (count > 0) {
        const size_t n = std::min(count, sizeof kCrs);
        if (!mSink.AddData(kCrs, n)) return false;
        count -= n;
    }
    return true;
}

bool TViewerFilterStream::Put(const char* bytes, size_t length) {
    if (mFailed) return false;
    if (length == 0) return true;
    mAny = true;
    const Byte* b = reinterpret_cast<const Byte*>(bytes);
    size_t i = 0;
    // A run left waiting by the last piece: the first byte that is not CR settles it.
    if (mPendingCr > 0) {
        while (i < length && b[i] == '\r') ++i;
        mPendingCr += i;
        if (i == length) return true;
        const size_t kept = b[i] == '\n' ? 1 : mPendingCr;
        mPendingCr = 0;
        if (!PutCrs(kept)) {
            mFailed = true;
            return false;
        }
    }
    // The rest of this piece: its own CR run at the end, if any, waits.
    size_t end = length;
    while (end > i && b[end - 1] == '\r') --end;
    mPendingCr = length - end;
    if (end > i) {
        if (mOut.size() < FilteredCapacity(end - i)) mOut.resize(FilteredCapacity(end - i));
        const size_t n = FilterViewerText(bytes + i, end - i, mOut.data()) - 2;  // without its CR LF
        if (!mSink.AddData(mOut.data(), n)) {
            mFailed = true;
            return false;
        }
    }
    return true;
}

bool TViewerFilterStream::Finish() {
    if (mFailed) return false;
    if (!mAny) return true;
    const size_t pending = mPendingCr;
    mPendingCr = 0;
    static const char kLineEnd[2] = {'\r', '\n'};
    if (!PutCrs(pending) || !mSink.AddData(kLineEnd, 2)) {
        mFailed = true;
        return false;
    }
    return true;
}

namespace {

inline size_t Utf8ColumnsOfByte(Byte c) { return (c < 0x80 || c >= 0xC0) + (c >= 0xE3); }

#ifdef QL_HAS_SSE2_PATH
QL_SSE2 size_t Utf8ColumnsBySse2(const Byte* b, size_t length, size_t* done) {
    const __m128i lastContinuation = _mm_set1_epi8(static_cast<char>(0xBF));  // signed: above it, a lead or ASCII
    const __m128i wideFrom = _mm_set1_epi8(static_cast<char>(0xE3));
    const __m128i none = _mm_setzero_si128();
    size_t columns = 0, i = 0;
    while (i + 16 <= length) {
        // Each lane gains at most 2 a block: 127 blocks stay within a byte.
        __m128i lanes = none;
        for (int steps = 0; steps < 127 && i + 16 <= length; ++steps, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
            lanes = _mm_sub_epi8(lanes, _mm_cmpgt_epi8(v, lastContinuation));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(_mm_max_epu8(v, wideFrom), v));
        }
        const __m128i sums = _mm_sad_epu8(lanes, none);
        columns += static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
    }
    *done = i;
    return columns;
}
#endif

}  // namespace

size_t Utf8Columns(const char* bytes, size_t length) {
    const Byte* b = reinterpret_cast<const Byte*>(bytes);
    size_t columns = 0, i = 0;
#ifdef QL_HAS_SSE2_PATH
    if (length >= 16 && ProcessorHasSse2()) columns = Utf8ColumnsBySse2(b, length, &i);
#endif
    for (; i < length; ++i) columns += Utf8ColumnsOfByte(b[i]);
    return columns;
}

void TLongestLineScan::Put(const char* bytes, size_t length) {
    const Byte* b = reinterpret_cast<const Byte*>(bytes);
    size_t i = 0;
    if (mPendingCr && i < length) {
        mPendingCr = false;
        if (b[i] == '\n') {
            AddLineEnd(1);
            ++i;
        }
        EndLine();
    }
    while (i < length) {
        const size_t from = i;
        i = NextLineEnd(bytes, i, length);
        mCurrent += i - from;
        if (mCountColumns) mColumns += Utf8Columns(bytes + from, i - from);
        if (i == length) break;
        AddLineEnd(1);
        if (b[i] == '\r') {
            if (i + 1 == length) {
                mPendingCr = true;
                break;
            }
            if (b[i + 1] == '\n') {
                AddLineEnd(1);
                ++i;
            }
        }
        EndLine();
        ++i;
    }
}

size_t TLongestLineScan::Longest() const {
    if (mAnswerColumns) return mColumns > mLongestColumns ? mColumns : mLongestColumns;
    return mCurrent > mLongest ? mCurrent : mLongest;
}
