// Movies we write, judged by ffprobe and by ffmpeg decoding them back: the AVI writer with each
// compressor of its chooser, with and without sound, and the QuickTime writer.

#include "media/AviWriter.h"
#include "media/WaveFileReader.h"
#include "media/tests/MediaTestUtil.h"
#include "media/tests/MovieTestUtil.h"
#include "platform/QtCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

using movietest::FfmpegFrames;
using movietest::ProbeVideo;
using movietest::RunCommand;

namespace {

// Frame i of a smooth moving picture, w x h 32-bit B, G, R, A words, top row first.
std::vector<DWORD> Picture(int w, int h, int i)
{
    std::vector<DWORD> p(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Red is the one channel without a mask. The largest value the tests here reach is x =
            // 100 and i = 9, giving 245; a wider picture or more frames could pass 255 and spill
            // into the alpha byte.
            const DWORD r = static_cast<DWORD>(x * 2 + i * 5);
            const DWORD g = static_cast<DWORD>((y * 3) & 0xFF);
            const DWORD b = static_cast<DWORD>(((x + y) / 2 + 40) & 0xFF);
            p[static_cast<std::size_t>(y) * w + x] = 0x7F000000u | r << 16 | g << 8 | b;
        }
    return p;
}

// Row y moves to row h - 1 - y, so calling it twice restores the picture. The AVI tests pass
// flipped rows to WriteFrame and compare ffmpeg's output with the unflipped Picture, so a writer
// that got the row order wrong would fail.
std::vector<DWORD> BottomUp(const std::vector<DWORD>& p, int w, int h)
{
    std::vector<DWORD> flipped(p.size());
    for (int y = 0; y < h; ++y)
        std::copy_n(p.begin() + static_cast<std::ptrdiff_t>(y) * w, w,
                    flipped.begin() + static_cast<std::ptrdiff_t>(h - 1 - y) * w);
    return flipped;
}

// Peak signal-to-noise ratio of a bgr24 picture against our 32-bit one, in dB.
double Psnr(const BYTE* bgr, const std::vector<DWORD>& ours)
{
    double sum = 0;
    for (std::size_t i = 0; i < ours.size(); ++i)
        for (int c = 0; c < 3; ++c) {
            // Byte c of a bgr24 pixel pairs with bits 8 * c of our word: blue is the lowest byte,
            // then green, then red. Alpha is left out of the sum.
            const double d = static_cast<double>(bgr[i * 3 + c]) - static_cast<double>((ours[i] >> (8 * c)) & 0xFF);
            sum += d * d;
        }
    const double mse = sum / (ours.size() * 3.0);
    // Equal pictures have an error of 0, which would divide by zero, so 99 dB stands for an exact
    // match.
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// Plays the user in front of the compressor dialog: whether the choice is accepted, which format
// is chosen, and how often the dialog was asked for.
struct ChooserScript {
    bool accept = true;
    AviVideoFormat format;
    int shown = 0;
};

// The chooser keeps a reference to the script, so a test can change the script between two Create
// calls. The script must therefore live until the chooser is replaced, which the tests do with
// SetAviFormatChooser(nullptr).
void UseChooser(ChooserScript& script)
{
    SetAviFormatChooser([&script](HWND, AviVideoFormat& format) {
        ++script.shown;
        // A cancel leaves the caller's format untouched; the count above goes up either way.
        if (script.accept) format = script.format;
        return script.accept;
    });
}

}  // namespace

TEST(AviWriter, EachCompressorJudgedByFfmpeg)
{
    CTestFolder folder;
    // Both sides are odd on purpose of coverage: a row of 101 pixels is 303 bytes and needs
    // padding, so a wrong row length would skew the decoded picture.
    const int w = 101, h = 75, frames = 10, rate = 12;
    struct Case {
        AviVideoFormat::Compressor compressor;
        const char* codec;
        bool exact;
    };
    const Case cases[] = {
        {AviVideoFormat::kFullFrames, "rawvideo", true},
        {AviVideoFormat::kMotionJpeg, "mjpeg", false},
        {AviVideoFormat::kMpeg4, "mpeg4", false},
        {AviVideoFormat::kFfv1, "ffv1", true},
    };
    ChooserScript script;
    UseChooser(script);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codec);
        script.format.compressor = c.compressor;
        script.format.keyInterval = 4;
        script.format.quality = 90;
        const std::string path = folder.File(std::string(c.codec) + ".avi");
        CAviWriter writer;
        // Create asks the chooser for the format, so the script has to be filled in before this
        // call.
        ASSERT_EQ(writer.Create(path, rate, SIZE{w, h}, nullptr), 1);
        for (int i = 0; i < frames; ++i) {
            const std::vector<DWORD> up = BottomUp(Picture(w, h, i), w, h);
            ASSERT_EQ(writer.WriteFrame(reinterpret_cast<const BYTE*>(up.data())), 1) << i;
        }
        // The file is probed and decoded after Close, when the writer has finished with it.
        writer.Close();

        EXPECT_EQ(ProbeVideo(path, "codec_name"), c.codec);
        // ProbeVideo strips line ends at the end of the output alone, so two entries come back
        // with a newline between them.
        EXPECT_EQ(ProbeVideo(path, "width,height"), "101\n75");
        EXPECT_EQ(ProbeVideo(path, "r_frame_rate"), "12/1");
        // With countFrames set, ffprobe decodes the stream and counts what it gets, instead of
        // trusting a number in the header.
        EXPECT_EQ(ProbeVideo(path, "nb_read_frames", true), "10");
        const std::vector<BYTE> decoded = FfmpegFrames(path, "bgr24");
        const std::size_t frameBytes = static_cast<std::size_t>(w) * h * 3;
        // 101 * 75 * 3 is 22725 bytes a frame, 227250 for ten. ffmpeg's raw output has no row
        // padding, and the pointer arithmetic below relies on this size.
        ASSERT_EQ(decoded.size(), frameBytes * frames);
        for (int i = 0; i < frames; ++i) {
            const std::vector<DWORD> want = Picture(w, h, i);
            const BYTE* got = decoded.data() + i * frameBytes;
            if (c.exact) {
                // Wrong pixels are counted and checked once per frame, so a broken frame gives one
                // failure and not thousands.
                std::size_t wrong = 0;
                for (std::size_t p = 0; p < want.size(); ++p)
                    if (got[p * 3] != (want[p] & 0xFF) || got[p * 3 + 1] != ((want[p] >> 8) & 0xFF) ||
                        got[p * 3 + 2] != ((want[p] >> 16) & 0xFF))
                        ++wrong;
                EXPECT_EQ(wrong, 0u) << "frame " << i;
            } else {
                // 30 dB is a mean squared error of about 65, or roughly 8 levels of 255 per
                // channel.
                EXPECT_GE(Psnr(got, want), 30.0) << "frame " << i;
            }
        }
    }
    // One question for each of the four Create calls, and none from WriteFrame or Close.
    EXPECT_EQ(script.shown, 4);
    // Drops the reference to the local script before it goes out of scope.
    SetAviFormatChooser(nullptr);

    // Rows of 24-bit pixels are padded to 4 bytes.
    EXPECT_EQ(CAviWriter::RowBytes(100), 300);
    // 101 pixels take 303 bytes, rounded up to 304; the 300 bytes of 100 pixels are already a
    // multiple of 4.
    EXPECT_EQ(CAviWriter::RowBytes(101), 304);
}

namespace {

DWORD Le32(const std::vector<BYTE>& b, std::size_t at)
{
    // The top byte is cast before the shift because a BYTE promotes to int, where a value of 0x80
    // or more shifted by 24 would reach the sign bit. The caller must make sure that four bytes
    // are there.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<DWORD>(b[at + 3]) << 24;
}

std::string FourCC(const std::vector<BYTE>& b, std::size_t at) { return std::string(b.begin() + at, b.begin() + at + 4); }

// Walks the chunks of [begin, end), descending into RIFF and LIST chunks: each chunk, with its
// pad byte where its size is odd, must lie inside its parent, and the children must fill the
// parent to its last byte. Adds a line for every fault and a path for every chunk seen.
void WalkRiff(const std::vector<BYTE>& b, std::size_t begin, std::size_t end, const std::string& parent,
              std::vector<std::string>& faults, std::vector<std::string>& seen)
{
    std::size_t at = begin;
    while (at < end) {
        // A chunk header is 8 bytes, id and size. This check also keeps FourCC and Le32 below from
        // reading past the end.
        if (end - at < 8) {
            faults.push_back(parent + ": " + std::to_string(end - at) + " stray bytes at " + std::to_string(at));
            return;
        }
        const std::string id = FourCC(b, at);
        // Held in 64 bits so that a damaged size near 4 GiB cannot wrap the sum below and look as
        // if it fitted.
        const std::uint64_t size = Le32(b, at + 4);
        // The pad byte is not part of the declared size: a chunk of 5 bytes at 100 ends at 113,
        // and the next one starts at 114.
        const std::uint64_t next = at + 8 + size + (size & 1);
        if (next > end) {
            faults.push_back(parent + "/" + id + " at " + std::to_string(at) + " declares " + std::to_string(size) +
                             " bytes, past its parent's end " + std::to_string(end));
            // Without a usable size there is no next chunk to find, so the walk of this parent
            // ends here.
            return;
        }
        std::string path = parent + "/" + id;
        if (id == "RIFF" || id == "LIST") {
            if (size < 4) {
                faults.push_back(path + " at " + std::to_string(at) + " has no type");
            } else {
                path += ":" + FourCC(b, at + 8);
                // The list type takes the first 4 bytes of the content, so the children start 12
                // bytes in. They end at the declared size, before any pad byte. A list of size 4
                // is empty and returns at once.
                WalkRiff(b, at + 12, at + 8 + size, path, faults, seen);
            }
        }
        // Added after the recursion, so a list follows its children in seen. A chunk that overruns
        // its parent is reported as a fault and not listed.
        seen.push_back(path);
        at = next;
    }
}

}  // namespace

// Every chunk's size matches its bytes, and ffmpeg reads the file without a complaint, for each
// compressor the chooser offers, with and without a sound stream. Odd frame sizes give chunks of
// odd length, which need their pad byte.
TEST(AviWriter, ChunkSizesMatchTheirBytes)
{
    if (RunCommand("command -v ffprobe 2>/dev/null").empty()) GTEST_SKIP() << "ffprobe is not installed";
    CTestFolder folder;
    const std::string wav = folder.File("sound.wav");
    // 2205 one-byte samples: a sound chunk of odd length.
    ASSERT_TRUE(audiotest::MakeFixture(wav, "sine=frequency=440:sample_rate=11025", "-ac 1 -c:a pcm_u8 -t 0.2"));
    struct Case {
        AviVideoFormat::Compressor compressor;
        const char* name;
    };
    const Case cases[] = {{AviVideoFormat::kFullFrames, "full"},
                          {AviVideoFormat::kMotionJpeg, "mjpeg"},
                          {AviVideoFormat::kMpeg4, "mpeg4"},
                          {AviVideoFormat::kFfv1, "ffv1"}};
    ChooserScript script;
    UseChooser(script);
    // Full frames have even length here: 37 * 3 is 111, padded to 112, and 23 such rows make 2576
    // bytes. Odd chunks have to come from the compressed frames or the sound.
    const int w = 37, h = 23;
    for (const Case& c : cases)
        for (const bool sound : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (sound ? " with sound" : ""));
            script.format.compressor = c.compressor;
            // The script is shared by all the rounds, so both values are set back to 0 for the
            // compressors other than MPEG-4.
            script.format.keyInterval = c.compressor == AviVideoFormat::kMpeg4 ? 3 : 0;
            script.format.dataRate = c.compressor == AviVideoFormat::kMpeg4 ? 200 : 0;
            const std::string path = folder.File(std::string(c.name) + (sound ? "-sound" : "") + ".avi");
            CAviWriter writer;
            ASSERT_EQ(writer.Create(path, 10, SIZE{w, h}, nullptr), 1);
            for (int i = 0; i < 11; ++i) {
                const std::vector<DWORD> up = BottomUp(Picture(w, h, i), w, h);
                ASSERT_EQ(writer.WriteFrame(reinterpret_cast<const BYTE*>(up.data())), 1) << i;
            }
            // Sound goes in after the last frame and before Close.
            if (sound) ASSERT_EQ(writer.AddSound(wav), 1);
            writer.Close();

            const std::vector<BYTE> avi = ReadFile(path);
            ASSERT_GE(avi.size(), 12u);
            std::vector<std::string> faults, seen;
            WalkRiff(avi, 0, avi.size(), "", faults, seen);
            EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
            // The walk reached the frames and the index behind the header area.
            EXPECT_EQ(std::count(seen.begin(), seen.end(), "/RIFF:AVI /LIST:movi"), 1);
            // The index must stand beside the movi list, directly under RIFF, and not inside it.
            EXPECT_EQ(std::count(seen.begin(), seen.end(), "/RIFF:AVI /idx1"), 1);
            // There is one strl list per stream, so sound adds a second.
            EXPECT_EQ(std::count(seen.begin(), seen.end(), "/RIFF:AVI /LIST:hdrl/LIST:strl"), sound ? 2 : 1);

            // The order of the redirections matters: stderr goes to the pipe first, then stdout is
            // dropped, so what is left is the warnings. The other way round both would vanish and
            // the check would pass on any file.
            const std::string complaints = RunCommand("ffprobe -v warning -count_frames -show_entries stream=nb_read_frames "
                                                      "-of default=nw=1:nk=1 \"" + path + "\" 2>&1 >/dev/null");
            EXPECT_EQ(complaints, "");
        }
    SetAviFormatChooser(nullptr);
}

TEST(AviWriter, CancelledChooserLeavesNothing)
{
    CTestFolder folder;
    ChooserScript script;
    script.accept = false;
    UseChooser(script);
    const std::string path = folder.File("cancel.avi");
    CAviWriter writer;
    EXPECT_EQ(writer.Create(path, 10, SIZE{16, 16}, nullptr), 0);
    EXPECT_EQ(script.shown, 1);
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(path));
    const std::vector<DWORD> frame(16 * 16);
    // After a refused Create the writer is still closed, and a frame given to it must be turned
    // down.
    EXPECT_EQ(writer.WriteFrame(reinterpret_cast<const BYTE*>(frame.data())), 0);
    SetAviFormatChooser(nullptr);
}

TEST(AviWriter, SizeLimitStopsAtAReadableFile)
{
    CTestFolder folder;
    const std::string path = folder.File("full.avi");
    CAviWriter writer;
    // No chooser is set here; the frame sizes reckoned below hold for uncompressed frames.
    ASSERT_EQ(writer.Create(path, 10, SIZE{32, 24}, nullptr), 1);
    // Uncompressed frames of 2304 bytes behind 2 KiB of headers: the seventh would pass 16 KiB.
    writer.SetSizeLimit(16384);
    const std::vector<DWORD> frame(32 * 24, 0xFF102030);
    // The bound of 20 in the loop ends the test if the limit is ignored.
    int written = 0;
    while (written < 20 && writer.WriteFrame(reinterpret_cast<const BYTE*>(frame.data()))) ++written;
    // Six chunks of 2304 + 8 bytes behind 2048 bytes of headers come to 15920, and an index of 8 +
    // 6 * 16 bytes makes 16024. A seventh frame would bring the frames alone to 18232.
    EXPECT_EQ(written, 6);
    // Close was not called: the WriteFrame that hit the limit closed the file itself, and the
    // checks below show that it is complete.
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_LE(std::filesystem::file_size(path), 16384u);
    EXPECT_EQ(ProbeVideo(path, "nb_read_frames", true), "6");
}

TEST(AviWriter, SoundFromAWavWithAListChunk)
{
    CTestFolder folder;
    // 1000 samples of 16-bit stereo at 8000 Hz: 4000 bytes, behind ffmpeg's LIST chunk.
    const std::string wav = folder.File("sound.wav");
    ASSERT_TRUE(audiotest::MakeFixture(wav, "sine=frequency=440:sample_rate=8000", "-ac 2 -c:a pcm_s16le -t 0.125"));
    const std::vector<BYTE> wavBytes = ReadFile(wav);
    ASSERT_NE(std::search(wavBytes.begin(), wavBytes.end(), std::begin("LIST"), std::begin("LIST") + 4), wavBytes.end());

    const std::string path = folder.File("sound.avi");
    CAviWriter writer;
    ASSERT_EQ(writer.Create(path, 10, SIZE{32, 24}, nullptr), 1);
    const std::vector<DWORD> frame(32 * 24, 0xFF204080);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(writer.WriteFrame(reinterpret_cast<const BYTE*>(frame.data())), 1);
    EXPECT_EQ(writer.AddSound(wav), 1);
    writer.Close();

    const std::string audio = RunCommand("ffprobe -v error -select_streams a:0 -show_entries "
                                         "stream=codec_name,channels,sample_rate -of default=nw=1 \"" +
                                         path + "\" 2>/dev/null");
    EXPECT_NE(audio.find("codec_name=pcm_s16le"), std::string::npos) << audio;
    EXPECT_NE(audio.find("channels=2"), std::string::npos) << audio;
    EXPECT_NE(audio.find("sample_rate=8000"), std::string::npos) << audio;
    // The stream header counts 1000 samples.
    const std::vector<BYTE> avi = ReadFile(path);
    const auto auds = std::search(avi.begin(), avi.end(), std::begin("auds"), std::begin("auds") + 4);
    ASSERT_LT(auds + 36, avi.end());
    // The letters auds open the stream header's data, and its length field lies 32 bytes further
    // on, low byte first. It counts samples of both channels together: 4000 bytes / 4 = 1000.
    EXPECT_EQ(auds[32] | auds[33] << 8 | auds[34] << 16 | auds[35] << 24, 1000);
    // The sound decodes to the WAV's own samples, with no header bytes played as sound.
    const std::string ours = RunCommand("ffmpeg -v error -i \"" + path + "\" -map 0:a -f s16le - 2>/dev/null");
    const std::string theirs = RunCommand("ffmpeg -v error -i \"" + wav + "\" -f s16le - 2>/dev/null");
    // Checked before the comparison, since two failed ffmpeg runs would both give empty output and
    // compare equal.
    EXPECT_EQ(ours.size(), 4000u);
    EXPECT_TRUE(ours == theirs);
    EXPECT_EQ(ProbeVideo(path, "nb_read_frames", true), "5");
}

namespace {

// Callback through which AddSound pulls the sound: context is the CWaveFileReader passed along
// with it, and the reader's own result is handed back.
int ReadWave(void* context, void* buffer, DWORD count, DWORD* read)
{
    return static_cast<CWaveFileReader*>(context)->Read(buffer, count, read);
}

}  // namespace

TEST(QtCode, MoviesJudgedByFfmpeg)
{
    CTestFolder folder;
    struct Case {
        int compression;
        const char* codec;
        int w, h;
    };
    const Case cases[] = {{CCode::kNormal, "mpeg4", 101, 75}, {CCode::kHigh, "mpeg4", 64, 48}, {CCode::kLossless, "qtrle", 101, 75}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compression);
        const std::string path = folder.File("m" + std::to_string(c.compression) + ".mov");
        std::vector<std::vector<DWORD>> frames;
        {
            // Destroying the object at the end of this block is what finishes the movie, as no
            // other call here does, so the probing has to stay outside the block.
            std::unique_ptr<CCode> code(CreateQTCode());
            code->SetCompression(c.compression);
            ASSERT_NE(code->Create(path.c_str(), c.w, c.h), 0);
            for (int i = 0; i < 3; ++i) {
                // Frames go to AddFrame top row first, without the flip the AVI writer needs; the
                // lossless comparison below depends on it.
                frames.push_back(Picture(c.w, c.h, i));
                // Alpha varies across the picture for the lossless case.
                for (std::size_t p = 0; p < frames.back().size(); ++p)
                    frames.back()[p] = (frames.back()[p] & 0xFFFFFF) | static_cast<DWORD>((p * 7) & 0xFF) << 24;
                // Durations are in units of 1/600 second: 60, 120 and 180, or 0.1, 0.2 and 0.3
                // seconds. As they differ, a duration given to the wrong frame shows up in the
                // packet list below.
                ASSERT_NE(code->AddFrame(frames.back().data(), (i + 1) * 10 * 6), 0);
            }
        }
        EXPECT_EQ(ProbeVideo(path, "codec_name"), c.codec);
        EXPECT_EQ(ProbeVideo(path, "time_base"), "1/600");
        const std::string durations = RunCommand("ffprobe -v error -select_streams v:0 -show_entries packet=duration "
                                                 "-of default=nw=1:nk=1 \"" + path + "\" 2>/dev/null");
        EXPECT_EQ(durations, "60\n120\n180\n");
        if (c.compression == CCode::kLossless) {
            EXPECT_EQ(ProbeVideo(path, "width,height"), "101\n75");
            // On a little-endian machine bgra bytes lie in memory just as our 0xAARRGGBB words do,
            // so whole frames can be compared with memcmp, alpha included.
            const std::vector<BYTE> decoded = FfmpegFrames(path, "bgra");
            const std::size_t frameBytes = static_cast<std::size_t>(c.w) * c.h * 4;
            ASSERT_EQ(decoded.size(), frameBytes * 3);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(std::memcmp(decoded.data() + i * frameBytes, frames[static_cast<std::size_t>(i)].data(), frameBytes), 0)
                    << "frame " << i;
        }
    }
}

TEST(QtCode, SoundTrack)
{
    CTestFolder folder;
    const std::string wav = folder.File("tone.wav");
    ASSERT_TRUE(audiotest::MakeFixture(wav, "sine=frequency=440:sample_rate=44100", "-ac 2 -c:a pcm_s16le -t 1"));
    const std::string path = folder.File("sound.mov");
    {
        std::unique_ptr<CCode> code(CreateQTCode());
        ASSERT_NE(code->Create(path.c_str(), 32, 24), 0);
        const std::vector<DWORD> frame(32 * 24, 0xFF336699);
        // Ten frames of 60/600 second make one second, the length of the sound.
        for (int i = 0; i < 10; ++i) ASSERT_NE(code->AddFrame(frame.data(), 60), 0);
        CWaveFileReader reader;
        // Open reports success as 0, the opposite of the calls on code around it.
        ASSERT_EQ(reader.Open(wav), 0);
        // The reader is declared after code and so destroyed before it: the samples must be read
        // during this call, not when the movie is finished.
        EXPECT_NE(code->AddSound(reader.GetFormat(), &reader, ReadWave), 0);
    }
    const std::string audio = RunCommand("ffprobe -v error -select_streams a:0 -show_entries "
                                         "stream=codec_name,channels,sample_rate,duration_ts -of default=nw=1 \"" +
                                         path + "\" 2>/dev/null");
    EXPECT_NE(audio.find("channels=2"), std::string::npos) << audio;
    EXPECT_NE(audio.find("sample_rate=44100"), std::string::npos) << audio;
    // One second counted in units of 1/44100, so no samples were lost or added.
    EXPECT_NE(audio.find("duration_ts=44100"), std::string::npos) << audio;
    const std::string samples = RunCommand("ffmpeg -v error -i \"" + path + "\" -map 0:a -f s16le - 2>/dev/null");
    // 4 bytes for each stereo sample, 176400 in all.
    EXPECT_EQ(samples.size(), 44100u * 4);
}
