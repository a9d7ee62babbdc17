// The component's C++ allocations: large blocks (a long document's text and styles) come
// straight from the system's virtual memory, and their pages are touched by several
// threads at once before the component fills them. A new page costs the system a fault
// the first time it is written (100 MB of text and styles: about 100 ms on one thread
// under Wine, a third of that on four); the component would otherwise fault them one
// after the other as it clears the block. Everything else goes to the C runtime's heap.
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "component/alloc/LargeBlockTable.h"

namespace {

TLargeBlockTable g_largeBlocks;

// One block's touching, shared by the thread that asked for the block and its helpers; the
// last of them to let go of it frees it (a helper may start after the block is in use, and
// then finds no run left).
struct TTouchJob {
    TTouchJob(char* b, size_t length, unsigned processors) : block(b), runs(length, processors) {}
    char* block;
    TTouchRuns runs;
    std::atomic<unsigned> holders{1};
    HANDLE finished = nullptr;  // set when the last run is touched

    void TouchWhatIsLeft() {
        TPageRun run;
        while (runs.Take(&run)) {
            volatile char* p = block + run.offset;
            for (size_t at = 0; at < run.length; at += kLargeBlockPage) p[at] = 0;
            if (runs.Finish() && finished) ::SetEvent(finished);
        }
    }
    void LetGo() {
        if (holders.fetch_sub(1) != 1) return;
        if (finished) ::CloseHandle(finished);
        delete this;
    }
};

DWORD WINAPI TouchHelper(void* parameter) {
    auto* job = static_cast<TTouchJob*>(parameter);
    job->TouchWhatIsLeft();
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

// Touches every page of the block, with helper threads when there is more than one run.
// Without the job's memory or its event, this thread touches the pages alone.
void TouchPages(char* block, size_t length) {
    TTouchJob* job = new (std::nothrow) TTouchJob(block, length, Processors());
    if (!job) {
        volatile char* p = block;
        for (size_t at = 0; at < length; at += kLargeBlockPage) p[at] = 0;
        return;
    }
    if (job->runs.Count() > 1) job->finished = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (job->finished) {
        for (unsigned i = 1; i < job->runs.Count(); ++i) {
            job->holders.fetch_add(1);
            HANDLE helper =
                    ::CreateThread(nullptr, 64 * 1024, TouchHelper, job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
            if (helper)
                ::CloseHandle(helper);
            else
                job->holders.fetch_sub(1);
        }
    }
    job->TouchWhatIsLeft();
    // Only runs a running helper has taken are left to wait for.
    if (!job->runs.AllFinished()) ::WaitForSingleObject(job->finished, INFINITE);
    job->LetGo();
}

void* AllocateLarge(size_t size) {
    void* block = ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!block) return nullptr;
    if (!g_largeBlocks.Add(block)) {
        ::VirtualFree(block, 0, MEM_RELEASE);
        return nullptr;
    }
    TouchPages(static_cast<char*>(block), size);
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
    if (g_largeBlocks.Remove(block)) {
        ::VirtualFree(block, 0, MEM_RELEASE);
        return;
    }
    std::free(block);
}

}  // namespace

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
