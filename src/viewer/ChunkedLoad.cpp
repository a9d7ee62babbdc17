// Chunked loading: the decisions of DecodeDocument taken once over the whole file, then the text read,
// converted and filtered piece by piece. The decisions follow DecodeDocument step by step; the tests hold
// the two paths to the same result for every file.
#include "viewer/ChunkedLoad.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "common/Sse2.h"

#ifdef QL_HAS_SSE2_PATH
#include <emmintrin.h>
#endif

namespace {

using Byte = unsigned char;

// Enough units to learn whether the platform converts at all: it converts all or nothing.
constexpr size_t kTrialUnits = 256;

inline bool IsHighSurrogateUnit(const char* le) {
    const Byte high = static_cast<Byte>(le[1]);
    return high >= 0xD8 && high <= 0xDB;
}

// DetectLineEnd over text that arrives in pieces: the first CR, LF or zero byte decides, and a CR at the
// end of a piece waits for the byte after it.
class TLineEndScan {
public:
    void Put(const char* bytes, size_t length) {
        const Byte* b = reinterpret_cast<const Byte*>(bytes);
        for (size_t i = 0; i < length && !mDone; ++i) {
            if (mPendingCr) {
                Settle(b[i] == '\n' ? kLineEndCrLf : kLineEndCr);
            } else if (b[i] == '\r') {
                mPendingCr = true;
            } else if (b[i] == '\n') {
                Settle(kLineEndLf);
            } else if (b[i] == 0) {
                Settle(kLineEndCrLf);
            }
        }
    }
    int32_t Finish() {
        if (mPendingCr) Settle(kLineEndCr);
        return mMode;
    }

private:
    void Settle(int32_t mode) {
        mMode = mode;
        mDone = true;
        mPendingCr = false;
    }
    int32_t mMode = kLineEndCrLf;
    bool mDone = false;
    bool mPendingCr = false;
};

// Reads exactly size bytes at offset, in as many reads as the reader needs.
bool ReadExactly(TChunkReader& reader, uint64_t offset, char* out, size_t size) {
    while (size > 0) {
        size_t got = 0;
        if (!reader.Read(offset, out, size, &got) || got == 0 || got > size) return false;
        offset += got;
        out += got;
        size -= got;
    }
    return true;
}

// The units of UTF-16 text in little-endian byte order, from raw bytes of either order.
void PutUnits(const char* bytes, size_t pairs, bool bigEndian, char* out) {
    if (!bigEndian) {
        std::memmove(out, bytes, 2 * pairs);
        return;
    }
    for (size_t i = 0; i < pairs; ++i) {
        out[2 * i] = bytes[2 * i + 1];
        out[2 * i + 1] = bytes[2 * i];
    }
}

#ifdef QL_HAS_SSE2_PATH
// Eight units at a time from at up to the first block of eight that holds a zero unit, adding
// to *beyondOne the bytes over one a unit; returns where it stopped.
QL_SSE2 size_t CountBySse2(const Byte* b, size_t at, size_t pairsEnd, bool bigEndian, uint64_t* beyondOne) {
    const __m128i none = _mm_setzero_si128();
    const __m128i most1 = _mm_set1_epi16(0x7F), most2 = _mm_set1_epi16(0x7FF), ones = _mm_set1_epi16(1);
    while (at + 16 <= pairsEnd) {
        // Each lane falls by at most 2 a step: 4096 steps stay within 16 bits.
        const size_t blockEnd = std::min<size_t>(pairsEnd, at + 16 * 4096);
        __m128i fewer = none;  // minus the units of one byte, minus those of at most two
        size_t steps = 0;
        bool zero = false;
        for (; at + 16 <= blockEnd; at += 16, ++steps) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at));
            if (bigEndian) v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(v, none))) {
                zero = true;
                break;
            }
            const __m128i oneByte = _mm_cmpeq_epi16(_mm_subs_epu16(v, most1), none);
            const __m128i twoAtMost = _mm_cmpeq_epi16(_mm_subs_epu16(v, most2), none);
            fewer = _mm_add_epi16(fewer, _mm_add_epi16(oneByte, twoAtMost));
        }
        const __m128i sums = _mm_madd_epi16(fewer, ones);
        int32_t lanes[4];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), sums);
        *beyondOne += 16 * uint64_t(steps) + int64_t(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
        if (zero) break;
    }
    return at;
}
#endif

// The units from start before the first zero unit (as CountUtf16Units counts them) and the most
// UTF-8 bytes they can become: 1, 2 or 3 by the unit's value (a surrogate pair's 4 bytes fit its two
// units' 6, and a lone surrogate's replacement character takes 3; an odd last byte, 3). One pass over
// the file, which may be long: the room the component is asked for, which it keeps.

void CountUnitsAndBound(const char* data, size_t n, size_t start, bool bigEndian, size_t* count, uint64_t* bound) {
    const Byte* b = reinterpret_cast<const Byte*>(data);
    const size_t high = bigEndian ? 0 : 1, low = 1 - high;
    const size_t pairsEnd = n > start ? start + (n - start) / 2 * 2 : start;
    uint64_t beyondOne = 0;  // the bytes over one a unit
    size_t at = start;
#ifdef QL_HAS_SSE2_PATH
    if (ProcessorHasSse2()) at = CountBySse2(b, at, pairsEnd, bigEndian, &beyondOne);
#endif
    bool zero = false;
    // Without a branch on the unit's value, in blocks whose sums fit 32 bits.
    while (at < pairsEnd && !zero) {
        const size_t blockEnd = std::min<size_t>(pairsEnd, at + (size_t{1} << 20));
        uint32_t sum = 0;
        for (; at < blockEnd; at += 2) {
            const uint32_t unit = uint32_t(b[at + high]) << 8 | b[at + low];
            if (unit == 0) {
                zero = true;
                break;
            }
            sum += (unit >= 0x80) + (unit >= 0x800);
        }
        beyondOne += sum;
    }
    size_t units = (at - start) / 2;
    uint64_t most = units + beyondOne;
    if (!zero && at < n && b[at] != 0) {  // an odd last byte
        ++units;
        most += 3;
    }
    *count = units;
    *bound = most;
}

}  // namespace

size_t ConvertBmpToUtf8(const char* units, size_t count, char* out) {
    const Byte* u = reinterpret_cast<const Byte*>(units);
    char* o = out;
    for (size_t i = 0; i < count; ++i) {
        const unsigned unit = u[2 * i] | (unsigned(u[2 * i + 1]) << 8);
        if (unit < 0x80) {
            *o++ = static_cast<char>(unit);
        } else if (unit < 0x800) {
            *o++ = static_cast<char>(0xC0 | (unit >> 6));
            *o++ = static_cast<char>(0x80 | (unit & 0x3F));
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            return 0;
        } else {
            *o++ = static_cast<char>(0xE0 | (unit >> 12));
            *o++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return static_cast<size_t>(o - out);
}

namespace {

// Step 3 of DecodeDocument: false when the text takes the 8-bit rules after all.
bool PlanUtf16(const char* data, size_t n, TUnicodeDecision unicode, TDecodePlatform& platform,
               TChunkedLoadPlan* plan) {
    const size_t start = unicode.signature ? 2 : 0;
    size_t count = 0;
    uint64_t utf8Bound = 0;
    CountUnitsAndBound(data, n, start, unicode.bigEndian, &count, &utf8Bound);
    if (!unicode.signature && Utf16ZeroUnitInFirstHalf(n, count)) return false;

    const size_t trial = std::min(count, kTrialUnits);
    char units[2 * kTrialUnits + 2] = {};
    const size_t bytes = std::min(2 * trial, n - start);  // an odd last byte keeps its zero high byte
    PutUnits(data + start, bytes / 2, unicode.bigEndian, units);
    if (bytes % 2) units[bytes - 1] = data[start + bytes - 1];
    char out[3 * kTrialUnits + 2];

    const uint32_t ansi = platform.AnsiCodePage();
    const uint32_t target = platform.KnowsUtf8() ? kCodePageUtf8 : ansi;
    size_t produced = platform.ConvertUtf16(target, units, trial, out, sizeof out - 1);
    bool fellBack = false;
    if (produced == 0 && target == kCodePageUtf8) {
        produced = platform.ConvertUtf16(ansi, units, trial, out, sizeof out - 1);
        fellBack = true;
    }
    if (produced > sizeof out - 1) produced = 0;
    if (!unicode.signature && Utf16YieldTooSmall(n, count, produced)) return false;

    plan->encoding = kEncodingUtf16 + (unicode.signature ? kEncodingSignatureFlag : 0) +
                     (unicode.bigEndian ? kEncodingBigEndianFlag : 0);
    plan->codePage = (fellBack || target != kCodePageUtf8) ? ansi : kCodePageUtf8;
    plan->fellBackToAnsi = fellBack;
    plan->utf16 = true;
    plan->bigEndian = unicode.bigEndian;
    plan->targetCodePage = fellBack ? ansi : target;
    plan->start = start;
    // A conversion that gives nothing shows nothing, as the whole-file path does.
    plan->length = produced == 0 ? 0 : std::min<uint64_t>(2 * uint64_t(count), n - start);
    // Every other code page the platform may convert to fits 3 bytes a unit.
    const bool utf8 = plan->targetCodePage == kCodePageUtf8;
    const uint64_t most = utf8 ? utf8Bound : 3 * uint64_t(count);
    plan->sizeHint = plan->length == 0 ? 0 : most + 2;
    return true;
}

// The filtered text on its way to a sink, its longest line measured as it passes.
class TMeasuringSink : public TViewerTextSink {
public:
    TMeasuringSink(TViewerTextSink& sink, TLongestLineScan* lines) : mSink(sink), mLines(lines) {}
    bool AddData(const char* data, size_t length) override {
        if (mLines) mLines->Put(data, length);
        return mSink.AddData(data, length);
    }

private:
    TViewerTextSink& mSink;
    TLongestLineScan* mLines;
};

// What every feed of text keeps: the size of its chunks, and why it stopped.
class TFeedState {
public:
    explicit TFeedState(size_t chunkSize) : mChunk(std::max<size_t>(chunkSize, 1)) {}
    size_t Chunk() const { return mChunk; }
    bool Failed(TFeedFailure why) {
        failure = why;
        return false;
    }
    TFeedFailure failure = TFeedFailure::None;

private:
    size_t mChunk;
};

class TFeed : public TFeedState {
public:
    TFeed(TViewerTextSink& sink, size_t chunkSize, TLongestLineScan* lines = nullptr)
        : TFeedState(chunkSize), mMeasured(sink, lines), mFilter(mMeasured) {}

    bool Text(const char* bytes, size_t length) {
        mScan.Put(bytes, length);
        return mFilter.Put(bytes, length) || Failed(TFeedFailure::Refused);
    }
    bool Finish(int32_t* lineEndMode) {
        if (!mFilter.Finish()) return Failed(TFeedFailure::Refused);
        if (lineEndMode) *lineEndMode = mScan.Finish();
        return true;
    }

private:
    TLineEndScan mScan;
    TMeasuringSink mMeasured;
    TViewerFilterStream mFilter;
};

// Filtered pieces between the thread that reads and filters them and the one that hands
// them to the sink, at most a few held at once.
class TPieceQueue : public TViewerTextSink {
public:
    explicit TPieceQueue(size_t most) : mMost(most) {}
    // The reading side: false once the other side no longer takes pieces. Small pieces
    // (a few bytes of CR, or short chunks) gather in the last one until it is large
    // enough to be worth handing over. A piece is copied outside the lock, into a buffer
    // the other side has given back, so that neither side waits for the copy.
    bool AddData(const char* data, size_t length) override {
        std::unique_lock<std::mutex> lock(mMutex);
        if (mCancelled) return false;
        if (!mPieces.empty() && mPieces.back().size() < kGathered) {
            mPieces.back().insert(mPieces.back().end(), data, data + length);
            if (mPieces.back().size() >= kGathered) mChanged.notify_all();
            return true;
        }
        mChanged.wait(lock, [this] { return mPieces.size() < mMost || mCancelled; });
        if (mCancelled) return false;
        std::vector<char> piece;
        if (!mSpare.empty()) {
            piece = std::move(mSpare.back());
            mSpare.pop_back();
        }
        lock.unlock();
        piece.assign(data, data + length);
        lock.lock();
        if (mCancelled) return false;
        mPieces.push_back(std::move(piece));
        mChanged.notify_all();
        return true;
    }
    void Close() {
        std::lock_guard<std::mutex> lock(mMutex);
        mClosed = true;
        mChanged.notify_all();
    }
    // The taking side: false when the reading side has closed and nothing is left. The
    // buffer piece held before goes back to the reading side.
    bool Pop(std::vector<char>& piece) {
        std::unique_lock<std::mutex> lock(mMutex);
        if (piece.capacity() > 0 && mSpare.size() < mMost) mSpare.push_back(std::move(piece));
        piece.clear();
        mChanged.wait(lock, [this] {
            return mPieces.size() > 1 || (!mPieces.empty() && mPieces.front().size() >= kGathered) || mClosed;
        });
        if (mPieces.empty()) return false;
        piece = std::move(mPieces.front());
        mPieces.pop_front();
        mChanged.notify_all();
        return true;
    }
    void Cancel() {
        std::lock_guard<std::mutex> lock(mMutex);
        mCancelled = true;
        mPieces.clear();
        mChanged.notify_all();
    }

private:
    static constexpr size_t kGathered = 64 * 1024;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<std::vector<char>> mPieces;
    std::vector<std::vector<char>> mSpare;
    size_t mMost;
    bool mClosed = false, mCancelled = false;
};

// The UTF-8 answer of a plan that left it open, decided over the raw text as it is read; the
// longest line keeps its count in columns only while the text may still be UTF-8.
struct TUtf8Decision {
    TUtf8TextCheck check;
    TLongestLineScan* lines = nullptr;
    void Put(const char* data, size_t length) {
        check.Put(data, length);
        if (lines && !check.StillPossible()) lines->StopCountingColumns();
    }
};

bool FeedBytes(const TChunkedLoadPlan& plan, TChunkReader& reader, TFeed& feed, TUtf8Decision* utf8) {
    std::vector<char> buffer(feed.Chunk());
    const uint64_t end = plan.start + plan.length;
    for (uint64_t offset = plan.start; offset < end;) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(feed.Chunk(), end - offset));
        if (!ReadExactly(reader, offset, buffer.data(), want)) return feed.Failed(TFeedFailure::Read);
        if (utf8) utf8->Put(buffer.data(), want);
        if (!feed.Text(buffer.data(), want)) return false;
        offset += want;
    }
    return true;
}

// The converting side of a UTF-16 text that is filtered on another thread: the converted pieces go
// to a queue, and why reading or converting stopped is kept for the caller.
class TConvertedFeed : public TFeedState {
public:
    TConvertedFeed(TPieceQueue& queue, size_t chunkSize) : TFeedState(chunkSize), mQueue(queue) {}
    bool Text(const char* bytes, size_t length) {
        return mQueue.AddData(bytes, length) || Failed(TFeedFailure::Refused);
    }

private:
    TPieceQueue& mQueue;
};

// Each chunk becomes whole units; a byte without its partner, and a high surrogate without the low one
// that may follow, wait for the next chunk. The last byte of an odd text is a unit with a zero high byte.
// The feed is a TFeed, or a TConvertedFeed when the filtering is done on another thread.
template <class TOut>
bool FeedUtf16(const TChunkedLoadPlan& plan, TChunkReader& reader, TDecodePlatform& platform, TOut& feed) {
    std::vector<char> raw(feed.Chunk() + 1);    // a waiting byte, then the chunk
    std::vector<char> units(feed.Chunk() + 6);  // a waiting high surrogate, the units, an odd last byte
    std::vector<char> out;
    size_t rawHeld = 0;    // 0 or 1
    size_t unitsHeld = 0;  // 0 or 2
    const uint64_t end = plan.start + plan.length;
    for (uint64_t offset = plan.start; offset < end;) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(feed.Chunk(), end - offset));
        if (!ReadExactly(reader, offset, raw.data() + rawHeld, want)) return feed.Failed(TFeedFailure::Read);
        offset += want;
        const bool last = offset == end;
        const size_t have = rawHeld + want;
        const size_t pairs = have / 2;
        PutUnits(raw.data(), pairs, plan.bigEndian, units.data() + unitsHeld);
        size_t unitBytes = unitsHeld + 2 * pairs;
        rawHeld = have % 2;
        if (rawHeld) {
            if (last) {
                units[unitBytes++] = raw[have - 1];
                units[unitBytes++] = 0;
                rawHeld = 0;
            } else {
                raw[0] = raw[have - 1];
            }
        }
        unitsHeld = 0;
        if (!last && unitBytes >= 2 && IsHighSurrogateUnit(units.data() + unitBytes - 2)) {
            unitBytes -= 2;
            unitsHeld = 2;
        }
        const size_t count = unitBytes / 2;
        if (count > 0) {
            if (out.size() < 3 * count) out.resize(3 * count);
            // Units without surrogates become UTF-8 the one way every converter has it; the
            // platform's converter, slower, gets the pieces with surrogates.
            size_t produced =
                    plan.targetCodePage == kCodePageUtf8 ? ConvertBmpToUtf8(units.data(), count, out.data()) : 0;
            if (produced == 0)
                produced = platform.ConvertUtf16(plan.targetCodePage, units.data(), count, out.data(), out.size());
            if (produced == 0 || produced > out.size()) return feed.Failed(TFeedFailure::Conversion);
            if (!feed.Text(out.data(), produced)) return false;
        }
        if (unitsHeld) {
            units[0] = units[unitBytes];
            units[1] = units[unitBytes + 1];
        }
    }
    return true;
}

}  // namespace

bool PlanChunkedLoad(const char* data, size_t n, TDecodePlatform& platform, TChunkedLoadPlan* plan,
                     bool deferUtf8) {
    if (!plan || (n > 0 && !data)) return false;
    TChunkedLoadPlan result;
    const bool utf8Signature = HasUtf8Signature(data, n);
    if (!utf8Signature) {
        const TUnicodeDecision unicode = TestUnicode(data, n, platform);
        if (unicode.isUtf16 && PlanUtf16(data, n, unicode, platform, &result)) {
            *plan = result;
            return true;
        }
    }
    const size_t skip = utf8Signature ? 3 : 0;
    // Without a signature the text starts at 0 either way, and only the code page waits.
    if (deferUtf8 && !utf8Signature) {
        result.utf8Pending = true;
        result.encoding = kEncodingAnsi;
        result.codePage = platform.AnsiCodePage();
    } else if (IsValidUtf8(data, n) && IsShownAsUtf8(data + skip, n - skip, utf8Signature)) {
        result.encoding = utf8Signature ? kEncodingUtf8Signature : kEncodingUtf8;
        result.codePage = kCodePageUtf8;
        result.start = skip;
    } else {
        result.encoding = kEncodingAnsi;
        result.codePage = platform.AnsiCodePage();
    }
    result.length = n - result.start;
    result.sizeHint = FilteredCapacity(static_cast<size_t>(result.length));
    *plan = result;
    return true;
}

namespace {

// Reads, converts and filters on threads of their own while the calling thread hands the pieces
// to the sink, which has taken room for the whole text already: code page text is read and
// filtered on one thread, UTF-16 read and converted on one and filtered on another (converting
// takes about as long as the rest). False with *done unset when the threads cannot be had.
bool FeedInThreads(const TChunkedLoadPlan& plan, TChunkReader& reader, TDecodePlatform& platform,
                   TViewerTextSink& sink, size_t chunk, int32_t* lineEndMode, TFeedFailure* why,
                   TLongestLineScan* lines, TUtf8Decision* utf8, bool* done) {
    TPieceQueue queue(2);
    TFeed feed(queue, chunk, lines);
    TPieceQueue converted(2);
    TConvertedFeed converting(converted, chunk);
    bool convertedAll = false, fed = false;
    int32_t mode = kLineEndCrLf;
    std::exception_ptr convertThrown, thrown;
    std::thread converter, producer;
    try {
        if (plan.utf16)
            converter = std::thread([&] {
                try {
                    convertedAll = FeedUtf16(plan, reader, platform, converting);
                } catch (...) {
                    convertThrown = std::current_exception();
                }
                converted.Close();
            });
        producer = std::thread([&] {
            try {
                if (plan.utf16) {
                    bool filtered = true;
                    std::vector<char> piece;
                    while (converted.Pop(piece))
                        if (filtered && !feed.Text(piece.data(), piece.size())) {
                            filtered = false;
                            converted.Cancel();
                        }
                    fed = filtered;
                } else {
                    fed = FeedBytes(plan, reader, feed, utf8);
                }
                fed = fed && feed.Finish(&mode);
            } catch (...) {
                thrown = std::current_exception();
                converted.Cancel();
            }
            queue.Close();
        });
    } catch (const std::system_error&) {
        if (converter.joinable()) {
            converted.Cancel();
            converter.join();
        }
        return false;
    }
    const auto stopAndJoin = [&] {
        producer.join();
        if (converter.joinable()) converter.join();
    };
    bool taken = true;
    std::vector<char> piece;
    try {
        while (queue.Pop(piece))
            if (taken && !sink.AddData(piece.data(), piece.size())) {
                taken = false;
                queue.Cancel();
            }
    } catch (...) {
        queue.Cancel();
        converted.Cancel();
        stopAndJoin();
        throw;
    }
    stopAndJoin();
    if (convertThrown) std::rethrow_exception(convertThrown);
    if (thrown) std::rethrow_exception(thrown);
    if (plan.utf16) fed = fed && convertedAll;
    TFeedFailure failure = TFeedFailure::None;
    if (!taken)
        failure = TFeedFailure::Refused;
    else if (!fed)
        failure = converting.failure != TFeedFailure::None ? converting.failure
                  : feed.failure != TFeedFailure::None     ? feed.failure
                                                           : TFeedFailure::Refused;
    if (why) *why = failure;
    *done = failure == TFeedFailure::None;
    if (*done && lineEndMode) *lineEndMode = mode;
    return true;
}

}  // namespace

bool FeedChunkedLoad(TChunkedLoadPlan& plan, TChunkReader& reader, TDecodePlatform& platform,
                     TViewerTextSink& sink, size_t chunkSize, int32_t* lineEndMode, TFeedFailure* why,
                     TLongestLineScan* lines) {
    // A text shorter than a chunk needs buffers only as long as itself.
    const size_t chunk = static_cast<size_t>(std::min<uint64_t>(chunkSize, std::max<uint64_t>(plan.length, 1)));
    if (!sink.Reserve(plan.sizeHint)) {
        if (why) *why = TFeedFailure::Refused;
        return false;
    }
    // The longest line counts columns in UTF-8 text, bytes in any other; a text whose UTF-8
    // answer waits for its reading counts both until the answer is known.
    std::unique_ptr<TUtf8Decision> utf8;
    if (plan.utf8Pending && !plan.utf16) {
        utf8 = std::make_unique<TUtf8Decision>();
        utf8->lines = lines;
        if (lines) lines->CountBothUntilDecided();
    } else if (lines) {
        lines->CountUtf8Columns(plan.codePage == kCodePageUtf8);
    }
    bool done = false, threadsDone = false;
    if (plan.length >= kTwoThreadsFrom * chunk &&
        FeedInThreads(plan, reader, platform, sink, chunk, lineEndMode, why, lines, utf8.get(), &threadsDone)) {
        done = threadsDone;
    } else {
        TFeed feed(sink, chunk, lines);
        const bool fed = plan.utf16 ? FeedUtf16(plan, reader, platform, feed) : FeedBytes(plan, reader, feed, utf8.get());
        done = fed && feed.Finish(lineEndMode);
        if (why) *why = feed.failure;
    }
    if (done && utf8) {
        plan.utf8Pending = false;
        const bool shown = utf8->check.ValidAndShown();
        if (shown) {
            plan.encoding = kEncodingUtf8;
            plan.codePage = kCodePageUtf8;
        }
        if (lines) lines->Decide(shown);
    }
    return done;
}
