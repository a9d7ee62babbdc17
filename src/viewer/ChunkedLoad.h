// Loading a document in chunks, so that the file is never held whole next to the viewer's own copy of
// the text. Gives the sink exactly the bytes, and the caller exactly the encoding, code page and line-end
// mode, that reading the file whole (DecodeDocument, then FilterViewerText) gives.
//
// Two steps. PlanChunkedLoad looks at the whole file once, through a view the caller can release right
// after (a read-only mapping): the statistical UTF-16 test, the strict UTF-8 test and the zero-unit count
// need all of it (the UTF-8 test can also run over the chunks as they are read). FeedChunkedLoad then
// reads the text chunk by chunk, converts UTF-16 and filters each chunk as it goes, carrying what a
// chunk end cuts (a CR run, half a code unit, the high half of a surrogate pair, the first line end)
// into the next chunk.
#pragma once

#include <cstddef>
#include <cstdint>

#include "viewer/DocumentDecode.h"
#include "viewer/ViewerFilter.h"

// What the whole file decides before any text moves.
struct TChunkedLoadPlan {
    int32_t encoding = kEncodingAnsi;  // as CurrentDocumentState records it
    uint32_t codePage = 0;             // for the viewer: kCodePageUtf8 or the platform's ANSI code page
    bool fellBackToAnsi = false;       // UTF-16 converted to the ANSI code page because UTF-8 failed
    bool utf16 = false;                // the text is converted from UTF-16...
    bool bigEndian = false;            // ...in this byte order...
    uint32_t targetCodePage = 0;       // ...to this code page
    uint64_t start = 0;                // file offset of the text: after a signature
    uint64_t length = 0;               // bytes of text from start; UTF-16 ends before its first zero unit
    uint64_t sizeHint = 0;             // the most bytes the sink can get (for the component's loader)
    // The strict UTF-8 test and the A/B count are left to FeedChunkedLoad, which runs them over the
    // text as it reads it and then sets encoding and codePage (until then those of ANSI text).
    bool utf8Pending = false;
};

// Decides over the whole file of n bytes at data (null when n is 0). False only when the plan cannot
// be made (no view of a non-empty file); every file has a plan. With deferUtf8, a text that is not
// UTF-16 and has no UTF-8 signature is planned without reading it all (utf8Pending): its start,
// length and size hint are those of either answer.
bool PlanChunkedLoad(const char* data, size_t n, TDecodePlatform& platform, TChunkedLoadPlan* plan,
                     bool deferUtf8 = false);

// count UTF-16 units (little-endian) as UTF-8 into out (room for 3 bytes a unit) when none of
// them is a surrogate; 0, and out unchanged up to where the surrogate stopped it, when one is.
size_t ConvertBmpToUtf8(const char* units, size_t count, char* out);

// Where FeedChunkedLoad reads the file.
class TChunkReader {
public:
    virtual ~TChunkReader() = default;
    // Reads up to size bytes at offset into out; *got is the bytes read. False on a read error.
    virtual bool Read(uint64_t offset, char* out, size_t size, size_t* got) = 0;
};

enum class TFeedFailure { None, Read, Conversion, Refused };

// Tells the sink plan.sizeHint, then reads plan.length bytes from plan.start in reads of chunkSize bytes
// (at least 1), converts and filters them into the sink and answers the line-end mode found on the text
// before filtering. False when a read
// fails or comes short of the planned length (the file changed), a conversion fails, or the sink refuses
// the text (it cannot hold it); *why says which. The sink may then hold part of the text and is to be
// discarded.
// A text of at least this many chunks is read, converted and filtered on threads of their own
// while the calling thread hands the pieces to the sink; lines, when given, measures the
// longest line of the filtered text as it passes.
constexpr uint64_t kTwoThreadsFrom = 4;
// A plan with utf8Pending gets its encoding and code page once the text is read whole (and the
// longest line its count in columns when the text turns out to be UTF-8).
bool FeedChunkedLoad(TChunkedLoadPlan& plan, TChunkReader& reader, TDecodePlatform& platform,
                     TViewerTextSink& sink, size_t chunkSize, int32_t* lineEndMode, TFeedFailure* why = nullptr,
                     TLongestLineScan* lines = nullptr);
