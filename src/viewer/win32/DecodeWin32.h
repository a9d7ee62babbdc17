// The platform side of document decoding: IsTextUnicode and WideCharToMultiByte, the file access of
// chunked loading, and the allocations of a load that grow with the file.
#pragma once

#include <windows.h>

#include <cstdint>

#include "viewer/ChunkedLoad.h"
#include "viewer/DocumentDecode.h"

namespace Scintilla {
class ILoader;
}

class TWin32DecodePlatform : public TDecodePlatform {
public:
    bool TestTextUnicode(const char* data, size_t length, uint32_t* flags) override;
    bool KnowsUtf8() override;
    uint32_t AnsiCodePage() override;
    size_t ConvertUtf16(uint32_t codePage, const char* units, size_t count, char* out, size_t capacity) override;
};

// Reads an open file at offsets, for FeedChunkedLoad.
class TWin32FileReader : public TChunkReader {
public:
    explicit TWin32FileReader(HANDLE file) : mFile(file) {}
    bool Read(uint64_t offset, char* out, size_t size, size_t* got) override;

private:
    HANDLE mFile;
};

// Why a chunked load ended without the text.
enum class TChunkedLoadFailure { None, CannotOpen, TooLarge, CannotMap, CannotRead, Refused };

// Shows the file at path through the sink in chunks of chunkSize bytes: opens it for reading (others may
// read and write it), plans over a read-only view of it that is released before the first chunk is read,
// and feeds the sink. The file is never written. On failure *failure says why and the sink is to be
// discarded; *plan and *lineEndMode are then unchanged. lines, when given, measures the longest line of
// the text the sink gets.
bool LoadFileChunked(const char* path, TViewerTextSink& sink, size_t chunkSize, TChunkedLoadPlan* plan,
                     int32_t* lineEndMode, TChunkedLoadFailure* failure, TLongestLineScan* lines = nullptr);

// The steps of a load that take memory in proportion to the file. The program always
// runs the defaults; they sit in a table so that a test program linking the same
// loading code can make any one of them fail the way a full address space does.
struct TWin32LoadPlatform {
    // A new, empty document of the editing component with room for reserve bytes of
    // text and their styles (SCI_CREATELOADER sent to editor); null when the component
    // cannot make one or the room cannot be had.
    Scintilla::ILoader* (*CreateDocumentLoader)(HWND editor, size_t reserve);
    // Makes document the one the viewer shows (SCI_SETDOCPOINTER); the component
    // reports a failure through its status.
    void (*AttachDocument)(HWND viewer, void* document);
    // How many blocks of size bytes, up to two, the address space holds at once: the
    // default CreateDocumentLoader asks for the text with its styles when two fit, for
    // the text alone when one does.
    int (*BlocksThatFit)(size_t size);
};

// The table the loading code reads; tests may replace its entries.
TWin32LoadPlatform& Win32LoadPlatform();
// The program's own entries, for a test to restore or to wrap.
TWin32LoadPlatform DefaultWin32LoadPlatform();
