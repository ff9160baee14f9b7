// Wave output and input over ALSA's null device and its file plugin (no sound card needed):
// buffers are reported in order and only once played, the steady clock paces a device without
// one, and Reset drops what is queued without a report.

#include "platform/WaveDevice.h"
#include "platform/TestFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
