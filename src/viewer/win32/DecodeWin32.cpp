// Win32 side of document decoding: the statistical UTF-16 test and the code-page conversions.
#include "viewer/win32/DecodeWin32.h"

#include <windows.h>

#include <climits>
#include <new>

static_assert(kTextUnicodeAllTests == (IS_TEXT_UNICODE_UNICODE_MASK | IS_TEXT_UNICODE_REVERSE_MASK |
                                       IS_TEXT_UNICODE_NOT_UNICODE_MASK | IS_TEXT_UNICODE_NOT_ASCII_MASK),
              "all tests requested");
static_assert(kTextUnicodeSignature == IS_TEXT_UNICODE_SIGNATURE, "flag values");
static_assert(kTextUnicodeReverseSignature == IS_TEXT_UNICODE_REVERSE_SIGNATURE, "flag values");
static_assert(kTextUnicodeIllegalChars == IS_TEXT_UNICODE_ILLEGAL_CHARS, "flag values");
static_assert(kTextUnicodeOddLength == IS_TEXT_UNICODE_ODD_LENGTH, "flag values");
static_assert(kCodePageUtf8 == CP_UTF8, "code page");

bool TWin32DecodePlatform::TestTextUnicode(const char *data, size_t length, uint32_t *flags) {
    // The test only looks at a sample of the text, so a length beyond int can be cut.
    INT result = static_cast<INT>(*flags);
    const int cb = length > INT_MAX ? INT_MAX : static_cast<int>(length);
    const BOOL answer = IsTextUnicode(data, cb, &result);
    *flags = static_cast<uint32_t>(result);
    return answer != FALSE;
}

bool TWin32DecodePlatform::KnowsUtf8() { return IsValidCodePage(CP_UTF8) != FALSE; }

uint32_t TWin32DecodePlatform::AnsiCodePage() { return GetACP(); }

size_t TWin32DecodePlatform::ConvertUtf16(uint32_t codePage, const char *units, size_t count, char *out,
                                          size_t capacity) {
    // A zero count would make WideCharToMultiByte fail; there is nothing to convert anyway.
    if (count == 0 || count > INT_MAX || capacity == 0) return 0;
    const int room = capacity > INT_MAX ? INT_MAX : static_cast<int>(capacity);
    const int written = WideCharToMultiByte(codePage, 0, reinterpret_cast<LPCWCH>(units), static_cast<int>(count),
                                            out, room, nullptr, nullptr);
    return written > 0 ? static_cast<size_t>(written) : 0;
}

namespace {

// The component's loader messages under the program's numbering (published + 20000).
constexpr UINT kCreateLoader = 22632;
constexpr UINT kSetDocPointer = 22358;

char *AllocateReadBuffer(size_t size) {
    return new (std::nothrow) char[size];
}

void FreeReadBuffer(char *buffer) {
    delete[] buffer;
}

// No room is reserved up front: when the component's reservation fails, it cannot give
// back the part it already had, while a failed first AddData is released whole. One
// AddData of the whole text then reserves exactly as much.
Scintilla::ILoader *CreateDocumentLoader(HWND editor) {
    return reinterpret_cast<Scintilla::ILoader *>(SendMessageA(editor, kCreateLoader, 0, 0));
}

void AttachDocument(HWND viewer, void *document) {
    SendMessageA(viewer, kSetDocPointer, 0, reinterpret_cast<LPARAM>(document));
}

TWin32LoadPlatform g_loadPlatform{AllocateReadBuffer, FreeReadBuffer, CreateDocumentLoader, AttachDocument};

}  // namespace

TWin32LoadPlatform DefaultWin32LoadPlatform() {
    return {AllocateReadBuffer, FreeReadBuffer, CreateDocumentLoader, AttachDocument};
}

TWin32LoadPlatform &Win32LoadPlatform() { return g_loadPlatform; }
