#include "gif/FramePool.h"
#include "gif/GlobalPalette.h"
#include "gif/tests/SyntheticFrames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(FramePool, FramesAreTakenInOrderOnTheCallingThreadWhateverOrderTheyFinishIn)
{
    for (int threads : {1, 2, 5}) {
        SCOPED_TRACE(threads);
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<int> results(40, -1);
        std::vector<int> taken;
        std::atomic<int> elsewhere{0};
        const int n = RunFramesInOrder(
            40,
            [&](int i) {
                if (std::this_thread::get_id() != caller) ++elsewhere;
                // Early frames take longest, so later ones finish first.
                std::this_thread::sleep_for(std::chrono::microseconds((40 - i) * 50));
                results[static_cast<std::size_t>(i)] = i * i;
            },
            [&](int i) {
                EXPECT_EQ(std::this_thread::get_id(), caller);
                EXPECT_EQ(results[static_cast<std::size_t>(i)], i * i);
                taken.push_back(i);
            },
            [] { return false; }, threads);
        EXPECT_EQ(n, 40);
        ASSERT_EQ(taken.size(), 40u);
        for (int i = 0; i < 40; ++i) EXPECT_EQ(taken[static_cast<std::size_t>(i)], i);
        if (threads == 1) EXPECT_EQ(elsewhere.load(), 0);
        else EXPECT_EQ(elsewhere.load(), 40);
    }
}

TEST(FramePool, AStopEndsThePoolWithinOneFrame)
{
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        std::atomic<bool> stopped{false};
        std::atomic<int> startedAfterStop{0};
        std::atomic<int> computed{0};
        std::vector<int> taken;
        const int n = RunFramesInOrder(
            200,
            [&](int) {
                if (stopped) ++startedAfterStop;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                ++computed;
            },
            [&](int i) {
                taken.push_back(i);
                if (i == 2) stopped = true;
            },
            [&] { return stopped.load(); }, threads);
        EXPECT_EQ(n, 3);
        EXPECT_EQ(taken, (std::vector<int>{0, 1, 2}));
        // Only frames already past their check when the stop came may still run; a pool thread
        // holds at most one.
        EXPECT_LE(startedAfterStop.load(), threads == 1 ? 0 : threads);
        EXPECT_LE(computed.load(), 3 + threads * 2);
    }
}

TEST(FramePool, AFailingFrameStopsThePoolAndIsThrownToTheCaller)
{
    std::vector<int> taken;
    EXPECT_THROW(RunFramesInOrder(
                     30,
                     [](int i) {
                         if (i == 7) throw std::runtime_error("no memory");
                     },
                     [&](int i) { taken.push_back(i); }, [] { return false; }, 4),
                 std::runtime_error);
    EXPECT_LE(taken.size(), 7u);
    for (std::size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i], static_cast<int>(i));
}

// Frames handed over one by one are computed elsewhere while the caller makes the next, each
// once; a frame never handed over is not waited for.
TEST(FramePool, APipelineComputesEachSubmittedFrameOnceOffTheCallingThread)
{
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::atomic<int>> runs(30);
    std::atomic<int> onCaller{0};
    {
        CFramePipeline pipeline(30, [&](int i) {
            if (std::this_thread::get_id() == caller) ++onCaller;
            ++runs[static_cast<std::size_t>(i)];
        }, 3);
        for (int i = 0; i < 30; i += 2) {
            pipeline.Submit(i);
            pipeline.Submit(i);  // twice: still computed once
        }
        for (int i = 0; i < 30; ++i) EXPECT_EQ(pipeline.Wait(i), i % 2 == 0) << i;
        pipeline.Submit(30);  // past the end: ignored
    }
    for (int i = 0; i < 30; ++i) EXPECT_EQ(runs[static_cast<std::size_t>(i)].load(), i % 2 == 0 ? 1 : 0) << i;
    EXPECT_EQ(onCaller.load(), 0);

    // A failure comes back to whoever waits for that frame.
    CFramePipeline failing(4, [](int i) {
        if (i == 2) throw std::runtime_error("no memory");
    }, 2);
    for (int i = 0; i < 4; ++i) failing.Submit(i);
    EXPECT_TRUE(failing.Wait(1));
    EXPECT_THROW(failing.Wait(2), std::runtime_error);
}

// Once frames are waited for, a slow taker holds the pool back: no frame starts more than a
// window (one frame a thread) ahead of the frame waited for, so that finished frames do not pile
// up. Frames handed over before anyone waits are computed at once.
TEST(FramePool, APipelineRunsAtMostAWindowAheadOfTheFrameWaitedFor)
{
    constexpr int kFrames = 24;
    constexpr int kThreads = 2;
    std::atomic<int> waited{0};  // frames whose wait has returned
    std::atomic<int> furthest{-kFrames};  // the most a frame started ahead of the frame waited for
    std::atomic<int> beforeAnyWait{0};
    CFramePipeline pipeline(kFrames, [&](int i) {
        if (i < 3) {
            ++beforeAnyWait;
            return;
        }
        const int ahead = i - waited.load();
        int seen = furthest.load();
        while (ahead > seen && !furthest.compare_exchange_weak(seen, ahead)) {
        }
    }, kThreads);
    for (int i = 0; i < 3; ++i) pipeline.Submit(i);
    while (beforeAnyWait.load() < 3) std::this_thread::yield();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(pipeline.Wait(i));
        ++waited;
    }
    for (int i = 3; i < kFrames; ++i) pipeline.Submit(i);
    for (int i = 3; i < kFrames; ++i) {
        ASSERT_TRUE(pipeline.Wait(i));
        ++waited;
        // The taker works on each frame for a while.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_LT(furthest.load(), kThreads);
    EXPECT_GE(furthest.load(), 0);
}

// Counting many pixels goes through a table that every core fills; it must give what sorting
// the same pixels gives, zero padding included.
TEST(FramePool, ColoursCountedOnAllCoresEqualThoseOfOneSortedPicture)
{
    std::vector<std::vector<DWORD>> frames;
    for (int f = 0; f < 8; ++f) frames.push_back(synth::Frame(f % 2 == 0, 640, 480, f));
    std::vector<PixelSpan> spans;
    std::vector<DWORD> all;
    for (const auto& f : frames) {
        spans.push_back(PixelSpan{f.data(), f.size() - 1000});
        spans.push_back(PixelSpan{nullptr, 1000});
        all.insert(all.end(), f.begin(), f.end() - 1000);
        all.insert(all.end(), 1000, 0u);
    }
    ASSERT_GT(all.size(), std::size_t{1} << 21);  // beyond the sorted path
    std::vector<ColorCount> table, sorted;
    CountColorsOfSpans(spans, table);
    std::vector<DWORD> scratch;
    CountColors(all.data(), all.size(), sorted, scratch);
    EXPECT_EQ(table, sorted);
    ASSERT_FALSE(sorted.empty());
    EXPECT_EQ(CountedColor(sorted[0]), 0u);
    EXPECT_GE(ColorPixels(sorted[0]), 8000u);
}

}  // namespace
