// The byte filter that text passes on its way into the viewer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Bytes FilterViewerText may write for length input bytes: the bytes plus the appended CR LF.
inline size_t FilteredCapacity(size_t length) { return length == 0 ? 0 : length + 2; }

// One pass from bytes into out, which holds FilteredCapacity(length) bytes; returns the bytes written.
// A run of CR directly followed by LF becomes one CR before that LF; every other CR and every LF stays.
// 0x0F becomes 0xA4, TAB and 0x20-0xFE pass, every other byte becomes a space, and CR LF ends the text.
// Length 0 writes nothing. out may be bytes itself: no byte is written after the place it was read from.
size_t FilterViewerText(const char* bytes, size_t length, char* out);
// The same a machine word at a time, as on processors without SSE2 (FilterViewerText takes
// sixteen bytes at a time where the processor has it).
size_t FilterViewerTextByWords(const char* bytes, size_t length, char* out);

// The same into a string, for callers that do not hold a buffer of their own.
std::string FilterViewerText(const char* bytes, size_t length);

// Where filtered text goes, piece by piece; false refuses it (the text cannot be taken).
class TViewerTextSink {
public:
    virtual ~TViewerTextSink() = default;
    // Told once, before the first piece, the most bytes that will come (the component's loader takes it
    // as its first allocation); false when that much cannot be had.
    virtual bool Reserve(uint64_t bytes) {
        (void)bytes;
        return true;
    }
    virtual bool AddData(const char* data, size_t length) = 0;
};

// The filter over text that arrives in pieces, giving the sink exactly the bytes FilterViewerText gives
// for the pieces joined: a run of CR at the end of one piece waits for the byte that follows it.
class TViewerFilterStream {
public:
    explicit TViewerFilterStream(TViewerTextSink& sink) : mSink(sink) {}
    // False once the sink has refused a piece; nothing more is given to it then.
    bool Put(const char* bytes, size_t length);
    // Ends the text: the waiting CR run, then CR LF when any byte came in.
    bool Finish();

private:
    bool PutCrs(size_t count);

    TViewerTextSink& mSink;
    std::vector<char> mOut;
    size_t mPendingCr = 0;
    bool mAny = false;
    bool mFailed = false;
};

// The first CR or LF at or after `from` in bytes[0, length), or length: NextLineEnd the
// fastest way the processor allows, NextLineEndByWords a machine word at a time everywhere.
size_t NextLineEnd(const char* bytes, size_t from, size_t length);
size_t NextLineEndByWords(const char* bytes, size_t from, size_t length);

// The columns a piece of UTF-8 text takes in the viewer: one a character, two for those from
// U+3000 on (the wide CJK, Hangul and full-width characters live there) and those beyond U+FFFF.
// Continuation bytes take none, so the text may be counted in pieces cut anywhere.
size_t Utf8Columns(const char* bytes, size_t length);

// The longest line of text that arrives in pieces, as the viewer counts a line's length: its
// bytes with its line end (CR LF, LF or CR), the last line with none. In UTF-8 text a line's
// characters count by their columns (Utf8Columns) instead of their bytes, its line end by bytes.
class TLongestLineScan {
public:
    // Before the first piece: whether the text is UTF-8.
    void CountUtf8Columns(bool utf8) { mCountColumns = mAnswerColumns = utf8; }
    // For a text whose encoding is not known yet: both counts are kept until Decide; the
    // columns may be given up midway once the text is certainly not UTF-8.
    void CountBothUntilDecided() {
        mCountColumns = true;
        mAnswerColumns = false;
    }
    void StopCountingColumns() { mCountColumns = false; }
    void Decide(bool utf8) { mAnswerColumns = utf8 && mCountColumns; }

    void Put(const char* bytes, size_t length);
    // The longest line of all bytes put so far, the unfinished last line included.
    size_t Longest() const;

private:
    void EndLine() {
        if (mCurrent > mLongest) mLongest = mCurrent;
        if (mColumns > mLongestColumns) mLongestColumns = mColumns;
        mCurrent = mColumns = 0;
    }
    void AddLineEnd(size_t bytes) {
        mCurrent += bytes;
        mColumns += bytes;
    }
    size_t mCurrent = 0;  // bytes of the line not yet ended
    size_t mLongest = 0;
    size_t mColumns = 0;  // its columns, when they are counted
    size_t mLongestColumns = 0;
    bool mPendingCr = false;  // the last byte was a CR: an LF after it belongs to its line
    bool mCountColumns = false, mAnswerColumns = false;
};
