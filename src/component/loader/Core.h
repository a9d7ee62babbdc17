// Maps a 32-bit PE/COFF library from a copy of its file held in memory: copies
// its headers and sections, relocates it, binds its imports and calls its entry
// point, all through the table of platform operations.
#pragma once

#include <cstddef>
#include <cstdint>

#include "component/loader/PlatformOps.h"

// The library file, byte for byte as it lies on disk.
struct TStoredImage {
    const unsigned char* data = nullptr;
    size_t size = 0;
};

// Reasons passed to the entry point.
constexpr uint32_t kProcessDetach = 0;
constexpr uint32_t kProcessAttach = 1;

// The mapped region, or an empty region (null memory) when any step failed.
// Bad input of any kind gives an empty region; it never reads or writes outside
// the stored file or the mapped region. entryPoint, when given, gets the entry
// point's address in the image as the stored headers give it (0 for none).
TImageRegion MapImage(const TStoredImage& stored, uint32_t* entryPoint = nullptr);

class TCore {
public:
    TCore() = default;
    ~TCore();
    TCore(const TCore&) = delete;
    TCore& operator=(const TCore&) = delete;

    void Load(const TStoredImage& stored, bool unloadFirst);
    void Unload();

    // 0 when nothing is mapped.
    uint32_t ImageBase() const { return mImage.base; }
    const TImageRegion& Image() const { return mImage; }
    bool IsLoaded() const { return mImage.memory != nullptr; }

private:
    TImageRegion mImage;
    uint32_t mEntryPoint = 0;  // as the stored image's headers give it, for the detach
};
