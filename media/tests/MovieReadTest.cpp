// Movies read through FFmpeg: the AVI reader's DIB frames and the codec library's decoders,
// each judged against ffmpeg's own decode of fixtures that ffmpeg made.

#include "media/AviReader.h"
#include "media/tests/MediaTestUtil.h"
#include "media/tests/MovieTestUtil.h"
#include "platform/DeCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

using movietest::FfmpegFrames;
using movietest::MaxDifference;

namespace {

// A moving test picture, frames frames of w x h at rate frames a second.
std::string MakeMovie(const CTestFolder& folder, const std::string& name, int w, int h, int rate, int frames,
                      const std::string& codec)
{
    const std::string path = folder.File(name);
    audiotest::MakeFixture(path,
                           "testsrc2=size=" + std::to_string(w) + "x" + std::to_string(h) + ":rate=" + std::to_string(rate),
                           "-frames:v " + std::to_string(frames) + " " + codec);
    return path;
}

}  // namespace

TEST(AviReader, FramesEqualFfmpegDecode)
{
    CTestFolder folder;
    struct Case {
        const char* codec;
        const char* options;
        int tolerance;  // levels; RGB codecs decode exactly
        int w;          // 102 makes padded DIB rows; Microsoft Video 1 takes multiples of 4
    };
    const Case cases[] = {
        {"rawvideo", "-c:v rawvideo -pix_fmt bgr24", 0, 102},
        {"msvideo1", "-c:v msvideo1 -pix_fmt rgb555le", 0, 104},
        {"huffyuv", "-c:v huffyuv -pix_fmt rgb24", 0, 102},
        {"mjpeg", "-c:v mjpeg -q:v 3", 1, 102},
        {"mpeg4", "-c:v mpeg4 -q:v 3 -g 4", 1, 102},
    };
    const int h = 48, frames = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codec);
        const int w = c.w;
        const std::string path = MakeMovie(folder, std::string(c.codec) + ".avi", w, h, 12, frames, c.options);
        // The judge decodes with the same exact colour conversion as a player at this size.
        const std::vector<BYTE> judge = FfmpegFrames(path, "bgr24");
        const std::size_t frameBytes = static_cast<std::size_t>(w) * h * 3;
        ASSERT_EQ(judge.size(), frameBytes * frames);

        CAviReader reader;
        ASSERT_EQ(reader.Open(path), 1);
        EXPECT_EQ(reader.GetWidth(), w);
        EXPECT_EQ(reader.GetHeight(), h);
        EXPECT_EQ(reader.GetFrameCount(), frames);
        const int row = CAviReader::RowBytes(w);
        auto check = [&](int index) {
            const BYTE* dib = reader.GetFrame(index);
            ASSERT_NE(dib, nullptr) << index;
            int worst = 0;
            for (int y = 0; y < h; ++y) {
                // The DIB runs bottom row first.
                const BYTE* ours = dib + static_cast<std::size_t>(h - 1 - y) * row;
                const BYTE* theirs = judge.data() + index * frameBytes + static_cast<std::size_t>(y) * w * 3;
                worst = std::max(worst, MaxDifference(ours, theirs, static_cast<std::size_t>(w) * 3));
            }
            EXPECT_LE(worst, c.tolerance) << "frame " << index;
        };
        for (int i = 0; i < frames; ++i) check(i);
        for (int i : {9, 2, 5, 5, 6, 0}) check(i);
        EXPECT_EQ(reader.GetFrame(frames), nullptr);
    }

    // A width of 100 makes rows of 300 bytes, 101 of 304.
    EXPECT_EQ(CAviReader::RowBytes(100), 300);
    EXPECT_EQ(CAviReader::RowBytes(101), 304);
}

TEST(AviReader, DamagedFilesFailWithoutFault)
{
    CTestFolder folder;
    const std::string path = MakeMovie(folder, "whole.avi", 64, 48, 10, 10, "-c:v mjpeg");
    const std::vector<BYTE> bytes = ReadFile(path);
    ASSERT_GT(bytes.size(), 2000u);
    for (std::size_t keep : {std::size_t{0}, std::size_t{12}, std::size_t{300}, bytes.size() / 2, bytes.size() - 100}) {
        SCOPED_TRACE(keep);
        const std::string cut = folder.File("cut.avi");
        WriteFile(cut, std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep)));
        CAviReader reader;
        if (!reader.Open(cut)) continue;
        for (int i = 0; i < 10 && reader.IsOpen(); ++i) reader.GetFrame(i);
        if (!reader.IsOpen()) {
            EXPECT_EQ(reader.GetFrame(0), nullptr);
        }
    }
}

// A header chunk that claims more than its list holds is refused before the demuxer sees it: it
// would allocate what the size says (1.9 GB for a 277-byte file) before failing.
TEST(AviReader, HeaderChunksLargerThanTheirListAreRefused)
{
    CTestFolder folder;
    const std::vector<BYTE> bytes = ReadFile(MakeMovie(folder, "whole.avi", 64, 48, 10, 3, "-c:v mjpeg"));
    auto at = [&](const char* tag) {
        const auto it = std::search(bytes.begin(), bytes.end(), tag, tag + 4);
        return static_cast<std::size_t>(it - bytes.begin());
    };
    ASSERT_LT(at("strf") + 8, bytes.size());
    ASSERT_LT(at("hdrl"), bytes.size());
    auto withSize = [&](std::size_t sizeAt, std::uint32_t size) {
        std::vector<BYTE> b = bytes;
        for (int i = 0; i < 4; ++i) b[sizeAt + static_cast<std::size_t>(i)] = static_cast<BYTE>(size >> (8 * i));
        return b;
    };
    const struct {
        const char* name;
        std::vector<BYTE> bytes;
        bool opens;
    } cases[] = {
        {"as ffmpeg wrote it", bytes, true},
        {"a stream format of 1.9 GB", withSize(at("strf") + 4, 0x7261706Fu), false},
        {"a stream format past its list", withSize(at("strf") + 4, 0xFFFFu), false},
        {"a header list past the file's end", withSize(at("hdrl") - 4, static_cast<std::uint32_t>(bytes.size())), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File("case.avi");
        WriteFile(path, c.bytes);
        CAviReader reader;
        EXPECT_EQ(reader.Open(path) != 0, c.opens);
        if (c.opens) EXPECT_NE(reader.GetFrame(0), nullptr);
    }
}

TEST(DeCode, DecodersReadMoviesLikeFfmpeg)
{
    CTestFolder folder;
    ASSERT_EQ(DC_Init(), 1);
    struct Case {
        const char* name;
        CDeCode* (*create)();
        const char* options;
        int tolerance;
    };
    const Case cases[] = {
        {"a.mov", CreateQTDecode, "-c:v mpeg4 -q:v 2 -g 5", 1},
        {"b.mov", CreateQTDecode, "-c:v qtrle", 0},
        {"c.swf", CreateFlashDecode, "-c:v flv1 -q:v 2", 1},
        {"d.avi", CreateAVIDeCode, "-c:v mjpeg -q:v 2", 1},
    };
    const int w = 80, h = 60, frames = 15, rate = 15;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = MakeMovie(folder, c.name, w, h, rate, frames, c.options);
        const std::vector<BYTE> judge = FfmpegFrames(path, "bgra");
        const std::size_t frameBytes = static_cast<std::size_t>(w) * h * 4;
        ASSERT_EQ(judge.size(), frameBytes * frames);

        std::unique_ptr<CDeCode> decoder(c.create());
        ASSERT_NE(decoder, nullptr);
        ASSERT_NE(decoder->Open(path.c_str()), 0);
        EXPECT_EQ(decoder->GetSize().cx, w);
        EXPECT_EQ(decoder->GetSize().cy, h);
        EXPECT_EQ(decoder->GetFrameCount(), frames);
        EXPECT_EQ(decoder->GetFrameRate(), rate);
        EXPECT_EQ(decoder->GetCurrentFrame(), -1);
        for (int i : {0, 1, 7, 3, 14, 14, 2}) {
            int status = -1;
            const DWORD* pixels = decoder->GoToFrame(i, &status);
            ASSERT_NE(pixels, nullptr) << i;
            EXPECT_EQ(status, 0);
            EXPECT_EQ(decoder->GetCurrentFrame(), i);
            EXPECT_EQ(decoder->GetCurrentPixels(), pixels);
            EXPECT_LE(MaxDifference(reinterpret_cast<const BYTE*>(pixels), judge.data() + i * frameBytes, frameBytes),
                      c.tolerance)
                << "frame " << i;
        }
    }
    const std::string broken = folder.File("broken.mov");
    WriteFile(broken, std::vector<BYTE>(100, 7));
    std::unique_ptr<CDeCode> decoder(CreateQTDecode());
    EXPECT_EQ(decoder->Open(broken.c_str()), 0);
    EXPECT_EQ(decoder->GoToFrame(0, nullptr), nullptr);
    DC_Free();
}

TEST(DeCode, PlayCallsBackPerFrameAndResumes)
{
    CTestFolder folder;
    const int frames = 20, rate = 25;
    const std::string path = MakeMovie(folder, "play.mov", 64, 48, rate, frames, "-c:v mpeg4");
    std::unique_ptr<CDeCode> decoder(CreateQTDecode());
    ASSERT_NE(decoder->Open(path.c_str()), 0);
    ASSERT_NE(decoder->GoToFrame(0, nullptr), nullptr);

    struct Progress {
        std::atomic<int> calls{0};
        std::atomic<bool> ended{false};
        CDeCode* decoder = nullptr;
    } progress;
    progress.decoder = decoder.get();
    auto callback = [](void* context) {
        auto* p = static_cast<Progress*>(context);
        p->calls++;
        if (p->decoder->IsNotPlaying()) p->ended = true;
    };
    auto waitFor = [](auto done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return done();
    };

    // Play a few frames, pause, then resume to the end.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_NE(decoder->Play(nullptr, &progress, callback), 0);
    EXPECT_EQ(decoder->IsNotPlaying(), 0);
    ASSERT_TRUE(waitFor([&] { return progress.calls >= 5; }));
    decoder->Stop();
    EXPECT_NE(decoder->IsNotPlaying(), 0);
    const int paused = decoder->GetCurrentFrame();
    EXPECT_GE(paused, 5);
    EXPECT_EQ(progress.calls, paused);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(decoder->GetCurrentFrame(), paused);

    ASSERT_NE(decoder->Play(nullptr, &progress, callback), 0);
    ASSERT_TRUE(waitFor([&] { return progress.ended.load(); }));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // One call per frame after the first, and one more at the end.
    EXPECT_EQ(progress.calls, frames - 1 + 1);
    EXPECT_EQ(decoder->GetCurrentFrame(), frames - 1);
    EXPECT_NE(decoder->IsNotPlaying(), 0);
    // 19 frame steps at 25 a second, plus the 100 ms pause; generous above for loaded machines.
    EXPECT_GE(seconds, 0.8 * 19 / rate + 0.1);
    EXPECT_LE(seconds, 10.0);
}
