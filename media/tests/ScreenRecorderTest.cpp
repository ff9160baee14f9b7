// The screen recorder against a screen of our own: pictures numbered by what it "shows", a change
// event the test sets, a clock the test holds, and frames counted instead of made. The delays are
// read off the held clock, so that none of these tests depends on how fast the machine is.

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
    // The recorder's clock: held at `now`, or the running clock. Each grab notes the time the
    // recorder read last, the one it took the picture at.
    std::atomic<ULONGLONG> now{1000};
    std::atomic<bool> running{false};
    CScreenRecorder::Clock Clock()
    {
        return [this] {
            const ULONGLONG t = running ? GetTickCount64() : now.load();
            m_lastRead = t;
            return t;
        };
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
            m_ticks.push_back(m_lastRead);
        }
        const DWORD picture = newEveryGrab ? shows++ : shows.load();
        const DWORD pixels[6] = {picture, picture, picture, picture, picture, picture};
        return CreateCaptureBitmap(3, 2, pixels);
    }
    CEvent m_change;
    std::mutex m_lock;
    std::vector<ULONGLONG> m_ticks;
    std::atomic<ULONGLONG> m_lastRead{0};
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
        recorder.SetClock(screen.Clock());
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

// The first picture takes 30; every later one the time since the last frame's picture, in
// hundredths of a second, rounded down.
TEST_F(ScreenRecorderTest, FirstPictureGetsThirtyAndLaterOnesTheirMeasuredTime)
{
    FakeScreen screen(false);
    Record(screen, 1);
    ASSERT_TRUE(PollUntil([&] { return frames.made.size() == 1; }));
    EXPECT_EQ(frames.made[0].delay, CScreenRecorder::kFirstDelay);
    const struct {
        ULONGLONG after;  // ms since the last frame's picture
        int delay;
    } cases[] = {{120, 12}, {129, 12}, {1000, 100}};
    DWORD picture = 1;
    for (const auto& c : cases) {
        const size_t made = frames.made.size();
        screen.now += c.after;
        screen.Change(++picture);
        ASSERT_TRUE(PollUntil([&] { return frames.made.size() == made + 1; })) << c.after;
        EXPECT_EQ(frames.made.back().delay, c.delay) << c.after;
    }
    recorder.Stop();
}

TEST_F(ScreenRecorderTest, UnchangedPicturesExtendTheFrameUntilTheFirstChange)
{
    FakeScreen screen(true);  // the hook reports changes all the time, the picture stays
    Record(screen, 1);
    ASSERT_TRUE(PollUntil([&] { return frames.calls > 5; }));
    EXPECT_EQ(frames.made.size(), 1u);
    // The clock first: a picture of the change is never taken before it.
    screen.now += 200;
    screen.shows = 7;
    ASSERT_TRUE(PollUntil([&] { return frames.made.size() == 2; }));
    recorder.Stop();
    EXPECT_EQ(frames.made[1].picture, 7u);
    EXPECT_EQ(frames.made[1].delay, 20);
}

TEST_F(ScreenRecorderTest, HundredPicturesPassTheRingInOrder)
{
    FakeScreen screen(true);
    screen.newEveryGrab = true;
    Record(screen, 1);
    // The thread fills every slot, then waits for a free one (it would overwrite a slot not yet
    // read otherwise, and take more pictures than the ring holds).
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (screen.GrabTicks().size() < static_cast<size_t>(CScreenRecorder::kSlots) && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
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
    screen.running = true;  // the interval is held on the running clock
    Record(screen, 5);
    ASSERT_TRUE(PollUntil([&] { return frames.made.size() >= 8; }));
    recorder.Stop();
    // The times the pictures were taken at, as the recorder read them: a late picture may come
    // later, never sooner.
    const auto ticks = screen.GrabTicks();
    ASSERT_GE(ticks.size(), 8u);
    for (size_t i = 1; i < ticks.size(); ++i) EXPECT_GE(ticks[i] - ticks[i - 1], 50u) << i;
}

// On a screen that never changes, Poll comes back without a picture and Stop ends the thread
// wherever it waits: for the interval's first tick (ten seconds away at interval 1000), or for a
// change after the first picture. Neither waits for what it waited on: no tick, no change, no
// picture comes. (The times are recorded; the count of pictures is what is checked, as it does
// not depend on how loaded the machine is.)
TEST_F(ScreenRecorderTest, PollAndStopReturnPromptlyOnAStillScreen)
{
    const struct {
        int interval;
        size_t pictures;  // taken before Stop
    } cases[] = {{1000, 0}, {1, 1}};
    for (const auto& c : cases) {
        FakeScreen screen(false);
        Frames seen;
        CScreenRecorder r;
        SetCaptureSource(&screen);
        r.SetSource(CScreenRecorder::kRegion, RECT{0, 0, 3, 2}, 0, c.interval, FALSE);
        r.SetConverter(seen.Converter());
        r.SetClock(screen.Clock());
        ASSERT_EQ(r.Start(), 1);
        if (c.pictures) {
            const auto until = Clock::now() + std::chrono::seconds(20);
            while (seen.made.size() < c.pictures && Clock::now() < until) r.Poll();
        }
        auto start = Clock::now();
        for (int i = 0; i < 3; ++i) r.Poll();
        const auto polled = Clock::now() - start;
        start = Clock::now();
        EXPECT_EQ(r.Stop(), 1);
        const auto stopped = Clock::now() - start;
        RecordProperty("poll3_ms_interval_" + std::to_string(c.interval),
                       static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(polled).count()));
        RecordProperty("stop_ms_interval_" + std::to_string(c.interval),
                       static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(stopped).count()));
        EXPECT_TRUE(r.IsStopped());
        EXPECT_EQ(screen.GrabTicks().size(), c.pictures) << c.interval;
        EXPECT_EQ(seen.made.size(), c.pictures) << c.interval;
        r.Poll();  // stopped: nothing to wait for
        EXPECT_EQ(screen.hooks, 0);
    }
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
    // Threads the tests before this one left may end meanwhile (the toolkit's pool lets an idle
    // thread go after half a minute): a recorder's thread left behind shows as more, never fewer.
    EXPECT_LE(ThreadCount(), threads);
    EXPECT_EQ(screen.hooks, 0);
    // Bitmaps and semaphores left behind would show in the sanitizer build's leak report.
}

}  // namespace
