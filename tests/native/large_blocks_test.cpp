// The bookkeeping of the component's large blocks: how a block's pages are shared among the
// threads that touch them, and the table that tells a large block from a heap block.
#include "component/alloc/LargeBlockTable.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Every run is taken by exactly one thread, however many ask, and exactly one finish is the last.
TEST(TouchRuns, EachRunTakenOnce) {
    for (int round = 0; round < 200; ++round) {
        TTouchRuns runs(50 * kMB + 5, kMaxTouchThreads);
        ASSERT_EQ(runs.Count(), kMaxTouchThreads);
        std::vector<std::vector<size_t>> taken(6);
        std::vector<int> last(6, 0);
        std::vector<std::thread> threads;
        for (size_t t = 0; t < taken.size(); ++t)
            threads.emplace_back([&, t] {
                TPageRun run;
                while (runs.Take(&run)) {
                    taken[t].push_back(run.offset);
                    if (runs.Finish()) ++last[t];
                }
            });
        for (auto& thread : threads) thread.join();
        std::vector<size_t> all;
        int lasts = 0;
        for (size_t t = 0; t < taken.size(); ++t) {
            all.insert(all.end(), taken[t].begin(), taken[t].end());
            lasts += last[t];
        }
        std::sort(all.begin(), all.end());
        ASSERT_EQ(all.size(), size_t{kMaxTouchThreads});
        EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
        EXPECT_EQ(lasts, 1);
        EXPECT_TRUE(runs.AllFinished());
        TPageRun run;
        EXPECT_FALSE(runs.Take(&run));  // a helper that starts late finds nothing left
    }
}

TEST(LargeBlockTable, TellsLargeBlocksFromOthers) {
    TLargeBlockTable table;
    int blocks[TLargeBlockTable::kSlots + 1];
    int heapBlock = 0;
    EXPECT_FALSE(table.Remove(&heapBlock));  // nothing large alive
    for (int i = 0; i < TLargeBlockTable::kSlots; ++i) ASSERT_TRUE(table.Add(&blocks[i])) << i;
    EXPECT_FALSE(table.Add(&blocks[TLargeBlockTable::kSlots]));  // full: the caller uses the heap
    EXPECT_EQ(table.Live(), TLargeBlockTable::kSlots);
    EXPECT_FALSE(table.Remove(&heapBlock));
    EXPECT_FALSE(table.Remove(&blocks[TLargeBlockTable::kSlots]));
    EXPECT_TRUE(table.Remove(&blocks[7]));
    EXPECT_FALSE(table.Remove(&blocks[7]));                     // given back once only
    EXPECT_TRUE(table.Add(&blocks[TLargeBlockTable::kSlots]));  // the freed slot is taken again
    for (int i = 0; i <= TLargeBlockTable::kSlots; ++i)
        if (i != 7) EXPECT_TRUE(table.Remove(&blocks[i])) << i;
    EXPECT_EQ(table.Live(), 0);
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
                    if (!table.Add(&blocks[t][2 * k])) ++wrong[t];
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
