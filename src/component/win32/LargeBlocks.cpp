// The component's C++ allocations, and its fills and copies of memory. Large blocks (a
// long document's text and styles) come straight from the system's virtual memory;
// everything else goes to the C runtime's heap.
//
// A large block's pages cost nothing until they are written. The styles of a long
// document are written only as far as it is styled, and are left so: the component clears
// a block when it reserves it and clears the styles of every insert, and such a clear of
// whole pages of a large block gives them back to the system and takes them anew (they
// read as zeros and are not in memory) instead of writing zeros over them.
//
// A block that text is copied into is written whole. At its first copy, several threads
// start touching its pages while the copy goes on: a new page costs the system a fault the
// first time it is written (100 MB: about 100 ms on one thread under Wine, a fifth of that
// on eight), which the copy would otherwise take one page after the other.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "component/alloc/FillBytes.h"
#include "component/alloc/LargeBlockTable.h"

namespace {

TLargeBlockTable g_largeBlocks;

// Clears of whole pages from this length on give the pages back; copies from this length
// on into a large block start its touching.
constexpr size_t kZeroByRecommitFrom = size_t{64} << 10;
constexpr size_t kTouchOnCopyFrom = size_t{64} << 10;

// Makes a page present and writable without changing what it holds (a copy may already
// have put text in it): an atomic or with zero. page is aligned to four bytes.
inline void TouchForWriting(char* page) { __asm__ volatile("lock orl $0, (%0)" : : "r"(page) : "memory"); }

// One block's touching, by helper threads while the component goes on copying into the
// block. The block stays until its touching is over: the helpers and the block's owner
// (the table, until the component releases the block) hold the job, and the last of them
// to let go frees the block if it was released, and the job. A block released or cleared
// while its pages are being touched has the runs not yet taken left out.
struct TTouchJob {
    TTouchJob(char* b, size_t length, unsigned processors) : block(b), runs(length, processors) {}
    char* block;
    TTouchRuns runs;
    std::atomic<unsigned> holders{1};   // the block's owner
    std::atomic<unsigned> touching{0};  // helpers not done yet
    std::atomic<bool> stop{false};      // the runs not yet taken are left out
    std::atomic<bool> released{false};

    void TouchWhatIsLeft() {
        TPageRun run;
        while (!stop.load(std::memory_order_relaxed) && runs.Take(&run)) {
            for (size_t at = 0; at < run.length; at += kLargeBlockPage) TouchForWriting(block + run.offset + at);
        }
    }
    void LetGo() {
        if (holders.fetch_sub(1) != 1) return;
        if (released.load()) ::VirtualFree(block, 0, MEM_RELEASE);
        delete this;
    }
    // The component gives the block back: freed now, or by the last helper.
    void ReleaseBlock() {
        released.store(true);
        stop.store(true);
        LetGo();
    }
    // Ends the touching: the helpers finish the runs they have taken, the rest is left out.
    void Stop() {
        stop.store(true);
        while (touching.load()) ::Sleep(0);
    }
};

DWORD WINAPI TouchHelper(void* parameter) {
    auto* job = static_cast<TTouchJob*>(parameter);
    job->TouchWhatIsLeft();
    job->touching.fetch_sub(1);
    job->LetGo();
    return 0;
}

unsigned Processors() {
    static const unsigned count = [] {
        SYSTEM_INFO info{};
        ::GetSystemInfo(&info);
        return info.dwNumberOfProcessors ? static_cast<unsigned>(info.dwNumberOfProcessors) : 1u;
    }();
    return count;
}

// Starts helper threads that touch every page of the block in the table's slot, one run
// each, when the processors allow more than one run; the caller goes on at once. With one
// run, or without the job's memory, the pages are left to be faulted as they are written.
void StartTouching(int slot) {
    char* block = g_largeBlocks.Base(slot);
    TTouchJob* job = new (std::nothrow) TTouchJob(block, g_largeBlocks.Size(slot), Processors());
    if (!job) return;
    if (job->runs.Count() < 2 || !g_largeBlocks.SetJob(slot, job)) {
        delete job;
        return;
    }
    for (unsigned i = 0; i < job->runs.Count(); ++i) {
        job->holders.fetch_add(1);
        job->touching.fetch_add(1);
        HANDLE helper =
                ::CreateThread(nullptr, 64 * 1024, TouchHelper, job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
        if (helper) {
            ::CloseHandle(helper);
        } else {
            job->touching.fetch_sub(1);
            job->LetGo();
        }
    }
}

void* AllocateLarge(size_t size) {
    void* block = ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!block) return nullptr;
    if (!g_largeBlocks.Add(block, size)) {
        ::VirtualFree(block, 0, MEM_RELEASE);
        return nullptr;
    }
    return block;
}

void* AllocateOrThrow(size_t size) {
    if (size >= kLargeBlockFrom) {
        if (void* block = AllocateLarge(size)) return block;
    }
    for (;;) {
        if (void* block = std::malloc(size ? size : 1)) return block;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void Release(void* block) noexcept {
    if (!block) return;
    void* job = nullptr;
    if (g_largeBlocks.Remove(block, &job)) {
        if (job)
            static_cast<TTouchJob*>(job)->ReleaseBlock();
        else
            ::VirtualFree(block, 0, MEM_RELEASE);
        return;
    }
    std::free(block);
}

// Zeros length bytes of whole pages at `at`, in a large block, by giving them back and
// taking them anew. False, with nothing changed, when the system keeps them.
bool ZeroByRecommit(char* at, size_t length) {
    if (!::VirtualFree(at, length, MEM_DECOMMIT)) return false;
    for (int attempt = 0;; ++attempt) {
        if (::VirtualAlloc(at, length, MEM_COMMIT, PAGE_READWRITE)) return true;
        // The pages were this process's a moment ago: only another process taking the
        // system's last commit in between keeps them from it, and a block with pages
        // missing cannot go on.
        if (attempt == 100) std::abort();
        ::Sleep(10);
    }
}

QL_NO_MEMSET_CALLS void* Fill(void* destination, int value, size_t length) noexcept {
    if (value == 0 && length >= kZeroByRecommitFrom) {
        const int slot = g_largeBlocks.Holding(destination, length);
        const TWholePages pages = WholePagesWithin(reinterpret_cast<uintptr_t>(destination), length);
        char* at = static_cast<char*>(destination);
        if (slot >= 0 && pages.pages >= kZeroByRecommitFrom) {
            // Pages that helpers may still touch cannot be given back.
            if (auto* job = static_cast<TTouchJob*>(g_largeBlocks.Job(slot))) job->Stop();
            if (ZeroByRecommit(at + pages.head, pages.pages)) {
                FillBytes(at, 0, pages.head);
                FillBytes(at + pages.head + pages.pages, 0, pages.tail);
                return destination;
            }
        }
    }
    return FillBytes(destination, value, length);
}

void BeforeCopyInto(void* destination, size_t length) {
    if (length < kTouchOnCopyFrom) return;
    const int slot = g_largeBlocks.Holding(destination, length);
    if (slot >= 0 && g_largeBlocks.FirstCopy(slot)) StartTouching(slot);
}

using TCopy = void*(__cdecl*)(void*, const void*, size_t);

// A copy byte by byte, front to back or back to front as the ranges overlap: only for
// when the C runtime's copy cannot be found.
QL_NO_MEMSET_CALLS void* __cdecl MoveBytes(void* destination, const void* source, size_t length) {
    unsigned char* to = static_cast<unsigned char*>(destination);
    const unsigned char* from = static_cast<const unsigned char*>(source);
    if (reinterpret_cast<uintptr_t>(to) - reinterpret_cast<uintptr_t>(from) >= length) {
        for (size_t i = 0; i < length; ++i) to[i] = from[i];
    } else {
        while (length--) to[length] = from[length];
    }
    return destination;
}

// The C runtime's copy of that name, looked up at the first call: the component copies
// memory before this module's initialisers could have run.
TCopy RuntimeCopy(std::atomic<TCopy>& cached, const char* name) {
    TCopy copy = cached.load(std::memory_order_relaxed);
    if (copy) return copy;
    HMODULE runtime = ::GetModuleHandleA("msvcrt.dll");
    copy = runtime ? reinterpret_cast<TCopy>(reinterpret_cast<void*>(::GetProcAddress(runtime, name))) : nullptr;
    if (!copy) copy = MoveBytes;
    cached.store(copy, std::memory_order_relaxed);
    return copy;
}

std::atomic<TCopy> g_runtimeMemmove{nullptr};
std::atomic<TCopy> g_runtimeMemcpy{nullptr};

}  // namespace

extern "C" QL_NO_MEMSET_CALLS void* memset(void* destination, int value, size_t length) {
    return Fill(destination, value, length);
}
extern "C" void* memmove(void* destination, const void* source, size_t length) {
    BeforeCopyInto(destination, length);
    return RuntimeCopy(g_runtimeMemmove, "memmove")(destination, source, length);
}
extern "C" void* memcpy(void* destination, const void* source, size_t length) {
    BeforeCopyInto(destination, length);
    return RuntimeCopy(g_runtimeMemcpy, "memcpy")(destination, source, length);
}

void* operator new(size_t size) { return AllocateOrThrow(size); }
void* operator new[](size_t size) { return AllocateOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return AllocateOrThrow(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    try {
        return AllocateOrThrow(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, size_t) noexcept { Release(block); }
void operator delete[](void* block, size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }
