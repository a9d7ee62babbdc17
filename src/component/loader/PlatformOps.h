// The platform operations the component loader may use, and nothing else. The
// loader reaches the platform only through this table so that its mapping steps
// can run against a fake platform on a host that cannot execute the image.
#pragma once

#include <cstddef>
#include <cstdint>

// Where a mapped image lies. `memory` is how this process reaches it; `base` is
// the 32-bit address the image itself sees. On 32-bit Windows the two are the
// same number; a test host may place a 32-bit image's bytes anywhere.
struct TImageRegion {
    unsigned char* memory = nullptr;
    uint32_t base = 0;
    uint32_t size = 0;
};

// A module handle as the platform gives it out; null means none.
using TModuleHandle = void*;

struct TPlatformOps {
    // Committed, zero-filled, readable, writable and executable memory at an
    // address of the platform's choice (VirtualAlloc). `memory` is null on failure.
    TImageRegion (*Allocate)(uint32_t size) = nullptr;
    // Releases the whole region (VirtualFree with size 0 and MEM_RELEASE).
    void (*Release)(const TImageRegion& region) = nullptr;
    // True when any of the bytes cannot be read (IsBadReadPtr).
    bool (*IsBadReadPtr)(const void* memory, size_t size) = nullptr;
    // Loads the library of that plain file name from the system folder and from
    // nowhere else, so that a file of a system library's name beside the program,
    // beside a document or in the current folder is never taken for it
    // (LoadLibraryExA with LOAD_LIBRARY_SEARCH_SYSTEM32, or the system folder's
    // full path where the system does not know that flag).
    TModuleHandle (*LoadSystemLibrary)(const char* name) = nullptr;
    TModuleHandle (*GetModuleHandleA)(const char* name) = nullptr;
    // GetProcAddress; the answer is the function's 32-bit address, 0 for none.
    uint32_t (*GetProcAddressByName)(TModuleHandle module, const char* name) = nullptr;
    uint32_t (*GetProcAddressByOrdinal)(TModuleHandle module, uint16_t ordinal) = nullptr;
    // Calls the image's entry point at `entry` with (region base, reason, 0) in
    // the stdcall convention and answers its result.
    bool (*CallEntry)(const TImageRegion& region, uint32_t entry, uint32_t reason) = nullptr;
};

// The process-wide table, filled at program initialisation before the first load.
TPlatformOps& LoaderPlatform();
void SetLoaderPlatform(const TPlatformOps& ops);
