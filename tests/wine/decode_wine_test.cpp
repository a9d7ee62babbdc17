// Decoding with the system's own statistical UTF-16 test (IsTextUnicode) and conversions: a little-endian
// file with its signature and a zero unit, random binary data, and every file of the corpus (also widened
// to UTF-16) through both the whole-file path and the chunked one, which must agree.
// Files on disk go through LoadFileChunked, the mapping and the reads at offsets, and on into the
// component's own loader (SCI_CREATELOADER, AddData, ConvertToDocument, SCI_SETDOCPOINTER).
// Usage: decode_wine_test.exe <corpus folder> <work folder>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ILoader.h"
#include "component/ViewerProtocol.h"
#include "component/loader/win32/EmbeddedComponent.h"
#include "viewer/ChunkedLoad.h"
#include "viewer/DocumentDecode.h"
#include "viewer/ViewerFilter.h"
#include "viewer/win32/DecodeWin32.h"

namespace {

int gPassed = 0;
int gFailed = 0;

void Check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "PASS" : "FAIL", what.c_str());
    ++(ok ? gPassed : gFailed);
}

struct TShown {
    bool ok = false;
    int32_t encoding = -1;
    uint32_t codePage = 0;
    int32_t lineEnd = -1;
    std::string text;    // filtered, as the viewer gets it
    size_t decoded = 0;  // bytes before filtering (whole-file path only)
    bool operator==(const TShown& o) const {
        return ok == o.ok && encoding == o.encoding && codePage == o.codePage && lineEnd == o.lineEnd && text == o.text;
    }
};

TShown Whole(const std::string& file) {
    TWin32DecodePlatform platform;
    std::vector<char> buffer(ReadBufferSize(file.size()), '\0');
    std::memcpy(buffer.data(), file.data(), file.size());
    TDecodedDocument doc;
    TShown r;
    r.ok = DecodeDocument(buffer.data(), buffer.size(), file.size(), platform, &doc);
    r.encoding = doc.encoding;
    r.codePage = doc.codePage;
    r.lineEnd = doc.lineEndMode;
    r.text = FilterViewerText(doc.text, doc.length);
    r.decoded = doc.length;
    return r;
}

struct TReader : TChunkReader {
    const std::string& file;
    explicit TReader(const std::string& f) : file(f) {}
    bool Read(uint64_t offset, char* out, size_t size, size_t* got) override {
        if (offset > file.size()) return false;
        *got = std::min<size_t>(size, file.size() - offset);
        std::memcpy(out, file.data() + offset, *got);
        return true;
    }
};

struct TSink : TViewerTextSink {
    std::string text;
    bool AddData(const char* data, size_t length) override {
        text.append(data, length);
        return true;
    }
};

TShown Chunked(const std::string& file, size_t chunk) {
    TWin32DecodePlatform platform;
    TChunkedLoadPlan plan;
    TShown r;
    if (!PlanChunkedLoad(file.data(), file.size(), platform, &plan)) return r;
    TReader reader(file);
    TSink sink;
    r.ok = FeedChunkedLoad(plan, reader, platform, sink, chunk, &r.lineEnd);
    r.encoding = plan.encoding;
    r.codePage = plan.codePage;
    r.text = sink.text;
    return r;
}

std::string Widened(const std::string& bytes, bool bigEndian, bool signature) {
    std::string out;
    if (signature) out += bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : bytes) {
        if (bigEndian) out += '\0';
        out += c;
        if (!bigEndian) out += '\0';
    }
    return out;
}

uint32_t FlagsOf(const std::string& file) {
    INT flags = IS_TEXT_UNICODE_UNICODE_MASK | IS_TEXT_UNICODE_REVERSE_MASK | IS_TEXT_UNICODE_NOT_UNICODE_MASK |
                IS_TEXT_UNICODE_NOT_ASCII_MASK;
    IsTextUnicode(file.data(), static_cast<int>(file.size()), &flags);
    return static_cast<uint32_t>(flags);
}

void CheckZeroUnitLittleEndianFile() {
    const std::string file(
            "\xFF\xFE"
            "N\0F\0O\0\x88\x25\r\0\n\0"
            "\0\0"
            "t\0a\0i\0l\0",
            22);
    char flags[64];
    std::snprintf(flags, sizeof flags, " (IsTextUnicode flags 0x%04x)", FlagsOf(file));
    const TShown whole = Whole(file);
    Check(whole.ok && whole.encoding == kEncodingUtf16 + kEncodingSignatureFlag,
          std::string("the FF FE file with a zero unit is little-endian UTF-16 with signature") + flags);
    Check(whole.text == "NFO\xE2\x96\x88\r\n\r\n", "it shows the text before the zero unit");
    Check(Chunked(file, 3) == whole, "the chunked path shows the same");
}

// Random bytes: whatever the test takes them for, the text shown is no silent fraction of them.
// Every unit of the plane but the surrogates, in one file with its signature: the pieces
// without surrogates convert without the system, and must come out as the system has them.
void CheckTheWholePlane() {
    std::string file = "\xFF\xFE";
    for (unsigned unit = 1; unit <= 0xFFFF; ++unit) {
        if (unit >= 0xD800 && unit <= 0xDFFF) continue;
        file += static_cast<char>(unit & 0xFF);
        file += static_cast<char>(unit >> 8);
    }
    const TShown whole = Whole(file);
    Check(whole.ok && whole.codePage == kCodePageUtf8, "the plane's units decode as UTF-16 into UTF-8");
    Check(Chunked(file, 4096) == whole && Chunked(file, 1 << 20) == whole && Chunked(file, 5) == whole,
          "the chunked path converts every unit as the system does (" + std::to_string(whole.text.size()) +
                  " bytes shown)");
}

void CheckRandomBinaryData() {
    std::string file(1 << 20, '\0');
    uint32_t state = 20261218;
    for (char& c : file) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    if (static_cast<unsigned char>(file[0]) == 0xFF || static_cast<unsigned char>(file[0]) == 0xFE) file[0] = 'x';
    const TShown whole = Whole(file);
    // Shown whole as 8-bit text, or as UTF-16 whose units stand for at least half of the file.
    auto notAFraction = [&file](const TShown& shown) {
        if (shown.encoding == kEncodingAnsi || shown.encoding == kEncodingUtf8) return shown.decoded == file.size();
        return 2 * CountUtf16Units(file.data(), file.size(), 0) >= file.size() / 2;
    };
    char what[160];
    std::snprintf(what, sizeof what,
                  "1 MB of random bytes (IsTextUnicode flags 0x%04x) show as encoding %d in %u bytes, not a fraction",
                  FlagsOf(file), static_cast<int>(whole.encoding), static_cast<unsigned>(whole.decoded));
    Check(whole.ok && notAFraction(whole), what);
    // The same bytes with a zero unit early on, which used to cut them to nothing.
    file[8] = file[9] = '\0';
    const TShown cut = Whole(file);
    std::snprintf(what, sizeof what, "with a zero unit at byte 8 they show as encoding %d in %u bytes",
                  static_cast<int>(cut.encoding), static_cast<unsigned>(cut.decoded));
    Check(cut.ok && notAFraction(cut), what);
    Check(Chunked(file, 4096) == cut, "the chunked path decides random bytes alike");
    // Bytes that look like UTF-16 text where the test looks (its start), with a zero unit at byte 1000:
    // taken for UTF-16 they would show 500 characters of a megabyte.
    for (size_t i = 0; i < 1000; i += 2) {
        file[i] = static_cast<char>('a' + (i / 2) % 26);
        file[i + 1] = '\0';
    }
    file[1000] = file[1001] = '\0';
    const TShown head = Whole(file);
    std::snprintf(what, sizeof what,
                  "UTF-16 text up to a zero unit at byte 1000, then random bytes (flags 0x%04x): encoding %d, %u bytes",
                  FlagsOf(file), static_cast<int>(head.encoding), static_cast<unsigned>(head.decoded));
    Check(head.ok && head.encoding == kEncodingAnsi && head.decoded == file.size(), what);
    Check(Chunked(file, 4096) == head, "the chunked path shows the same");
}

// The file on disk through LoadFileChunked: a view for the plan, then reads at offsets.
TShown FromDisk(const std::string& path, size_t chunk, TChunkedLoadFailure* failure = nullptr) {
    TChunkedLoadPlan plan;
    TSink sink;
    TShown r;
    TChunkedLoadFailure why = TChunkedLoadFailure::None;
    r.ok = LoadFileChunked(path.c_str(), sink, chunk, &plan, &r.lineEnd, &why);
    if (failure) *failure = why;
    r.encoding = plan.encoding;
    r.codePage = plan.codePage;
    r.text = sink.text;
    return r;
}

struct TRefusingSink : TViewerTextSink {
    size_t taken = 0;
    bool AddData(const char*, size_t length) override {
        if (taken + length > 1000) return false;
        taken += length;
        return true;
    }
};

// The component's own loader as the sink: what the viewer's document side is to use. The loader is
// made when the sink learns how much text will come.
struct TComponentSink : TViewerTextSink {
    HWND viewer;
    Scintilla::ILoader* loader = nullptr;
    explicit TComponentSink(HWND v) : viewer(v) {}
    ~TComponentSink() {
        if (loader) loader->Release();
    }
    bool Reserve(uint64_t bytes) override;
    bool AddData(const char* data, size_t length) override {
        return loader->AddData(data, static_cast<Sci_Position>(length)) == 0;  // SC_STATUS_OK
    }
    // The document with the text, given to the viewer; the sink is done then.
    void* TakeDocument() {
        void* document = loader->ConvertToDocument();  // the loader is gone with this
        loader = nullptr;
        return document;
    }
};

bool TComponentSink::Reserve(uint64_t bytes) {
    if (bytes > 0x7FFFFFFF) return false;
    loader =
            reinterpret_cast<Scintilla::ILoader*>(SendMessageA(viewer, VM_CREATELOADER, static_cast<WPARAM>(bytes), 0));
    return loader != nullptr;
}

// Loads the file into the viewer through SCI_CREATELOADER, AddData and ConvertToDocument; empty when
// anything failed.
std::string ShownThroughComponent(HWND viewer, const std::string& path, size_t chunk) {
    TChunkedLoadPlan plan;
    TComponentSink sink(viewer);
    int32_t lineEnd = 0;
    TChunkedLoadFailure why = TChunkedLoadFailure::None;
    if (!LoadFileChunked(path.c_str(), sink, chunk, &plan, &lineEnd, &why)) return "";
    void* document = sink.TakeDocument();
    SendMessageA(viewer, VM_SETDOCPOINTER, 0, reinterpret_cast<LPARAM>(document));
    SendMessageA(viewer, VM_RELEASEDOCUMENT, 0, reinterpret_cast<LPARAM>(document));
    SendMessageA(viewer, VM_SETCODEPAGE, plan.codePage, 0);
    const LRESULT length = SendMessageA(viewer, VM_GETLENGTH, 0, 0);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(viewer, VM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(length));
    return text;
}

void CheckThroughTheComponent(const std::string& corpus, const std::string& bigPath, const std::string& big) {
    const bool mapped = LoadEmbeddedComponent() != nullptr;
    Check(mapped, "the component is mapped");
    if (!mapped) return;
    HWND viewer = CreateWindowExA(0, kViewerClassName, "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    Check(viewer != nullptr, "a viewer window is created");
    if (!viewer) return;
    const std::string art = corpus + "\\dcnfo-gen-ad.nfo";
    std::ifstream in(art, std::ios::binary);
    const std::string artBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Check(ShownThroughComponent(viewer, art, 4096) == Whole(artBytes).text,
          "the component's loader fed in 4 KB chunks holds the whole-file path's text of an LF-only file");
    Check(SendMessageA(viewer, VM_GETLINECOUNT, 0, 0) == 245,
          "it has its 243 lines, the appended line end and the empty last line (saw " +
                  std::to_string(SendMessageA(viewer, VM_GETLINECOUNT, 0, 0)) + ")");
    Check(ShownThroughComponent(viewer, bigPath, 1 << 20) == Whole(big).text,
          "the component's loader fed in 1 MB chunks holds the 3 MB UTF-16 file's text");
    DestroyWindow(viewer);
    ReleaseEmbeddedComponent();
}

void CheckFilesOnDisk(const std::string& corpus, const std::string& work) {
    CreateDirectoryA(work.c_str(), nullptr);
    // Larger than the chunk by far, big-endian UTF-16 with pairs and CR CR LF runs in it.
    std::string big = "\xFE\xFF";
    for (int i = 0; big.size() < (3u << 20); ++i)
        big += std::string("\0a\0\r\0\r\0\n\xD8\x3D\xDE\x00\x25\x88\0\r", 16) + std::string(1, '\0') +
               static_cast<char>('0' + i % 10);
    const std::string bigPath = work + "\\big-utf16be.nfo";
    const std::string emptyPath = work + "\\empty.nfo";
    {
        std::ofstream(bigPath, std::ios::binary).write(big.data(), static_cast<std::streamsize>(big.size()));
        std::ofstream(emptyPath, std::ios::binary);
    }
    const TShown bigWhole = Whole(big);
    Check(bigWhole.ok && FromDisk(bigPath, 1 << 20) == bigWhole && FromDisk(bigPath, 65535) == bigWhole,
          "a 3 MB big-endian UTF-16 file loads from disk in chunks as it does whole (" +
                  std::to_string(bigWhole.text.size()) + " bytes shown)");
    Check(FromDisk(emptyPath, 4096) == Whole(""), "an empty file loads from disk as it does whole");
    const std::string art = corpus + "\\dcnfo-alp-zone.nfo";
    std::ifstream in(art, std::ios::binary);
    const std::string artBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Check(FromDisk(art, 7) == Whole(artBytes), "a corpus file loads from disk in 7-byte chunks as it does whole");

    TChunkedLoadFailure why = TChunkedLoadFailure::None;
    Check(!FromDisk(work + "\\no-such-file.nfo", 4096, &why).ok && why == TChunkedLoadFailure::CannotOpen,
          "a missing file fails to open");
    TRefusingSink refusing;
    Check(!LoadFileChunked(art.c_str(), refusing, 256, nullptr, nullptr, &why) && why == TChunkedLoadFailure::Refused,
          "a sink that cannot take the text is reported as refusing it");
    // A sparse 2 GB file: beyond what this 32-bit process can address as text, and said so.
    const std::string hugePath = work + "\\sparse-2gb.nfo";
    HANDLE huge = CreateFileA(hugePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    LARGE_INTEGER end{};
    end.QuadPart = 2LL << 30;
    const bool made =
            huge != INVALID_HANDLE_VALUE && SetFilePointerEx(huge, end, nullptr, FILE_BEGIN) && SetEndOfFile(huge);
    if (huge != INVALID_HANDLE_VALUE) CloseHandle(huge);
    TSink none;
    Check(made && !LoadFileChunked(hugePath.c_str(), none, 1 << 20, nullptr, nullptr, &why) &&
                  why == TChunkedLoadFailure::TooLarge && none.text.empty(),
          "a sparse 2 GB file is reported too large, and nothing reaches the sink");
    DeleteFileA(hugePath.c_str());
    CheckThroughTheComponent(corpus, bigPath, big);
    DeleteFileA(bigPath.c_str());
    DeleteFileA(emptyPath.c_str());
}

void CheckCorpus(const std::string& folder) {
    std::ifstream index(folder + "\\INDEX.tsv");
    std::string line;
    std::getline(index, line);
    int files = 0, agreeing = 0;
    while (std::getline(index, line)) {
        const std::string name = line.substr(0, line.find('\t'));
        std::ifstream in(folder + "\\" + name, std::ios::binary);
        const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (file.empty()) {
            Check(false, "corpus file " + name + " is read");
            continue;
        }
        const std::string variants[] = {file, Widened(file, false, false), Widened(file, true, false),
                                        Widened(file, false, true), Widened(file, true, true)};
        for (const std::string& variant : variants) {
            ++files;
            const TShown whole = Whole(variant);
            const bool same = whole.ok && Chunked(variant, 4096) == whole && Chunked(variant, 7) == whole;
            agreeing += same;
            if (!same) Check(false, name + ": the chunked path shows what the whole-file path shows");
        }
    }
    Check(files == 70 && agreeing == files,
          "every corpus file and its four UTF-16 forms load alike in chunks and whole (" + std::to_string(agreeing) +
                  " of " + std::to_string(files) + ")");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::printf("usage: decode_wine_test <corpus folder> <work folder>\n");
        return 1;
    }
    CheckZeroUnitLittleEndianFile();
    CheckTheWholePlane();
    CheckRandomBinaryData();
    CheckCorpus(argv[1]);
    CheckFilesOnDisk(argv[1], argv[2]);
    std::printf("%d passed, %d failed\n", gPassed, gFailed);
    return gFailed == 0 ? 0 : 1;
}
