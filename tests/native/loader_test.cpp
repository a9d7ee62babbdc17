// The component loader's mapping steps, run against a fake platform: memory
// comes from the host, modules and functions are made up, and the entry point
// is recorded instead of executed. Crafted images cover each refusal and bad
// offsets; the built component DLL covers a real image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "component/loader/Core.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The top byte is widened to uint32_t before the shift, since a value of 0x80 or more moved into
// bit 31 of an int would reach its sign bit. Bytes 78 56 34 12 give 0x12345678 whatever the host's
// byte order or the pointer's alignment.
uint32_t Read32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Read16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Stores the low byte first, so Read32 gets the same value back. No bounds are checked, so the
// caller must leave four writable bytes at p.
void Write32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void Write16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

// The cast to unsigned char matters because tolower has undefined behaviour for negative values
// other than EOF, which plain chars above 0x7F can be. The fake runs module names through this, so
// its lookups ignore their case.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// ---------------------------------------------------------------------------
// The fake platform.

struct EntryCall {
    // The tests expect base to be the pretended load address and entry an absolute address: base
    // 0x12345000 with entry point 0x1400 is recorded as 0x12346400.
    uint32_t base;
    uint32_t entry;
    uint32_t reason;
};

// The address of one of these serves as the module handle, which lets Function get back from a
// handle to the module's name.
struct FakeModule {
    std::string name;
};

// Creating one installs it as the loader's platform and destroying it puts the earlier table back,
// so a test need only keep it in scope while it maps. It owns the memory handed out: mapped
// regions can be read as long as the fake lives, even when nothing releases them.
class FakePlatform {
public:
    // The address the loader is told it received, unrelated to where the host memory lies. It does
    // not advance by itself, so a test that wants a second load elsewhere has to change it.
    uint32_t nextBase = 0x20000000;
    // 64 MiB. A crafted SizeOfImage such as 0xFFFFF000 is refused here instead of straining the
    // host, and the single-byte damage test relies on that too.
    uint32_t allocationLimit = 64u << 20;
    // The answer to attach and detach calls alike. A test that wants only one of them to fail must
    // change it between the two.
    bool entryResult = true;
    std::set<std::string> preloaded{"kernel32.dll"};  // found by GetModuleHandleA
    std::set<std::string> unloadable;                 // refused by LoadSystemLibrary
    std::set<std::string> missingFunctions;           // "module!name" or "module!#ordinal"

    // One log for the steps whose order matters: allocation, module lookups, entry calls and
    // release. Function requests go to requestedFunctions instead, which keeps the expected
    // sequences short.
    std::vector<std::string> events;
    std::vector<EntryCall> entryCalls;
    std::vector<std::string> requestedFunctions;  // "module!name" in request order
    // Counts attempts, including refused ones, so it shows whether an image was turned down before
    // or after memory was asked for.
    int allocations = 0;

    FakePlatform() {
        // Saved before the table is replaced, so fakes may nest; the destructor hands back
        // whatever was installed when this one was made.
        previous_ = LoaderPlatform();
        gCurrent = this;
        TPlatformOps ops;
        // The lambdas capture nothing and reach the fake through gCurrent, so the most recently
        // created fake answers the loader's calls.
        ops.Allocate = [](uint32_t size) { return gCurrent->Allocate(size); };
        ops.Release = [](const TImageRegion& r) { gCurrent->Release(r); };
        // The sense is turned round here: the platform call answers true for memory that cannot be
        // read, while IsReadable answers true for memory that can.
        ops.IsBadReadPtr = [](const void* p, size_t n) { return !gCurrent->IsReadable(p, n); };
        ops.LoadSystemLibrary = [](const char* name) { return gCurrent->LoadLibrary(name); };
        ops.GetModuleHandleA = [](const char* name) { return gCurrent->GetModuleHandle(name); };
        ops.GetProcAddressByName = [](TModuleHandle m, const char* name) { return gCurrent->Function(m, name); };
        ops.GetProcAddressByOrdinal = [](TModuleHandle m, uint16_t ordinal) {
            // An ordinal becomes text such as "#7", so ordinals share the request log, the missing
            // list and the address table with named functions.
            return gCurrent->Function(m, "#" + std::to_string(ordinal));
        };
        ops.CallEntry = [](const TImageRegion& r, uint32_t entry, uint32_t reason) {
            return gCurrent->CallEntry(r, entry, reason);
        };
        SetLoaderPlatform(ops);
    }
    ~FakePlatform() {
        SetLoaderPlatform(previous_);
        // Cleared rather than set back to an outer fake, so once an inner fake is gone an outer
        // one is good for direct calls such as AddressOf but no longer serves the loader.
        gCurrent = nullptr;
    }
    // A copy would not be the object gCurrent points to, and its destructor would restore the
    // platform table a second time.
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    // Lets the readable-memory test accept the stored file.
    void AddReadable(const Bytes& bytes) { readable_.push_back({bytes.data(), bytes.size()}); }

    // The address the fake hands out for a function; 0 when it lacks it.
    uint32_t AddressOf(const std::string& module, const std::string& function) {
        // Module names are folded to lower case but function names keep theirs, as exports are
        // case-sensitive. Entries in missingFunctions must be written the same way, for example
        // "user32.dll!CreateWindowExA".
        const std::string key = Lower(module) + "!" + function;
        // Tested before the table, so a missing function takes no number and the addresses of the
        // others do not shift.
        if (missingFunctions.count(key)) return 0;
        auto found = addresses_.find(key);
        if (found != addresses_.end()) return found->second;
        // Each new function gets the next step of 16: the first is 0x7E000000, the second
        // 0x7E000010. A function the loader did not ask for would get a fresh address when a test
        // asks, so comparing a slot with AddressOf also proves that the request was made.
        const uint32_t address = 0x7E000000u + 0x10u * static_cast<uint32_t>(addresses_.size());
        addresses_[key] = address;
        return address;
    }

    // Matches the start of a block, not an address inside it, because the loader is expected to
    // pass back the pointer it was given.
    bool IsLive(const unsigned char* memory) const {
        return std::any_of(blocks_.begin(), blocks_.end(), [&](const Block& b) { return b.bytes->data() == memory; });
    }
    size_t LiveBlocks() const { return blocks_.size(); }

private:
    struct Block {
        // The bytes have their own heap allocation, so region.memory stays valid when blocks_
        // grows or other blocks are erased.
        std::unique_ptr<Bytes> bytes;
        uint32_t base;
    };
    struct Range {
        // Points at the caller's bytes without copying them, so the stored file must outlive the
        // loader's reads and must not be resized after it is registered.
        const unsigned char* data;
        size_t size;
    };

    TImageRegion Allocate(uint32_t size) {
        // Logged and counted before the size test, so that a refused request is still visible to
        // the tests.
        events.push_back("allocate");
        ++allocations;
        // An empty region, whose memory is null, is how a refusal is reported.
        if (size == 0 || size > allocationLimit) return {};
        // Filled with zeros, which the tests count on for the parts of an image that have no file
        // data.
        Block block{std::make_unique<Bytes>(size, 0), nextBase};
        TImageRegion region;
        region.memory = block.bytes->data();
        region.base = block.base;
        region.size = size;
        // Moving the block hands over the ownership only; the pointer already put into region
        // stays good.
        blocks_.push_back(std::move(block));
        return region;
    }

    void Release(const TImageRegion& region) {
        // The base is written in decimal, so 0x20000000 appears as "release 536870912". Tests
        // build the expected text with std::to_string for the same reason.
        events.push_back("release " + std::to_string(region.base));
        auto found = std::find_if(blocks_.begin(), blocks_.end(), [&](const Block& b) {
            return b.bytes->data() == region.memory && b.base == region.base;
        });
        // On failure this returns from the function, so erase is not reached with the end
        // iterator.
        ASSERT_NE(found, blocks_.end()) << "released a region the fake never allocated";
        blocks_.erase(found);
    }

    bool IsReadable(const void* p, size_t n) const {
        const auto* q = static_cast<const unsigned char*>(p);
        auto inside = [&](const unsigned char* data, size_t size) {
            // Compares n with the space left instead of computing q + n, which could overflow for
            // a huge n. In a 16-byte block, offset 12 accepts 4 bytes and refuses 5; offset 16
            // accepts a length of 0. A span must lie within a single range.
            return q >= data && q <= data + size && n <= static_cast<size_t>(data + size - q);
        };
        for (const Block& b : blocks_)
            if (inside(b.bytes->data(), b.bytes->size())) return true;
        for (const Range& r : readable_)
            if (inside(r.data, r.size)) return true;
        return false;
    }

    TModuleHandle Module(const std::string& name) {
        // Created on first use and found again afterwards, so one name in any case gives one
        // handle. Elements of a std::map do not move, so earlier handles stay valid as modules are
        // added.
        FakeModule& module = modules_[Lower(name)];
        module.name = Lower(name);
        return &module;
    }

    TModuleHandle GetModuleHandle(const char* name) {
        // The log keeps the spelling found in the image while the lookup ignores case, so expected
        // events read "KERNEL32.dll" although preloaded holds "kernel32.dll".
        events.push_back("GetModuleHandleA " + std::string(name));
        return preloaded.count(Lower(name)) ? Module(name) : nullptr;
    }

    TModuleHandle LoadLibrary(const char* name) {
        events.push_back("LoadSystemLibrary " + std::string(name));
        // Every library not listed in unloadable loads successfully, including invented names. A
        // test that needs a failure must name the library in lower case.
        return unloadable.count(Lower(name)) ? nullptr : Module(name);
    }

    uint32_t Function(TModuleHandle m, const std::string& name) {
        // The handle must have come from Module, since it is cast back without a check.
        const std::string& module = static_cast<FakeModule*>(m)->name;
        // Recorded before the lookup, so requests for missing functions appear in the list as
        // well.
        requestedFunctions.push_back(module + "!" + name);
        return AddressOf(module, name);
    }

    bool CallEntry(const TImageRegion& region, uint32_t entry, uint32_t reason) {
        events.push_back("entry " + std::to_string(reason));
        // Catches an entry call made after the image's memory was released, on detach as well as
        // on attach.
        EXPECT_TRUE(IsLive(region.memory)) << "entry called on memory the fake does not hold";
        entryCalls.push_back({region.base, entry, reason});
        return entryResult;
    }

    static inline FakePlatform* gCurrent = nullptr;
    TPlatformOps previous_;
    std::vector<Block> blocks_;
    std::vector<Range> readable_;
    std::map<std::string, FakeModule> modules_;
    // The size of this map numbers the next address, so removing an entry could hand the same
    // address out twice.
    std::map<std::string, uint32_t> addresses_;
};

// Goes straight to MapImage without a TCore, so nothing detaches or releases the image afterwards;
// the fake frees the memory when it is destroyed. The file is registered first so that the
// loader's readability test can pass.
TImageRegion Map(FakePlatform& fake, const Bytes& file) {
    fake.AddReadable(file);
    TStoredImage stored;
    stored.data = file.data();
    stored.size = file.size();
    return MapImage(stored);
}

// The address is relative to the image and used as an offset into host memory. Nothing checks the
// range, so the test must know that rva + 4 lies within r.size.
uint32_t At32(const TImageRegion& r, uint32_t rva) { return Read32(r.memory + rva); }
uint16_t At16(const TImageRegion& r, uint32_t rva) { return Read16(r.memory + rva); }

// ---------------------------------------------------------------------------
// A tiny PE32 image writer: one section whose raw data starts at file offset
// 0x400 and is mapped at 0x1000; everything else of the image lies inside it.

constexpr uint32_t kNt = 0x80;
// 248 is the 4-byte signature, the 20-byte file header and the 224-byte optional header, which
// puts the single section header at 0x178 and its end at 0x1A0, well below kRawStart.
constexpr uint32_t kSectionHeader = kNt + 248;
constexpr uint32_t kRawStart = 0x400;
constexpr uint32_t kSectionRva = 0x1000;

struct TinyImage {
    uint32_t imageBase = 0x10000000;
    // The section fills 0x1000 to 0x1FFF, so the default leaves a page at 0x2000 with no file
    // data, which must come out as zeros.
    uint32_t sizeOfImage = 0x3000;
    uint32_t entryPoint = 0;
    uint32_t importDirectory = 0;
    uint32_t relocationDirectory = 0;
    // Unlike the import directory, whose size field Build leaves at 0, the relocation directory
    // has a size that tests set apart from its address.
    uint32_t relocationSize = 0;
    Bytes body = Bytes(0x1000, 0);  // the section, mapped at kSectionRva

    // Takes image addresses, so tests write the same numbers the image's tables hold. rva must be
    // within 0x1000 to 0x1FFF for the default body: 0x1100 is body offset 0x100 and ends up at
    // file offset 0x500.
    unsigned char* At(uint32_t rva) { return body.data() + (rva - kSectionRva); }
    void Put32(uint32_t rva, uint32_t v) { Write32(At(rva), v); }
    void Put16(uint32_t rva, uint16_t v) { Write16(At(rva), v); }
    // Copies the terminating zero too, so shorter text put over longer text still ends in the
    // right place.
    void PutText(uint32_t rva, const std::string& s) { std::memcpy(At(rva), s.c_str(), s.size() + 1); }

    // Leaves the image unchanged, so a test can build it, alter a field and build again. Fields
    // are not checked against each other, which is what allows inconsistent images to be made.
    Bytes Build() const {
        Bytes file(kRawStart + body.size(), 0);
        unsigned char* f = file.data();
        f[0] = 'M';
        f[1] = 'Z';
        // Offset 60 is e_lfanew, the field that leads from the DOS header to the NT headers.
        Write32(f + 60, kNt);
        std::memcpy(f + kNt, "PE\0\0", 4);
        Write16(f + kNt + 4, 0x14C);  // i386
        Write16(f + kNt + 6, 1);
        // The optional header's size, which has to agree with the 248 in kSectionHeader for the
        // section table to be found there.
        Write16(f + kNt + 20, 224);
        Write16(f + kNt + 22, 0x2102);  // DLL, 32-bit, executable
        Write16(f + kNt + 24, 0x10B);
        Write32(f + kNt + 40, entryPoint);
        Write32(f + kNt + 52, imageBase);
        Write32(f + kNt + 56, 0x1000);
        Write32(f + kNt + 60, 0x200);
        Write32(f + kNt + 80, sizeOfImage);
        Write32(f + kNt + 84, kRawStart);
        Write32(f + kNt + 116, 16);
        // The data directories begin at kNt + 120 with 8 bytes each, so the import entry, number
        // 1, is at +128 and the relocation entry, number 5, at +160.
        Write32(f + kNt + 128, importDirectory);
        Write32(f + kNt + 160, relocationDirectory);
        Write32(f + kNt + 164, relocationSize);
        std::memcpy(f + kSectionHeader, ".data", 5);
        // The virtual size and the raw size are equal, so the section itself has no zero-filled
        // tail.
        Write32(f + kSectionHeader + 8, static_cast<uint32_t>(body.size()));
        Write32(f + kSectionHeader + 12, kSectionRva);
        Write32(f + kSectionHeader + 16, static_cast<uint32_t>(body.size()));
        Write32(f + kSectionHeader + 20, kRawStart);
        Write32(f + kSectionHeader + 36, 0xE0000060);
        std::copy(body.begin(), body.end(), file.begin() + kRawStart);
        return file;
    }
};

// Layout of the standard crafted image.
constexpr uint32_t kImports = 0x1100;
// Three words are used: Sleep at 0x1180, the ordinal at 0x1184 and a zero at 0x1188 that ends the
// array. The descriptors at 0x1100 and 0x1114 are ended by zeros in the same way.
constexpr uint32_t kKernelThunks = 0x1180;
constexpr uint32_t kUserThunks = 0x11A0;
constexpr uint32_t kKernelName = 0x1200;
// Points at the two-byte hint that comes before a function name, so the text itself starts at
// 0x1212.
constexpr uint32_t kSleepName = 0x1210;
constexpr uint32_t kUserName = 0x1220;
constexpr uint32_t kCreateName = 0x1230;
constexpr uint32_t kRelocations = 0x1300;
constexpr uint32_t kEntry = 0x1400;
constexpr uint32_t kOrdinal = 7;

// Relocation sites of the standard image and their stored values.
constexpr uint32_t kSiteA = 0x1010, kValueA = 0x10001234;  // type 3
constexpr uint32_t kSiteB = 0x1014, kValueB = 0x10000FFC;  // type 3
constexpr uint32_t kSiteHigh = 0x1020;                     // type 1
constexpr uint16_t kValueHigh = 0x1000;
constexpr uint32_t kSiteLow = 0x1024;  // type 2
// Chosen to overflow: with a low delta of 0x5000 the sum is 0x14FF0, and 0x4FF0 must be stored
// with no carry into the bytes beside it.
constexpr uint16_t kValueLow = 0xFFF0;
constexpr uint32_t kSiteWrap = 0x1028, kValueWrap = 0xFFFFFFF0;        // type 3
// Looks like an address that needs fixing but no entry lists it, so a loader that changed unlisted
// words would be caught.
constexpr uint32_t kUntouched = 0x102C, kValueUntouched = 0x10005555;  // no entry

// Two libraries, one preloaded and one to load; by name and by ordinal; one
// relocation block with every known type and a padding entry.
TinyImage StandardImage() {
    TinyImage image;
    image.entryPoint = kEntry;
    image.importDirectory = kImports;
    // Offset 12 in a descriptor is the library name and offset 16 is FirstThunk. The lookup table
    // field at offset 0 stays zero, so the thunk array is the sole source of the function names
    // and is overwritten by the addresses.
    image.Put32(kImports + 12, kKernelName);
    image.Put32(kImports + 16, kKernelThunks);
    image.Put32(kImports + 20 + 12, kUserName);
    image.Put32(kImports + 20 + 16, kUserThunks);
    image.PutText(kKernelName, "KERNEL32.dll");
    image.PutText(kSleepName + 2, "Sleep");
    image.PutText(kUserName, "USER32.dll");
    image.PutText(kCreateName + 2, "CreateWindowExA");
    image.Put32(kKernelThunks, kSleepName);
    // The top bit marks an import by ordinal, so the thunk holds 0x80000007.
    image.Put32(kKernelThunks + 4, 0x80000000u | kOrdinal);
    image.Put32(kUserThunks, kCreateName);

    image.Put32(kSiteA, kValueA);
    image.Put32(kSiteB, kValueB);
    image.Put16(kSiteHigh, kValueHigh);
    image.Put16(kSiteLow, kValueLow);
    image.Put32(kSiteWrap, kValueWrap);
    image.Put32(kUntouched, kValueUntouched);
    // The top four bits are the type and the low twelve the offset within the block's page: 0x3010
    // is type 3 at 0x1000 + 0x010, which is kSiteA. The last entry brings the count to six, so the
    // block is 20 bytes and stays a multiple of four.
    const uint16_t entries[] = {0x3000 | 0x010, 0x3000 | 0x014, 0x1000 | 0x020, 0x2000 | 0x024, 0x3000 | 0x028, 0x0000};
    image.Put32(kRelocations, 0x1000);
    // The size counts the 8-byte block header as well: 8 + 12 = 20.
    image.Put32(kRelocations + 4, 8 + sizeof entries);
    for (size_t i = 0; i < std::size(entries); ++i)
        image.Put16(static_cast<uint32_t>(kRelocations + 8 + 2 * i), entries[i]);
    image.relocationDirectory = kRelocations;
    image.relocationSize = 8 + sizeof entries + 8;  // ends with a zero block
    return image;
}

// ---------------------------------------------------------------------------
// Crafted images.

struct RelocationCase {
    // The rest of the struct is what each site must hold after mapping at this base.
    uint32_t base;
    uint32_t siteA, siteB, siteWrap;
    uint16_t high, low;
};

// For base 0x12345000 the delta is 0x02345000, so site A becomes 0x12346234 and the wrapping site
// 0x02344FF0. The type 1 site adds the delta's high half, 0x1000 + 0x0234 = 0x1234, and type 2 its
// low half. For base 0x00400000 the delta is 0xF0400000, and 0x1000 + 0xF040 wraps to 0x0040.
TEST(LoaderMapImage, CraftedImageIsCopiedRelocatedBoundAndAttached) {
    // D = base - 0x10000000 modulo 2^32: zero, positive with both halves set, and
    // negative (a base below the preferred one).
    const RelocationCase cases[] = {
            {0x10000000, kValueA, kValueB, kValueWrap, kValueHigh, kValueLow},
            {0x12345000, 0x12346234, 0x12345FFC, 0x02344FF0, 0x1234, 0x4FF0},
            {0x00400000, 0x00401234, 0x00400FFC, 0xF03FFFF0, 0x0040, 0xFFF0},
    };
    for (const RelocationCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "base 0x" << std::hex << c.base);
        FakePlatform fake;
        fake.nextBase = c.base;
        const Bytes file = StandardImage().Build();
        const TImageRegion r = Map(fake, file);
        ASSERT_NE(r.memory, nullptr);
        EXPECT_EQ(r.base, c.base);
        EXPECT_EQ(r.size, 0x3000u);

        // Headers and section copied; the space past the raw data stays zero.
        EXPECT_EQ(std::memcmp(r.memory, file.data(), kSectionHeader + 40), 0);
        // Addresses 0x1200 to 0x12FF hold just the names, which the loader reads but does not
        // change. The relocation sites and thunks lie outside this range and are checked one by
        // one below.
        EXPECT_EQ(std::memcmp(r.memory + kSectionRva + 0x200, file.data() + kRawStart + 0x200, 0x100), 0);
        EXPECT_TRUE(std::all_of(r.memory + 0x2000, r.memory + 0x3000, [](unsigned char b) { return b == 0; }));

        EXPECT_EQ(At32(r, kSiteA), c.siteA);
        EXPECT_EQ(At32(r, kSiteB), c.siteB);
        EXPECT_EQ(At32(r, kSiteWrap), c.siteWrap);
        EXPECT_EQ(At16(r, kSiteHigh), c.high);
        EXPECT_EQ(At16(r, kSiteLow), c.low);
        EXPECT_EQ(At32(r, kUntouched), kValueUntouched);

        EXPECT_EQ(At32(r, kKernelThunks), fake.AddressOf("kernel32.dll", "Sleep"));
        EXPECT_EQ(At32(r, kKernelThunks + 4), fake.AddressOf("kernel32.dll", "#7"));
        // The zero that ends the thunk array must not be bound or overwritten.
        EXPECT_EQ(At32(r, kKernelThunks + 8), 0u);
        EXPECT_EQ(At32(r, kUserThunks), fake.AddressOf("user32.dll", "CreateWindowExA"));

        // A module already present needs one lookup; USER32 is looked up first and loaded when
        // that finds nothing. The entry call comes last, after relocation and binding.
        const std::vector<std::string> expected{"allocate", "GetModuleHandleA KERNEL32.dll",
                                                "GetModuleHandleA USER32.dll", "LoadSystemLibrary USER32.dll",
                                                "entry 1"};
        EXPECT_EQ(fake.events, expected);
        ASSERT_EQ(fake.entryCalls.size(), 1u);
        EXPECT_EQ(fake.entryCalls[0].base, c.base);
        EXPECT_EQ(fake.entryCalls[0].entry, c.base + kEntry);
        EXPECT_EQ(fake.entryCalls[0].reason, kProcessAttach);
    }
}

struct MapCase {
    const char* name;
    // Alters fields that Build writes out, while damage changes finished bytes and can thus reach
    // header fields that TinyImage does not offer.
    std::function<void(TinyImage&)> craft;  // change the image before building
    std::function<void(Bytes&)> damage;     // or the built file
    std::function<void(FakePlatform&)> platform;
    bool maps;
    // Separates images refused from their headers alone from those refused once memory was taken.
    bool allocates;
};

const std::function<void(TinyImage&)> kAsIs = [](TinyImage&) {};
const std::function<void(Bytes&)> kIntact = [](Bytes&) {};
// Leaves the fake's default base of 0x20000000, which differs from the image's 0x10000000, so
// these cases do go through relocation.
const std::function<void(FakePlatform&)> kAnyBase = [](FakePlatform&) {};
const std::function<void(FakePlatform&)> kPreferredBase = [](FakePlatform& f) { f.nextBase = 0x10000000; };

// The offset is a file offset, not an image address, and it must lie within the built file. Both
// values are captured by copy because the function is used after Poke32 has returned.
std::function<void(Bytes&)> Poke32(uint32_t offset, uint32_t v) {
    return [=](Bytes& b) { Write32(b.data() + offset, v); };
}
std::function<void(Bytes&)> Truncate(size_t size) {
    return [=](Bytes& b) { b.resize(size); };
}
// A relocation directory holding just one block with one entry.
// By default the directory also holds the zero block that ends a 12-byte block.
std::function<void(TinyImage&)> OneRelocation(uint32_t blockAddress, uint32_t blockSize, uint16_t entry,
                                              uint32_t directorySize = 20) {
    // Overwrites the first 20 bytes of the standard directory. The rest of the old entries stay in
    // the body, but the directory size ends before them. Its address is still the one
    // StandardImage set.
    return [=](TinyImage& i) {
        i.Put32(kRelocations, blockAddress);
        i.Put32(kRelocations + 4, blockSize);
        i.Put16(kRelocations + 8, entry);
        i.Put16(kRelocations + 10, 0);
        i.Put32(kRelocations + 12, 0);
        i.Put32(kRelocations + 16, 0);
        i.relocationSize = directorySize;
    };
}

// Each case gets its own fake and its own standard image, so no setting or log carries over. The
// order is fixed: platform settings, changes to the image, build, then damage to the file.
void RunMapCases(const std::vector<MapCase>& cases) {
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform fake;
        c.platform(fake);
        TinyImage image = StandardImage();
        c.craft(image);
        Bytes file = image.Build();
        c.damage(file);
        const TImageRegion r = Map(fake, file);
        EXPECT_EQ(r.memory != nullptr, c.maps);
        // A second attempt at allocation would fail this too, not just a missing or unexpected
        // one.
        EXPECT_EQ(fake.allocations, c.allocates ? 1 : 0);
        // Skipped when the entry is set to answer false, because there the image is refused as a
        // result of the call, which must therefore have happened.
        if (!c.maps && fake.entryResult) {
            EXPECT_TRUE(fake.entryCalls.empty()) << "entry called for a refused image";
        }
    }
}

// Sizes are tried on both sides of their limits: 8191 is refused and 8192 maps, 63 bytes is one
// short of the DOS header and kNt + 247 one short of the NT headers. The refused allocation is the
// one failure here that gets as far as asking for memory.
TEST(LoaderMapImage, HeaderAndSizeChecks) {
    RunMapCases({
            {"intact", kAsIs, kIntact, kAnyBase, true, true},
            {"no MZ", kAsIs, [](Bytes& b) { b[0] = 'N'; }, kAnyBase, false, false},
            {"e_lfanew 0", kAsIs, Poke32(60, 0), kAnyBase, false, false},
            {"no PE signature", kAsIs, [](Bytes& b) { b[kNt + 1] = 'X'; }, kAnyBase, false, false},
            {"PE signature without its zeros", kAsIs, [](Bytes& b) { b[kNt + 3] = 1; }, kAnyBase, false, false},
            {"SizeOfImage 8191", [](TinyImage& i) { i.sizeOfImage = 8191; }, kIntact, kAnyBase, false, false},
            {"SizeOfImage 8192", [](TinyImage& i) { i.sizeOfImage = 8192; }, kIntact, kAnyBase, true, true},
            {"allocation refused", [](TinyImage& i) { i.sizeOfImage = 0xFFFFF000; }, kIntact, kAnyBase, false, true},
            {"file shorter than the DOS header", kAsIs, Truncate(63), kAnyBase, false, false},
            {"NT headers cut short", kAsIs, Truncate(kNt + 247), kAnyBase, false, false},
            {"e_lfanew far outside the file", kAsIs, Poke32(60, 0xFFFFFFF0), kAnyBase, false, false},
    });
}

// The addresses near 2^32 catch sums that wrap: 0xFFFFFF00 + 0x1000 is 0xF00 in 32 bits, which
// would seem to lie in the file, and 0xFFFFF800 + 0x1000 is 0x800, which would seem to lie in the
// image. Without wrapping, 0x2800 + 0x1000 = 0x3800 is past 0x3000.
TEST(LoaderMapImage, SectionCopyStaysInsideFileAndImage) {
    RunMapCases({
            {"section headers past the file", kAsIs, [](Bytes& b) { Write16(b.data() + kNt + 6, 0xFFFF); }, kAnyBase,
             false, true},
            {"raw data past the file", kAsIs, Truncate(kRawStart + 0x800), kAnyBase, false, true},
            {"raw pointer near 2^32", kAsIs, Poke32(kSectionHeader + 20, 0xFFFFFF00), kAnyBase, false, true},
            {"section past SizeOfImage", kAsIs, Poke32(kSectionHeader + 12, 0x2800), kAnyBase, false, true},
            {"section address near 2^32", kAsIs, Poke32(kSectionHeader + 12, 0xFFFFF800), kAnyBase, false, true},
            // Copied over the headers, it would change the entry point the loader calls.
            {"section over the headers", kAsIs, Poke32(kSectionHeader + 12, kNt), kAnyBase, false, true},
            {"section over the section table", kAsIs, Poke32(kSectionHeader + 12, kSectionHeader + 8), kAnyBase, false,
             true},
    });
}

TEST(LoaderMapImage, UninitialisedSectionStaysZero) {
    FakePlatform fake;
    // The preferred base is needed because this image has no relocation directory and could not be
    // moved elsewhere.
    fake.nextBase = 0x10000000;
    TinyImage image;  // no imports, no relocations, no entry point
    // Marks the section's bytes in the file so that a copy would show. Copying from file offset 0
    // would show as well, since the file starts with "MZ".
    image.Put32(0x1000, 0xDEADBEEF);
    Bytes file = image.Build();
    // The raw size stays at 0x1000, so the zero pointer alone says that there is nothing to copy.
    Write32(file.data() + kSectionHeader + 20, 0);  // no raw data
    const TImageRegion r = Map(fake, file);
    ASSERT_NE(r.memory, nullptr);
    EXPECT_EQ(At32(r, 0x1000), 0u);
}

// At the preferred base the delta is zero and even an unknown type is accepted; elsewhere each
// entry must be understood and fit. A type 3 site at 0x2FFE would end at 0x3002 and a type 1 site
// at 0x2FFF at 0x3001, both past 0x3000. Address 0xFFFFF000 + 0xFFF + 4 wraps to 3, so a 32-bit
// sum would let it through.
TEST(LoaderMapImage, Relocations) {
    RunMapCases({
            {"no relocation directory at the preferred base", [](TinyImage& i) { i.relocationDirectory = 0; }, kIntact,
             kPreferredBase, true, true},
            {"no relocation directory elsewhere", [](TinyImage& i) { i.relocationDirectory = 0; }, kIntact, kAnyBase,
             false, true},
            {"relocation size 0 elsewhere", [](TinyImage& i) { i.relocationSize = 0; }, kIntact, kAnyBase, false, true},
            {"type 4 at the preferred base", OneRelocation(0x1000, 12, 0x4010), kIntact, kPreferredBase, true, true},
            {"type 4 elsewhere", OneRelocation(0x1000, 12, 0x4010), kIntact, kAnyBase, false, true},
            {"type 10 elsewhere", OneRelocation(0x1000, 12, 0xA010), kIntact, kAnyBase, false, true},
            {"block size 0 would never advance", OneRelocation(0x1000, 0, 0x3010), kIntact, kAnyBase, false, true},
            {"block size 4", OneRelocation(0x1000, 4, 0x3010), kIntact, kAnyBase, false, true},
            {"block larger than the directory", OneRelocation(0x1000, 0x100, 0x3010), kIntact, kAnyBase, false, true},
            {"block header cut by the directory's end", OneRelocation(0x1000, 12, 0x3010, 12 + 4), kIntact, kAnyBase,
             false, true},
            {"type 3 site past the image", OneRelocation(0x2FFE, 12, 0x3000), kIntact, kAnyBase, false, true},
            {"type 1 site past the image", OneRelocation(0x2FFF, 12, 0x1000), kIntact, kAnyBase, false, true},
            {"block address near 2^32", OneRelocation(0xFFFFF000, 12, 0x3FFF), kIntact, kAnyBase, false, true},
            {"directory past the image",
             [](TinyImage& i) {
                 // 0x2FF0 + 0x100 is 0x30F0, so the directory starts inside the image and ends
                 // outside it.
                 i.relocationDirectory = 0x2FF0;
                 i.relocationSize = 0x100;
             },
             kIntact, kAnyBase, false, true},
            {"directory near 2^32",
             [](TinyImage& i) {
                 // 0xFFFFFFF0 + 0x20 wraps to 0x10, which would look like a directory inside the
                 // image.
                 i.relocationDirectory = 0xFFFFFFF0;
                 i.relocationSize = 0x20;
             },
             kIntact, kAnyBase, false, true},
    });
}

// Ordinal thunk 0x80010007 must be refused as it stands: cut to 16 bits it would be 7, which the
// fake does supply. A descriptor at 0x2FF0 would end at 0x3004, past the image, and a hint at
// 0x2FFE leaves the name starting exactly at the image's end.
TEST(LoaderMapImage, ImportBinding) {
    RunMapCases({
            {"library cannot be loaded", kAsIs, kIntact, [](FakePlatform& f) { f.unloadable.insert("user32.dll"); },
             false, true},
            {"function missing", kAsIs, kIntact,
             [](FakePlatform& f) { f.missingFunctions.insert("user32.dll!CreateWindowExA"); }, false, true},
            {"ordinal missing", kAsIs, kIntact, [](FakePlatform& f) { f.missingFunctions.insert("kernel32.dll!#7"); },
             false, true},
            {"FirstThunk 0", [](TinyImage& i) { i.Put32(kImports + 20 + 16, 0); }, kIntact, kAnyBase, false, true},
            {"ordinal above 0xFFFF", [](TinyImage& i) { i.Put32(kKernelThunks + 4, 0x80010007); }, kIntact, kAnyBase,
             false, true},
            {"import directory past the image", [](TinyImage& i) { i.importDirectory = 0x2FF0; }, kIntact, kAnyBase,
             false, true},
            {"library name past the image", [](TinyImage& i) { i.Put32(kImports + 12, 0xFFFFFFFF); }, kIntact, kAnyBase,
             false, true},
            {"FirstThunk past the image", [](TinyImage& i) { i.Put32(kImports + 16, 0x5000); }, kIntact, kAnyBase,
             false, true},
            {"function name past the image", [](TinyImage& i) { i.Put32(kUserThunks, 0x7FFFFFFF); }, kIntact, kAnyBase,
             false, true},
            {"hint at the image's last bytes", [](TinyImage& i) { i.Put32(kUserThunks, 0x2FFE); }, kIntact, kAnyBase,
             false, true},
    });
}

// Only plain file names reach the platform, whose lookup searches the system
// folder alone: a name with a path in it is refused before anything is loaded.
TEST(LoaderMapImage, LibraryNamesWithAPathAreRefused) {
    // "C:USER32.dll" has no slash at all, so the colon must be enough for a refusal. The last two
    // hold no file name, and for them the null result and the absent entry call carry the test.
    for (const char* name : {"..\\USER32.dll", "C:\\Temp\\USER32.dll", "sub/USER32.dll", "C:USER32.dll",
                             "\\\\host\\share\\USER32.dll", "..", ""}) {
        SCOPED_TRACE(name);
        FakePlatform fake;
        TinyImage image = StandardImage();
        image.PutText(kUserName, name);
        // Makes the fake accept the name, so a null result has to come from the loader's own check
        // and not from a failed lookup.
        fake.preloaded.insert(Lower(name));
        const Bytes file = image.Build();
        EXPECT_EQ(Map(fake, file).memory, nullptr);
        for (const std::string& e : fake.events) {
            EXPECT_EQ(e.find("USER32"), std::string::npos) << e;
            EXPECT_NE(e, "entry 1");
        }
    }
    // The control case: the same image with a plain name maps, which shows that the refusals above
    // come from the name alone.
    FakePlatform fake;
    TinyImage image = StandardImage();
    image.PutText(kUserName, "user32.dll");
    const Bytes file = image.Build();
    EXPECT_NE(Map(fake, file).memory, nullptr) << "a plain name in any case is taken";
}

// The image ends with the section here, so texts and tables can run into its end.
TEST(LoaderMapImage, ImportTablesRunningIntoTheImageEnd) {
    // Shrinks the image first and then applies the case's own change, which is captured by value
    // because the returned function outlives this call.
    auto endsAtSection = [](std::function<void(TinyImage&)> more) {
        return [more](TinyImage& i) {
            i.sizeOfImage = 0x2000;
            more(i);
        };
    };
    RunMapCases({
            {"section end as image end", endsAtSection([](TinyImage&) {}), kIntact, kAnyBase, true, true},
            {"descriptors run off the end", endsAtSection([](TinyImage& i) {
                 // 0x1FEC + 20 is exactly 0x2000, so one whole descriptor fits and the zero
                 // descriptor that should follow would lie outside the image.
                 i.importDirectory = 0x1FEC;
                 i.Put32(0x1FEC + 12, kKernelName);
                 i.Put32(0x1FEC + 16, kKernelThunks);
             }),
             kIntact, kAnyBase, false, true},
            {"library name unterminated", endsAtSection([](TinyImage& i) {
                 // Fills the last eight bytes of the image, leaving no room for a terminating
                 // zero.
                 std::memset(i.At(0x1FF8), 'A', 8);
                 i.Put32(kImports + 12, 0x1FF8);
             }),
             kIntact, kAnyBase, false, true},
            {"function name unterminated", endsAtSection([](TinyImage& i) {
                 std::memset(i.At(0x1FF8), 'A', 8);
                 // Two bytes lower than the text, because the hint comes first; the name then
                 // starts at 0x1FF8.
                 i.Put32(kUserThunks, 0x1FF6);
             }),
             kIntact, kAnyBase, false, true},
            {"thunk array runs off the end", endsAtSection([](TinyImage& i) {
                 // Two valid thunks fill the last eight bytes, so the search for the closing zero
                 // has to stop at the image's end.
                 i.Put32(0x1FF8, kSleepName);
                 i.Put32(0x1FFC, kSleepName);
                 i.Put32(kImports + 16, 0x1FF8);
             }),
             kIntact, kAnyBase, false, true},
    });
}

// The first case reaches the entry and is refused by its answer. In the second, 0x3000 equals
// SizeOfImage and is the first address outside the image.
TEST(LoaderMapImage, EntryPoint) {
    RunMapCases({
            {"entry answers false", kAsIs, kIntact, [](FakePlatform& f) { f.entryResult = false; }, false, true},
            {"entry point past the image", [](TinyImage& i) { i.entryPoint = 0x3000; }, kIntact, kAnyBase, false, true},
    });
}

// A block of just its header has no entries; the walk goes on to the next block.
TEST(LoaderMapImage, EmptyRelocationBlockIsPassedOver) {
    FakePlatform fake;
    // Gives a delta of 0x10000, which is easy to see in the relocated word.
    fake.nextBase = 0x10010000;
    TinyImage image = StandardImage();
    image.Put32(kRelocations, 0x1000);
    // A size of 8 is the header alone. It is the smallest valid size, unlike the 0 and 4 that the
    // relocation cases refuse.
    image.Put32(kRelocations + 4, 8);
    image.Put32(kRelocations + 8, 0x1000);
    image.Put32(kRelocations + 12, 12);
    image.Put16(kRelocations + 16, 0x3000 | 0x010);
    image.Put16(kRelocations + 18, 0);
    image.Put32(kRelocations + 20, 0);
    image.Put32(kRelocations + 24, 0);
    // 8 for the empty block, 12 for the block with one entry and its padding, and 8 for the
    // closing zero block.
    image.relocationSize = 28;
    const TImageRegion r = Map(fake, image.Build());
    ASSERT_NE(r.memory, nullptr);
    EXPECT_EQ(At32(r, kSiteA), kValueA + 0x10000);
    // The new blocks no longer list this site, so it keeps its stored value although the image has
    // moved.
    EXPECT_EQ(At32(r, kSiteB), kValueB);
}

TEST(LoaderMapImage, NoImportsOrNoEntryPointMapsWithoutThem) {
    {
        FakePlatform fake;
        TinyImage image = StandardImage();
        image.importDirectory = 0;
        const TImageRegion r = Map(fake, image.Build());
        ASSERT_NE(r.memory, nullptr);
        // With no import directory the slot keeps the name's address, 0x1230, that StandardImage
        // put there.
        EXPECT_EQ(At32(r, kUserThunks), kCreateName) << "thunks must stay unbound";
        EXPECT_TRUE(fake.requestedFunctions.empty());
        EXPECT_EQ(fake.events, (std::vector<std::string>{"allocate", "entry 1"}));
    }
    {
        FakePlatform fake;
        TinyImage image = StandardImage();
        image.entryPoint = 0;
        const TImageRegion r = Map(fake, image.Build());
        ASSERT_NE(r.memory, nullptr);
        EXPECT_TRUE(fake.entryCalls.empty());
        EXPECT_EQ(At32(r, kUserThunks), fake.AddressOf("user32.dll", "CreateWindowExA"));
    }
}

TEST(LoaderMapImage, RefusesWithoutACompletePlatformTable) {
    // There is no FakePlatform here to restore the table, so it is saved and put back by hand. The
    // check in between is an EXPECT, as an ASSERT would return before the restore.
    TPlatformOps saved = LoaderPlatform();
    SetLoaderPlatform(TPlatformOps());
    const Bytes file = StandardImage().Build();
    TStoredImage stored;
    stored.data = file.data();
    stored.size = file.size();
    EXPECT_EQ(MapImage(stored).memory, nullptr);
    SetLoaderPlatform(saved);
}

// Every prefix of the standard image and a spread of single-byte changes: none
// may fault (run under the sanitizers), and a cut file never maps.
TEST(LoaderMapImage, DamagedFilesNeverFault) {
    const Bytes intact = StandardImage().Build();
    // Tries each length through the headers and the start of the raw data, then every 61st. The
    // full size is left out, so each prefix lacks part of the section.
    for (size_t size = 0; size < intact.size(); size += (size < 0x500 ? 1 : 61)) {
        FakePlatform fake;
        const Bytes cut(intact.begin(), intact.begin() + size);
        EXPECT_EQ(Map(fake, cut).memory, nullptr) << "prefix of " << size << " bytes";
    }
    // The headers end at 0x1A0 and decide most of the layout, so each byte up to 0x200 is changed;
    // beyond that every seventh is enough of a spread.
    for (size_t offset = 0; offset < intact.size(); offset += (offset < 0x200 ? 1 : 7)) {
        for (unsigned char value : {0x00, 0x7F, 0xFF}) {
            FakePlatform fake;
            Bytes file = intact;
            file[offset] = value;
            // The result is not checked, because a change to a byte the loader does not depend on
            // still gives an image that maps.
            Map(fake, file);
        }
    }
}

// ---------------------------------------------------------------------------
// TCore.

TEST(LoaderCore, LoadUnloadAndUnloadFirst) {
    // Declared before the core so that it is destroyed after it: the core's destructor still calls
    // the platform.
    FakePlatform fake;
    const Bytes file = StandardImage().Build();
    fake.AddReadable(file);
    const TStoredImage stored{file.data(), file.size()};
    {
        TCore core;
        EXPECT_FALSE(core.IsLoaded());
        core.Load(stored, true);
        ASSERT_TRUE(core.IsLoaded());
        EXPECT_EQ(core.ImageBase(), 0x20000000u);

        fake.events.clear();
        // A different base makes it possible to tell the old image from the new one in the events
        // and in ImageBase.
        fake.nextBase = 0x30000000;
        core.Load(stored, true);
        // The order matters: the old image is told to detach while its memory is still held, then
        // released, and only then is new memory asked for.
        EXPECT_EQ(fake.events.front(), "entry 0");
        EXPECT_EQ(fake.events[1], "release " + std::to_string(0x20000000));
        EXPECT_EQ(fake.events[2], "allocate");
        EXPECT_EQ(fake.events.back(), "entry 1");
        EXPECT_EQ(core.ImageBase(), 0x30000000u);
        EXPECT_EQ(fake.LiveBlocks(), 1u);

        fake.events.clear();
        fake.entryCalls.clear();
        fake.entryResult = false;  // a detach answer is ignored
        // The entry still answers false here, and the memory must be released all the same.
        core.Unload();
        EXPECT_FALSE(core.IsLoaded());
        EXPECT_EQ(core.ImageBase(), 0u);
        EXPECT_EQ(fake.LiveBlocks(), 0u);
        ASSERT_EQ(fake.entryCalls.size(), 1u);
        EXPECT_EQ(fake.entryCalls[0].base, 0x30000000u);
        EXPECT_EQ(fake.entryCalls[0].entry, 0x30000000u + kEntry);
        EXPECT_EQ(fake.entryCalls[0].reason, kProcessDetach);

        fake.events.clear();
        core.Unload();  // nothing mapped: nothing to call or release
        EXPECT_TRUE(fake.events.empty());

        fake.entryResult = true;
        core.Load(stored, false);
        ASSERT_TRUE(core.IsLoaded());
        // Cleared while the image is loaded, so what is left after the block comes from the
        // destructor alone.
        fake.events.clear();
    }
    // The instance's destruction unloads.
    EXPECT_EQ(fake.events, (std::vector<std::string>{"entry 0", "release " + std::to_string(0x30000000)}));
    EXPECT_EQ(fake.LiveBlocks(), 0u);
}

TEST(LoaderCore, FailedLoadLeavesNothingLoaded) {
    FakePlatform fake;
    TinyImage image = StandardImage();
    const Bytes good = image.Build();
    // Built after good, so the two files differ in SizeOfImage only; 100 is below the 8192 minimum
    // and is refused before allocation.
    image.sizeOfImage = 100;
    const Bytes bad = image.Build();
    fake.AddReadable(good);
    fake.AddReadable(bad);
    TCore core;
    core.Load({good.data(), good.size()}, true);
    ASSERT_TRUE(core.IsLoaded());
    core.Load({bad.data(), bad.size()}, true);
    // The earlier image was unloaded before the new one was examined, so a failed load leaves the
    // core empty instead of keeping the old image.
    EXPECT_FALSE(core.IsLoaded());
    EXPECT_EQ(core.ImageBase(), 0u);
    EXPECT_EQ(fake.LiveBlocks(), 0u);
}

// ---------------------------------------------------------------------------
// The built component: an independent reading of its file gives what mapping
// must produce.

struct PeFacts {
    uint32_t imageBase = 0, sizeOfImage = 0, entryPoint = 0, headersSize = 0;
    struct Section {
        uint32_t address, rawSize, rawPointer;
    };
    std::vector<Section> sections;
    // Image addresses, not file offsets, so they index both the mapped image and the expected one.
    std::vector<uint32_t> highLowSites;  // type 3
    std::vector<uint32_t> otherTypes;
    struct Import {
        std::string module, function;  // function "#n" for an ordinal
        // Where the bound address must appear, counted from the start of the image.
        uint32_t slot;
    };
    std::vector<Import> imports;
};

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, which the size check in SetUp then
    // reports.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads through the file's own section layout (not a mapped copy), and the
// imports through the separate lookup table, which mapping never reads.
PeFacts ReadPeFacts(const Bytes& f) {
    PeFacts facts;
    // Using at() makes a malformed file raise an exception, though only the first byte of each
    // read is checked that way.
    const uint32_t nt = Read32(&f.at(60));
    const uint16_t count = Read16(&f.at(nt + 6));
    facts.entryPoint = Read32(&f.at(nt + 40));
    facts.imageBase = Read32(&f.at(nt + 52));
    facts.sizeOfImage = Read32(&f.at(nt + 80));
    // The end of the section table, not the SizeOfHeaders field. With 5 sections it is nt + 248 +
    // 200.
    facts.headersSize = nt + 248 + 40 * count;
    for (uint16_t i = 0; i < count; ++i) {
        const unsigned char* s = &f.at(nt + 248 + 40 * i);
        facts.sections.push_back({Read32(s + 12), Read32(s + 16), Read32(s + 20)});
    }
    // The reverse of mapping: finds the section whose raw data covers the address. A miss is
    // recorded as a failure and offset 0 is returned, so parsing goes on but the test has already
    // failed.
    auto fileOffset = [&](uint32_t rva) -> size_t {
        for (const auto& s : facts.sections)
            if (s.rawPointer && rva >= s.address && rva < s.address + s.rawSize)
                return s.rawPointer + (rva - s.address);
        ADD_FAILURE() << "address 0x" << std::hex << rva << " has no file data";
        return 0;
    };
    const uint32_t relocations = Read32(&f.at(nt + 160)), relocationSize = Read32(&f.at(nt + 164));
    // A block header needs 8 bytes, so the walk ends when fewer remain.
    for (uint32_t at = 0; at + 8 <= relocationSize;) {
        const size_t block = fileOffset(relocations + at);
        const uint32_t page = Read32(&f.at(block)), size = Read32(&f.at(block + 4));
        // A zero page ends the list, and a size below 8 would make the count in the next loop wrap
        // round.
        if (page == 0 || size < 8) break;
        for (uint32_t e = 0; e < (size - 8) / 2; ++e) {
            const uint16_t entry = Read16(&f.at(block + 8 + 2 * e));
            if (entry >> 12 == 3)
                facts.highLowSites.push_back(page + (entry & 0xFFF));
            else if (entry >> 12 != 0)
                facts.otherTypes.push_back(entry >> 12);
        }
        at += size;
    }
    const uint32_t importDirectory = Read32(&f.at(nt + 128));
    // A directory address of 0 means no imports and ends the loop before the first read.
    for (uint32_t d = importDirectory; importDirectory; d += 20) {
        const size_t descriptor = fileOffset(d);
        if (Read32(&f.at(descriptor + 12)) == 0) break;
        const std::string module =
                Lower(reinterpret_cast<const char*>(&f.at(fileOffset(Read32(&f.at(descriptor + 12))))));
        // When a descriptor has no lookup table, the slots in the file still hold the same entries
        // and are read instead.
        const uint32_t lookup = Read32(&f.at(descriptor)), slots = Read32(&f.at(descriptor + 16));
        for (uint32_t i = 0;; ++i) {
            const uint32_t entry = Read32(&f.at(fileOffset((lookup ? lookup : slots) + 4 * i)));
            if (entry == 0) break;
            const std::string function =
                    entry & 0x80000000u ? "#" + std::to_string(entry & 0xFFFF)
                                        : std::string(reinterpret_cast<const char*>(&f.at(fileOffset(entry + 2))));
            // The slot is counted from the FirstThunk array even if the name came from the lookup
            // table, because that is where binding writes.
            facts.imports.push_back({module, function, slots + 4 * i});
        }
    }
    return facts;
}

class LoaderComponentDll : public testing::Test {
protected:
    void SetUp() override {
        file_ = ReadFile(QL_COMPONENT_DLL);
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can rely on
        // facts_ being filled in.
        ASSERT_GT(file_.size(), 8192u) << "the component DLL is missing or empty at " << QL_COMPONENT_DLL
                                       << "; build the Windows component first";
        facts_ = ReadPeFacts(file_);
    }

    // What mapping at the preferred base must give: headers and raw data in
    // place, zeros elsewhere, import slots holding the fake's addresses.
    Bytes ExpectedAtPreferredBase(FakePlatform& fake) const {
        Bytes image(facts_.sizeOfImage, 0);
        // Copies up to the end of the section table, so any header bytes after it are expected to
        // be zero.
        std::copy(file_.begin(), file_.begin() + facts_.headersSize, image.begin());
        for (const auto& s : facts_.sections)
            if (s.address && s.rawSize && s.rawPointer)
                std::copy(file_.begin() + s.rawPointer, file_.begin() + s.rawPointer + s.rawSize,
                          image.begin() + s.address);
        // Done after the sections are copied, because the slots lie in section data and would be
        // overwritten otherwise. On a fresh fake this also numbers the functions in the file's
        // import order.
        for (const auto& i : facts_.imports) Write32(image.data() + i.slot, fake.AddressOf(i.module, i.function));
        return image;
    }

    Bytes file_;
    PeFacts facts_;
};

TEST_F(LoaderComponentDll, MapsAtItsPreferredBaseUntouched) {
    FakePlatform fake;
    fake.nextBase = facts_.imageBase;
    const TImageRegion r = Map(fake, file_);
    ASSERT_NE(r.memory, nullptr);
    // An ASSERT because the loop below indexes expected by the size of the mapped image.
    ASSERT_EQ(r.size, facts_.sizeOfImage);
    const Bytes expected = ExpectedAtPreferredBase(fake);
    const Bytes mapped(r.memory, r.memory + r.size);
    size_t differences = 0;
    // Counts the differing bytes, so a failure prints one number instead of two whole images.
    for (size_t i = 0; i < mapped.size(); ++i) differences += mapped[i] != expected[i];
    EXPECT_EQ(differences, 0u);

    ASSERT_EQ(fake.entryCalls.size(), 1u);
    EXPECT_EQ(fake.entryCalls[0].base, facts_.imageBase);
    EXPECT_EQ(fake.entryCalls[0].entry, facts_.imageBase + facts_.entryPoint);
    EXPECT_EQ(fake.entryCalls[0].reason, kProcessAttach);
}

TEST_F(LoaderComponentDll, EveryImportIsRequestedAndBound) {
    FakePlatform fake;
    const TImageRegion r = Map(fake, file_);
    ASSERT_NE(r.memory, nullptr);
    ASSERT_FALSE(facts_.imports.empty());
    std::vector<std::string> wanted;
    for (const auto& i : facts_.imports) {
        wanted.push_back(i.module + "!" + i.function);
        EXPECT_EQ(At32(r, i.slot), fake.AddressOf(i.module, i.function)) << wanted.back();
    }
    // Compares order and repeats as well as content. The relocation test depends on that order
    // when it compares addresses from two separate fakes.
    EXPECT_EQ(fake.requestedFunctions, wanted);
    // Modules already present are taken, not loaded again.
    EXPECT_EQ(std::count(fake.events.begin(), fake.events.end(), "LoadSystemLibrary KERNEL32.dll"), 0);
}

TEST_F(LoaderComponentDll, RelocatesEveryHighLowSiteAtAnotherBase) {
    EXPECT_TRUE(facts_.otherTypes.empty()) << "the component holds relocation types other than 0 and 3";
    // Guards against a test that passes because few or no sites were found.
    ASSERT_GT(facts_.highLowSites.size(), 100u);
    FakePlatform preferredFake;
    preferredFake.nextBase = facts_.imageBase;
    const Bytes expected = ExpectedAtPreferredBase(preferredFake);
    for (uint32_t base : {facts_.imageBase + 0x01230000u, 0x00400000u}) {
        SCOPED_TRACE(testing::Message() << "base 0x" << std::hex << base);
        FakePlatform fake;
        fake.nextBase = base;
        const TImageRegion r = Map(fake, file_);
        ASSERT_NE(r.memory, nullptr);
        // Unsigned, so a base below the preferred one gives a delta that wraps and still adds up
        // correctly modulo 2^32.
        const uint32_t delta = base - facts_.imageBase;
        Bytes mapped(r.memory, r.memory + r.size);
        // Same fake addresses in both fakes: they are handed out in request order.
        size_t wrong = 0;
        for (uint32_t site : facts_.highLowSites) {
            // The expected word may be a stored address in the file's data; it must have grown by
            // exactly the delta.
            wrong += Read32(mapped.data() + site) != Read32(expected.data() + site) + delta;
            // Puts the value for the preferred base back after the check, so that the comparison
            // of whole images below shows only changes made outside the listed sites.
            Write32(mapped.data() + site, Read32(expected.data() + site));
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_TRUE(mapped == expected) << "bytes outside the relocation sites changed";
        EXPECT_EQ(fake.entryCalls.at(0).entry, base + facts_.entryPoint);
    }
}

}  // namespace
