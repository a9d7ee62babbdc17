// Kept apart from the platform table so that programs which map some other file
// (the Wine tests) do not need the embedded image linked in.
#include "component/loader/win32/EmbeddedComponent.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

#include "component/loader/Core.h"
#include "component/loader/win32/Win32Platform.h"

// The component's file, put into the program's initialised data by .incbin.
extern "C" const unsigned char ql_component_image[];
extern "C" const unsigned char ql_component_image_end[];

namespace {

TCore* gCore = nullptr;

// The stored component read through a view of the program's own file rather than from the
// program's image: the loader copies it once, and when the view is gone its pages leave the
// process with it. Read from the image, the same megabytes would stay resident beside the
// copy for as long as the program runs.
class TStoredView {
public:
    TStoredView() = default;
    ~TStoredView() {
        if (mView) ::UnmapViewOfFile(mView);
        if (mMapping) ::CloseHandle(mMapping);
        if (mFile != INVALID_HANDLE_VALUE) ::CloseHandle(mFile);
    }
    TStoredView(const TStoredView&) = delete;
    TStoredView& operator=(const TStoredView&) = delete;

    // The stored bytes through the view, or null when they cannot be had that way (the file
    // cannot be opened or mapped, or is no longer the one this program was started from).
    const unsigned char* Open(const unsigned char* stored, size_t size) {
        HMODULE module = nullptr;
        if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                  reinterpret_cast<LPCWSTR>(stored), &module))
            return nullptr;
        const auto* base = reinterpret_cast<const unsigned char*>(module);
        uint64_t offset = 0;
        if (!FileOffsetOf(base, static_cast<uint32_t>(stored - base), size, offset)) return nullptr;
        wchar_t path[MAX_PATH + 1];
        const DWORD length = ::GetModuleFileNameW(module, path, MAX_PATH + 1);
        if (length == 0 || length > MAX_PATH) return nullptr;
        mFile = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        LARGE_INTEGER fileSize{};
        if (mFile == INVALID_HANDLE_VALUE || !::GetFileSizeEx(mFile, &fileSize) ||
            static_cast<uint64_t>(fileSize.QuadPart) < offset + size)
            return nullptr;
        mMapping = ::CreateFileMappingW(mFile, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (!mMapping) return nullptr;
        SYSTEM_INFO system{};
        ::GetSystemInfo(&system);
        const uint64_t granularity = system.dwAllocationGranularity ? system.dwAllocationGranularity : 65536;
        const uint64_t from = offset - offset % granularity;
        const size_t lead = static_cast<size_t>(offset - from);
        // The program's headers are checked against the file's, and the component's first
        // bytes against the image's, so that a file put in the program's place while it runs
        // is never taken for it.
        if (!SameProgram(base)) return nullptr;
        mView = ::MapViewOfFile(mMapping, FILE_MAP_READ, static_cast<DWORD>(from >> 32), static_cast<DWORD>(from),
                                lead + size);
        if (!mView) return nullptr;
        const unsigned char* bytes = static_cast<const unsigned char*>(mView) + lead;
        const size_t compared = size < kComparedBytes ? size : kComparedBytes;
        return std::memcmp(bytes, stored, compared) == 0 ? bytes : nullptr;
    }

private:
    // The component's own headers, with its build's time stamp and section table.
    static constexpr size_t kComparedBytes = 1024;

    static const IMAGE_NT_HEADERS32* HeadersOf(const unsigned char* base) {
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        if (dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
        return nt->Signature == IMAGE_NT_SIGNATURE ? nt : nullptr;
    }

    // Whether the file's headers are those of the image at base: its file header (with the
    // build's time stamp) and its section table. The system's loader may change the image
    // base in the headers it maps, so the optional header is left out.
    bool SameProgram(const unsigned char* base) const {
        const IMAGE_NT_HEADERS32* nt = HeadersOf(base);
        if (!nt) return false;
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const size_t sectionsAt = static_cast<size_t>(reinterpret_cast<const unsigned char*>(IMAGE_FIRST_SECTION(nt)) - base);
        const size_t end = sectionsAt + nt->FileHeader.NumberOfSections * sizeof(IMAGE_SECTION_HEADER);
        if (end > nt->OptionalHeader.SizeOfHeaders) return false;
        const void* headers = ::MapViewOfFile(mMapping, FILE_MAP_READ, 0, 0, end);
        if (!headers) return false;
        const auto* file = static_cast<const unsigned char*>(headers);
        const size_t fileHeaderAt = static_cast<size_t>(dos->e_lfanew) + sizeof(DWORD);
        const bool same = std::memcmp(file, base, sizeof(IMAGE_DOS_HEADER)) == 0 &&
                          std::memcmp(file + fileHeaderAt, base + fileHeaderAt, sizeof(IMAGE_FILE_HEADER)) == 0 &&
                          std::memcmp(file + sectionsAt, base + sectionsAt, end - sectionsAt) == 0;
        ::UnmapViewOfFile(headers);
        return same;
    }

    // Where the bytes at rva (size of them) lie in the file of the image at base, from the
    // image's section table; false when they do not lie wholly in one section's file data.
    static bool FileOffsetOf(const unsigned char* base, uint32_t rva, size_t size, uint64_t& offset) {
        const IMAGE_NT_HEADERS32* nt = HeadersOf(base);
        if (!nt) return false;
        const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
        for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
            const uint64_t start = section->VirtualAddress;
            if (rva < start || rva + uint64_t{size} > start + section->SizeOfRawData) continue;
            offset = section->PointerToRawData + (rva - start);
            return true;
        }
        return false;
    }

    HANDLE mFile = INVALID_HANDLE_VALUE;
    HANDLE mMapping = nullptr;
    void* mView = nullptr;
};

}  // namespace

void* LoadEmbeddedComponent() {
    SetLoaderPlatform(Win32PlatformOps());
    if (!gCore) gCore = new TCore;
    TStoredImage stored;
    stored.size = static_cast<size_t>(ql_component_image_end - ql_component_image);
    TStoredView view;
    stored.data = view.Open(ql_component_image, stored.size);
    if (!stored.data) stored.data = ql_component_image;
    gCore->Load(stored, true);
    return gCore->Image().memory;
}

void ReleaseEmbeddedComponent() {
    delete gCore;
    gCore = nullptr;
}
