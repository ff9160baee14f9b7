/*
 * Checks that ParallelRows splits a range of rows into bands, runs the callback once per band and
 * returns after the work is done. Callbacks run on several threads at once, so the tests count in
 * atomics or under a lock. Cancellation reaches a split through CWorkCancelScope objects, which
 * nest and restore the outer state when they end.
 */
#include "geometry/ParallelRows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

TEST(ParallelRows, EveryRowOnceInBandsOfAtLeastTheGrain)
{
    const struct {
        // The cases cover no rows at all, fewer rows than the grain, exactly the grain, one more
        // than it, and a grain of 0.
        int count, grain;
    } cases[] = {{0, 4}, {1, 4}, {3, 4}, {4, 4}, {5, 4}, {1000, 1}, {1000, 7}, {999, 1000}, {10, 0}};
    for (const auto& c : cases) {
        std::vector<std::atomic<int>> seen(static_cast<std::size_t>(c.count));
        std::atomic<int> shortBands{0};
        ParallelRows(c.count, c.grain, [&](int begin, int end) {
            // A band may be shorter than the grain if it ends the range: 5 rows with a grain of 4
            // leave at least one row over.
            if (end - begin < c.grain && end != c.count) ++shortBands;
            for (int i = begin; i < end; ++i) ++seen[static_cast<std::size_t>(i)];
        });
        for (int i = 0; i < c.count; ++i) ASSERT_EQ(seen[static_cast<std::size_t>(i)], 1) << c.count << "/" << c.grain << " row " << i;
        EXPECT_EQ(shortBands, 0) << c.count << "/" << c.grain;
    }
}

TEST(ParallelRows, ABandsExceptionReachesTheCaller)
{
    EXPECT_THROW(ParallelRows(100, 1, [](int begin, int) {
                     // With a grain of 1 each row is its own band, so one band does begin at 37.
                     // Its exception has to be carried over to the calling thread.
                     if (begin == 37) throw std::runtime_error("band 37");
                 }),
                 std::runtime_error);
}

TEST(ParallelRows, CancelledWorkStartsNoBandUnlessAnInnerScopeLiftsIt)
{
    std::atomic<bool> changed{true};
    std::atomic<int> bands{0};
    {
        CWorkCancelScope scope(&changed);
        EXPECT_TRUE(IsWorkCancelled());
        // The flag is already set, so the call returns without running a band, and rows stay
        // unprocessed.
        ParallelRows(64, 1, [&](int, int) { ++bands; });
        EXPECT_EQ(bands, 0);
        {
            // A null flag means nothing can cancel the work in this scope, whatever the outer flag
            // says. All 64 bands run, and the outer state returns when the scope ends.
            CWorkCancelScope uncancellable(nullptr);
            EXPECT_FALSE(IsWorkCancelled());
            ParallelRows(64, 1, [&](int, int) { ++bands; });
        }
        EXPECT_TRUE(IsWorkCancelled());
    }
    EXPECT_FALSE(IsWorkCancelled());
    EXPECT_EQ(bands, 64);
}

TEST(ParallelRows, ASplitInsideABandStaysOnTheBandsThread)
{
    std::atomic<int> elsewhere{0}, rows{0};
    ParallelRows(8, 1, [&](int, int) {
        const std::thread::id band = std::this_thread::get_id();
        // The inner split runs wholly on the thread of its band, so it need not wait for helpers
        // that may be busy with the outer one.
        ParallelRows(50, 1, [&](int begin, int end) {
            if (std::this_thread::get_id() != band) ++elsewhere;
            rows += end - begin;
        });
    });
    EXPECT_EQ(elsewhere, 0);
    EXPECT_EQ(rows, 8 * 50);
}

// The helpers are kept from split to split: a split does not pay for starting threads.
TEST(ParallelRows, SplitAfterSplitRunsOnTheSameThreads)
{
    if (ParallelThreadCount() < 2) GTEST_SKIP() << "one processor: every split runs on the caller";
    std::mutex lock;
    std::set<pid_t> threads;
    for (int split = 0; split < 40; ++split)
        ParallelRows(64, 1, [&](int, int) {
            // Band work long enough for the helpers to take part.
            std::this_thread::yield();
            std::lock_guard<std::mutex> guard(lock);
            // Kernel thread ids are collected because a std::thread::id may be used again once its
            // thread has ended, which could hide newly started threads.
            threads.insert(static_cast<pid_t>(::syscall(SYS_gettid)));
        });
    // An upper limit, since a helper may get no band at all. New threads for each of the 40 splits
    // would exceed it.
    EXPECT_LE(threads.size(), static_cast<std::size_t>(ParallelThreadCount()));
}

// Splits made at once on several threads share the helpers and each covers its rows once.
TEST(ParallelRows, SplitsFromSeveralThreadsAtOnceEachCoverTheirRows)
{
    constexpr int kCallers = 4, kSplits = 100, kRows = 97;
    std::atomic<int> wrong{0};
    std::vector<std::thread> callers;
    for (int c = 0; c < kCallers; ++c)
        callers.emplace_back([&] {
            for (int split = 0; split < kSplits; ++split) {
                // The counters live for one split, so every band must have finished when
                // ParallelRows returns; a late one would leave a count of 0 here and write to
                // freed memory.
                std::vector<std::atomic<int>> seen(kRows);
                ParallelRows(kRows, 3, [&](int begin, int end) {
                    for (int i = begin; i < end; ++i) ++seen[static_cast<std::size_t>(i)];
                });
                for (const std::atomic<int>& s : seen)
                    if (s != 1) ++wrong;
            }
        });
    for (std::thread& t : callers) t.join();
    EXPECT_EQ(wrong, 0);
}
