// The screen recorder against a screen of our own: pictures numbered by what it "shows", a change
// event the test sets, and frames counted instead of made.

#include "media/ScreenRecorder.h"
#include "platform/Bitmap.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class FakeScreen : public ICaptureSource {
public:
    // changesAlways: every wait for a change passes; otherwise only Change() reports one.
    explicit FakeScreen(bool changesAlways) : m_change(false, changesAlways)
    {
        if (changesAlways) m_change.SetEvent();
    }
    // What the screen shows: each picture is a 3 x 2 bitmap of this number.
    std::atomic<DWORD> shows{1};
    std::atomic<bool> newEveryGrab{false};
    void Change(DWORD picture)
    {
        shows = picture;
        m_change.SetEvent();
    }
    std::vector<ULONGLONG> GrabTicks()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_ticks;
    }

    HBITMAP CreateBmp(CAPTUREWND, BOOL) override { return Grab(); }
    HBITMAP CreateBmp(const RECT&, BOOL) override { return Grab(); }
    HBITMAP Desktop(BOOL) override { return Grab(); }
    void SetDynHook() override { ++hooks; }
    CEvent* GetDynEvent() override { return &m_change; }
    void ReleaseDynHook() override { --hooks; }
    std::atomic<int> hooks{0};

private:
    HBITMAP Grab()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_ticks.push_back(GetTickCount64());
        }
        const DWORD picture = newEveryGrab ? shows++ : shows.load();
        const DWORD pixels[6] = {picture, picture, picture, picture, picture, picture};
        return CreateCaptureBitmap(3, 2, pixels);
    }
    CEvent m_change;
    std::mutex m_lock;
    std::vector<ULONGLONG> m_ticks;
};

// The frames made: one per picture that differs from the last, with its delay.
struct Frames {
    struct Made {
        DWORD picture;
        int delay;
    };
    std::vector<Made> made;
    int calls = 0;
    char objects[4096] = {};  // stand-ins for the objects; the recorder only compares them

    CScreenRecorder::Converter Converter()
    {
        return [this](HBITMAP bitmap, CGraphObj* last, int delay) -> CGraphObj* {
            ++calls;
            DWORD pixels[6] = {};
            CBitmap::FromHandle(bitmap)->GetBitmapBits(sizeof(pixels), pixels);
            const DWORD pixel = pixels[0] & 0x00ffffff;
            if (last && !made.empty() && made.back().picture == pixel) return last;
            made.push_back({pixel, delay});
            return reinterpret_cast<CGraphObj*>(&objects[made.size() % sizeof(objects)]);
        };
    }
};

class ScreenRecorderTest : public ::testing::Test {
protected:
    void TearDown() override { SetCaptureSource(nullptr); }
    void Record(FakeScreen& screen, int interval)
    {
        SetCaptureSource(&screen);
        recorder.SetSource(CScreenRecorder::kRegion, RECT{0, 0, 3, 2}, 0, interval, FALSE);
        recorder.SetConverter(frames.Converter());
        ASSERT_EQ(recorder.Start(), 1);
        ASSERT_FALSE(recorder.IsStopped());
    }
    // Polls as the capture loop does until the condition holds (or five seconds passed).
    template <class F>
    bool PollUntil(F done)
    {
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (!done() && Clock::now() < end) recorder.Poll();
        return done();
    }
    Frames frames;
    CScreenRecorder recorder;
};

TEST_F(ScreenRecorderTest, FirstPictureGetsThirtyAndLaterOnesTheirMeasuredTime)
{
    FakeScreen screen(false);
    Record(screen, 1);
    ASSERT_TRUE(PollUntil([&] { return frames.made.size() == 1; }));
    EXPECT_EQ(frames.made[0].delay, CScreenRecorder::kFirstDelay);
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    screen.Change(2);
    ASSERT_TRUE(PollUntil([&] { return frames.made.size() == 2; }));
    const auto ticks = screen.GrabTicks();
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_NEAR(frames.made[1].delay, static_cast<int>((ticks[1] - ticks[0]) / 10), 1);
    EXPECT_NEAR(frames.made[1].delay, 12, 2);
    recorder.Stop();
}

TEST_F(ScreenRecorderTest, UnchangedPicturesExtendTheFrameUntilTheFirstChange)
{
    FakeScreen screen(true);  // the hook reports changes all the time, the picture stays
    Record(screen, 1);
    const auto start = Clock::now();
    ASSERT_TRUE(PollUntil([&] { return Clock::now() - start > std::chrono::milliseconds(200); }));
    EXPECT_EQ(frames.made.size(), 1u);
    EXPECT_GT(frames.calls, 5);
    screen.shows = 7;
    ASSERT_TRUE(PollUntil([&] { return frames.made.size() == 2; }));
    recorder.Stop();
    EXPECT_EQ(frames.made[1].picture, 7u);
    EXPECT_NEAR(frames.made[1].delay, 20, 3);
}

TEST_F(ScreenRecorderTest, HundredPicturesPassTheRingInOrder)
{
    FakeScreen screen(true);
    screen.newEveryGrab = true;
    Record(screen, 1);
    // Long enough for the thread to fill every slot and wait for a free one.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(screen.GrabTicks().size(), static_cast<size_t>(CScreenRecorder::kSlots));
    ASSERT_TRUE(PollUntil([&] { return frames.made.size() >= 100; }));
    recorder.Stop();
    for (size_t i = 0; i < frames.made.size(); ++i) ASSERT_EQ(frames.made[i].picture, i + 1) << i;
    EXPECT_EQ(screen.hooks, 0);
}

TEST_F(ScreenRecorderTest, IntervalFiveKeepsPicturesFiftyMillisecondsApart)
{
    FakeScreen screen(true);
    screen.newEveryGrab = true;
    Record(screen, 5);
    ASSERT_TRUE(PollUntil([&] { return frames.made.size() >= 8; }));
    recorder.Stop();
    const auto ticks = screen.GrabTicks();
    for (size_t i = 1; i < ticks.size(); ++i) EXPECT_GE(ticks[i] - ticks[i - 1], 50u) << i;
    for (size_t i = 1; i < frames.made.size(); ++i) EXPECT_GE(frames.made[i].delay, 4) << i;
}

TEST_F(ScreenRecorderTest, PollAndStopReturnPromptlyOnAStillScreen)
{
    FakeScreen screen(false);
    Record(screen, 1000);  // a tick every ten seconds, and no change after the first picture
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto start = Clock::now();
    for (int i = 0; i < 3; ++i) recorder.Poll();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(3 * CScreenRecorder::kPollWaitMs + 150));
    start = Clock::now();
    EXPECT_EQ(recorder.Stop(), 1);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_TRUE(recorder.IsStopped());
    recorder.Poll();  // stopped: nothing to wait for
    EXPECT_EQ(screen.hooks, 0);
}

int ThreadCount()
{
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

TEST_F(ScreenRecorderTest, ThousandStartStopCyclesLeaveNothingBehind)
{
    FakeScreen screen(true);
    screen.newEveryGrab = true;
    SetCaptureSource(&screen);
    const int threads = ThreadCount();
    for (int i = 0; i < 1000; ++i) {
        CScreenRecorder r;
        r.SetSource(CScreenRecorder::kDesktop, RECT{}, 0, 1, TRUE);
        r.SetConverter(frames.Converter());
        r.Start();
        if (i % 2) r.Poll();
        r.Stop();
        ASSERT_TRUE(r.IsStopped());
    }
    EXPECT_EQ(ThreadCount(), threads);
    EXPECT_EQ(screen.hooks, 0);
    // Bitmaps and semaphores left behind would show in the sanitizer build's leak report.
}

}  // namespace
