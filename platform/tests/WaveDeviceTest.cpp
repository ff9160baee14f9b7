// Wave output and input over ALSA's null device and its file plugin (no sound card needed):
// buffers are reported in order and only once played, the steady clock paces a device without
// one, and Reset drops what is queued without a report.

#include "platform/WaveDevice.h"
#include "platform/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

WAVEFORMATEX Mono16(DWORD rate)
{
    return MakePcmFormat(1, rate, 16);
}

struct Reports {
    std::mutex lock;
    std::vector<std::uintptr_t> tags;
    std::vector<Clock::duration> times;
    Clock::time_point start = Clock::now();
    std::size_t Count()
    {
        std::lock_guard guard(lock);
        return tags.size();
    }
};

}  // namespace

TEST(WaveDevice, OutputReportsPlayedBuffersInOrderAtTheClocksPace)
{
    CTestFolder folder;
    const std::string sink = folder.File("sink.raw");
    SetWaveDeviceNames("file:'" + sink + "',raw", "");
    // Three buffers of 100 ms at 8000 Hz, each of its own value.
    std::vector<std::vector<BYTE>> buffers;
    for (int i = 0; i < 3; ++i) buffers.emplace_back(1600, static_cast<BYTE>(i + 1));
    Reports reports;
    {
        CWaveOut out;
        reports.start = Clock::now();  // the device's clock starts inside Open
        ASSERT_TRUE(out.Open(Mono16(8000), [&](std::uintptr_t tag) {
            std::lock_guard guard(reports.lock);
            reports.tags.push_back(tag);
            reports.times.push_back(Clock::now() - reports.start);
        }));
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(out.Write(buffers[i].data(), 1600, 10 + i));
        while (reports.Count() < 3 && Clock::now() - reports.start < std::chrono::seconds(5))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_NEAR(static_cast<double>(out.GetPositionMs()), 300.0, 40.0);
    }
    ASSERT_EQ(reports.tags, std::vector<std::uintptr_t>({10, 11, 12}));
    // Reported when played, not when taken: 100, 200 and 300 ms.
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(reports.times[static_cast<std::size_t>(i)], std::chrono::milliseconds(100 * (i + 1))) << i;
    std::ifstream in(sink, std::ios::binary);
    const std::vector<char> played((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(played.size(), 4800u);
    EXPECT_EQ(played[0], 1);
    EXPECT_EQ(played[1600], 2);
    EXPECT_EQ(played[4799], 3);
    SetWaveDeviceNames("", "");
}

// The done report runs on the device's thread; while a slow report holds that thread up, the
// position still runs with the clock, as a sound card's pointer does whatever its feeder does.
// It stops where the queued sound runs out, and the next buffer takes it up from there.
TEST(WaveDevice, ThePositionRunsOnWhileTheDevicesThreadIsHeldUp)
{
    SetWaveDeviceNames("null", "null");
    auto ms = [](Clock::duration d) { return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()); };
    std::vector<BYTE> sound(800, 0);
    std::mutex lock;
    std::condition_variable changed;
    bool held = false, released = false;
    Reports reports;
    CWaveOut out;
    ASSERT_TRUE(out.Open(Mono16(8000), [&](std::uintptr_t tag) {
        std::unique_lock guard(lock);
        held = true;
        changed.notify_all();
        changed.wait(guard, [&] { return released; });
        guard.unlock();
        std::lock_guard report(reports.lock);
        reports.tags.push_back(tag);
    }));
    // Half a second of sound in ten buffers of 50 ms, queued while paused as the wave player
    // does, so that a slow queueing on a loaded machine is no underrun.
    out.Pause();
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(out.Write(sound.data(), 800, static_cast<std::uintptr_t>(i)));
    const Clock::time_point beforeStart = Clock::now();
    out.Restart();
    const Clock::time_point afterWrite = Clock::now();
    {
        std::unique_lock guard(lock);
        ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(5), [&] { return held; }));
    }
    // Well past what the thread had passed on before the first report held it up.
    while (Clock::now() - afterWrite < std::chrono::milliseconds(420)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const Clock::time_point beforeRead = Clock::now();
    const double position = static_cast<double>(out.GetPositionMs());
    const Clock::time_point afterRead = Clock::now();
    // Past the end of the sound (a late wake of this thread) it stands at the end.
    EXPECT_GE(position, std::min(500.0, ms(beforeRead - afterWrite) - 2.0));
    EXPECT_LE(position, ms(afterRead - beforeStart) + 2.0);
    {
        std::lock_guard guard(lock);
        released = true;
    }
    changed.notify_all();
    // The late thread catches up: every buffer reported, in order, and the position stops at
    // the end of the sound.
    while (reports.Count() < 10 && Clock::now() - afterWrite < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(reports.tags, std::vector<std::uintptr_t>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(out.GetPositionMs(), 500u);
    while (Clock::now() - afterWrite < std::chrono::milliseconds(550)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(out.GetPositionMs(), 500u) << "nothing plays once the sound runs out";
    const Clock::time_point beforeMore = Clock::now();
    ASSERT_TRUE(out.Write(sound.data(), 800, 10));
    const double resumed = static_cast<double>(out.GetPositionMs());
    EXPECT_LE(resumed, 500.0 + ms(Clock::now() - beforeMore) + 1.0) << "the silence between is not counted as sound";
    out.Close();
    SetWaveDeviceNames("", "");
}

TEST(WaveDevice, ResetDropsQueuedBuffersUnreported)
{
    SetWaveDeviceNames("null", "null");
    std::vector<BYTE> sound(1600, 0);
    Reports reports;
    CWaveOut out;
    ASSERT_TRUE(out.Open(Mono16(8000), [&](std::uintptr_t tag) {
        std::lock_guard guard(reports.lock);
        reports.tags.push_back(tag);
    }));
    for (int i = 0; i < 10; ++i) out.Write(sound.data(), 1600, static_cast<std::uintptr_t>(i));
    // Reset once the first 100 ms buffer is reported. The bounds come from measured time, since
    // a loaded machine may wake this thread late: no more buffers are reported than have played.
    while (reports.Count() < 1 && Clock::now() - reports.start < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const Clock::time_point beforeReset = Clock::now();
    out.Reset();
    const std::size_t reported = reports.Count();
    const auto played = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - reports.start).count();
    const auto sinceReset = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - beforeReset).count();
    EXPECT_GE(reported, 1u);
    EXPECT_LE(reported, static_cast<std::size_t>(played / 100)) << "reported only once played";
    EXPECT_LE(out.GetPositionMs(), static_cast<ULONGLONG>(sinceReset) + 1u) << "the position starts again";
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(reports.Count(), reported);
    out.Close();
    EXPECT_FALSE(out.IsOpen());
    EXPECT_FALSE(out.Write(sound.data(), 1600, 0));

    // Capture from the null device: a buffer of 100 ms comes back after 100 ms, not at once.
    std::unique_ptr<CWaveIn> in = CreateWaveIn();
    ASSERT_TRUE(in->Exists());
    std::atomic<int> filled{0};
    ASSERT_TRUE(in->Open(Mono16(8000), [&](BYTE*, DWORD bytes) {
        if (bytes == 1600) ++filled;
    }));
    std::vector<BYTE> a(1600), b(1600);
    in->AddBuffer(a.data(), 1600);
    in->AddBuffer(b.data(), 1600);
    const auto start = Clock::now();
    ASSERT_TRUE(in->Start());
    while (filled < 1 && Clock::now() - start < std::chrono::seconds(5)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(95));
    in->Reset();
    in->Close();
    SetWaveDeviceNames("", "nosuchdevice");
    EXPECT_FALSE(CreateWaveIn()->Exists());
    SetWaveDeviceNames("", "");
}
