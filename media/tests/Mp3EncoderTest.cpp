// The MP3 encoder, judged by ffprobe and by ffmpeg decoding our files back: the rates LAME
// keeps or picks, the bit rate, the duration, the Info tag and the tone's pitch.

#include "media/Mp3Encoder.h"
#include "media/WaveFileReader.h"
#include "media/tests/AudioTestUtil.h"
#include "platform/Folders.h"
#include "platform/TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>

using namespace audiotest;

namespace {

// Encodes a WAV file chunk by chunk (the last one padded with silence), as the SWF export does.
bool EncodeWave(const std::string& wave, const std::string& mp3, int bitrate, CMp3Encoder& encoder)
{
    CWaveFileReader reader;
    if (reader.Open(wave) != 0) return false;
    encoder.SetFormat(reader.GetFormat());
    encoder.SetPath(mp3);
    encoder.m_bitrate = bitrate;
    if (!encoder.Open(0)) return false;
    std::vector<short> chunk(encoder.GetChunkSize() / 2);
    for (;;) {
        std::fill(chunk.begin(), chunk.end(), 0);
        DWORD read = 0;
        reader.Read(chunk.data(), encoder.GetChunkSize(), &read);
        if (read == 0) break;
        encoder.EncodeChunk(chunk.data());
    }
    return encoder.Finish() == 1;
}

// The strongest frequency of 8000 Hz mono samples, in 5 Hz steps over 100..2000 Hz.
int PeakFrequency(const std::vector<short>& samples)
{
    int best = 0;
    double bestPower = -1;
    for (int f = 100; f <= 2000; f += 5) {
        double re = 0, im = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const double phase = 2 * M_PI * f * static_cast<double>(i) / 8000.0;
            re += samples[i] * std::cos(phase);
            im += samples[i] * std::sin(phase);
        }
        const double power = re * re + im * im;
        if (power > bestPower) {
            bestPower = power;
            best = f;
        }
    }
    return best;
}

}  // namespace

TEST(Mp3Encoder, FilesJudgedByFfmpeg)
{
    CTestFolder folder;
    struct Case {
        int rate, channels, bitrate, outRate;
        LONG mode;
    };
    const Case cases[] = {
        {11025, 1, 40, 11025, BE_MP3_MODE_MONO},   {11025, 2, 40, 11025, BE_MP3_MODE_STEREO},
        {44100, 1, 128, 44100, BE_MP3_MODE_MONO},  {44100, 2, 128, 44100, BE_MP3_MODE_STEREO},
        {44100, 1, 40, 24000, BE_MP3_MODE_MONO},   {44100, 2, 40, 16000, BE_MP3_MODE_STEREO},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.rate) + "_" + std::to_string(c.channels) + "_" + std::to_string(c.bitrate);
        const std::string wave = folder.File(name + ".wav");
        ASSERT_TRUE(MakeFixture(wave, "sine=frequency=440:sample_rate=" + std::to_string(c.rate) + ":duration=2",
                                "-ac " + std::to_string(c.channels) + " -c:a pcm_s16le"));
        const std::string mp3 = folder.File(name + ".mp3");
        CMp3Encoder encoder;
        ASSERT_TRUE(EncodeWave(wave, mp3, c.bitrate, encoder)) << name;
        EXPECT_EQ(encoder.GetMode(), c.mode) << name;

        const auto probe = Probe(mp3);
        EXPECT_EQ(probe.at("codec_name"), "mp3") << name;
        EXPECT_EQ(std::atoi(probe.at("channels").c_str()), c.channels) << name;
        EXPECT_EQ(std::atoi(probe.at("sample_rate").c_str()), c.outRate) << name;
        EXPECT_EQ(std::atoi(probe.at("bit_rate").c_str()), c.bitrate * 1000) << name;
        // The first frame is LAME's Info frame, where a frame has room for it: at 40 kbit/s and
        // 24000 Hz mono a frame is 120 bytes and LAME leaves the tag out.
        const std::vector<BYTE> bytes = ReadBytes(mp3);
        ASSERT_GT(bytes.size(), 200u);
        EXPECT_EQ(bytes[0], 0xFF) << name << ": the file starts with a frame";
        const bool tagged = !(c.outRate == 24000 && c.channels == 1);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 200).find("Info") != std::string::npos, tagged) << name;

        // ffprobe's duration counts the encoder's delay that the Info tag tells players to skip;
        // what a player plays is what ffmpeg decodes. Without the tag the delay stays in
        // (576 + 529 samples).
        const std::string all = RunCommand("ffmpeg -v error -i \"" + mp3 + "\" -f s16le -ac 1 - 2>/dev/null");
        EXPECT_NEAR(static_cast<double>(all.size()) / 2 / c.outRate, 2.0, 0.05 + (tagged ? 0 : 1105.0 / c.outRate))
            << name;

        // ffmpeg decodes it, and the tone is still 440 Hz.
        const std::string pcm =
            RunCommand("ffmpeg -v error -i \"" + mp3 + "\" -f s16le -ac 1 -ar 8000 -ss 0.5 -t 1 - 2>/dev/null");
        std::vector<short> samples(pcm.size() / 2);
        std::memcpy(samples.data(), pcm.data(), samples.size() * 2);
        ASSERT_GE(samples.size(), 7000u) << name;
        EXPECT_NEAR(PeakFrequency(samples), 440, 5) << name;
    }
}

TEST(Mp3Encoder, ChunkSizesFinishAndFailures)
{
    CTestFolder folder;
    const WAVEFORMATEX mono = MakePcmFormat(1, 44100, 16);

    CMp3Encoder natural;
    natural.SetFormat(mono);
    natural.SetPath(folder.File("natural.mp3"));
    natural.m_bitrate = 128;
    ASSERT_EQ(natural.Open(0), 1);
    EXPECT_EQ(natural.GetChunkSize(), 2304u) << "1152 samples per call";
    ASSERT_EQ(natural.Finish(), 1);

    // A preferred chunk of 1024 bytes: the buffer factor is 1024 / 2304 + 1 = 1.
    CMp3Encoder preferred;
    preferred.SetFormat(mono);
    preferred.SetPath(folder.File("preferred.mp3"));
    preferred.m_bitrate = 128;
    ASSERT_EQ(preferred.Open(1024), 1);
    EXPECT_EQ(preferred.GetChunkSize(), 1024u);
    EXPECT_EQ(preferred.GetOutputBufferSize(), natural.GetOutputBufferSize());
    std::vector<short> silence(512, 0);
    for (int i = 0; i < 50; ++i) preferred.EncodeChunk(silence.data());
    ASSERT_EQ(preferred.Finish(), 1);
    const auto finished = ReadBytes(folder.File("preferred.mp3"));
    const auto stamp = std::filesystem::last_write_time(folder.File("preferred.mp3"));
    EXPECT_EQ(preferred.Finish(), 1) << "a second Finish has nothing to do";
    EXPECT_EQ(ReadBytes(folder.File("preferred.mp3")), finished);
    EXPECT_EQ(std::filesystem::last_write_time(folder.File("preferred.mp3")), stamp);

    // Never opened: destroying it writes nothing, not even at its default path.
    {
        CMp3Encoder unopened;
        EXPECT_EQ(unopened.GetPath(), GetDataFolder() + "Record.mp3");
    }
    EXPECT_FALSE(std::filesystem::exists(GetDataFolder() + "Record.mp3"));

    CMp3Encoder nowhere;
    nowhere.SetFormat(mono);
    nowhere.SetPath(folder.File("no/such/folder.mp3"));
    EXPECT_EQ(nowhere.Open(0), 0);
    EXPECT_EQ(nowhere.Finish(), 1);

    WAVEFORMATEX odd = mono;
    odd.nSamplesPerSec = 0;  // a format without a rate
    CMp3Encoder refused;
    refused.SetFormat(odd);
    refused.SetPath(folder.File("refused.mp3"));
    refused.m_bitrate = 128;
    EXPECT_EQ(refused.Open(0), 0);
}
