// Crafted library images through the component loader's mapping steps, on a fake platform:
// memory comes from the heap, modules and functions are made up, the entry point is recorded.
// Input: one byte of platform behaviour, then the image file (an exact-sized heap copy, so a
// read past it is caught). The loader may ask the platform only about bytes inside the file
// or the region it was given, must hand it names that end inside the region, must call the
// entry point inside the region (attach on load, detach on unload, each at most once), must
// leave the file unchanged, and after an unload every region it got is released.
#include "component/loader/Core.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

uint32_t Get32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// Larger images are refused, as an allocation failure, to keep each run short.
constexpr uint32_t kAllocationLimit = 1u << 20;

struct TFake {
    unsigned options = 0;
    const unsigned char* file = nullptr;
    size_t fileSize = 0;
    unsigned char* block = nullptr;  // the one live region
    uint32_t blockSize = 0;
    uint32_t blockBase = 0;
    int allocations = 0, releases = 0, attaches = 0, detaches = 0;
    uint32_t lastEntry = 0;
};
TFake fake;

bool InBlock(const void* p, size_t n) {
    const auto* q = static_cast<const unsigned char*>(p);
    return fake.block && q >= fake.block && q <= fake.block + fake.blockSize &&
           n <= static_cast<size_t>(fake.block + fake.blockSize - q);
}

bool InFile(const void* p, size_t n) {
    const auto* q = static_cast<const unsigned char*>(p);
    return q >= fake.file && q <= fake.file + fake.fileSize && n <= static_cast<size_t>(fake.file + fake.fileSize - q);
}

// A name handed to the platform: it starts in the region and its zero lies inside.
void CheckName(const char* name) {
    Check(InBlock(name, 1));
    Check(std::memchr(name, 0, fake.block + fake.blockSize - reinterpret_cast<const unsigned char*>(name)) != nullptr);
}

TModuleHandle Module(const char* name) {
    static char module;
    return name[0] == 'x' && (fake.options & 4) ? nullptr : &module;
}

TPlatformOps FakeOps() {
    TPlatformOps ops;
    ops.Allocate = [](uint32_t size) -> TImageRegion {
        ++fake.allocations;
        Check(!fake.block);  // one region per load
        if (size == 0 || size > kAllocationLimit) return {};
        fake.block = static_cast<unsigned char*>(std::calloc(size, 1));
        fake.blockSize = size;
        fake.blockBase = (fake.options & 1) ? 0x10000000u : 0x20000000u + (fake.options & 0xF0) * 0x10000u;
        return {fake.block, fake.blockBase, size};
    };
    ops.Release = [](const TImageRegion& region) {
        Check(region.memory == fake.block && region.base == fake.blockBase && region.size == fake.blockSize);
        std::free(fake.block);
        fake.block = nullptr;
        ++fake.releases;
    };
    ops.IsBadReadPtr = [](const void* p, size_t n) {
        Check(InFile(p, n) || InBlock(p, n));
        // Optionally the region's pages past the first are unreadable.
        return (fake.options & 8) && InBlock(p, n) && static_cast<const unsigned char*>(p) + n > fake.block + 4096;
    };
    ops.LoadSystemLibrary = [](const char* name) {
        CheckName(name);
        return Module(name);
    };
    ops.GetModuleHandleA = [](const char* name) -> TModuleHandle {
        CheckName(name);
        return (fake.options & 2) ? Module(name) : nullptr;
    };
    ops.GetProcAddressByName = [](TModuleHandle module, const char* name) -> uint32_t {
        Check(module != nullptr);
        CheckName(name);
        return name[0] == 'x' ? 0 : 0x7E000000u + static_cast<unsigned char>(name[0]);
    };
    ops.GetProcAddressByOrdinal = [](TModuleHandle module, uint16_t ordinal) -> uint32_t {
        Check(module != nullptr);
        return ordinal == 0xFFFF ? 0 : 0x7F000000u + ordinal;
    };
    ops.CallEntry = [](const TImageRegion& region, uint32_t entry, uint32_t reason) {
        Check(region.memory == fake.block && region.base == fake.blockBase);
        Check(entry >= region.base && entry - region.base < region.size);
        Check(reason == kProcessAttach || reason == kProcessDetach);
        if (reason == kProcessAttach)
            ++fake.attaches;
        else
            ++fake.detaches;
        if (fake.lastEntry) Check(entry == fake.lastEntry);
        fake.lastEntry = entry;
        return !(fake.options & 0x100);
    };
    return ops;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    static const bool installed = (SetLoaderPlatform(FakeOps()), true);
    (void)installed;
    fake = TFake();
    // Bit 8 of the options (entry point refuses) comes from the second byte.
    fake.options = data[0] | (data[1] & 1) << 8;
    std::vector<unsigned char> copy(data + 2, data + size);
    std::unique_ptr<unsigned char[]> file(new unsigned char[copy.size()]);
    std::memcpy(file.get(), copy.data(), copy.size());
    fake.file = file.get();
    fake.fileSize = copy.size();

    TStoredImage stored;
    stored.data = file.get();
    stored.size = copy.size();
    bool loaded = false;
    {
        TCore core;
        core.Load(stored, true);
        loaded = core.IsLoaded();
        Check(fake.allocations <= 1 && fake.attaches <= 1 && fake.detaches == 0);
        if (loaded) {
            Check(core.Image().memory == fake.block && core.ImageBase() == fake.blockBase);
            Check(core.Image().size == fake.blockSize);
            // A mapped image had readable headers: its entry point field decides the attach.
            const uint32_t nt = Get32(file.get() + 60);
            const uint32_t entry = Get32(file.get() + nt + 40);
            Check(fake.attaches == (entry != 0 ? 1 : 0));
            Check(!(fake.options & 0x100) || entry == 0);
        } else if (fake.attaches) {
            Check(fake.options & 0x100);  // only a refusing entry point fails after attaching
        }
    }
    Check(std::memcmp(file.get(), copy.data(), copy.size()) == 0);
    if (loaded) {
        Check(fake.releases == 1 && !fake.block);
        Check(fake.detaches == fake.attaches);
    } else {
        Check(fake.detaches == 0 && fake.releases == 0);
        // A failure after the allocation keeps the region (addresses inside may be out); free it here.
        std::free(fake.block);
        fake.block = nullptr;
    }
    return 0;
}
