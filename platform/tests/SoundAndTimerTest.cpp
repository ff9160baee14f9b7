// Sound output and the steady-clock multimedia timers. Build machines have no sound device, so
// sound plays to the null device there: what is checked is decoding and the calls' answers.

#include "platform/MultimediaTimer.h"
#include "platform/Sound.h"
#include "platform/TestFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

namespace {

// Builds a mono 16-bit PCM wave at 8000 samples a second: a 44-byte header, then the samples.
// Wave(800) gives 1600 data bytes, a tenth of a second. The two size fields depend on the sample
// count, so they are filled in by code, low byte first as RIFF requires.
std::vector<char> Wave(int samples)
{
    std::vector<char> w = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                           1, 0, 1, 0, 0x40, 0x1F, 0, 0, static_cast<char>(0x80), 0x3E, 0, 0, 2, 0, 16, 0,
                           'd', 'a', 't', 'a'};
    const int bytes = samples * 2;
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<char>(bytes >> (8 * i)));
    for (int i = 0; i < samples; ++i) {
        // A square wave with a period of 40 samples, which is 200 Hz at this rate.
        const short v = static_cast<short>((i % 40 < 20) ? 8000 : -8000);
        w.push_back(static_cast<char>(v & 0xFF));
        w.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
    // The RIFF size leaves out its own tag and size field: 1644 bytes in all give 1636.
    const int riff = static_cast<int>(w.size()) - 8;
    for (int i = 0; i < 4; ++i) w[4 + i] = static_cast<char>(riff >> (8 * i));
    return w;
}

// Atomic because the timer calls back while the test thread sleeps and then reads the count.
std::atomic<int> g_ticks{0};
void CountTick(UINT, UINT, std::uintptr_t user, std::uintptr_t, std::uintptr_t)
{
    ++*reinterpret_cast<std::atomic<int>*>(user);
}

}  // namespace

TEST(Sound, WaveBytesAndSoundFiles)
{
    const std::vector<char> wave = Wave(800);
    EXPECT_TRUE(PlayWaveBytes(wave.data(), wave.size(), SND_SYNC));
    // With SND_MEMORY the first argument is the wave itself, not a name. Playing is asynchronous,
    // so the bytes must stay alive until the sound is stopped.
    EXPECT_TRUE(PlaySoundA(wave.data(), nullptr, SND_MEMORY | SND_ASYNC));
    EXPECT_TRUE(PlaySoundA(nullptr, nullptr, 0)) << "a null sound stops";
    // The RIFF tag and size are valid, but the form type is not WAVE, so the refusal must come
    // from looking past the first tag.
    const char notWave[] = "RIFF\x04\0\0\0JUNK";
    EXPECT_FALSE(PlayWaveBytes(notWave, sizeof notWave - 1, SND_SYNC));
    EXPECT_FALSE(PlaySoundA("NO_SUCH_SOUND", nullptr, SND_RESOURCE | SND_ASYNC));

    CTestFolder folder;
    const std::string wavPath = folder.File("tone.wav");
    std::ofstream(wavPath, std::ios::binary).write(wave.data(), static_cast<std::streamsize>(wave.size()));
    EXPECT_FALSE(PlaySoundA(folder.Path().c_str(), nullptr, SND_SYNC)) << "a folder is no sound";
    CSoundFilePlayer player;
    EXPECT_FALSE(player.Open(folder.File("missing.mp3")));
    ASSERT_TRUE(player.Open(wavPath));
    EXPECT_TRUE(player.Play());
    player.Stop();
    // Stop also closes the file, so the player has to be opened again before the next Play.
    EXPECT_FALSE(player.IsOpen());

    // An MP3 made by the ffmpeg program decodes through the media libraries.
    const std::string mp3 = folder.File("tone.mp3");
    const std::string command = "ffmpeg -loglevel error -y -i '" + wavPath + "' '" + mp3 + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "ffmpeg cannot write MP3 here";
    ASSERT_TRUE(player.Open(mp3));
    EXPECT_TRUE(player.Play());
    player.Stop();
}

TEST(MultimediaTimer, PeriodicTicksUntilKilled)
{
    TIMECAPS caps;
    ASSERT_EQ(TIMERR_NOERROR, timeGetDevCaps(&caps, sizeof caps));
    EXPECT_EQ(1u, caps.wPeriodMin);
    g_ticks = 0;
    const UINT id = timeSetEvent(1, 1, CountTick, reinterpret_cast<std::uintptr_t>(&g_ticks), TIME_PERIODIC);
    ASSERT_NE(0u, id);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(TIMERR_NOERROR, timeKillEvent(id));
    const int seen = g_ticks;
    // 200 ms at one tick a millisecond is ideally 200; the wide lower bound leaves room for a
    // loaded machine, the upper one catches a timer running too fast.
    EXPECT_GT(seen, 50) << "about one tick a millisecond";
    EXPECT_LT(seen, 260);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(seen, g_ticks.load()) << "no tick after the kill";
    // The id is gone after the first kill, so a second one is refused.
    EXPECT_EQ(TIMERR_NOCANDO, timeKillEvent(id));
    EXPECT_EQ(0u, timeSetEvent(1, 1, nullptr, 0, TIME_PERIODIC));
}
