// The silence detection of a recording, fed buffers of known levels straight into the level
// client with the default settings (threshold 500, silence limit 5 s, auto stop on) at volume
// 10, where a mean level of 349 is sound and 348 is silence.

#include "media/AudioLevelClient.h"
#include "media/RecordSettings.h"
#include "platform/TestFolder.h"
#include "media/tests/AudioTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct CStopLog : CAudioLevelOwner {
    int GetLevelVolume() override { return 10; }
    void OnLevelBuffer(bool repaintWaveform) override
    {
        ++buffers;
        if (repaintWaveform) ++waveformRedraws;
    }
    void RequestStop(int stopMode) override { stops.push_back({buffers, stopMode}); }
    int buffers = 0;
    int waveformRedraws = 0;
    // The buffer count when each request came, and its stop mode.
    std::vector<std::pair<int, int>> stops;
};

WAVEFORMATEX Format(int channels, int bits, int rate)
{
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = static_cast<WORD>(channels);
    f.wBitsPerSample = static_cast<WORD>(bits);
    f.nSamplesPerSec = static_cast<DWORD>(rate);
    f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
    return f;
}

// A tenth of a second of samples whose mean absolute value is level (16 bit: alternating
// +level/-level; 8 bit: 128 +- level / 256).
std::vector<BYTE> Tenth(const WAVEFORMATEX& f, int level)
{
    std::vector<BYTE> bytes(f.nAvgBytesPerSec / 10);
    if (f.wBitsPerSample == 16) {
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const auto s = static_cast<std::int16_t>((i / 2) % 2 ? -level : level);
            std::memcpy(&bytes[i], &s, 2);
        }
    } else {
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<BYTE>(i % 2 ? 128 - level / 256 : 128 + level / 256);
    }
    return bytes;
}

// Runs of {level, tenths of a second}.
using Stream = std::vector<std::pair<int, int>>;

CStopLog Feed(const WAVEFORMATEX& f, const Stream& stream)
{
    CStopLog log;
    CAudioLevelClient client(&log, f);
    int count = 0;
    for (const auto& [level, tenths] : stream) {
        const std::vector<BYTE> buffer = Tenth(f, level);
        for (int i = 0; i < tenths; ++i, ++count)
            client.OnBuffer(buffer.data(), static_cast<int>(buffer.size()), count % 6 == 5);
    }
    return log;
}

}  // namespace

TEST(AudioLevelClient, LongSilenceAfterSoundAsksToStopOnce)
{
    const WAVEFORMATEX stereo16 = Format(2, 16, 44100);
    struct Case {
        const char* name;
        Stream stream;
        // The buffer numbers (1-based) at which a stop request came.
        std::vector<int> stopsAt;
    };
    const Case cases[] = {
        {"silent from the start", {{0, 100}}, {}},
        {"quiet at 348 never counts as sound", {{348, 10}, {0, 80}}, {}},
        {"349 is sound; six seconds of silence ask once", {{349, 10}, {0, 60}}, {70}},
        {"five point nine seconds are not enough", {{2000, 10}, {0, 59}}, {}},
        {"348 after sound is silence", {{2000, 5}, {348, 60}}, {65}},
        // Sound is the mean since the last sound: words after a pause raise it again ...
        {"short pauses between words never ask", {{2000, 5}, {0, 40}, {8000, 2}, {0, 40}, {8000, 2}, {0, 50}}, {}},
        // ... while a click is averaged away and the silence goes on counting.
        {"a click in the silence does not restart it", {{2000, 5}, {0, 40}, {2000, 1}, {0, 30}}, {65}},
        {"counting starts again after a request", {{2000, 10}, {0, 125}}, {70, 130}},
    };
    for (const Case& c : cases) {
        const CStopLog log = Feed(stereo16, c.stream);
        std::vector<int> at;
        for (const auto& [buffer, mode] : log.stops) {
            at.push_back(buffer + 1);
            EXPECT_EQ(mode, 0) << c.name;
        }
        EXPECT_EQ(at, c.stopsAt) << c.name;
    }
}

TEST(AudioLevelClient, EightBitSilenceIsSilenceAndAToneIsSound)
{
    // Bytes of 128 are 8-bit silence; read as 16-bit samples they would be a loud level.
    const WAVEFORMATEX mono8 = Format(1, 8, 22050);
    EXPECT_EQ(MeanSampleLevel(mono8, std::vector<BYTE>(100, 128).data(), 100), 0);
    EXPECT_EQ(MeanSampleLevel(mono8, Tenth(mono8, 100 * 256).data(), 2204), 100 * 256);
    EXPECT_TRUE(Feed(mono8, {{0, 100}}).stops.empty()) << "never heard, never asked";
    EXPECT_EQ(Feed(mono8, {{20000, 10}, {0, 60}}).stops.size(), 1u);
}

TEST(AudioLevelClient, StopModeAndRedrawRhythmReachTheOwner)
{
    // Stop mode 1 in the settings file: the request carries it.
    CTestFolder folder;
    const std::string path = folder.File("Record Setup.sys");
    CRecordSettings& settings = GetRecordSettings();
    ASSERT_TRUE(settings.Save(path));
    std::vector<BYTE> bytes = audiotest::ReadBytes(path);
    const std::vector<BYTE> original = bytes;
    bytes[26] = 1;
    audiotest::WriteBytes(path, bytes);
    settings.Load(path);
    const CStopLog log = Feed(Format(2, 16, 44100), {{2000, 10}, {0, 60}});
    audiotest::WriteBytes(path, original);
    settings.Load(path);
    settings.SetSavePath({});
    ASSERT_EQ(log.stops.size(), 1u);
    EXPECT_EQ(log.stops[0].second, 1);
    // Every buffer reaches the owner; the waveform is worth redrawing on every sixth.
    EXPECT_EQ(log.buffers, 70);
    EXPECT_EQ(log.waveformRedraws, 11);
}
