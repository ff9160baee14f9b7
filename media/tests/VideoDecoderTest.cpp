// The movie decoders of Movie objects: texture-sized pictures, GIF composition judged by
// ImageMagick's -coalesce, the decode-ahead ring and the video function table.

#include "geometry/BezierPath.h"
#include "geometry/MaskImage.h"
#include "geometry/StatusReport.h"
#include "geometry/StatusText.h"
#include "gif/GifImage.h"
#include "media/FlcFile.h"
#include "media/VideoDecoders.h"
#include "media/VideoFunctions.h"
#include "media/VideoPicture.h"
#include "media/tests/GifFixtures.h"
#include "media/tests/MediaTestUtil.h"
#include "media/tests/MovieTestUtil.h"
#include "platform/TestFolder.h"

#include <gif_lib.h>
#include <malloc.h>
#if defined(VEXALOOM_ASAN)
// Declared by hand; the sanitizer runtime linked into that build supplies the definition.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

namespace {

// The video rectangle of a picture, top row first.
std::vector<DWORD> VideoArea(const DWORD* picture, SIZE video)
{
    // The video sits centred in a larger texture, so rows are picked out with the texture's width
    // as stride. For 100 x 30 in 128 x 32 the corner is (128 - 100) / 2 = 14 across and (32 - 30)
    // / 2 = 1 down.
    const SIZE t = VideoTextureSize(video.cx, video.cy);
    const int x0 = (t.cx - video.cx) / 2, y0 = (t.cy - video.cy) / 2;
    std::vector<DWORD> out;
    for (int y = 0; y < video.cy; ++y) {
        const DWORD* row = picture + static_cast<std::size_t>(y0 + y) * t.cx + x0;
        out.insert(out.end(), row, row + video.cx);
    }
    return out;
}

// The file name carries only the frame count, so two clips of equal length in one folder would
// share a path whatever their size.
std::string MakeAvi(const CTestFolder& folder, int frames, int w = 16, int h = 8)
{
    const std::string path = folder.File("f" + std::to_string(frames) + ".avi");
    audiotest::MakeFixture(path, "testsrc2=size=" + std::to_string(w) + "x" + std::to_string(h) + ":rate=25",
                           "-frames:v " + std::to_string(frames) + " -c:v rawvideo -pix_fmt bgr24");
    return path;
}

}  // namespace

// One picture is fed to the three converters in their own layouts, with and without a mask, so
// that the same positions can be checked in all the results.
TEST(VideoPicture, ConvertersCentreTheVideoAndTakeAlphaFromTheMask)
{
    const int w = 320, h = 240;
    const SIZE t = VideoTextureSize(w, h);
    EXPECT_EQ(t.cx, 512);
    EXPECT_EQ(t.cy, 256);
    EXPECT_EQ(VideoTextureSize(256, 100).cx, 512);

    // Source pixel (x, y) from the top carries its position; an ellipse mask over the video.
    std::vector<DWORD> argb(static_cast<std::size_t>(w) * h);
    std::vector<BYTE> bgr(static_cast<std::size_t>(w) * 3 * h), indices(static_cast<std::size_t>(w) * h);
    std::vector<DWORD> colours(256);
    // A grey table: colour i has i in its low byte, so the indexed result can be checked with the
    // same numbers as the other two.
    for (int i = 0; i < 256; ++i) colours[static_cast<std::size_t>(i)] = static_cast<DWORD>(i) * 0x010101u;
    CMaskImage mask(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The value wraps at 256, so (150, 120) carries 270 - 256 = 14. The ARGB source also
            // gets an alpha of 0x80, to show how its own alpha combines with the mask.
            const BYTE v = static_cast<BYTE>((x + y) & 0xFF);
            argb[static_cast<std::size_t>(y) * w + x] = 0x80000000u | v;
            const std::size_t up = static_cast<std::size_t>(h - 1 - y);  // bottom row first
            // Just the first byte of the three is set; the position checks below read the low byte
            // of the result and nothing else.
            bgr[up * w * 3 + x * 3] = v;
            indices[up * w + x] = v;
            const double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
            // 200 rather than 255, so that a mask value carried into the alpha can be told from
            // plain opaque.
            mask.bits[static_cast<std::size_t>(y) * w + x] = dx * dx + dy * dy <= 1 ? 200 : 0;
        }
    struct Case {
        const char* name;
        bool masked;
    };
    for (const Case c : {Case{"plain", false}, Case{"masked", true}}) {
        SCOPED_TRACE(c.name);
        const CMaskImage* m = c.masked ? &mask : nullptr;
        std::vector<DWORD> pa(static_cast<std::size_t>(t.cx) * t.cy), pb(pa.size()), pi(pa.size());
        ConvertArgbFrame(argb.data(), w, h, m, pa.data());
        ConvertBgrFrame(bgr.data(), w, h, w * 3, m, pb.data());
        // 7 is passed as the transparent index. It occurs along the top row at x = 7, which is the
        // pixel probed at the end of the loop.
        ConvertIndexedFrame(indices.data(), w, h, w, colours.data(), 7, m, pi.data());
        // The four zero probes lie just beyond each edge: rows 7 and 248 (8 + 240), columns 95 and
        // 416 (96 + 320). Pixel (20, 10) must then read 20 + 10 = 30.
        for (const auto* p : {&pa, &pb, &pi}) {
            // Outside the video at column 96, row 8 everything is 0.
            EXPECT_EQ((*p)[7 * t.cx + 200], 0u);
            EXPECT_EQ((*p)[100 * t.cx + 95], 0u);
            EXPECT_EQ((*p)[100 * t.cx + 416], 0u);
            EXPECT_EQ((*p)[248 * t.cx + 200], 0u);
            // The video's top-left pixel and one further in.
            EXPECT_EQ((*p)[8 * t.cx + 96] & 0xFF, 0u);
            EXPECT_EQ((*p)[(8 + 10) * t.cx + 96 + 20] & 0xFF, 30u);
        }
        const std::size_t centre = static_cast<std::size_t>(8 + 120) * t.cx + 96 + 150;  // inside the ellipse
        const std::size_t corner = static_cast<std::size_t>(8 + 2) * t.cx + 96 + 2;       // outside it
        EXPECT_EQ(pb[centre] >> 24, c.masked ? 200u : 255u);
        EXPECT_EQ(pi[centre] >> 24, c.masked ? 200u : 255u);
        // ARGB input keeps its own alpha, scaled by the mask: 128 * 200 / 256 = 100. The other two
        // formats have no alpha, so they take the mask's value, or 255 without a mask.
        EXPECT_EQ(pa[centre] >> 24, c.masked ? 0x80u * 200 / 256 : 0x80u);
        EXPECT_EQ(pb[corner] >> 24, c.masked ? 0u : 255u);
        // Index 7 is transparent: the whole pixel is 0.
        EXPECT_EQ(pi[static_cast<std::size_t>(8) * t.cx + 96 + 7], 0u);
    }
}

TEST(GifVideoDecoder, PicturesEqualImageMagickCoalesce)
{
    if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
    CTestFolder folder;
    const int w = 24, h = 16;
    std::vector<DWORD> local(256);
    // A second colour table for the frames that bring their own: index 20, for example, is
    // 0xFFFFFF - 0x3C2814 = 0xC3D7EB. From index 86 on the unsigned subtraction wraps, which is
    // harmless, as the frames use lower ones.
    for (int i = 0; i < 256; ++i) local[static_cast<std::size_t>(i)] = 0xFFFFFF - static_cast<DWORD>(i) * 0x030201;
    std::vector<GifFrame> frames;
    GifFrame base = Solid(0, 0, w, h, 3);
    // A row is 24 pixels and 24 % 7 = 3, so the pattern shifts from row to row, and a patch
    // restored at the wrong place shows up as a difference.
    for (int i = 0; i < w * h; ++i) base.indices[static_cast<std::size_t>(i)] = static_cast<BYTE>(10 + i % 7);
    base.indices[5] = 0;
    base.trans = 0;  // one hole that stays unpainted
    frames.push_back(base);
    GifFrame patch = Solid(4, 2, 8, 6, 20, 3);  // restored afterwards
    patch.localColours = local;
    // Entry 9 of an 8 wide patch is its pixel (1, 1), on the screen (5, 3). Being transparent, it
    // must let the base's index 10 + 77 % 7 = 10 through.
    patch.indices[9] = 1;
    patch.trans = 1;
    frames.push_back(patch);
    frames.push_back(Solid(10, 8, 6, 5, 30, 2));  // cleared afterwards
    // Nearly all of this frame is transparent, so it shows what the disposals of the two frames
    // before it left behind: the patch put back, the next rectangle cleared.
    GifFrame optimised = Solid(0, 0, w, h, 255, 1);  // "unchanged" everywhere but a stripe
    optimised.trans = 255;
    for (int x = 0; x < w; ++x) optimised.indices[static_cast<std::size_t>(4 * w + x)] = 40;
    frames.push_back(optimised);
    GifFrame last = Solid(18, 0, 6, 16, 50);
    last.localColours = local;
    frames.push_back(last);
    // Far off the logical screen: cut away whole, the picture stays the screen's size.
    frames.push_back(Solid(5000, 5000, 4, 4, 60));
    const std::string path = folder.File("coalesce.gif");
    WriteGif(path, w, h, Ramp(), frames);

    const std::vector<DWORD> judge = Coalesced(path);
    const std::size_t frameSize = static_cast<std::size_t>(w) * h;
    // 384 pixels for each of the six frames, 2304 in all. The count would not fit if the frame
    // placed at 5000 had enlarged the judge's pictures.
    ASSERT_EQ(judge.size(), frameSize * frames.size());
    CGifVideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(path, 0));
    ASSERT_EQ(decoder.GetSize().cx, w);
    ASSERT_EQ(decoder.GetSize().cy, h);
    // In file order, then backwards and skipping (each recomposes from frame 0 as needed).
    for (int k : {0, 1, 2, 3, 4, 2, 0, 4, 1}) {
        SCOPED_TRACE(k);
        const DWORD* picture = decoder.GetFrame(k);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(CountDifferences(VideoArea(picture, decoder.GetSize()), judge.data() + frameSize * k, frameSize), 0);
    }
}

TEST(GifVideoDecoder, StartFrameAndPartialFrames)
{
    CTestFolder folder;
    const std::string path = NumberedGif(folder, 10);
    CGifVideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(path, 0));
    decoder.SetStartFrame(3);
    // 8 + 3 wraps to stored frame 1, painted with index 2.
    EXPECT_EQ(VideoArea(decoder.GetFrame(8), decoder.GetSize())[0], RampColour(2));

    // A second frame over the top half changes only the top half.
    const std::string half = folder.File("half.gif");
    WriteGif(half, 8, 6, Ramp(), {Solid(0, 0, 8, 6, 1), Solid(0, 0, 8, 3, 2)});
    CGifVideoDecoder d2;
    ASSERT_TRUE(d2.Open(half, 0));
    // VideoArea copies the pixels out, so the first picture can still be compared after the next
    // GetFrame, even if the decoder reuses its buffer.
    const std::vector<DWORD> first = VideoArea(d2.GetFrame(0), d2.GetSize());
    const std::vector<DWORD> second = VideoArea(d2.GetFrame(1), d2.GetSize());
    for (int y = 0; y < 6; ++y) {
        SCOPED_TRACE(y);
        // Column 5 stands for the whole row: rows 0 to 2 come from the second frame, rows 3 to 5
        // must still be the first one's.
        EXPECT_EQ(second[static_cast<std::size_t>(y) * 8 + 5], y < 3 ? RampColour(2) : first[static_cast<std::size_t>(y) * 8 + 5]);
        EXPECT_EQ(first[static_cast<std::size_t>(y) * 8 + 5], RampColour(1));
    }
}

TEST(VideoDecoder, RingGivesTheFramesInOrderForEveryKind)
{
    CTestFolder folder;
    // A 0x0B02 FLC of 7 frames written through our own writer.
    const std::string flc = folder.File("moving.flc");
    {
        CFlcFile file;
        FlcHeader header;
        header.SetFrames(7);
        header.SetWidth(12);
        header.SetHeight(10);
        ASSERT_TRUE(file.Create(flc, header));
        for (int k = 0; k < 7; ++k) {
            std::vector<DWORD> pixels(120, 0xFF102030u);
            // One white pixel moves a row down and a column right each frame, as 13 is the width
            // plus one. The last is at 6 * 13 = 78, inside the 120 pixels.
            pixels[static_cast<std::size_t>(k * 13)] = 0xFFFFFFFFu;
            ASSERT_TRUE(file.WriteFrame(k, pixels.data(), 12));
        }
        file.Close();
    }
    const std::string mov = folder.File("clip.mov");
    audiotest::MakeFixture(mov, "testsrc2=size=20x14:rate=10", "-frames:v 9 -c:v qtrle");
    struct Case {
        std::string path;
        int frames;
        int ring;
    };
    // The expected ring holds the whole clip when it is short; the clip of 100 frames gets 60
    // slots.
    const Case cases[] = {
        {NumberedGif(folder, 10), 10, 10},
        {flc, 7, 7},
        {MakeAvi(folder, 10), 10, 10},
        {MakeAvi(folder, 100), 100, 60},
        {mov, 9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // What single-frame access gives, from frame 2 on and round past the end.
        std::vector<std::vector<DWORD>> expected;
        {
            std::unique_ptr<CVideoDecoder> single = CreateVideoDecoder(c.path);
            ASSERT_TRUE(single->Open(c.path, 0));
            EXPECT_EQ(single->GetFrameCount(), c.frames);
            const std::size_t n = MakeVideoPicture(single->GetSize().cx, single->GetSize().cy).size();
            // Three pictures more than the ring holds, so slots must be used again. The clips of
            // 10 frames also wrap to frame 0 after eight pictures; the one of 100 stops at frame
            // 64 and tests the reuse of slots alone.
            for (int k = 0; k < c.ring + 3; ++k) {
                const DWORD* p = single->GetFrame(2 + k);
                ASSERT_NE(p, nullptr);
                // Each picture is copied at once, since the pointer belongs to the decoder and the
                // next GetFrame may overwrite what it points to.
                expected.emplace_back(p, p + n);
            }
        }
        std::unique_ptr<CVideoDecoder> player = CreateVideoDecoder(c.path);
        // A fresh decoder without an Open call: StartRing takes the path itself, and the start
        // frame 2 matches the first expected picture.
        ASSERT_TRUE(player->StartRing(c.path, 2));
        EXPECT_EQ(player->GetRingSize(), c.ring);
        for (std::size_t k = 0; k < expected.size(); ++k) {
            const DWORD* p = player->NextRingPicture();
            ASSERT_NE(p, nullptr);
            // The full texture is compared, four bytes a pixel, so the border around the video has
            // to agree as well.
            ASSERT_EQ(std::memcmp(p, expected[k].data(), expected[k].size() * 4), 0) << "picture " << k;
        }
        player->StopRing();
        EXPECT_EQ(player->NextRingPicture(), nullptr);
    }
}

namespace {

// Bytes the heap holds for the program now (freed blocks waiting in the sanitizer's quarantine
// do not count).
std::size_t LiveHeapBytes()
{
#if defined(VEXALOOM_ASAN)
    return __sanitizer_get_current_allocated_bytes();
#else
    // Large blocks are mapped on their own and counted in hblkhd, not in uordblks. Picture and
    // frame buffers can be that large, so both are added.
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

}  // namespace

TEST(GifVideoDecoder, LongGifKeepsIndicesNotPictures)
{
    // 1000 frames of 320 x 240: as pictures of 512 x 256 they would take 500 MiB.
    CTestFolder folder;
    const int w = 320, h = 240, n = 1000;
    std::vector<GifFrame> frames;
    for (int k = 0; k < n; ++k) {
        GifFrame f = Solid(0, 0, w, h, 1);
        // A 20 x 20 square on a plain ground, moved one pixel right and down each frame. The
        // remainders keep it inside: at most column 299 + 19 = 318 and row 199 + 19 = 218.
        for (int y = 0; y < 20; ++y)
            std::memset(f.indices.data() + static_cast<std::size_t>(y + k % 200) * w + k % 300, 2 + k % 50, 20);
        frames.push_back(std::move(f));
    }
    const std::string path = folder.File("long.gif");
    WriteGif(path, w, h, Ramp(), frames);
    // The test's own frames are let go before the baseline is taken; clear frees the indices, and
    // shrink_to_fit asks for the vector's array back too.
    frames.clear();
    frames.shrink_to_fit();

    const std::size_t before = LiveHeapBytes();
    std::unique_ptr<CVideoDecoder> decoder = CreateVideoDecoder(path);
    ASSERT_TRUE(decoder->StartRing(path, 0));
    EXPECT_EQ(decoder->GetFrameCount(), n);
    for (int k = 0; k < 120; ++k) {
        const DWORD* p = decoder->NextRingPicture();
        ASSERT_NE(p, nullptr);
        // The moving square's corner, at its place in the picture (column 96, row 8 onwards).
        ASSERT_EQ(p[static_cast<std::size_t>(8 + k % 200) * 512 + 96 + k % 300], RampColour(2 + k % 50)) << k;
    }
    // Measured while the ring still runs, so its pictures count too. One byte a pixel for 1000
    // frames is 76.8 million bytes, about 73 MiB; 150 MiB leaves room for a ring on top, but not
    // for every frame as a picture.
    const std::size_t growth = LiveHeapBytes() - before;
    EXPECT_LT(growth, 150u << 20) << growth / (1 << 20) << " MiB";
    decoder->StopRing();
}

namespace {

// Frames past the first fill wait for the gate, so the test decides when the producer moves.
class GatedDecoder : public CVideoDecoder {
public:
    // The producer calls DecodeFrame and uses the gate, so it has to end while this class is still
    // whole; the base destructor runs after the gate is gone.
    ~GatedDecoder() override { StopRing(); }
    // Takes any path and opens no file; it just sets the size and the frame count the ring works
    // from.
    int Open(const std::string&, int) override
    {
        m_size = SIZE{4, 4};
        m_frameCount = 5;
        return 1;
    }
    // Starts closed and is reset by hand: once set it stays open, so every later decode passes
    // without another signal.
    CEvent gate{false, true};
    std::atomic<int> decoded{0};

protected:
    bool DecodeFrame(int frame, DWORD* picture) override
    {
        // The old value is compared, so the first four calls see 0 to 3 and pass. The fifth sees 4
        // and waits until the test opens the gate.
        if (decoded++ >= 4) gate.Lock();
        picture[0] = static_cast<DWORD>(frame);
        return true;
    }
};

}  // namespace

TEST(VideoDecoder, StopRingFreesWaitingProducerAndConsumer)
{
    // The producer waits for a free slot: nobody consumes.
    CTestFolder folder;
    const std::string gif = NumberedGif(folder, 10);
    CGifVideoDecoder idle;
    ASSERT_TRUE(idle.StartRing(gif, 0));
    // With nobody consuming, the producer can do no more than fill the ring. If the stop did not
    // wake it, this call could hang.
    idle.StopRing();
    EXPECT_EQ(idle.NextRingPicture(), nullptr);
    EXPECT_EQ(idle.GetRingSize(), 0);

    // The consumer waits for a picture while the producer is held in a decode.
    GatedDecoder gated;
    ASSERT_TRUE(gated.StartRing("x", 0));
    // Uses up the four pictures that pass the gate. The fifth decode is held, so nothing is left
    // for another call to return.
    for (int k = 0; k < 4; ++k) ASSERT_NE(gated.NextRingPicture(), nullptr);
    std::atomic<bool> gotNull{false};
    // The two threads may run in either order: a consumer already waiting must be woken, and one
    // that comes after the stop must get null at once.
    std::thread consumer([&] { gotNull = gated.NextRingPicture() == nullptr; });
    // On a thread of its own, because a stop that waits for the producer cannot return before the
    // gate opens, and the test opens it further down.
    std::thread stopper([&] { gated.StopRing(); });
    consumer.join();  // woken by the stop, not by a picture
    EXPECT_TRUE(gotNull);
    // Opened after the consumer is back, which proves that no new picture released it. The held
    // decode can now finish and the stopper can be joined.
    gated.gate.SetEvent();
    stopper.join();
    EXPECT_EQ(gated.NextRingPicture(), nullptr);
}

TEST(VideoFunctions, TableOverADecoderAndDamagedFiles)
{
    CTestFolder folder;
    // At 100 x 30 the texture is 128 x 32 and the video starts at column 14, row 1, hence the
    // index 1 * 128 + 14 below.
    const std::string gif = NumberedGif(folder, 4, 100, 30);
    const VideoFunctionTable t = BindVideoFunctions(gif);
    VideoHandle h = t.CREATE_V();
    ASSERT_NE(dynamic_cast<CGifVideoDecoder*>(h), nullptr);
    ASSERT_EQ(t.INIT_V(h, gif.c_str()), 1);
    EXPECT_EQ(t.GetVideoOrgSize(h).cx, 100);
    EXPECT_EQ(t.GetVideoSize(h).cx, 128);
    EXPECT_EQ(t.GetVideoSize(h).cy, 32);
    EXPECT_EQ(t.GetVideoFrames(h), 4);
    ASSERT_NE(t.SEEK_V(h, 1), nullptr);
    EXPECT_EQ(t.SEEK_V(h, 1)[1 * 128 + 14], RampColour(2));
    // Playing starts at the last of the four frames, so the first picture has index 4 and the
    // second wraps to frame 0 with index 1.
    ASSERT_EQ(t.PLAY_V(gif.c_str(), h, 3), 1);
    EXPECT_EQ(t.GET_PLAY_BUF_V(h)[1 * 128 + 14], RampColour(4));
    EXPECT_EQ(t.GET_PLAY_BUF_V(h)[1 * 128 + 14], RampColour(1));
    t.STOP_V(h);
    EXPECT_EQ(t.GET_PLAY_BUF_V(h), nullptr);
    t.FREE_V(h);

    struct Kind {
        const char* name;
        bool (*is)(VideoHandle);
    };
    // None of these files exists: the kind is chosen from the extension alone, in upper or lower
    // case, before anything is opened.
    const Kind kinds[] = {
        {"a.FLC", [](VideoHandle v) { return dynamic_cast<CFlcVideoDecoder*>(v) != nullptr; }},
        {"a.fli", [](VideoHandle v) { return dynamic_cast<CFlcVideoDecoder*>(v) != nullptr; }},
        {"a.avi", [](VideoHandle v) { return dynamic_cast<CAviVideoDecoder*>(v) != nullptr; }},
        {"a.mov", [](VideoHandle v) { return dynamic_cast<CMovieVideoDecoder*>(v) != nullptr; }},
    };
    for (const Kind& k : kinds) {
        VideoHandle v = BindVideoFunctions(k.name).CREATE_V();
        EXPECT_TRUE(k.is(v)) << k.name;
        FREE_V(v);
    }

    // A null handle does nothing.
    EXPECT_EQ(INIT_V(nullptr, "x.gif"), 0);
    EXPECT_EQ(SEEK_V(nullptr, 0), nullptr);
    EXPECT_EQ(GET_PLAY_BUF_V(nullptr), nullptr);
    EXPECT_EQ(GetVideoFrames(nullptr), 0);
    STOP_V(nullptr);
    FREE_V(nullptr);

    // Damaged files: one status-bar line each, however often they fail.
    std::vector<std::string> lines;
    // The sink writes to a local vector by reference, so the old one has to be back before this
    // test returns.
    StatusTextSink old = SetStatusTextSink([&](const std::string& text) { lines.push_back(text); });
    ResetFileErrorReports();
    std::vector<BYTE> bytes = ReadFile(gif);
    // A GIF's header and screen descriptor take 13 bytes and an image descriptor 10 more, so 20
    // bytes end before the first image.
    bytes.resize(20);
    const std::string cut = folder.File("cut.gif");
    WriteFile(cut, bytes);
    // Of the three names, the test writes the GIF alone; the other two fail because there is no
    // such file.
    for (const std::string& name : {cut, folder.File("cut.avi"), folder.File("cut.flc")}) {
        const VideoFunctionTable bad = BindVideoFunctions(name);
        // Two rounds with INIT_V and PLAY_V make four failures a name, twelve in all, for which
        // three lines are expected.
        for (int i = 0; i < 2; ++i) {
            VideoHandle v = bad.CREATE_V();
            EXPECT_EQ(bad.INIT_V(v, name.c_str()), 0);
            EXPECT_EQ(bad.PLAY_V(name.c_str(), v, 0), 0);
            bad.FREE_V(v);
        }
    }
    // Put back before the ASSERT below, which would leave the function on failure with the sink
    // still pointing at the local vector.
    SetStatusTextSink(old);
    ResetFileErrorReports();
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines) EXPECT_NE(line.find("Init Error"), std::string::npos) << line;
}

TEST(VideoDecoder, MaskOutlineIsScaledFromTheObjectToTheVideo)
{
    // The object spans (40, 20) - (240, 140) in project units; the video is 100 x 60, so the
    // outline is halved and a diamond over the object becomes one over the whole video.
    CTestFolder folder;
    const std::string path = NumberedGif(folder, 2, 100, 60);
    CBezierPath diamond;
    diamond.AddNode(140, 20);
    diamond.AddNode(240, 80);
    diamond.AddNode(140, 140);
    diamond.AddNode(40, 80);
    CShapeSet shape;
    shape.AddPath(diamond, 1);
    CGifVideoDecoder decoder;
    // The rectangle is 200 x 120 units, so both axes scale by one half: node (140, 20) goes to
    // (50, 0) and (240, 80) to (100, 30).
    decoder.SetMaskShape(shape, RECT{40, 20, 240, 140});
    ASSERT_TRUE(decoder.Open(path, 0));
    ASSERT_NE(decoder.GetMask(), nullptr);
    const std::vector<DWORD> area = VideoArea(decoder.GetFrame(0), decoder.GetSize());
    struct Probe {
        int x, y;
        DWORD alpha;
    };
    // A point is inside while |x - 50| / 50 + |y - 30| / 30 is at most 1: (50, 3) gives 0.9, while
    // (3, 3) gives 0.94 + 0.9 = 1.84.
    for (const Probe p : {Probe{50, 30, 255}, Probe{50, 3, 255}, Probe{3, 30, 255}, Probe{3, 3, 0}, Probe{96, 56, 0}}) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        const DWORD pixel = area[static_cast<std::size_t>(p.y) * 100 + p.x];
        // Inside, the shape fill's full coverage (254 or 255); outside, nothing.
        if (p.alpha) EXPECT_GE(pixel >> 24, 254u);
        else EXPECT_EQ(pixel >> 24, 0u);
        // Checked for the outside probes too: the mask takes away the alpha and leaves the colour
        // as it was.
        EXPECT_EQ(pixel & 0xFFFFFF, RampColour(1) & 0xFFFFFF);
    }
}

TEST(GifVideoDecoder, OptimisedExportPlaysWithoutHoles)
{
    // Our GIF export turns pixels that repeat the frame before into the transparent index; the
    // decoder must put every full picture back together.
    CTestFolder folder;
    const int w = 16, h = 12, n = 4;
    std::vector<CDibImage> frames(n);
    std::vector<CDibImage*> pointers;
    const std::vector<DWORD> ramp = Ramp();
    for (int k = 0; k < n; ++k) {
        CDibImage& f = frames[static_cast<std::size_t>(k)];
        f.Create(w, h, 8, 2, 256);
        f.SetPalette(ramp.data(), 256);
        // The band of index 9 moves three columns a frame and is four wide. From frame 0 to 1,
        // column 3 repeats and may become transparent, while columns 0 to 2 must be painted over
        // with the ground.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) f.SetPixelIndex(x, y, static_cast<BYTE>(x >= 3 * k && x < 3 * k + 4 ? 9 : 4 + y % 3));
        // Each picture has to stay on the screen, as the transparent pixels of the next frame show
        // it through. Index 255 is free for them, since the pictures use 4, 5, 6 and 9.
        f.SetDisposal(1);
        f.SetTransIndex(255);
        f.SetFrameDelay(5);
        pointers.push_back(&f);
    }
    const std::string path = folder.File("export.gif");
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        CGifImage encoder;
        ASSERT_TRUE(encoder.EncodeToFile(file, pointers.data(), n, false));
        // Closed before the decoder opens the path; until then the end of the file may still be in
        // the stream's buffer.
        std::fclose(file);
    }
    CGifVideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(path, 0));
    // The last step goes back from 3 to 1, so the picture must also come out right when it is not
    // built on the one just shown.
    for (int k : {0, 1, 2, 3, 1}) {
        SCOPED_TRACE(k);
        const std::vector<DWORD> area = VideoArea(decoder.GetFrame(k), decoder.GetSize());
        int holes = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The image counts its rows from the bottom and VideoArea from the top, so row 0
                // is compared with row 11, whose ground is 4 + 11 % 3 = 6.
                const BYTE index = frames[static_cast<std::size_t>(k)].GetPixelIndex(x, h - 1 - y);
                if (area[static_cast<std::size_t>(y) * w + x] != RampColour(index)) {
                    // Only the first wrong pixel is printed, so that a broken frame does not flood
                    // the log; the count still takes in the rest.
                    if (!holes) ADD_FAILURE() << std::hex << area[static_cast<std::size_t>(y) * w + x] << " " << RampColour(index) << std::dec << " at " << x << "," << y;
                    ++holes;
                }
            }
        EXPECT_EQ(holes, 0);
    }
}
