/*
 * Encodes small synthetic frames into memory and checks the GIF bytes at fixed offsets, or decodes
 * them with giflib and compares indices. The offset checks count through the 13 bytes of signature
 * and screen descriptor, the colour table, the graphic control block and the image descriptor, so
 * a block added or moved by the encoder shifts them. The frame-by-frame writer is held to the same
 * bytes as encoding the frames in one call. Later tests cover bad arguments, a device that refuses
 * writes, and a picture long enough to exhaust the LZW codes.
 */
#include "gif/GifFrameWriter.h"
#include "gif/GifImage.h"
#include "gif/ImageFileStream.h"
#include "gif/MemoryStream.h"
#include "gif/tests/GifTestUtil.h"

#include <gtest/gtest.h>

using namespace giftest;

namespace {

// Ends just before the loop value: 3 bytes of introducer, label and length, 11 of identifier, then
// sub-block length 3 and id 1 make 16. The value is at offsets 16 and 17 from a match, the
// terminator at 18.
const std::vector<BYTE> kNetscape = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 0x03, 0x01};

TEST(GifEncoder, HeaderPackedByteFollowsTheColourLimit)
{
    const int limits[] = {2, 4, 8, 16, 32, 64, 128, 256};
    // Bit 7 announces a global table and the low three bits n give its size, 2^(n+1) entries. The
    // expected bytes equal 0x80 | n << 5 | n cut to eight bits: 16 colours have n = 3, hence 0xE3,
    // and 32 have n = 4, hence 0x84.
    const BYTE packed[] = {0x80, 0xA1, 0xC2, 0xE3, 0x84, 0xA5, 0xC6, 0xE7};
    for (int i = 0; i < 8; ++i) {
        auto f = MakeFrame(3, 2, limits[i], [](LONG x, LONG y) { return x + y; });
        CGifImage gif;
        const auto bytes = Encode(gif, {f.get()}, false);
        ASSERT_GT(bytes.size(), 13u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF89a");
        EXPECT_EQ(bytes[6], 3);
        EXPECT_EQ(bytes[8], 2);
        EXPECT_EQ(bytes[10], packed[i]) << limits[i];
        EXPECT_EQ(bytes.back(), 0x3B);
    }
}

TEST(GifEncoder, LoopCountsWriteTheBlockOnlyWhenNotPlayingOnce)
{
    struct Case {
        int loops;
        int written;  // -1: no block
    };
    // The file stores repeats after the first showing, so 3 loops are written as 2. Zero stays
    // zero and means forever, which is why playing once has to be expressed by leaving the block
    // out.
    for (const Case c : {Case{0, 0}, Case{1, -1}, Case{2, 1}, Case{3, 2}}) {
        auto f = MakeFrame(2, 2, 2, [](LONG x, LONG) { return x; });
        CGifImage gif;
        gif.SetLoops(c.loops);
        const auto bytes = Encode(gif, {f.get()}, false);
        const long at = Find(bytes, kNetscape);
        if (c.written < 0) {
            EXPECT_EQ(at, -1);
        } else {
            ASSERT_GE(at, 0);
            EXPECT_EQ(bytes[at + 16] | bytes[at + 17] << 8, c.written);
            EXPECT_EQ(bytes[at + 18], 0);
        }
    }
}

TEST(GifEncoder, GraphicControlBlockIsExact)
{
    auto a = MakeFrame(2, 2, 4, [](LONG x, LONG) { return x; });
    a->SetDisposal(2);
    a->SetFrameDelay(0x10203);  // only the low 16 bits are stored
    a->SetTransIndex(3);
    auto b = MakeFrame(2, 2, 4, [](LONG x, LONG) { return x; });
    b->SetDisposal(3);
    b->SetFrameDelay(25);
    CGifImage gif;
    const auto bytes = Encode(gif, {a.get(), b.get()}, true);
    // 0x09 is disposal 2 << 2 plus the transparency flag 1. The delay keeps 0x0203 of 0x10203,
    // stored low byte first.
    EXPECT_GE(Find(bytes, {0x21, 0xF9, 0x04, 0x09, 0x03, 0x02, 0x03, 0x00}), 0);
    // 0x0C is disposal 3 << 2 with the flag clear; without a transparent index the index byte is
    // expected as 0xFF.
    EXPECT_GE(Find(bytes, {0x21, 0xF9, 0x04, 0x0C, 25, 0x00, 0xFF, 0x00}), 0);
}

TEST(GifEncoder, TableSizeAndMinimumCodeSize)
{
    // 5 colours: an 8-entry table (bits 3) and code size 3; 2 colours: code size 2.
    auto five = MakeFrame(4, 4, 5, [](LONG x, LONG y) { return x + y; });
    CGifImage g5;
    // Playing once keeps the 19-byte loop block out of the file, so the offsets below need not
    // allow for it.
    g5.SetLoops(1);
    const auto b5 = Encode(g5, {five.get()}, false);
    EXPECT_EQ(b5[10], 0xC2);
    const std::size_t image5 = 13 + 8 * 3 + 8 + 10;  // header, table, graphic control, descriptor
    ASSERT_GT(b5.size(), image5);
    EXPECT_EQ(b5[13 + 24 + 8], 0x2C);
    EXPECT_EQ(b5[image5], 3);

    auto two = MakeFrame(4, 4, 2, [](LONG x, LONG y) { return x + y; });
    CGifImage g2;
    g2.SetLoops(1);
    const auto b2 = Encode(g2, {two.get()}, true);
    // Even with local tables asked for, the file carries a 2-entry global table, the 6 here. The
    // local table's 6 bytes follow the 10-byte descriptor, which puts the code size at desc + 16.
    const std::size_t desc = 13 + 6 + 8;
    EXPECT_EQ(b2[desc], 0x2C);
    EXPECT_EQ(b2[desc + 9], 0x80);  // local table of 2 entries
    EXPECT_EQ(b2[desc + 10 + 6], 2);
}

TEST(GifEncoder, CommentIsCutAt255AndEmptyWritesNone)
{
    auto f = MakeFrame(1, 1, 2, [](LONG, LONG) { return 0; });
    CGifImage gif;
    // A sub-block's length is a single byte, so 255 characters are the most one can hold.
    gif.SetComment(std::string(300, 'c').c_str());
    auto bytes = Encode(gif, {f.get()}, false);
    const long at = Find(bytes, {0x21, 0xFE});
    ASSERT_GE(at, 0);
    EXPECT_EQ(bytes[at + 2], 255);
    EXPECT_EQ(bytes[at + 3 + 255], 0);
    EXPECT_EQ(bytes[at + 4 + 255], 0x3B);
    char back[256];
    gif.GetComment(back);
    EXPECT_EQ(std::string(back), std::string(255, 'c'));

    CGifImage none;
    none.SetComment("");
    none.SetComment(nullptr);
    bytes = Encode(none, {f.get()}, false);
    EXPECT_EQ(Find(bytes, {0x21, 0xFE}), -1);
}

// Decodes our output with giflib and returns frame k's indices, top row first.
std::vector<BYTE> GiflibIndices(const std::vector<BYTE>& bytes, int k)
{
    // An unreadable file or a missing frame gives an empty vector, so the caller's comparison
    // fails instead of reading past SavedImages.
    GiflibFile g(bytes);
    if (!g.gif || k >= g.gif->ImageCount) return {};
    const SavedImage& s = g.gif->SavedImages[k];
    return std::vector<BYTE>(s.RasterBits, s.RasterBits + s.ImageDesc.Width * s.ImageDesc.Height);
}

TEST(GifEncoder, UnchangedPixelsBecomeTransparentOnlyWithAGlobalTable)
{
    // Frame 1 repeats frame 0 except at (1, 0); frame 2 has no transparent index and keeps all
    // its pixels; frame 3 repeats frame 2 (not frame 1) where they agree.
    auto f0 = MakeFrame(3, 2, 4, [](LONG x, LONG y) { return x + y; });
    auto f1 = MakeFrame(3, 2, 4, [](LONG x, LONG y) { return (x == 1 && y == 0) ? 3 : x + y; });
    f1->SetDisposal(1);
    f1->SetTransIndex(0);
    auto f2 = MakeFrame(3, 2, 4, [](LONG x, LONG y) { return x + y; });
    f2->SetDisposal(1);
    auto f3 = MakeFrame(2, 1, 4, [](LONG x, LONG) { return x == 0 ? 2 : 1; });
    f3->SetOffset(1, 1);  // covers screen (1, 1) and (2, 1): frame 2 has 2 and 3 there
    f3->SetDisposal(1);
    f3->SetTransIndex(0);
    const std::vector<CDibImage*> frames = {f0.get(), f1.get(), f2.get(), f3.get()};

    std::vector<CDibImage> before;
    for (CDibImage* f : frames) before.push_back(*f);

    CGifImage global;
    const auto g = Encode(global, frames, false);
    // Frame 0 is 0 1 2 / 1 2 3 and frame 1 differs only at (1, 0), so its other five pixels take
    // its transparent index 0 and the 3 stays.
    EXPECT_EQ(GiflibIndices(g, 1), (std::vector<BYTE>{0, 3, 0, 0, 0, 0}));
    EXPECT_EQ(GiflibIndices(g, 2), (std::vector<BYTE>{0, 1, 2, 1, 2, 3}));
    EXPECT_EQ(GiflibIndices(g, 3), (std::vector<BYTE>{0, 1}));

    CGifImage local;
    const auto l = Encode(local, frames, true);
    // With a table per frame the same index may stand for different colours, so a repeated index
    // proves nothing and frame 1 keeps its pixels.
    EXPECT_EQ(GiflibIndices(l, 1), (std::vector<BYTE>{0, 3, 2, 1, 2, 3}));

    // The frames passed in are untouched.
    for (std::size_t k = 0; k < frames.size(); ++k) {
        ASSERT_EQ(frames[k]->GetSize(), before[k].GetSize());
        EXPECT_EQ(std::memcmp(frames[k]->GetDib(), before[k].GetDib(), frames[k]->GetSize()), 0) << k;
    }
}

// An export writes each frame as it comes: the file is the one all frames at once make, with
// one table (where repeated pixels turn transparent) or a table per frame, and with every
// setting of the codec that reaches the bytes.
TEST(GifEncoder, FramesWrittenOneByOneMakeTheSameFile)
{
    auto f0 = MakeFrame(5, 4, 16, [](LONG x, LONG y) { return (x * 3 + y) & 15; });
    // Column 2 is 9 here against 6, 7, 8, 9 in frame 0, so three pixels change and seventeen
    // repeat.
    auto f1 = MakeFrame(5, 4, 16, [](LONG x, LONG y) { return x == 2 ? 9 : (x * 3 + y) & 15; });
    f1->SetDisposal(1);
    f1->SetTransIndex(0);
    auto f2 = MakeFrame(3, 2, 16, [](LONG x, LONG y) { return (x * 3 + y + 1) & 15; });
    f2->SetOffset(1, 1);
    f2->SetDisposal(1);
    f2->SetTransIndex(4);
    f2->SetFrameDelay(25);
    const std::vector<CDibImage*> frames = {f0.get(), f1.get(), f2.get()};
    for (const bool local : {false, true})
        for (const bool interlace : {false, true}) {
            SCOPED_TRACE(std::string(local ? "local" : "global") + (interlace ? " interlaced" : ""));
            auto settings = [&](CGifImage& gif) {
                gif.SetLoops(3);
                gif.SetComment("one by one");
                gif.SetInterlace(interlace);
            };
            CGifImage whole;
            settings(whole);
            const auto expected = Encode(whole, frames, local);
            CGifImage gif;
            settings(gif);
            CMemoryStream out;
            CGifFrameWriter writer(gif, &out, local);
            ASSERT_TRUE(writer.Begin(*frames[0]));
            // Begin has already seen frame 0, yet it still has to be added. Add also takes the
            // preceding frame, the one repeated pixels are measured against, and null for the
            // first.
            for (std::size_t k = 0; k < frames.size(); ++k) ASSERT_TRUE(writer.Add(*frames[k], k ? frames[k - 1] : nullptr));
            ASSERT_TRUE(writer.End());
            EXPECT_EQ(out.Data(), expected);
        }
}

TEST(GifEncoder, FailuresSetTheirMessages)
{
    auto f = MakeFrame(2, 2, 2, [](LONG x, LONG) { return x; });
    // Count 1 stops before the null entry and count 2 reaches it, so each call below has a single
    // fault.
    CDibImage* frames[] = {f.get(), nullptr};
    CGifImage gif;
    CMemoryStream out;
    EXPECT_FALSE(gif.EncodeFrames(nullptr, frames, 1, false));
    EXPECT_EQ(gif.GetLastError(), "invalid file pointer");
    EXPECT_FALSE(gif.EncodeFrames(&out, frames, 0, false));
    EXPECT_EQ(gif.GetLastError(), "multipage GIF, no images!");
    EXPECT_FALSE(gif.EncodeFrames(&out, frames, 2, false));
    EXPECT_EQ(gif.GetLastError(), "Bad image pointer");
    EXPECT_FALSE(gif.EncodeToFile(nullptr, frames, 1, false));
    EXPECT_EQ(gif.GetLastError(), "invalid file pointer");
}

TEST(GifEncoder, AFullDeviceFailsTheCall)
{
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (!full) GTEST_SKIP() << "/dev/full is not available here";
    auto f = MakeFrame(64, 64, 256, [](LONG x, LONG y) { return x * 7 + y * 13; });
    CDibImage* frames[] = {f.get()};
    CGifImage gif;
    gif.SetComment("full");
    // FILE output is buffered, so a write error may surface only at a flush, and success can't be
    // reported before that. The call leaves the FILE open: the test uses it again and closes it
    // itself.
    EXPECT_FALSE(gif.EncodeToFile(full, frames, 1, false));
    EXPECT_EQ(gif.GetLastError(), "Write Error in GIF file");
    // Written frame by frame, the same.
    CGifImage one;
    CImageFileStream stream(full);
    CGifFrameWriter writer(one, &stream, false);
    writer.Begin(*f);
    writer.Add(*f, nullptr);
    // The results of Begin and Add are ignored because their bytes may still sit in a buffer; End
    // has to report the failure.
    EXPECT_FALSE(writer.End());
    EXPECT_TRUE(writer.Failed());
    EXPECT_EQ(one.GetLastError(), "Write Error in GIF file");
    std::fclose(full);
}

TEST(GifEncoder, LongRunsClearTheTableAndStillRoundTrip)
{
    // Enough varied pixels to fill the 4096-entry table several times.
    auto f = MakeFrame(300, 200, 256, [](LONG x, LONG y) { return (x * x + y * 31 + (x ^ y)) & 0xFF; });
    CGifImage gif;
    const auto bytes = Encode(gif, {f.get()}, false);
    const auto idx = GiflibIndices(bytes, 0);
    ASSERT_EQ(idx.size(), 300u * 200u);
    // giflib's rows start at the top while GetPixelIndex counts from the bottom, hence 199 - y.
    for (LONG y = 0; y < 200; ++y)
        for (LONG x = 0; x < 300; ++x)
            ASSERT_EQ(idx[static_cast<std::size_t>(y) * 300 + x], f->GetPixelIndex(x, 199 - y)) << x << "," << y;
}

}  // namespace
