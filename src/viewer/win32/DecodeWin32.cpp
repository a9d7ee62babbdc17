// Win32 side of document decoding: the statistical UTF-16 test and the code-page conversions.
#include "viewer/win32/DecodeWin32.h"

#include <windows.h>

#include <climits>
#include <new>

#include "common/win32/StartupTrace.h"
#include "component/ViewerProtocol.h"

static_assert(kTextUnicodeAllTests == (IS_TEXT_UNICODE_UNICODE_MASK | IS_TEXT_UNICODE_REVERSE_MASK |
                                       IS_TEXT_UNICODE_NOT_UNICODE_MASK | IS_TEXT_UNICODE_NOT_ASCII_MASK),
              "all tests requested");
static_assert(kTextUnicodeSignature == IS_TEXT_UNICODE_SIGNATURE, "flag values");
static_assert(kTextUnicodeReverseSignature == IS_TEXT_UNICODE_REVERSE_SIGNATURE, "flag values");
static_assert(kTextUnicodeIllegalChars == IS_TEXT_UNICODE_ILLEGAL_CHARS, "flag values");
static_assert(kTextUnicodeOddLength == IS_TEXT_UNICODE_ODD_LENGTH, "flag values");
static_assert(kCodePageUtf8 == CP_UTF8, "code page");

bool TWin32DecodePlatform::TestTextUnicode(const char* data, size_t length, uint32_t* flags) {
    // The test only looks at a sample of the text, so a length beyond int can be cut.
    INT result = static_cast<INT>(*flags);
    const int cb = length > INT_MAX ? INT_MAX : static_cast<int>(length);
    const BOOL answer = IsTextUnicode(data, cb, &result);
    *flags = static_cast<uint32_t>(result);
    return answer != FALSE;
}

bool TWin32DecodePlatform::KnowsUtf8() { return IsValidCodePage(CP_UTF8) != FALSE; }

uint32_t TWin32DecodePlatform::AnsiCodePage() { return GetACP(); }

size_t TWin32DecodePlatform::ConvertUtf16(uint32_t codePage, const char* units, size_t count, char* out,
                                          size_t capacity) {
    // A zero count would make WideCharToMultiByte fail; there is nothing to convert anyway.
    if (count == 0 || count > INT_MAX || capacity == 0) return 0;
    const int room = capacity > INT_MAX ? INT_MAX : static_cast<int>(capacity);
    const int written = WideCharToMultiByte(codePage, 0, reinterpret_cast<LPCWCH>(units), static_cast<int>(count), out,
                                            room, nullptr, nullptr);
    return written > 0 ? static_cast<size_t>(written) : 0;
}

bool TWin32FileReader::Read(uint64_t offset, char* out, size_t size, size_t* got) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const DWORD want = size > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<DWORD>(size);
    DWORD read = 0;
    if (!::ReadFile(mFile, out, want, &read, &at)) return false;
    *got = read;
    return true;
}

namespace {

// Closes a handle when it goes out of scope.
struct THandle {
    HANDLE h;
    ~THandle() {
        if (h && h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    }
};

// A read-only view of the whole file, given back by Release or at the end of its scope.
struct TView {
    const char* data = nullptr;
    void Release() {
        if (data) ::UnmapViewOfFile(data);
        data = nullptr;
    }
    ~TView() { Release(); }
};

bool Fail(TChunkedLoadFailure* failure, TChunkedLoadFailure why) {
    if (failure) *failure = why;
    return false;
}

}  // namespace

bool LoadFileChunked(const char* path, TViewerTextSink& sink, size_t chunkSize, TChunkedLoadPlan* plan,
                     int32_t* lineEndMode, TChunkedLoadFailure* failure, TLongestLineScan* lines) {
    if (failure) *failure = TChunkedLoadFailure::None;
    THandle file{::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr)};
    if (file.h == INVALID_HANDLE_VALUE) return Fail(failure, TChunkedLoadFailure::CannotOpen);
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.h, &size) || size.QuadPart < 0) return Fail(failure, TChunkedLoadFailure::CannotRead);
    // The view must fit this process's address space, and the text sizes its 32-bit arithmetic.
    if (static_cast<uint64_t>(size.QuadPart) > (SIZE_MAX - 2) / 3) return Fail(failure, TChunkedLoadFailure::TooLarge);
    const size_t n = static_cast<size_t>(size.QuadPart);

    TWin32DecodePlatform platform;
    TChunkedLoadPlan planned;
    {
        TView view;
        if (n > 0) {
            // A mapping of an empty file cannot be made; an empty file needs no view.
            THandle mapping{::CreateFileMappingA(file.h, nullptr, PAGE_READONLY, 0, 0, nullptr)};
            if (!mapping.h) return Fail(failure, TChunkedLoadFailure::CannotMap);
            view.data = static_cast<const char*>(::MapViewOfFile(mapping.h, FILE_MAP_READ, 0, 0, 0));
            if (!view.data) return Fail(failure, TChunkedLoadFailure::CannotMap);
        }
        // The UTF-8 test runs over the chunks as they are read, beside the component's work.
        if (!PlanChunkedLoad(view.data, n, platform, &planned, true))
            return Fail(failure, TChunkedLoadFailure::CannotMap);
    }  // the view is gone before the document grows
    StartupMark("load: planned");

    TWin32FileReader reader(file.h);
    int32_t mode = kLineEndCrLf;
    TFeedFailure why = TFeedFailure::None;
    StartupMark("load: feed starts");
    if (!FeedChunkedLoad(planned, reader, platform, sink, chunkSize, &mode, &why, lines))
        return Fail(failure,
                    why == TFeedFailure::Refused ? TChunkedLoadFailure::Refused : TChunkedLoadFailure::CannotRead);
    if (plan) *plan = planned;
    if (lineEndMode) *lineEndMode = mode;
    return true;
}

namespace {

// How many blocks of size bytes, up to two, fit the address space at once. The
// component reserves the text and its styles as two such blocks and cannot give back
// the first when the second fails, so a reservation it is not sure to get is not asked for.
int BlocksThatFit(size_t size) {
    void* first = ::VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
    void* second = first ? ::VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS) : nullptr;
    if (second) ::VirtualFree(second, 0, MEM_RELEASE);
    if (first) ::VirtualFree(first, 0, MEM_RELEASE);
    return second ? 2 : first ? 1 : 0;
}

// A text that fits the address space only without its styles (near 1 GB in a 32-bit
// process under Wine, where no two such blocks are free) is shown without colours rather
// than not at all.
Scintilla::ILoader* CreateDocumentLoader(HWND editor, size_t reserve) {
    const int fit = reserve > 0 ? Win32LoadPlatform().BlocksThatFit(reserve) : 2;
    if (fit == 0) return nullptr;
    const LPARAM options = fit == 2 ? viewer_protocol::kDocumentWithStyles : viewer_protocol::kDocumentStylesNone;
    return reinterpret_cast<Scintilla::ILoader*>(SendMessageA(editor, VM_CREATELOADER, reserve, options));
}

void AttachDocument(HWND viewer, void* document) {
    SendMessageA(viewer, VM_SETDOCPOINTER, 0, reinterpret_cast<LPARAM>(document));
}

TWin32LoadPlatform g_loadPlatform{CreateDocumentLoader, AttachDocument, BlocksThatFit};

}  // namespace

TWin32LoadPlatform DefaultWin32LoadPlatform() { return {CreateDocumentLoader, AttachDocument, BlocksThatFit}; }

TWin32LoadPlatform& Win32LoadPlatform() { return g_loadPlatform; }
