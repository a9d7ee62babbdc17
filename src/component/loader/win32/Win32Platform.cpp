// Win32 side of the component loader: each operation is the Win32 call it is
// named after. Only a 32-bit process can run the image, so its addresses and
// this process's pointers are the same numbers here.
#include "component/loader/win32/Win32Platform.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

static_assert(sizeof(void*) == 4, "the component is a 32-bit image");

namespace {

uint32_t AddressOf(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

TImageRegion Allocate(uint32_t size) {
    void* memory = VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE);
    TImageRegion region;
    region.memory = static_cast<unsigned char*>(memory);
    region.base = AddressOf(memory);
    region.size = memory ? size : 0;
    return region;
}

void Release(const TImageRegion& region) { VirtualFree(region.memory, 0, MEM_RELEASE); }

bool IsBadRead(const void* memory, size_t size) { return IsBadReadPtr(memory, size) != FALSE; }

// Known to systems that have AddDllDirectory: Windows 8 and later, and Windows 7
// and Vista with update KB2533623. Older ones refuse LoadLibraryExA with it.
constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32

TModuleHandle LoadBySearchFlag(const char* name) { return ::LoadLibraryExA(name, nullptr, kSearchSystem32); }

// Where the flag is unknown: the system folder's full path, so that no search
// takes place; the library's own imports are then looked up from its folder first.
TModuleHandle LoadBySystemPath(const char* name) {
    char path[MAX_PATH];
    const UINT folder = ::GetSystemDirectoryA(path, MAX_PATH);
    const size_t length = std::strlen(name);
    if (folder == 0 || folder >= MAX_PATH || length == 0 || folder + 1 + length >= MAX_PATH) return nullptr;
    path[folder] = '\\';
    std::memcpy(path + folder + 1, name, length + 1);
    return ::LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

bool KnowsSearchFlag() {
    const HMODULE kernel = ::GetModuleHandleA("kernel32.dll");
    return kernel && ::GetProcAddress(kernel, "AddDllDirectory") != nullptr;
}

TModuleHandle GetModuleHandleOp(const char* name) { return ::GetModuleHandleA(name); }

uint32_t ProcByName(TModuleHandle module, const char* name) {
    return AddressOf(reinterpret_cast<const void*>(GetProcAddress(static_cast<HMODULE>(module), name)));
}

uint32_t ProcByOrdinal(TModuleHandle module, uint16_t ordinal) {
    return AddressOf(
            reinterpret_cast<const void*>(GetProcAddress(static_cast<HMODULE>(module), MAKEINTRESOURCEA(ordinal))));
}

bool CallEntry(const TImageRegion& region, uint32_t entry, uint32_t reason) {
    using TEntryPoint = BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID);
    const auto entryPoint = reinterpret_cast<TEntryPoint>(static_cast<uintptr_t>(entry));
    return entryPoint(reinterpret_cast<HINSTANCE>(region.memory), reason, nullptr) != FALSE;
}

}  // namespace

TPlatformOps Win32PlatformOps(TLibrarySearch search) {
    if (search == TLibrarySearch::Automatic)
        search = KnowsSearchFlag() ? TLibrarySearch::SearchFlag : TLibrarySearch::SystemPath;
    TPlatformOps ops;
    ops.Allocate = Allocate;
    ops.Release = Release;
    ops.IsBadReadPtr = IsBadRead;
    ops.LoadSystemLibrary = search == TLibrarySearch::SearchFlag ? LoadBySearchFlag : LoadBySystemPath;
    ops.GetModuleHandleA = GetModuleHandleOp;
    ops.GetProcAddressByName = ProcByName;
    ops.GetProcAddressByOrdinal = ProcByOrdinal;
    ops.CallEntry = CallEntry;
    return ops;
}
