// Bookkeeping of the component's large blocks: which blocks came from the system's
// virtual memory rather than the C runtime's heap (so that each is given back where it
// came from), and how a new block's pages are split among the threads that touch them.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// Blocks from 8 MB (a document's text or styles from about that length) are large.
constexpr size_t kLargeBlockFrom = size_t{8} << 20;
constexpr size_t kLargeBlockPage = 4096;
// At most eight threads touch a block, each at least 4 MB of it.
constexpr unsigned kMaxTouchThreads = 8;
constexpr size_t kMinTouchRun = size_t{4} << 20;

struct TPageRun {
    size_t offset;
    size_t length;
};

// Splits a block of `length` bytes into runs of whole pages (the last takes the rest),
// one per thread: as many as the processors allow, up to kMaxTouchThreads, and no run
// shorter than kMinTouchRun unless there is only one. Returns the number of runs.
inline unsigned SplitIntoPageRuns(size_t length, unsigned processors, TPageRun* runs) {
    unsigned count = processors < kMaxTouchThreads ? processors : kMaxTouchThreads;
    const size_t byLength = length / kMinTouchRun;
    if (byLength < count) count = static_cast<unsigned>(byLength);
    if (count == 0) count = 1;
    const size_t pages = (length + kLargeBlockPage - 1) / kLargeBlockPage;
    size_t offset = 0;
    for (unsigned i = 0; i < count; ++i) {
        const size_t end = i + 1 == count ? length : (pages * (i + 1) / count) * kLargeBlockPage;
        runs[i] = TPageRun{offset, end - offset};
        offset = end;
    }
    return count;
}

// The runs of one block, taken one at a time by whichever helper thread asks first (a
// helper may start after the others have taken every run, and then finds none).
class TTouchRuns {
public:
    TTouchRuns(size_t length, unsigned processors) : mCount(SplitIntoPageRuns(length, processors, mRuns)) {}

    unsigned Count() const { return mCount; }
    // The next run nobody has taken; false when all are taken.
    bool Take(TPageRun* run) noexcept {
        const unsigned at = mNext.fetch_add(1);
        if (at >= mCount) return false;
        *run = mRuns[at];
        return true;
    }

private:
    TPageRun mRuns[kMaxTouchThreads];
    unsigned mCount;
    std::atomic<unsigned> mNext{0};
};

// The large blocks alive, in a fixed number of slots (a viewer holds a few documents at
// most, each with two large blocks). Add fails when every slot is taken; the caller then
// takes the block from the heap. Remove tells whether the block was one of them. Holding
// finds the block a range lies in, for the component's memset and memmove. All may be
// called from any thread; a block is removed only after it was added.
class TLargeBlockTable {
public:
    static constexpr int kSlots = 64;

    bool Add(void* block, size_t size) noexcept {
        for (auto& slot : slots_) {
            int expected = kFree;
            if (!slot.state.compare_exchange_strong(expected, kBusy)) continue;
            slot.base.store(static_cast<char*>(block), std::memory_order_relaxed);
            slot.size.store(size, std::memory_order_relaxed);
            slot.copied.store(false, std::memory_order_relaxed);
            slot.job.store(nullptr, std::memory_order_relaxed);
            slot.state.store(kLive, std::memory_order_release);
            live_.fetch_add(1);
            return true;
        }
        return false;
    }

    // job: the block's touching set with SetJob, or null.
    bool Remove(void* block, void** job = nullptr) noexcept {
        // Every small block's release passes here: with no large block alive it is one load.
        if (live_.load() == 0) return false;
        for (auto& slot : slots_) {
            if (slot.state.load(std::memory_order_acquire) != kLive ||
                slot.base.load(std::memory_order_relaxed) != block)
                continue;
            int expected = kLive;
            if (!slot.state.compare_exchange_strong(expected, kBusy)) continue;
            void* touching = slot.job.exchange(nullptr);
            if (job) *job = touching;
            slot.base.store(nullptr, std::memory_order_relaxed);
            slot.size.store(0, std::memory_order_relaxed);
            slot.state.store(kFree, std::memory_order_release);
            live_.fetch_sub(1);
            return true;
        }
        return false;
    }

    // The slot of the large block that holds all of [at, at + length), or -1.
    int Holding(const void* at, size_t length) const noexcept {
        if (live_.load(std::memory_order_relaxed) == 0) return -1;
        const uintptr_t from = reinterpret_cast<uintptr_t>(at);
        for (int i = 0; i < kSlots; ++i) {
            const TSlot& slot = slots_[i];
            if (slot.state.load(std::memory_order_acquire) != kLive) continue;
            const uintptr_t base = reinterpret_cast<uintptr_t>(slot.base.load(std::memory_order_relaxed));
            const size_t size = slot.size.load(std::memory_order_relaxed);
            if (from >= base && from - base <= size && length <= size - (from - base)) return i;
        }
        return -1;
    }

    char* Base(int slot) const noexcept { return slots_[slot].base.load(std::memory_order_relaxed); }
    size_t Size(int slot) const noexcept { return slots_[slot].size.load(std::memory_order_relaxed); }
    // True for the first call on the block in a slot: the first copy into it.
    bool FirstCopy(int slot) noexcept { return !slots_[slot].copied.exchange(true); }
    void* Job(int slot) const noexcept { return slots_[slot].job.load(); }
    // Records the block's touching, which Remove hands back; false when one is recorded.
    bool SetJob(int slot, void* job) noexcept {
        void* none = nullptr;
        return slots_[slot].job.compare_exchange_strong(none, job);
    }

    int Live() const noexcept { return live_.load(); }

private:
    enum { kFree = 0, kBusy = 1, kLive = 2 };
    struct TSlot {
        std::atomic<int> state{kFree};
        std::atomic<char*> base{nullptr};
        std::atomic<size_t> size{0};
        std::atomic<bool> copied{false};
        std::atomic<void*> job{nullptr};
    };
    TSlot slots_[kSlots];
    std::atomic<int> live_{0};
};

// The whole pages inside a range: the bytes before the first (head) and after the last
// (tail), and the length of the pages between, a multiple of kLargeBlockPage (0 when no
// whole page lies inside).
struct TWholePages {
    size_t head;
    size_t pages;
    size_t tail;
};

inline TWholePages WholePagesWithin(uintptr_t at, size_t length) noexcept {
    const uintptr_t first = (at + kLargeBlockPage - 1) & ~uintptr_t{kLargeBlockPage - 1};
    const uintptr_t end = at + length;
    const uintptr_t last = end & ~uintptr_t{kLargeBlockPage - 1};
    if (first >= last || first < at) return TWholePages{length, 0, 0};
    return TWholePages{static_cast<size_t>(first - at), static_cast<size_t>(last - first),
                       static_cast<size_t>(end - last)};
}
