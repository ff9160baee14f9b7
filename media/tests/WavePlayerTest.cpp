// The wave player on ALSA devices of a private configuration: a file sink that keeps what was
// played (compared with the fixture's bytes) and the null device (for the position's pace).

#include "media/WavePlayer.h"
#include "media/WaveFileReader.h"
#include "media/tests/AudioTestUtil.h"
#include "platform/Messages.h"
#include "platform/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace audiotest;

namespace {

std::vector<BYTE> SoundOf(const std::string& path)
{
    CWaveFileReader reader;
    std::vector<BYTE> data;
    if (reader.Open(path) != 0) return data;
    data.resize(reader.GetDataSize());
    DWORD read = 0;
    reader.Read(data.data(), static_cast<DWORD>(data.size()), &read);
    data.resize(read);
    return data;
}

void PumpFor(std::chrono::milliseconds span)
{
    const auto end = std::chrono::steady_clock::now() + span;
    MSG msg;
    while (std::chrono::steady_clock::now() < end) {
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void CountEnd(void* context)
{
    ++*static_cast<int*>(context);
}

class WavePlayerTest : public ::testing::Test {
protected:
    void SetUp() override { CAlsaDevices::Get(); }
    void TearDown() override { SetWaveDeviceNames("", ""); }
    CAlsaDevices& Devices() { return CAlsaDevices::Get(); }
    CTestFolder m_folder;
};

}  // namespace

TEST_F(WavePlayerTest, StartOffsetsGoToTheSinkOnWholeFrames)
{
    struct Case {
        const char* name;
        int rate;
        float start;
        std::size_t offset;  // the byte the sink begins with
    };
    const Case cases[] = {
        {"44100 Hz from 0.5 s", 44100, 0.5f, 88200},
        {"11025 Hz from 0.1 s: 4410 aligned to 4408", 11025, 0.1f, 4408},
        {"beyond the end: from the start", 44100, 9.0f, 0},
    };
    for (const Case& c : cases) {
        const std::string path = m_folder.File("tone" + std::to_string(c.rate) + ".wav");
        // Two channels of different pitch: a half-frame shift would show as swapped bytes.
        ASSERT_TRUE(MakeFixture(path, "aevalsrc=sin(440*2*PI*t)|0.5*sin(660*2*PI*t):s=" + std::to_string(c.rate) + ":d=1.2",
                                "-c:a pcm_s16le"));
        const std::vector<BYTE> sound = SoundOf(path);
        Devices().UseSink();
        {
            CWavePlayer player;
            // The position counts from Play, so it can never be ahead of the time since then.
            // A loaded machine may take long between the two calls, so the bound is that time.
            const auto beforePlay = std::chrono::steady_clock::now();
            ASSERT_EQ(player.Play(path, c.start), 1) << c.name;
            EXPECT_TRUE(player.IsPlaying());
            const DWORD position = player.GetPosition();
            const auto sincePlay = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - beforePlay);
            EXPECT_LE(position, static_cast<DWORD>(sincePlay.count()) + 20u) << c.name << ": the position counts from Play";
            // Play on until a tenth of a second has gone to the device (more than 4096 bytes).
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (player.GetPosition() < 100u && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            player.Stop();
            EXPECT_FALSE(player.IsPlaying());
            EXPECT_EQ(player.GetPosition(), 0u);
        }
        const std::vector<BYTE> sink = ReadBytes(Devices().SinkPath());
        ASSERT_GE(sink.size(), 4096u) << c.name;
        // On a loaded machine the sleep above can outlast the sound; the player then goes on
        // with silence until Stop, so the sink is the sound from the offset, then zeros.
        const std::size_t sounding = std::min(sink.size(), sound.size() - c.offset);
        EXPECT_TRUE(std::equal(sink.begin(), sink.begin() + static_cast<std::ptrdiff_t>(sounding),
                               sound.begin() + static_cast<std::ptrdiff_t>(c.offset))) << c.name;
        EXPECT_TRUE(std::all_of(sink.begin() + static_cast<std::ptrdiff_t>(sounding), sink.end(), [](BYTE b) { return b == 0; }))
            << c.name << ": only silence follows the sound";
    }
}

TEST_F(WavePlayerTest, ShortFileThenSilenceEndReportAndLoop)
{
    const std::string path = m_folder.File("short.wav");
    ASSERT_TRUE(MakeFixture(path, "sine=frequency=440:sample_rate=8000:duration=0.3", "-c:a pcm_s16le"));
    const std::vector<BYTE> sound = SoundOf(path);  // 4800 bytes, less than one buffer
    ASSERT_EQ(sound.size(), 4800u);

    for (int loop = 0; loop < 2; ++loop) {
        Devices().UseSink();
        int ends = 0;
        {
            CWavePlayer player;
            player.m_loop = loop;
            player.m_endCallback = CountEnd;
            player.m_endContext = &ends;
            ASSERT_EQ(player.Play(path, 0.0f), 1);
            // Well past the 0.3 s of sound; waited for rather than timed, as a loaded machine
            // may feed the device late.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            const int passes = loop ? 2 : 1;
            while ((player.GetPosition() <= 600u || ends < passes) && std::chrono::steady_clock::now() < deadline)
                PumpFor(std::chrono::milliseconds(20));
            const DWORD first = player.GetPosition();
            EXPECT_GT(first, 600u) << "the position keeps growing after the sound";
            while (player.GetPosition() <= first && std::chrono::steady_clock::now() < deadline)
                PumpFor(std::chrono::milliseconds(20));
            EXPECT_GT(player.GetPosition(), first);
            player.Stop();
        }
        const std::vector<BYTE> sink = ReadBytes(Devices().SinkPath());
        ASSERT_GE(sink.size(), 2 * sound.size());
        EXPECT_TRUE(std::equal(sound.begin(), sound.end(), sink.begin()));
        if (loop) {
            EXPECT_TRUE(std::equal(sound.begin(), sound.end(), sink.begin() + 4800)) << "the sound again, at once";
            EXPECT_GE(ends, 2) << "each pass ends once";
        } else {
            EXPECT_TRUE(std::all_of(sink.begin() + 4800, sink.end(), [](BYTE b) { return b == 0; })) << "then silence";
            EXPECT_EQ(ends, 1);
        }
    }

    // A report that arrives after Stop is dropped.
    SetWaveDeviceNames("vexnull", "");
    int late = 0;
    {
        CWavePlayer player;
        player.m_endCallback = CountEnd;
        player.m_endContext = &late;
        ASSERT_EQ(player.Play(path, 0.0f), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the report is posted, not taken
        player.Stop();
    }
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(late, 0);
}

TEST_F(WavePlayerTest, PositionRunsInRealTimeOnTheNullDevice)
{
    const std::string path = m_folder.File("long.wav");
    ASSERT_TRUE(MakeFixture(path, "sine=frequency=440:sample_rate=44100:duration=3", "-ac 2 -c:a pcm_s16le"));
    Devices().UseNull();
    CWavePlayer player;
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()); };
    // The bounds are taken around the calls rather than assumed, so a loaded machine that is
    // slow to open the device or to wake the test cannot fail it. The position never runs ahead
    // of the time since Play (nor counts the start offset) and keeps up with it however late
    // the device's thread is to pass the sound on.
    const Clock::time_point beforePlay = Clock::now();
    ASSERT_EQ(player.Play(path, 0.25f), 1);
    const Clock::time_point afterPlay = Clock::now();
    std::this_thread::sleep_until(afterPlay + std::chrono::seconds(1));
    const Clock::time_point beforeRead = Clock::now();
    const DWORD position = player.GetPosition();
    const Clock::time_point afterRead = Clock::now();
    EXPECT_LE(static_cast<double>(position), ms(afterRead - beforePlay) + 1.0);
    EXPECT_GE(static_cast<double>(position), ms(beforeRead - afterPlay) - 60.0);
    player.Stop();
}

TEST_F(WavePlayerTest, FailuresPlayNothing)
{
    Devices().UseNull();
    CWavePlayer player;
    EXPECT_EQ(player.Play(m_folder.File("missing.wav"), 0.0f), 0);
    WriteBytes(m_folder.File("text.wav"), {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e', 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(player.Play(m_folder.File("text.wav"), 0.0f), 0);
    EXPECT_FALSE(player.IsPlaying());
    player.Stop();  // nothing to stop
    EXPECT_EQ(player.GetPosition(), 0u);

    // No device at all.
    const std::string path = m_folder.File("tone.wav");
    ASSERT_TRUE(MakeFixture(path, "sine=frequency=440:sample_rate=8000:duration=0.2", "-c:a pcm_s16le"));
    SetWaveDeviceNames("vexnosuchdevice", "");
    EXPECT_EQ(player.Play(path, 0.0f), 0);
    EXPECT_FALSE(player.IsPlaying());
}
