// RIFF WAVE files: our writer's files judged by ffprobe, our reader on files ffmpeg made and on
// hand-made odd ones, and files it must refuse cleanly.

#include "media/WaveFileReader.h"
#include "media/WaveFileWriter.h"
#include "media/tests/AudioTestUtil.h"
#include "media/tests/MediaTestUtil.h"
#include "platform/Sound.h"
#include "platform/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace audiotest;

namespace {

WAVEFORMATEX Pcm(int channels, int rate, int bits)
{
    return MakePcmFormat(channels, static_cast<DWORD>(rate), bits);
}

// The outcome of one read. open starts at -1, which is no success, and format has no initial
// value: it is filled only when open is 0, so callers check open first.
struct ReadBack {
    int open = -1;
    WAVEFORMATEX format;
    DWORD size = 0;
    std::vector<BYTE> data;
};

// Reads a whole file through CWaveFileReader. A failed Open returns at once with no data.
// Otherwise pieces of up to 1000 bytes are gathered until Read fails or gives 0 bytes; the two
// look alike here, so a read that breaks off shows only as missing data.
ReadBack ReadWave(const std::string& path)
{
    ReadBack r;
    CWaveFileReader reader;
    r.open = reader.Open(path);
    if (r.open != 0) return r;
    r.format = reader.GetFormat();
    r.size = reader.GetDataSize();
    std::vector<BYTE> piece(1000);
    DWORD read = 0;
    while (reader.Read(piece.data(), static_cast<DWORD>(piece.size()), &read) == 0 && read > 0)
        r.data.insert(r.data.end(), piece.begin(), piece.begin() + read);
    reader.Close();
    return r;
}

// A RIFF file of the given chunks (ids and bodies), sizes as given or from the bodies.
Bytes Riff(std::initializer_list<std::pair<std::string, std::vector<BYTE>>> chunks)
{
    Bytes b;
    b.str("RIFF").u32(0).str("WAVE");
    for (const auto& [id, body] : chunks) {
        b.str(id).u32(static_cast<std::uint32_t>(body.size())).add(body);
        // Chunks start on even offsets: an odd body gets a pad byte, which the chunk's own size
        // leaves out but the RIFF size below takes in.
        if (body.size() & 1) b.u8(0);
    }
    // The RIFF size counts all that follows its own 8 bytes of id and size. With a 16-byte fmt
    // body and 5 bytes of data the file is 12 + 24 + 8 + 6 = 50 bytes and the size 42, stored low
    // byte first over the 0 that held its place.
    const std::uint32_t riff = static_cast<std::uint32_t>(b.v.size() - 8);
    for (int i = 0; i < 4; ++i) b.v[4 + i] = static_cast<BYTE>(riff >> (8 * i));
    return b;
}

// Builds the 16-byte fmt body. Block align is taken as given, not worked out from channels and
// bits, so that a case can make the fields contradict each other; the byte rate follows from it,
// as rate times block align.
std::vector<BYTE> Fmt(int tag, int channels, int rate, int blockAlign, int bits)
{
    return Bytes().u16(tag).u16(channels).u32(static_cast<std::uint32_t>(rate))
        .u32(static_cast<std::uint32_t>(rate * blockAlign)).u16(blockAlign).u16(bits).v;
}

}  // namespace

TEST(WaveFile, WriterFilesJudgedByFfprobe)
{
    CTestFolder folder;
    struct Case {
        int channels, rate, bits;
        const char* codec;
        int seconds10;  // tenths of a second
    };
    const Case cases[] = {{2, 44100, 16, "pcm_s16le", 15}, {1, 11025, 8, "pcm_u8", 7}, {1, 22050, 16, "pcm_s16le", 3}};
    for (const Case& c : cases) {
        const std::string path = folder.File("w" + std::to_string(c.bits) + "_" + std::to_string(c.rate) + ".wav");
        const WAVEFORMATEX format = Pcm(c.channels, c.rate, c.bits);
        CWaveFileWriter writer;
        ASSERT_TRUE(writer.Create(path, format));
        EXPECT_FALSE(std::filesystem::exists(path)) << "the target appears only when complete";
        // Whole-number division cuts the length: 11025 * 7 / 10 gives 7717 bytes, an odd count, so
        // the 8-bit case needs the pad byte too. The others give 264600 and 13230.
        const std::size_t bytes = static_cast<std::size_t>(format.nAvgBytesPerSec) * c.seconds10 / 10;
        std::vector<BYTE> sound(bytes);
        // The values wrap at 256. A piece of 1152 bytes is four and a half rounds of the pattern,
        // so neighbouring pieces begin with 0 and 128 and two swapped ones would show in the
        // comparison.
        for (std::size_t i = 0; i < bytes; ++i) sound[i] = static_cast<BYTE>(i * 7);
        // In pieces, as the recorder writes.
        for (std::size_t at = 0; at < bytes; at += 1152)
            ASSERT_TRUE(writer.Write(sound.data() + at, static_cast<DWORD>(std::min<std::size_t>(1152, bytes - at))));
        ASSERT_TRUE(writer.Close());

        const auto probe = Probe(path);
        EXPECT_EQ(probe.at("codec_name"), c.codec);
        EXPECT_EQ(std::atoi(probe.at("channels").c_str()), c.channels);
        EXPECT_EQ(std::atoi(probe.at("sample_rate").c_str()), c.rate);
        EXPECT_NEAR(std::atof(probe.at("duration").c_str()), c.seconds10 / 10.0, 0.01);

        const ReadBack back = ReadWave(path);
        ASSERT_EQ(back.open, 0);
        EXPECT_EQ(back.data, sound);
    }

    // An odd count of 8-bit bytes is padded, and the pad is no sound.
    const std::string odd = folder.File("odd.wav");
    CWaveFileWriter writer;
    ASSERT_TRUE(writer.Create(odd, Pcm(1, 8000, 8)));
    const BYTE three[] = {1, 2, 3};
    writer.Write(three, 3);
    ASSERT_TRUE(writer.Close());
    // 44 bytes of header, 3 of sound and 1 of padding.
    EXPECT_EQ(ReadBytes(odd).size(), 48u);
    EXPECT_EQ(ReadWave(odd).data, std::vector<BYTE>(three, three + 3));

    // A writer that is dropped leaves an existing file as it was.
    WriteBytes(folder.File("keep.wav"), {7, 7, 7});
    {
        CWaveFileWriter dropped;
        ASSERT_TRUE(dropped.Create(folder.File("keep.wav"), Pcm(1, 8000, 8)));
        dropped.Write(three, 3);
    }
    EXPECT_EQ(ReadBytes(folder.File("keep.wav")), std::vector<BYTE>({7, 7, 7}));
    // The three files of the cases, odd.wav and keep.wav.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 5)
        << "no temporary file is left";
    EXPECT_FALSE(CWaveFileWriter().Create(folder.File("no/such/folder.wav"), Pcm(1, 8000, 8)));
}

TEST(WaveFile, ReaderOnFfmpegAndOddFiles)
{
    CTestFolder folder;
    // ffmpeg puts a LIST chunk before "data".
    const std::string tone = folder.File("tone.wav");
    ASSERT_TRUE(MakeFixture(tone, "sine=frequency=440:sample_rate=44100:duration=1", "-ac 2 -c:a pcm_s16le"));
    const std::vector<BYTE> file = ReadBytes(tone);
    const std::string bytes(file.begin(), file.end());
    ASSERT_LT(bytes.find("LIST"), bytes.find("data")) << "the fixture should have a LIST chunk first";
    ReadBack r = ReadWave(tone);
    ASSERT_EQ(r.open, 0);
    EXPECT_EQ(r.format.nChannels, 2);
    EXPECT_EQ(r.format.nSamplesPerSec, 44100u);
    EXPECT_EQ(r.format.nBlockAlign, 4);
    EXPECT_EQ(r.size, 176400u);
    // Holds because the fixture's data chunk is the last thing in the file.
    EXPECT_EQ(r.data, std::vector<BYTE>(file.end() - 176400, file.end()));

    const std::string mono8 = folder.File("mono8.wav");
    ASSERT_TRUE(MakeFixture(mono8, "sine=frequency=440:sample_rate=8000:duration=0.5", "-c:a pcm_u8"));
    r = ReadWave(mono8);
    ASSERT_EQ(r.open, 0);
    EXPECT_EQ(r.format.wBitsPerSample, 8);
    EXPECT_EQ(r.format.nChannels, 1);
    EXPECT_EQ(r.size, 4000u);

    // Odd data with its pad byte, then a chunk after it; and the extensible form with PCM inside.
    const std::vector<BYTE> five = {10, 20, 30, 40, 50};
    WriteBytes(folder.File("pad.wav"), Riff({{"fmt ", Fmt(1, 1, 8000, 1, 8)}, {"data", five}, {"junk", {1, 2}}}).v);
    r = ReadWave(folder.File("pad.wav"));
    ASSERT_EQ(r.open, 0);
    EXPECT_EQ(r.data, five);
    std::vector<BYTE> extensible = Fmt(0xFFFE, 2, 8000, 4, 16);
    // The 24 bytes that make the fmt body 40 long: the extension's size of 22, 16 valid bits, the
    // channel mask and a 16-byte sub-format GUID. The GUID begins with the format tag, here 1 for
    // PCM; the rest is the fixed tail shared by such GUIDs.
    Bytes tail;
    tail.u16(22).u16(16).u32(3).u16(1).u16(0).u32(0x00100000).u32(0xAA000080).u32(0x719B3800);
    extensible.insert(extensible.end(), tail.v.begin(), tail.v.end());
    WriteBytes(folder.File("ext.wav"), Riff({{"fmt ", extensible}, {"data", {1, 2, 3, 4}}}).v);
    r = ReadWave(folder.File("ext.wav"));
    ASSERT_EQ(r.open, 0);
    EXPECT_EQ(r.format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(r.data.size(), 4u);

    // A data size larger than the file is bounded by the file.
    Bytes cut = Riff({{"fmt ", Fmt(1, 1, 8000, 1, 8)}, {"data", five}});
    // The file is 50 bytes here; taking off 6 for data and pad and 4 for the size field gives
    // index 40, the field's low byte.
    cut.v[cut.v.size() - 6 - 4] = 0xFF;  // the data chunk's size: 0x000000FF -> claims 255 bytes
    cut.v.pop_back();                     // the pad byte
    WriteBytes(folder.File("cut.wav"), cut.v);
    r = ReadWave(folder.File("cut.wav"));
    ASSERT_EQ(r.open, 0);
    EXPECT_EQ(r.size, 5u);
    EXPECT_EQ(r.data, five);
}

TEST(WaveFile, RefusedFilesFailCleanlyInReaderAndPlaySound)
{
    CTestFolder folder;
    const Bytes good = Riff({{"fmt ", Fmt(1, 2, 8000, 4, 16)}, {"data", std::vector<BYTE>(16, 1)}});
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
    };
    // The good file is 60 bytes: cut at 10 it ends inside the WAVE id, cut at 30 it ends 10 bytes
    // into the fmt body. The wrong block align is 3 where two 16-bit channels take 4, and the
    // extensible case stops at 16 bytes, without the sub-format that would name PCM.
    std::vector<Case> cases = {
        {"empty", {}},
        {"garbage", std::vector<BYTE>(100, 0x5A)},
        {"truncated header", std::vector<BYTE>(good.v.begin(), good.v.begin() + 10)},
        {"truncated fmt", std::vector<BYTE>(good.v.begin(), good.v.begin() + 30)},
        {"no data chunk", Riff({{"fmt ", Fmt(1, 2, 8000, 4, 16)}}).v},
        {"no fmt chunk", Riff({{"data", {1, 2}}}).v},
        {"short fmt", Riff({{"fmt ", std::vector<BYTE>(12, 1)}, {"data", {1, 2}}}).v},
        {"not PCM", Riff({{"fmt ", Fmt(85, 2, 8000, 4, 16)}, {"data", {1, 2, 3, 4}}}).v},
        {"12 bits", Riff({{"fmt ", Fmt(1, 1, 8000, 2, 12)}, {"data", {1, 2}}}).v},
        {"no channels", Riff({{"fmt ", Fmt(1, 0, 8000, 0, 16)}, {"data", {1, 2}}}).v},
        {"rate 0", Riff({{"fmt ", Fmt(1, 1, 0, 2, 16)}, {"data", {1, 2}}}).v},
        {"wrong block align", Riff({{"fmt ", Fmt(1, 2, 8000, 3, 16)}, {"data", {1, 2, 3}}}).v},
        {"extensible, not PCM", Riff({{"fmt ", Fmt(0xFFFE, 2, 8000, 4, 16)}, {"data", {1, 2, 3, 4}}}).v},
        {"AVI form", [&] { Bytes b = good; b.v[8] = 'A'; b.v[9] = 'V'; b.v[10] = 'I'; b.v[11] = ' '; return b.v; }()},
    };
    for (const Case& c : cases) {
        const std::string path = folder.File("bad.wav");
        WriteBytes(path, c.bytes);
        CWaveFileReader reader;
        EXPECT_EQ(reader.Open(path), CWaveFileReader::kNotWave) << c.name;
        // Starts at a value other than 0, so the check below shows that a failing Read sets the
        // count itself.
        DWORD read = 5;
        BYTE buffer[4];
        EXPECT_NE(reader.Read(buffer, 4, &read), 0) << c.name;
        EXPECT_EQ(read, 0u) << c.name;
        // PlaySoundA walks the same chunks and agrees (a null sound is its way to stop).
        if (!c.bytes.empty()) {
            EXPECT_FALSE(PlayWaveBytes(c.bytes.data(), c.bytes.size(), SND_SYNC)) << c.name;
        }
    }
    WriteBytes(folder.File("good.wav"), good.v);
    EXPECT_EQ(ReadWave(folder.File("good.wav")).open, 0);
    // A file that is not there has its own code, apart from kNotWave.
    EXPECT_EQ(CWaveFileReader().Open(folder.File("missing.wav")), CWaveFileReader::kCannotOpen);
}
