// The bookkeeping of the component's large blocks: how a block's pages are shared among the
// threads that touch them, and the table that tells a large block from a heap block.
#include "component/alloc/LargeBlockTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

constexpr size_t kMB = size_t{1} << 20;

TEST(SplitIntoPageRuns, RunsCoverTheBlockInWholePages) {
    const struct {
        size_t length;
        unsigned processors;
        unsigned runs;
    } rows[] = {
            {0, 8, 1},                 // nothing to share
            {1, 8, 1},                 // one byte, one page
            {kLargeBlockFrom, 0, 1},   // no processor count known
            {kLargeBlockFrom, 1, 1},   // one processor
            {kLargeBlockFrom, 2, 2},   // 8 MB: two runs of 4 MB
            {kLargeBlockFrom, 16, 2},  // no run shorter than 4 MB
            {kLargeBlockFrom - 1, 16, 1},
            {12 * kMB + 4097, 16, 3},
            {50 * kMB + 123, 2, 2},  // a 2-core machine
            {50 * kMB + 123, 3, 3},
            {50 * kMB + 123, 16, kMaxTouchThreads},
            {size_t{1} << 30, 64, kMaxTouchThreads},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.length << " bytes, " << row.processors << " processors");
        TPageRun runs[kMaxTouchThreads];
        const unsigned count = SplitIntoPageRuns(row.length, row.processors, runs);
        ASSERT_EQ(count, row.runs);
        size_t at = 0;
        for (unsigned i = 0; i < count; ++i) {
            EXPECT_EQ(runs[i].offset, at) << "run " << i;
            EXPECT_EQ(runs[i].offset % kLargeBlockPage, 0u) << "run " << i;
            if (count > 1) EXPECT_GE(runs[i].length, kMinTouchRun - kLargeBlockPage) << "run " << i;
            if (i + 1 < count) EXPECT_EQ(runs[i].length % kLargeBlockPage, 0u) << "run " << i;
            at += runs[i].length;
        }
        EXPECT_EQ(at, row.length);
    }
}

// Every run is taken by exactly one thread, however many ask.
TEST(TouchRuns, EachRunTakenOnce) {
    for (int round = 0; round < 200; ++round) {
        TTouchRuns runs(50 * kMB + 5, kMaxTouchThreads);
        ASSERT_EQ(runs.Count(), kMaxTouchThreads);
        std::vector<std::vector<size_t>> taken(6);
        std::vector<std::thread> threads;
        for (size_t t = 0; t < taken.size(); ++t)
            threads.emplace_back([&, t] {
                TPageRun run;
                while (runs.Take(&run)) taken[t].push_back(run.offset);
            });
        for (auto& thread : threads) thread.join();
        std::vector<size_t> all;
        for (size_t t = 0; t < taken.size(); ++t) all.insert(all.end(), taken[t].begin(), taken[t].end());
        std::sort(all.begin(), all.end());
        ASSERT_EQ(all.size(), size_t{kMaxTouchThreads});
        EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
        TPageRun run;
        EXPECT_FALSE(runs.Take(&run));  // a helper that starts late finds nothing left
    }
}

TEST(LargeBlockTable, TellsLargeBlocksFromOthers) {
    TLargeBlockTable table;
    int blocks[TLargeBlockTable::kSlots + 1];
    int heapBlock = 0;
    EXPECT_FALSE(table.Remove(&heapBlock));  // nothing large alive
    for (int i = 0; i < TLargeBlockTable::kSlots; ++i) ASSERT_TRUE(table.Add(&blocks[i], sizeof blocks[i])) << i;
    EXPECT_FALSE(table.Add(&blocks[TLargeBlockTable::kSlots], sizeof(int)));  // full: the caller uses the heap
    EXPECT_EQ(table.Live(), TLargeBlockTable::kSlots);
    EXPECT_FALSE(table.Remove(&heapBlock));
    EXPECT_FALSE(table.Remove(&blocks[TLargeBlockTable::kSlots]));
    EXPECT_TRUE(table.Remove(&blocks[7]));
    EXPECT_FALSE(table.Remove(&blocks[7]));                                  // given back once only
    EXPECT_TRUE(table.Add(&blocks[TLargeBlockTable::kSlots], sizeof(int)));  // the freed slot is taken again
    for (int i = 0; i <= TLargeBlockTable::kSlots; ++i)
        if (i != 7) EXPECT_TRUE(table.Remove(&blocks[i])) << i;
    EXPECT_EQ(table.Live(), 0);
}

// The block a range lies in, wholly: a range that starts before a block, runs past its
// end or spans two blocks lies in none.
TEST(LargeBlockTable, FindsTheBlockARangeLiesIn) {
    TLargeBlockTable table;
    static char memory[0x6000];
    char* const a = memory + 0x1000;  // 0x2000 bytes
    char* const b = memory + 0x3000;  // right after a, 0x1000 bytes
    ASSERT_TRUE(table.Add(a, 0x2000));
    ASSERT_TRUE(table.Add(b, 0x1000));
    const struct {
        const char* at;
        size_t length;
        const char* in;  // the block's base, or null for none
    } rows[] = {
            {a, 0x2000, a},                 // the whole block
            {a + 0x1FFF, 1, a},             // its last byte
            {a + 0x10, 0x100, a},           // inside it
            {a + 0x1FFF, 2, nullptr},       // one byte into the next block
            {a - 1, 2, nullptr},            // from before it
            {a, 0x2001, nullptr},           // one byte too long
            {a + 0x10, SIZE_MAX, nullptr},  // a length that would wrap around
            {b, 0x1000, b},
            {b + 0x1000, 1, nullptr},  // just past the last block
            {memory, 0x10, nullptr},   // memory of no block
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "offset " << (row.at - memory) << ", " << row.length << " bytes");
        const int slot = table.Holding(row.at, row.length);
        if (!row.in) {
            EXPECT_EQ(slot, -1);
            continue;
        }
        ASSERT_GE(slot, 0);
        EXPECT_EQ(table.Base(slot), row.in);
        EXPECT_EQ(table.Size(slot), row.in == a ? 0x2000u : 0x1000u);
    }
    // A block's touching is recorded once and handed back when the block goes.
    int job = 0, other = 0;
    EXPECT_EQ(table.Job(table.Holding(b, 1)), nullptr);
    EXPECT_TRUE(table.SetJob(table.Holding(b, 1), &job));
    EXPECT_FALSE(table.SetJob(table.Holding(b, 1), &other));
    EXPECT_EQ(table.Job(table.Holding(b, 1)), &job);
    void* handed = nullptr;
    ASSERT_TRUE(table.Remove(b, &handed));
    EXPECT_EQ(handed, &job);
    ASSERT_TRUE(table.Add(b, 0x1000));
    EXPECT_EQ(table.Job(table.Holding(b, 1)), nullptr);  // a new block in the slot has none
    handed = &other;
    ASSERT_TRUE(table.Remove(b, &handed));
    EXPECT_EQ(handed, nullptr);
    ASSERT_TRUE(table.Add(b, 0x1000));
    // The first copy into a block is told once; a block added anew in the slot starts over.
    const int slotA = table.Holding(a, 1);
    EXPECT_TRUE(table.FirstCopy(slotA));
    EXPECT_FALSE(table.FirstCopy(slotA));
    EXPECT_TRUE(table.FirstCopy(table.Holding(b, 1)));
    ASSERT_TRUE(table.Remove(a));
    EXPECT_EQ(table.Holding(a, 1), -1);
    ASSERT_TRUE(table.Add(a, 0x2000));
    EXPECT_TRUE(table.FirstCopy(table.Holding(a, 1)));
    EXPECT_TRUE(table.Remove(a));
    EXPECT_TRUE(table.Remove(b));
}

// The whole pages inside a range, and the bytes before and after them.
TEST(WholePagesWithin, SplitsARangeAtItsPages) {
    constexpr uintptr_t P = kLargeBlockPage;
    const struct {
        uintptr_t at;
        size_t length;
        size_t head, pages, tail;
    } rows[] = {
            {P, 3 * P, 0, 3 * P, 0},                    // whole pages
            {P + 1, 3 * P, P - 1, 2 * P, 1},            // off by one byte
            {P + 1, 10, 10, 0, 0},                      // inside one page
            {P + P / 2, P, P, 0, 0},                    // a page's length across two pages
            {P + P / 2, P + P / 2, P / 2, P, 0},        // ends at a page's end
            {2 * P, P - 1, P - 1, 0, 0},                // starts at a page, ends short of the next
            {5 * P, 0, 0, 0, 0},                        // nothing
            {UINTPTR_MAX - P + 2, P - 2, P - 2, 0, 0},  // the last page, no page after it
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "at " << row.at << ", " << row.length << " bytes");
        const TWholePages split = WholePagesWithin(row.at, row.length);
        EXPECT_EQ(split.head, row.head);
        EXPECT_EQ(split.pages, row.pages);
        EXPECT_EQ(split.tail, row.tail);
        EXPECT_EQ(split.head + split.pages + split.tail, row.length);
        if (split.pages) EXPECT_EQ((row.at + split.head) % P, 0u);
    }
}

// Threads that add and remove blocks of their own while others do the same never take one
// another's blocks, and every slot is free again at the end.
TEST(LargeBlockTable, ManyThreadsAtOnce) {
    TLargeBlockTable table;
    constexpr int kThreads = 8, kRounds = 20000, kEach = 4;
    static char blocks[kThreads][2 * kEach];  // blocks at even places
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                for (int k = 0; k < kEach; ++k)
                    if (!table.Add(&blocks[t][2 * k], 2)) ++wrong[t];
                // Each block is found from its own bytes, and only from them.
                for (int k = 0; k < kEach; ++k) {
                    const int slot = table.Holding(&blocks[t][2 * k], 2);
                    if (slot < 0 || table.Base(slot) != &blocks[t][2 * k] || table.Size(slot) != 2) ++wrong[t];
                    if (table.Holding(&blocks[t][2 * k + 1], 2) >= 0) ++wrong[t];  // runs past its end
                }
                // A pointer inside a block is not the block.
                if (table.Remove(&blocks[t][1])) ++wrong[t];
                for (int k = kEach - 1; k >= 0; --k)
                    if (!table.Remove(&blocks[t][2 * k])) ++wrong[t];
            }
        });
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
    EXPECT_EQ(table.Live(), 0);
}

}  // namespace
