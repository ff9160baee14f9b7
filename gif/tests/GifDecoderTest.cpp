#include "gif/GifCompose.h"
#include "gif/GifImage.h"
#include "gif/ImageFileStream.h"
#include "gif/MemoryStream.h"
#include "gif/tests/GifTestUtil.h"
#include "platform/SystemMemory.h"

#include <gtest/gtest.h>

#include <random>

using namespace giftest;

namespace {

std::vector<CDibImage> DecodeAll(const std::vector<BYTE>& bytes, bool* ok = nullptr, CGifImage* into = nullptr)
{
    CGifImage local;
    CGifImage& gif = into ? *into : local;
    CMemoryStream in(bytes.data(), bytes.size());
    std::vector<CDibImage> frames;
    const bool r = gif.Decode(&in, &frames, true, nullptr);
    if (ok) *ok = r;
    return frames;
}

// Indices of an image, top row first.
std::vector<BYTE> TopDown(const CDibImage& img)
{
    std::vector<BYTE> out;
    for (LONG y = img.GetHeight() - 1; y >= 0; --y)
        for (LONG x = 0; x < img.GetWidth(); ++x) out.push_back(img.GetPixelIndex(x, y));
    return out;
}

// giflib's frames, composed the way our decoder composes a frame whose disposal is 1: drawn
// over the frame before it, at its offset, keeping that frame's size.
// giflib reads reference when given (it cannot read a few valid streams itself).
void ExpectSameAsGiflib(const std::vector<BYTE>& bytes, const std::string& what,
                        const std::vector<BYTE>* reference = nullptr)
{
    GiflibFile g(reference ? *reference : bytes);
    ASSERT_NE(g.gif, nullptr) << what << ": giflib cannot read it (" << g.error << ")";
    bool ok = false;
    const auto ours = DecodeAll(bytes, &ok);
    ASSERT_TRUE(ok) << what;
    ASSERT_EQ(ours.size(), static_cast<std::size_t>(g.gif->ImageCount)) << what;

    std::vector<BYTE> prev;
    int prevW = 0, prevH = 0, firstTrans = -1;
    for (int k = 0; k < g.gif->ImageCount; ++k) {
        const SavedImage& s = g.gif->SavedImages[k];
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(g.gif, k, &gcb);
        const int w = s.ImageDesc.Width, h = s.ImageDesc.Height;
        std::vector<BYTE> expected(s.RasterBits, s.RasterBits + w * h);
        int ew = w, eh = h;
        int trans = gcb.TransparentColor;
        if (k == 0) firstTrans = trans;
        if (k > 0 && gcb.DisposalMode == 1) {
            std::vector<BYTE> base = prev;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int bx = s.ImageDesc.Left + x, by = s.ImageDesc.Top + y;
                    if (bx < prevW && by < prevH) base[static_cast<std::size_t>(by) * prevW + bx] = expected[static_cast<std::size_t>(y) * w + x];
                }
            expected = base;
            ew = prevW;
            eh = prevH;
            trans = firstTrans;
        }
        const CDibImage& f = ours[static_cast<std::size_t>(k)];
        ASSERT_EQ(f.GetWidth(), ew) << what << " frame " << k;
        ASSERT_EQ(f.GetHeight(), eh) << what << " frame " << k;
        EXPECT_EQ(TopDown(f), expected) << what << " frame " << k;
        EXPECT_EQ(f.GetTransIndex(), trans) << what << " frame " << k;
        EXPECT_EQ(f.GetFrameDelay(), static_cast<DWORD>(gcb.DelayTime)) << what << " frame " << k;
        EXPECT_EQ(f.GetDisposal(), gcb.DisposalMode) << what << " frame " << k;
        const auto table = g.Table(k);
        for (std::size_t i = 0; i < std::min<std::size_t>(table.size(), f.GetNumColors()); ++i)
            EXPECT_EQ(f.GetPaletteColor(static_cast<int>(i)), table[i]) << what << " frame " << k << " entry " << i;
        prev = expected;
        prevW = ew;
        prevH = eh;
    }
}

// A GIF written by giflib: frame k is w x h at (k, k) with its own table when local[k].
std::vector<BYTE> WriteWithGiflib(int frames, const std::vector<bool>& local, int disposal, int trans)
{
    std::vector<BYTE> out;
    auto writeFn = [](GifFileType* g, const GifByteType* buf, int n) -> int {
        auto* v = static_cast<std::vector<BYTE>*>(g->UserData);
        v->insert(v->end(), buf, buf + n);
        return n;
    };
    int err = 0;
    GifFileType* g = EGifOpen(&out, writeFn, &err);
    EXPECT_NE(g, nullptr);
    if (!g) return out;
    EGifSetGifVersion(g, true);
    GifColorType colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = {static_cast<GifByteType>(i * 16), static_cast<GifByteType>(200 - i), static_cast<GifByteType>(i)};
    ColorMapObject* global = GifMakeMapObject(16, colours);
    EGifPutScreenDesc(g, 12, 10, 8, 0, global);
    for (int k = 0; k < frames; ++k) {
        GraphicsControlBlock gcb{k == 0 ? 0 : disposal, false, 5 + k, k == 0 ? NO_TRANSPARENT_COLOR : trans};
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, 4, ext);
        // Frames after the first alternate even and odd widths, so composing one at an even
        // offset also leaves a last pixel that shares its byte with the base's.
        const int w = k == 0 ? 12 : (k % 2 ? 6 : 5), h = k == 0 ? 10 : 5;
        GifColorType lc[4] = {{1, 2, 3}, {40, 50, 60}, {70, 80, 90}, {250, 251, 252}};
        ColorMapObject* map = local[static_cast<std::size_t>(k)] ? GifMakeMapObject(4, lc) : nullptr;
        // giflib 5.2 drops its copy of an earlier local table without freeing it.
        if (!map && g->Image.ColorMap) {
            GifFreeMapObject(g->Image.ColorMap);
            g->Image.ColorMap = nullptr;
        }
        EGifPutImageDesc(g, k == 0 ? 0 : k, k == 0 ? 0 : k, w, h, false, map);
        std::vector<GifPixelType> row(static_cast<std::size_t>(w));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) row[static_cast<std::size_t>(x)] = static_cast<GifPixelType>((x + y * 3 + k) % (map ? 4 : 16));
            EGifPutLine(g, row.data(), w);
        }
        if (map) GifFreeMapObject(map);
    }
    GifFreeMapObject(global);
    EGifCloseFile(g, &err);
    return out;
}

// Puts raw blocks in front of the first byte of the k-th image descriptor (or its graphic
// control block).
std::vector<BYTE> InsertBefore(std::vector<BYTE> bytes, int k, const std::vector<BYTE>& blocks)
{
    long at = 13 + ((bytes[10] & 0x80) ? 3 * (2 << (bytes[10] & 7)) : 0);
    for (int i = 0; i < k; ++i) at = Find(bytes, {0x21, 0xF9, 0x04}, static_cast<std::size_t>(at) + 1);
    bytes.insert(bytes.begin() + at, blocks.begin(), blocks.end());
    return bytes;
}

TEST(GifDecoder, ReadsWhatGiflibWrites)
{
    ExpectSameAsGiflib(WriteWithGiflib(3, {false, false, false}, 0, -1), "plain");
    ExpectSameAsGiflib(WriteWithGiflib(3, {false, true, false}, 2, 3), "local table on frame 2 only");
    ExpectSameAsGiflib(WriteWithGiflib(3, {false, false, false}, 1, 2), "disposal 1 with transparency");
    ExpectSameAsGiflib(WriteWithGiflib(5, {false, false, false, false, false}, 1, -1), "disposal 1 at odd and even offsets");
    ExpectSameAsGiflib(WriteWithGiflib(4, {false, false, true, false}, 1, -1), "disposal 1 with a local table");
    // An XMP application block and a comment whose first sub-block is empty are skipped.
    // giflib's slurp misreads the empty comment (it reads one length byte too many), so it
    // judges the same stream without it.
    const std::vector<BYTE> xmp = {0x21, 0xFF, 0x0B, 'X', 'M', 'P', ' ', 'D', 'a', 't', 'a', 'X', 'M', 'P', 5, '<', 'x', '/', '>', ' ', 2, 1, 0, 0};
    const auto withXmp = InsertBefore(WriteWithGiflib(3, {false, false, false}, 0, -1), 1, xmp);
    ExpectSameAsGiflib(withXmp, "XMP");
    const auto both = InsertBefore(withXmp, 2, {0x21, 0xFE, 0x00});
    ExpectSameAsGiflib(both, "XMP and empty comment", &withXmp);
}

TEST(GifDecoder, ReadsWhatImageMagickAndGifsicleWrite)
{
    ASSERT_TRUE(HaveTool(Magick("convert"))) << "ImageMagick is installed by the README's install step";
    ASSERT_TRUE(HaveTool("gifsicle")) << "gifsicle is installed by the README's install step";
    const std::string dir = TempDir();
    int status = 0;
    Shell(Magick("convert") + " -size 48x32 gradient:red-blue -colors 64 " + dir + "/im.gif", &status);
    ASSERT_EQ(status, 0);
    ExpectSameAsGiflib(ReadAll(dir + "/im.gif"), "ImageMagick still");

    Shell(Magick("convert") + " -delay 7 -size 40x30 xc:white"
        " \\( -size 40x30 xc:white -fill red -draw 'rectangle 4,4,14,12' \\)"
        " \\( -size 40x30 xc:white -fill red -draw 'rectangle 4,4,14,12' -fill blue -draw 'circle 28,18 33,20' \\)"
        " \\( -size 40x30 xc:white -fill blue -draw 'circle 28,18 33,20' \\)"
        " -loop 0 " + dir + "/anim.gif", &status);
    ASSERT_EQ(status, 0);
    ExpectSameAsGiflib(ReadAll(dir + "/anim.gif"), "ImageMagick animation");
    Shell("gifsicle -O3 " + dir + "/anim.gif > " + dir + "/opt.gif", &status);
    ASSERT_EQ(status, 0);
    const auto opt = ReadAll(dir + "/opt.gif");
    ExpectSameAsGiflib(opt, "gifsicle -O3");
}

// A minimal stream: screen, global table of 2 entries, then body.
std::vector<BYTE> Stream(const char* version, int w, int h, const std::vector<BYTE>& body, BYTE packed = 0x80)
{
    std::vector<BYTE> b(version, version + 6);
    b.insert(b.end(), {static_cast<BYTE>(w), static_cast<BYTE>(w >> 8), static_cast<BYTE>(h), static_cast<BYTE>(h >> 8), packed, 0, 0});
    if (packed & 0x80) {
        const int n = 2 << (packed & 7);
        for (int i = 0; i < n; ++i) b.insert(b.end(), {static_cast<BYTE>(i * 60), static_cast<BYTE>(i * 60), static_cast<BYTE>(i * 60)});
    }
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// A 1 x 1 image at (0, 0) whose single pixel is index 1 (clear, 1, end with code size 2).
const std::vector<BYTE> kOnePixel = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0x02, 0x02, 0x4C, 0x01, 0x00};

TEST(GifDecoder, SmallStreamsAndTheirFailures)
{
    std::vector<BYTE> one = kOnePixel;
    one.push_back(0x3B);
    bool ok = false;
    auto frames = DecodeAll(Stream("GIF87a", 1, 1, one), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].GetPixelIndex(0, 0), 1);
    EXPECT_EQ(frames[0].GetBpp(), 1);

    DecodeAll(Stream("GIF89a", 1, 1, {0x3B}), &ok);
    EXPECT_FALSE(ok) << "a screen without any image";
    DecodeAll({'P', 'N', 'G'}, &ok);
    EXPECT_FALSE(ok);
    auto bad = Stream("GIF89a", 1, 1, one);
    bad[2] = 'X';
    DecodeAll(bad, &ok);
    EXPECT_FALSE(ok) << "no GIF8 signature";

    CGifImage gif;
    EXPECT_FALSE(gif.Decode(nullptr, nullptr, false, nullptr));
    CMemoryStream in(Stream("GIF89a", 1, 1, one).data(), Stream("GIF89a", 1, 1, one).size());
    gif.SetCurrentFrame(1);
    EXPECT_FALSE(gif.Decode(&in, nullptr, false, nullptr)) << "frame 1 of a one-frame stream";

    // Screens and frames above 4096 pixels a side are refused before anything is allocated.
    DecodeAll(Stream("GIF89a", 5000, 1, one), &ok);
    EXPECT_FALSE(ok);
    std::vector<BYTE> wide = kOnePixel;
    wide[5] = 0x88;
    wide[6] = 0x13;  // 5000 wide
    DecodeAll(Stream("GIF89a", 1, 1, wide), &ok);
    EXPECT_FALSE(ok);
}

namespace {

// LZW codes packed as a GIF decoder reads them (least significant bit first, the width growing
// once the next free code needs another bit, back to the start after a clear code), in data
// sub-blocks with their terminator.
std::vector<BYTE> PackCodes(int minCodeSize, const std::vector<int>& codes)
{
    const int clear = 1 << minCodeSize;
    int width = minCodeSize + 1, avail = clear + 2;
    bool first = true;
    std::vector<BYTE> data;
    std::uint32_t accum = 0;
    int bits = 0;
    for (int code : codes) {
        accum |= static_cast<std::uint32_t>(code) << bits;
        for (bits += width; bits >= 8; bits -= 8, accum >>= 8) data.push_back(static_cast<BYTE>(accum));
        if (code == clear) {
            width = minCodeSize + 1;
            avail = clear + 2;
            first = true;
        } else if (first) {
            first = false;
        } else if (avail < 4096 && ++avail >= (1 << width) && width < 12) {
            ++width;
        }
    }
    if (bits > 0) data.push_back(static_cast<BYTE>(accum));
    std::vector<BYTE> blocks;
    for (std::size_t i = 0; i < data.size(); i += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - i);
        blocks.push_back(static_cast<BYTE>(n));
        blocks.insert(blocks.end(), data.begin() + static_cast<long>(i), data.begin() + static_cast<long>(i + n));
    }
    blocks.push_back(0);
    return blocks;
}

// One w x h image with a global table of 2 << tableBits entries and the given codes.
std::vector<BYTE> OneImage(int w, int h, int tableBits, bool interlaced, int minCodeSize, const std::vector<int>& codes)
{
    std::vector<BYTE> body = {0x2C, 0, 0, 0, 0, static_cast<BYTE>(w), static_cast<BYTE>(w >> 8), static_cast<BYTE>(h),
                              static_cast<BYTE>(h >> 8), static_cast<BYTE>(interlaced ? 0x40 : 0), static_cast<BYTE>(minCodeSize)};
    const auto data = PackCodes(minCodeSize, codes);
    body.insert(body.end(), data.begin(), data.end());
    body.push_back(0x3B);
    return Stream("GIF89a", w, h, body, static_cast<BYTE>(0x80 | tableBits));
}

}  // namespace

// Strings are written whole from where they were written before: they run across rows and past
// the last pixel, repeat the string before them (the code not yet in the table), and keep being
// read from early in the picture once the table is full and no clear code comes.
TEST(GifDecoder, LzwStringsReadAsGiflibReadsThem)
{
    // Each code is the one about to be added: runs of 1, 2, 3 ... pixels of index 0, then 1.
    std::vector<int> runs = {4, 0};
    for (int c = 6; c < 20; ++c) runs.push_back(c);
    runs.push_back(1);
    for (int c = 20; c < 40; ++c) runs.push_back(c);
    runs.push_back(5);
    // Literals of 256 colours until the table is full, then codes from its start and its end.
    std::vector<int> full = {256};
    std::mt19937 rng(99);
    for (int i = 0; i < 3900; ++i) full.push_back(static_cast<int>(rng() % 256));
    for (int i = 0; i < 300; ++i) full.push_back(i % 2 ? 258 + i : 4095 - i);
    full.push_back(257);
    // Clear codes in the middle of the data, and long strings in an interlaced image.
    std::vector<int> restarts = {4};
    for (int k = 0; k < 5; ++k) {
        restarts.insert(restarts.end(), {k % 4, 6, 7, 8, 9, 10, 11});
        restarts.push_back(4);
    }
    restarts.push_back(5);
    const struct {
        const char* what;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"runs across rows and past the end", OneImage(7, 9, 1, false, 2, runs)},
        {"a full table read without a clear code", OneImage(64, 64, 7, false, 8, full)},
        {"clear codes, interlaced", OneImage(13, 10, 1, true, 2, restarts)},
    };
    for (const auto& c : cases) ExpectSameAsGiflib(c.bytes, c.what);
}

// A frame is created without clearing and its pixels are written once: where its data ends
// early, the rest of the picture and the rows' padding are 0, even when the memory last held
// another picture.
TEST(GifDecoder, ShortDataLeavesZeroEvenInReusedMemory)
{
    // 321 wide, so that every 8-bit row has three bytes of padding; over 64 KB, so that its
    // memory is kept for the next picture of its size.
    auto noisy = MakeFrame(321, 256, 256, [](LONG x, LONG y) { return (x * 7 + y * 13 + x * y) % 251 + 1; });
    CDibImage* frames[] = {noisy.get()};
    CGifImage enc;
    const auto good = Encode(enc, {frames[0]}, false);
    const long data = Find(good, {0x2C, 0, 0, 0, 0}) + 11;
    std::vector<BYTE> cut(good.begin(), good.begin() + data + 256 * 3 + 1);
    cut.back() = 0;  // an empty fourth sub-block ends the data
    cut.push_back(0x3B);
    for (int round = 0; round < 2; ++round) {
        CGifImage whole;
        CMemoryStream in(good.data(), good.size());
        ASSERT_TRUE(whole.DecodeFirst(&in));
        EXPECT_EQ(whole.GetPixelIndex(320, 0), noisy->GetPixelIndex(320, 0));
    }
    CGifImage part;
    CMemoryStream in(cut.data(), cut.size());
    ASSERT_TRUE(part.DecodeFirst(&in));
    EXPECT_EQ(part.GetDecodeNote().trouble, GifTrouble::kBadData);
    const auto top = TopDown(part);
    const auto expected = TopDown(*noisy);
    std::size_t decoded = 0;
    while (decoded < top.size() && top[decoded] == expected[decoded]) ++decoded;
    EXPECT_GT(decoded, 321u) << "the data read before the cut";
    EXPECT_LT(decoded, top.size());
    for (std::size_t i = decoded; i < top.size(); ++i) ASSERT_EQ(top[i], 0) << "pixel " << i;
    for (LONG y = 0; y < part.GetHeight(); ++y)
        for (LONG b = 321; b < static_cast<LONG>(part.GetEffWidth()); ++b) ASSERT_EQ(part.GetBits(y)[b], 0) << "row " << y;
}

TEST(GifDecoder, TableSizeGivesTheBits)
{
    struct Case {
        BYTE packed;
        int bits;
    };
    for (const Case c : {Case{0x80, 1}, Case{0x81, 4}, Case{0x83, 4}, Case{0x84, 8}, Case{0x87, 8}}) {
        std::vector<BYTE> body = kOnePixel;
        body.push_back(0x3B);
        CGifImage gif;
        const auto bytes = Stream("GIF89a", 1, 1, body, c.packed);
        CMemoryStream in(bytes.data(), bytes.size());
        ASSERT_TRUE(gif.DecodeFirst(&in));
        EXPECT_EQ(gif.GetBpp(), c.bits) << int(c.packed);
    }
}

TEST(GifDecoder, InterlacedRowsLandInPlace)
{
    for (LONG h : {1, 2, 3, 4, 9}) {
        auto f = MakeFrame(3, h, 16, [](LONG x, LONG y) { return y * 3 + x; });
        CGifImage enc;
        enc.SetInterlace(true);
        CDibImage* frames[] = {f.get()};
        CMemoryStream out;
        ASSERT_TRUE(enc.EncodeFrames(&out, frames, 1, false));
        EXPECT_EQ(out.Data()[13 + 48 + 19 + 8 + 9] & 0x40, 0x40);
        ExpectSameAsGiflib(out.Data(), "interlaced height " + std::to_string(h));
        CGifImage dec;
        CMemoryStream in(out.Data().data(), out.Data().size());
        ASSERT_TRUE(dec.DecodeFirst(&in));
        EXPECT_EQ(TopDown(dec), TopDown(*f)) << h;
        EXPECT_TRUE(dec.GetInterlace());
    }
}

std::vector<BYTE> ThreeFrames(bool local2 = false)
{
    return WriteWithGiflib(3, {false, local2, false}, 0, -1);
}

TEST(GifDecoder, ControlBlocksAndLocalTablesApplyToOneImageOnly)
{
    // Frame 1 has a local table and a transparent index; frame 2 has neither and goes back to
    // the global table and opaque pixels.
    auto bytes = WriteWithGiflib(3, {false, true, false}, 2, 3);
    long gce2 = 60;
    for (int i = 0; i < 3; ++i) gce2 = Find(bytes, {0x21, 0xF9, 0x04}, static_cast<std::size_t>(gce2) + 1);
    ASSERT_GT(gce2, 0);
    bytes.erase(bytes.begin() + gce2, bytes.begin() + gce2 + 8);  // frame 2 loses its block
    bool ok = false;
    const auto frames = DecodeAll(bytes, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1].GetTransIndex(), 3);
    EXPECT_EQ(frames[1].GetPaletteColor(1), 0x28323Cu);  // (40, 50, 60)
    EXPECT_EQ(frames[2].GetTransIndex(), -1);
    EXPECT_EQ(frames[2].GetFrameDelay(), 0u);
    EXPECT_EQ(frames[2].GetDisposal(), 0);
    EXPECT_EQ(frames[2].GetBpp(), 4);
    EXPECT_EQ(frames[2].GetPaletteColor(1), 0x10C701u);  // global entry 1: (16, 199, 1)

    // Only the last frame is transparent: the first frame stays opaque.
    auto lastOnly = WriteWithGiflib(2, {false, false}, 0, 5);
    const auto f2 = DecodeAll(lastOnly, &ok);
    EXPECT_EQ(f2[0].GetTransIndex(), -1);
    EXPECT_EQ(f2[1].GetTransIndex(), 5);
}

TEST(GifDecoder, MalformedOrForeignExtensionsAreSkipped)
{
    struct Case {
        const char* what;
        std::vector<BYTE> blocks;
    };
    const Case cases[] = {
        {"graphic control of size 5", {0x21, 0xF9, 0x05, 1, 2, 3, 4, 5, 0}},
        {"empty comment", {0x21, 0xFE, 0x00}},
        {"application block of 10 bytes", {0x21, 0xFF, 0x0A, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0x00}},
        {"unknown label", {0x21, 0x01, 0x02, 9, 9, 0x01, 7, 0x00}},
        {"NETSCAPE with 4-byte sub-block", {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 4, 1, 5, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        CGifImage gif;
        bool ok = false;
        const auto frames = DecodeAll(InsertBefore(ThreeFrames(), 1, c.blocks), &ok, &gif);
        ASSERT_TRUE(ok) << c.what;
        ASSERT_EQ(frames.size(), 3u) << c.what;
        for (const CDibImage& f : frames) EXPECT_TRUE(f.IsValid()) << c.what;
        EXPECT_FALSE(gif.HasLoopBlock()) << c.what;
    }

    struct LoopCase {
        std::vector<BYTE> block;
        bool found;
        int loops;
    };
    const LoopCase loops[] = {
        {{0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 7, 0, 0}, true, 7},
        {{0x21, 0xFF, 0x0B, 'A', 'N', 'I', 'M', 'E', 'X', 'T', 'S', '1', '.', '0', 3, 1, 0, 0, 0}, true, 0},
        {{0x21, 0xFF, 0x0B, 'X', 'M', 'P', ' ', 'D', 'a', 't', 'a', 'X', 'M', 'P', 3, 1, 7, 0, 0}, false, 0},
        {{0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 2, 7, 0, 0}, false, 0},
    };
    for (const LoopCase& c : loops) {
        CGifImage gif;
        bool ok = false;
        DecodeAll(InsertBefore(ThreeFrames(), 0, c.block), &ok, &gif);
        ASSERT_TRUE(ok);
        EXPECT_EQ(gif.HasLoopBlock(), c.found);
        EXPECT_EQ(gif.GetLoops(), c.loops);
    }
}

TEST(GifDecoder, ComposesDisposalOneOverTheFrameBefore)
{
    // 4 x 3 frame of index 1, then a 2 x 1 frame of index 2 at (1, 1) with disposal 1.
    auto a = MakeFrame(4, 3, 4, [](LONG, LONG) { return 1; });
    auto b = MakeFrame(2, 1, 4, [](LONG, LONG) { return 2; });
    b->SetOffset(1, 1);
    b->SetDisposal(1);
    b->SetFrameDelay(9);
    CDibImage* frames[] = {a.get(), b.get()};
    CGifImage enc;
    CMemoryStream out;
    ASSERT_TRUE(enc.EncodeFrames(&out, frames, 2, true));
    bool ok = false;
    const auto dec = DecodeAll(out.Data(), &ok);
    ASSERT_EQ(dec.size(), 2u);
    EXPECT_EQ(dec[1].GetWidth(), 4);
    EXPECT_EQ(dec[1].GetHeight(), 3);
    EXPECT_EQ(TopDown(dec[1]), (std::vector<BYTE>{1, 1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 1}));
    EXPECT_EQ(dec[1].GetFrameDelay(), 9u);
    EXPECT_EQ(dec[1].GetDisposal(), 1);

    // A composed frame whose table needs more bits widens the base and keeps its indices.
    auto wide = MakeFrame(2, 1, 32, [](LONG, LONG) { return 20; });
    wide->SetOffset(0, 2);
    wide->SetDisposal(1);
    CDibImage* frames2[] = {a.get(), wide.get()};
    CGifImage enc2;
    CMemoryStream out2;
    ASSERT_TRUE(enc2.EncodeFrames(&out2, frames2, 2, true));
    const auto dec2 = DecodeAll(out2.Data(), &ok);
    ASSERT_EQ(dec2.size(), 2u);
    EXPECT_EQ(dec2[1].GetBpp(), 8);
    EXPECT_EQ(TopDown(dec2[1]), (std::vector<BYTE>{1, 1, 1, 1, 1, 1, 1, 1, 20, 20, 1, 1}));
}

TEST(GifDecoder, ComposedFramesAreClippedToTheBase)
{
    // 3 x 2 frame of index 1, then a 4 x 3 frame of index 2 at (2, 1): only (2, 1) lands.
    auto a = MakeFrame(3, 2, 256, [](LONG, LONG) { return 1; });
    auto b = MakeFrame(4, 3, 256, [](LONG, LONG) { return 2; });
    b->SetOffset(2, 1);
    b->SetDisposal(1);
    auto c = MakeFrame(2, 2, 256, [](LONG, LONG) { return 3; });
    c->SetOffset(9, 9);  // wholly outside: nothing lands
    c->SetDisposal(1);
    CDibImage* frames[] = {a.get(), b.get(), c.get()};
    CGifImage enc;
    CMemoryStream out;
    ASSERT_TRUE(enc.EncodeFrames(&out, frames, 3, true));
    bool ok = false;
    const auto dec = DecodeAll(out.Data(), &ok);
    ASSERT_EQ(dec.size(), 3u);
    EXPECT_EQ(TopDown(dec[1]), (std::vector<BYTE>{1, 1, 1, 1, 1, 2}));
    EXPECT_EQ(TopDown(dec[2]), (std::vector<BYTE>{1, 1, 1, 1, 1, 2}));
}

// Frames written by giflib on a 12 x 10 screen with a global table of 256 colours, each at its
// own place, disposal and transparent index (-1 for none); its indices run in a pattern of the
// frame's number, so that no two frames are the same.
struct PlacedFrame {
    int left, top, width, height, disposal, trans;
};

std::vector<BYTE> WritePlacedFrames(const std::vector<PlacedFrame>& placed)
{
    std::vector<BYTE> out;
    int err = 0;
    GifFileType* g = EGifOpen(&out, [](GifFileType* f, const GifByteType* buf, int n) -> int {
        auto* v = static_cast<std::vector<BYTE>*>(f->UserData);
        v->insert(v->end(), buf, buf + n);
        return n;
    }, &err);
    EXPECT_NE(g, nullptr);
    if (!g) return out;
    EGifSetGifVersion(g, true);
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i), static_cast<GifByteType>(i * 7)};
    ColorMapObject* global = GifMakeMapObject(256, colours);
    EGifPutScreenDesc(g, 12, 10, 8, 0, global);
    for (std::size_t k = 0; k < placed.size(); ++k) {
        const PlacedFrame& p = placed[k];
        GraphicsControlBlock gcb{p.disposal, false, 4, p.trans < 0 ? NO_TRANSPARENT_COLOR : p.trans};
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, 4, ext);
        EGifPutImageDesc(g, p.left, p.top, p.width, p.height, false, nullptr);
        std::vector<GifPixelType> row(static_cast<std::size_t>(p.width));
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) row[static_cast<std::size_t>(x)] = static_cast<GifPixelType>((x * 3 + y + static_cast<int>(k) * 5) % 256);
            EGifPutLine(g, row.data(), p.width);
        }
    }
    GifFreeMapObject(global);
    EGifCloseFile(g, &err);
    return out;
}

// Raw frames (each its own rectangle, nothing composed) are giflib's frames, with their own
// transparent index and disposal, whatever places, disposals and transparency follow each other;
// the decoder itself still holds the last frame afterwards.
TEST(GifDecoder, RawFramesAreGiflibsAndTheDecoderKeepsTheLast)
{
    const std::vector<PlacedFrame> placed = {
        {0, 0, 12, 10, 1, -1}, {2, 2, 6, 5, 2, 0}, {0, 0, 12, 10, 2, -1}, {3, 1, 5, 4, 1, -1},
        {0, 0, 12, 10, 1, 3},  {0, 0, 12, 10, 3, -1}, {1, 1, 4, 4, 0, -1}, {5, 5, 7, 5, 1, 2},
    };
    const std::vector<BYTE> bytes = WritePlacedFrames(placed);
    CGifImage gif;
    gif.SetRawFrames(true);
    CMemoryStream in(bytes.data(), bytes.size());
    std::vector<CDibImage> frames;
    ASSERT_TRUE(gif.Decode(&in, &frames, true, nullptr));
    ASSERT_EQ(frames.size(), placed.size());
    GiflibFile judge(bytes);
    ASSERT_NE(judge.gif, nullptr);
    ASSERT_EQ(judge.gif->ImageCount, static_cast<int>(frames.size()));
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const SavedImage& saved = judge.gif->SavedImages[k];
        const std::size_t area = static_cast<std::size_t>(saved.ImageDesc.Width) * saved.ImageDesc.Height;
        EXPECT_EQ(TopDown(frames[k]), std::vector<BYTE>(saved.RasterBits, saved.RasterBits + area)) << k;
        EXPECT_EQ(frames[k].GetTransIndex(), placed[k].trans) << k;
        EXPECT_EQ(frames[k].GetDisposal(), placed[k].disposal) << k;
        LONG left = 0, top = 0, w = 0, h = 0;
        frames[k].GetFrameRect(left, top, w, h);
        EXPECT_EQ(left, placed[k].left) << k;
        EXPECT_EQ(top, placed[k].top) << k;
    }
    EXPECT_EQ(TopDown(gif), TopDown(frames.back()));
}

// Raw frames decoded side by side on the pool are those the calling thread decodes alone, with
// the same damage noted first: damaged data in a frame the pool decodes comes before stray bytes
// or a cut read after it, and after those read before it.
TEST(GifDecoder, RawFramesDecodedOnThePoolAreThoseOfOneThread)
{
    const std::vector<PlacedFrame> placed = {
        {0, 0, 12, 10, 1, -1}, {2, 2, 6, 5, 2, 0}, {0, 0, 12, 10, 2, -1}, {3, 1, 5, 4, 1, -1},
        {0, 0, 12, 10, 1, 3},  {0, 0, 12, 10, 3, -1}, {1, 1, 4, 4, 0, -1}, {5, 5, 7, 5, 1, 2},
    };
    const std::vector<BYTE> sound = WritePlacedFrames(placed);
    // Frame k's graphic control block, then its descriptor (10 bytes), code size, first block.
    auto block = [&](const std::vector<BYTE>& bytes, int k) {
        long at = 12;
        for (int i = 0; i <= k; ++i) at = Find(bytes, {0x21, 0xF9, 0x04}, static_cast<std::size_t>(at) + 1);
        return static_cast<std::size_t>(at);
    };
    // Codes of all ones lie beyond the table of a frame just begun.
    auto damage = [&](std::vector<BYTE> bytes, int k) {
        const std::size_t data = block(bytes, k) + 8 + 12;
        for (std::size_t i = data + 1; i < data + 4; ++i) bytes[i] = 0xFF;
        return bytes;
    };
    auto stray = [&](std::vector<BYTE> bytes, int k) {
        bytes.insert(bytes.begin() + static_cast<long>(block(bytes, k)), 0x99);
        return bytes;
    };
    auto cutIn = [&](const std::vector<BYTE>& bytes, int k) {
        return std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<long>(block(bytes, k) + 8 + 16));
    };
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        GifTrouble first;
    };
    const std::vector<Case> cases = {
        {"sound", sound, GifTrouble::kNone},
        {"damage in frame 2", damage(sound, 2), GifTrouble::kBadData},
        {"damage in frames 2 and 5", damage(damage(sound, 5), 2), GifTrouble::kBadData},
        {"damage in frame 3, stray bytes after it", stray(damage(sound, 3), 5), GifTrouble::kBadData},
        {"stray bytes, then damage in frame 3", stray(damage(sound, 3), 1), GifTrouble::kStrayBytes},
        {"damage in frame 1, cut in frame 6", cutIn(damage(sound, 1), 6), GifTrouble::kBadData},
        {"damage in the last frame and in frame 4", damage(damage(sound, 7), 4), GifTrouble::kBadData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto decode = [&](int threads, CGifImage& gif, bool& ok) {
            gif.SetRawFrames(true);
            gif.SetDecodeThreads(threads);
            CMemoryStream in(c.bytes.data(), c.bytes.size());
            std::vector<CDibImage> frames;
            ok = gif.Decode(&in, &frames, true, nullptr);
            return frames;
        };
        CGifImage alone, pooled;
        bool aloneOk = false, pooledOk = false;
        const auto expected = decode(1, alone, aloneOk);
        const auto frames = decode(3, pooled, pooledOk);
        EXPECT_EQ(pooledOk, aloneOk);
        EXPECT_EQ(alone.GetDecodeNote().trouble, c.first);
        EXPECT_EQ(pooled.GetDecodeNote().trouble, alone.GetDecodeNote().trouble);
        EXPECT_EQ(pooled.GetDecodeNote().frame, alone.GetDecodeNote().frame);
        EXPECT_EQ(pooled.GetDecodeNote().offset, alone.GetDecodeNote().offset);
        ASSERT_EQ(frames.size(), expected.size());
        for (std::size_t k = 0; k < frames.size(); ++k) {
            EXPECT_EQ(TopDown(frames[k]), TopDown(expected[k])) << k;
            EXPECT_EQ(frames[k].GetInfo().decodedPixels, expected[k].GetInfo().decodedPixels) << k;
            EXPECT_EQ(frames[k].GetTransIndex(), expected[k].GetTransIndex()) << k;
            EXPECT_EQ(frames[k].GetDisposal(), expected[k].GetDisposal()) << k;
        }
        EXPECT_EQ(TopDown(pooled), TopDown(alone));
    }
}

// The pictures composed in bands of rows side by side are those of the plain loop, frame after
// frame, whatever the bands cut: frames across band edges and past the screen, disposals 2 and 3
// that clear or restore across them, transparency, and the short last frame of a cut file.
TEST(GifCompose, BandsOfRowsGiveThePlainLoopsPictures)
{
    const std::vector<PlacedFrame> placed = {
        {0, 0, 12, 10, 1, -1}, {2, 2, 6, 5, 3, -1}, {1, 3, 9, 6, 2, 0}, {8, 7, 6, 5, 3, 4},
        {0, 4, 12, 3, 1, 9},   {3, 0, 4, 10, 2, -1}, {0, 0, 12, 10, 3, 17}, {5, 1, 7, 9, 1, -1},
    };
    const std::vector<BYTE> whole = WritePlacedFrames(placed);
    const std::vector<BYTE> cut(whole.begin(), whole.end() - 12);
    for (const auto* bytes : {&whole, &cut}) {
        CGifImage gif;
        gif.SetRawFrames(true);
        CMemoryStream in(bytes->data(), bytes->size());
        std::vector<CDibImage> frames;
        gif.Decode(&in, &frames, true, nullptr);
        ASSERT_EQ(frames.size(), placed.size());
        const int w = gif.GetScreenWidth(), h = gif.GetScreenHeight();
        GifComposeState plain;
        plain.Reset(w, h);
        std::vector<std::vector<DWORD>> expected;
        for (const CDibImage& f : frames) {
            ComposeGifFrame(plain, f);
            expected.push_back(plain.picture);
        }
        for (int bands : {0, 1, 2, 3, 4, 7, 10, 64}) {
            std::vector<std::vector<DWORD>> pictures(frames.size(), std::vector<DWORD>(static_cast<std::size_t>(w) * h, 0xDEADBEEF));
            std::vector<DWORD*> into;
            for (auto& p : pictures) into.push_back(p.data());
            ComposeGifFramesInto(frames, w, h, into.data(), bands);
            for (std::size_t k = 0; k < frames.size(); ++k)
                EXPECT_EQ(pictures[k], expected[k]) << (bytes == &cut ? "cut file" : "whole file") << ", " << bands << " bands, frame " << k;
        }
    }
}

TEST(GifDecoder, TrueColourStreamsBecomeOnePicture)
{
    // No global table; two 2 x 1 tiles with their own tables on a 4 x 2 screen.
    std::vector<BYTE> b = {'G', 'I', 'F', '8', '9', 'a', 4, 0, 2, 0, 0x00, 0, 0};
    const std::vector<BYTE> tile1 = {0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0x80, 10, 20, 30, 40, 50, 60};
    const std::vector<BYTE> tile2 = {0x2C, 2, 0, 1, 0, 2, 0, 1, 0, 0x80, 70, 80, 90, 100, 110, 120};
    // Pixels 0, 1 with code size 2: clear (4), 0, 1, end (5) in 3-bit codes.
    const std::vector<BYTE> data = {0x02, 0x02, 0x44, 0x0A, 0x00};
    for (const auto* t : {&tile1, &tile2}) {
        b.insert(b.end(), t->begin(), t->end());
        b.insert(b.end(), data.begin(), data.end());
    }
    b.push_back(0x3B);
    CGifImage gif;
    CMemoryStream in(b.data(), b.size());
    ASSERT_TRUE(gif.DecodeFirst(&in));
    EXPECT_EQ(gif.GetBpp(), 24);
    EXPECT_EQ(gif.GetWidth(), 4);
    EXPECT_EQ(gif.GetHeight(), 2);
    EXPECT_EQ(gif.GetPixelColor(0, 1) & 0xFFFFFF, 0x0A141Eu);  // (10, 20, 30) top left
    EXPECT_EQ(gif.GetPixelColor(1, 1) & 0xFFFFFF, 0x28323Cu);
    EXPECT_EQ(gif.GetPixelColor(2, 0) & 0xFFFFFF, 0x46505Au);  // second tile, bottom row
    EXPECT_EQ(gif.GetPixelColor(3, 0) & 0xFFFFFF, 0x646E78u);
    EXPECT_EQ(gif.GetPixelColor(3, 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(gif.GetFrameCount(), 2);
}

// LZW codes of width bits each, packed least significant bit first into data sub-blocks with
// their terminator, after the minimum code size byte.
std::vector<BYTE> LzwData(int codeSize, const std::vector<int>& codes, int bits)
{
    std::vector<BYTE> packed;
    std::uint64_t acc = 0;
    int n = 0;
    for (int c : codes) {
        acc |= static_cast<std::uint64_t>(c) << n;
        for (n += bits; n >= 8; n -= 8, acc >>= 8) packed.push_back(static_cast<BYTE>(acc));
    }
    if (n > 0) packed.push_back(static_cast<BYTE>(acc));
    std::vector<BYTE> out = {static_cast<BYTE>(codeSize), static_cast<BYTE>(packed.size())};
    out.insert(out.end(), packed.begin(), packed.end());
    out.push_back(0);
    return out;
}

// A w x 1 image at (0, 0) on a 2-entry global table, with the given LZW data.
std::vector<BYTE> RowImage(int w, const std::vector<BYTE>& data)
{
    std::vector<BYTE> body = {0x2C, 0, 0, 0, 0, static_cast<BYTE>(w), 0, 1, 0, 0};
    body.insert(body.end(), data.begin(), data.end());
    body.push_back(0x3B);
    return Stream("GIF89a", w, 1, body);
}

// Every refusal says why, and the damage a decode reads past is noted with the frames it
// still gives. An LZW minimum code size outside 2 to 8 cannot address the pixels: the file is
// refused, never given a flat frame the data did not describe.
TEST(GifDecoder, RefusalsAndDamageSayWhy)
{
    const auto three = ThreeFrames();
    // Every image descriptor follows its graphic control block.
    auto descriptor = [&](int k) {
        long at = 12;
        for (int i = 0; i <= k; ++i) at = Find(three, {0x21, 0xF9, 0x04}, static_cast<std::size_t>(at) + 1);
        return at + 8;
    };
    const long second = descriptor(1), third = descriptor(2);
    ASSERT_EQ(three[static_cast<std::size_t>(second)], 0x2C);
    ASSERT_EQ(three[static_cast<std::size_t>(third)], 0x2C);
    auto codeSize = [&](BYTE size) {
        auto b = three;
        b[static_cast<std::size_t>(second) + 10] = size;
        return b;
    };
    const std::vector<BYTE> cutInData(three.begin(), three.begin() + third + 14);
    const std::vector<BYTE> cutInDescriptor(three.begin(), three.begin() + third + 5);
    std::vector<BYTE> wide = kOnePixel;
    wide[5] = 0x88;
    wide[6] = 0x13;  // 5000 wide
    wide.push_back(0x3B);
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        bool ok;
        GifTrouble trouble;
        std::string text;
        std::size_t frames = 0;  // given when ok
    };
    const auto len = [](const std::vector<BYTE>& b) { return std::to_string(b.size()); };
    const std::vector<Case> cases = {
        {"sound", three, true, GifTrouble::kNone, "", 3},
        {"zero padding between blocks", InsertBefore(three, 1, {0x00, 0x00}), true, GifTrouble::kNone, "", 3},
        {"code size 2", RowImage(1, LzwData(2, {4, 1, 5}, 3)), true, GifTrouble::kNone, "", 1},
        {"code size 8", RowImage(1, LzwData(8, {256, 1, 257}, 9)), true, GifTrouble::kNone, "", 1},
        {"code size 0", codeSize(0), false, GifTrouble::kBadCodeSize, "bad LZW code size 0 in frame 2 (it must be 2 to 8)"},
        {"code size 1", codeSize(1), false, GifTrouble::kBadCodeSize, "bad LZW code size 1 in frame 2 (it must be 2 to 8)"},
        {"code size 9", codeSize(9), false, GifTrouble::kBadCodeSize, "bad LZW code size 9 in frame 2 (it must be 2 to 8)"},
        {"code size 11", codeSize(11), false, GifTrouble::kBadCodeSize, "bad LZW code size 11 in frame 2 (it must be 2 to 8)"},
        {"code size 255", codeSize(255), false, GifTrouble::kBadCodeSize, "bad LZW code size 255 in frame 2 (it must be 2 to 8)"},
        {"not a GIF", {'P', 'N', 'G', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, GifTrouble::kBadHeader, "bad header: this is not a GIF file"},
        {"empty file", {}, false, GifTrouble::kBadHeader, "bad header: this is not a GIF file"},
        {"cut in the screen descriptor", {'G', 'I', 'F', '8', '9', 'a', 1, 0}, false, GifTrouble::kCut, "file cut at byte 8"},
        {"screen too large", Stream("GIF89a", 5000, 1, kOnePixel), false, GifTrouble::kScreenTooLarge,
         "logical screen of 5000 x 1 pixels is larger than 4096 x 4096"},
        {"frame too large", Stream("GIF89a", 1, 1, wide), false, GifTrouble::kFrameTooLarge,
         "frame 1 of 5000 x 1 pixels is larger than 4096 x 4096"},
        {"no frame", Stream("GIF89a", 1, 1, {0x3B}), false, GifTrouble::kNoFrames, "the file holds no frame"},
        {"cut before the first frame's data", Stream("GIF89a", 1, 1, {0x2C, 0, 0, 0}), false, GifTrouble::kCut,
         "file cut at byte 23 in frame 1"},
        {"cut in a frame's data", cutInData, true, GifTrouble::kCut, "file cut at byte " + len(cutInData) + " in frame 3", 3},
        {"cut in a frame's descriptor", cutInDescriptor, true, GifTrouble::kCut,
         "file cut at byte " + len(cutInDescriptor) + " in frame 3", 2},
        {"fewer pixels than the frame", RowImage(2, LzwData(2, {4, 1, 5}, 3)), true, GifTrouble::kBadData,
         "damaged picture data in frame 1", 1},
        {"code beyond the table", RowImage(2, LzwData(2, {4, 1, 7, 5}, 3)), true, GifTrouble::kBadData,
         "damaged picture data in frame 1", 1},
        {"stray bytes", InsertBefore(three, 2, {0x99}), true, GifTrouble::kStrayBytes,
         "stray bytes at byte " + std::to_string(Find(InsertBefore(three, 2, {0x99}), {0x99, 0x21, 0xF9})), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGifImage gif;
        bool ok = !c.ok;
        const auto frames = DecodeAll(c.bytes, &ok, &gif);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(gif.GetDecodeNote().trouble, c.trouble);
        EXPECT_EQ(DescribeGifNote(gif.GetDecodeNote()), c.text);
        if (c.ok) EXPECT_EQ(frames.size(), c.frames);
        // A single-frame decode of a stream refused for its code size fails the same way.
        if (c.trouble != GifTrouble::kBadCodeSize) continue;
        CGifImage single;
        single.SetCurrentFrame(1);
        CMemoryStream in(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(single.Decode(&in, nullptr, false, nullptr));
        EXPECT_EQ(single.GetDecodeNote().trouble, GifTrouble::kBadCodeSize);
    }
}

TEST(GifDecoder, DamagedStreamsNeverCrash)
{
    auto f0 = MakeFrame(30, 20, 256, [](LONG x, LONG y) { return x * y + x; });
    auto f1 = MakeFrame(10, 7, 16, [](LONG x, LONG y) { return x ^ y; });
    f1->SetOffset(3, 4);
    f1->SetDisposal(1);
    f1->SetTransIndex(2);
    CDibImage* frames[] = {f0.get(), f1.get()};
    CGifImage enc;
    enc.SetComment("damage");
    CMemoryStream out;
    ASSERT_TRUE(enc.EncodeFrames(&out, frames, 2, true));
    const auto good = out.Data();
    for (std::size_t n = 0; n < good.size(); n += 3) {
        std::vector<BYTE> cut(good.begin(), good.begin() + static_cast<long>(n));
        DecodeAll(cut);
        CGifImage single;
        CMemoryStream in(cut.data(), cut.size());
        single.DecodeFirst(&in);
    }
    std::mt19937 rng(1234);
    for (int i = 0; i < 300; ++i) {
        std::vector<BYTE> flipped = good;
        for (int k = 0; k < 4; ++k) flipped[rng() % flipped.size()] ^= static_cast<BYTE>(1u << (rng() % 8));
        DecodeAll(flipped);
    }
}

namespace {

// n frames of w x h whose data is just a clear and an end code: a few bytes each, however large
// they decode. localTable gives each frame a 256-entry table of its own (8-bit frames); composed
// puts a graphic control block with disposal 1 before every frame after the first.
std::vector<BYTE> EmptyFrames(int n, int w, int h, bool localTable, bool composed)
{
    std::vector<BYTE> body;
    for (int k = 0; k < n; ++k) {
        if (composed && k > 0) body.insert(body.end(), {0x21, 0xF9, 0x04, 0x04, 0, 0, 0, 0x00});
        body.insert(body.end(), {0x2C, 0, 0, 0, 0, static_cast<BYTE>(w), static_cast<BYTE>(w >> 8), static_cast<BYTE>(h),
                                 static_cast<BYTE>(h >> 8), static_cast<BYTE>(localTable ? 0x87 : 0x00)});
        if (localTable) body.insert(body.end(), 768, 0x11);
        body.insert(body.end(), {0x02, 0x01, 0x2C, 0x00});
    }
    body.push_back(0x3B);
    return body;
}

}  // namespace

// The whole decode, the frames kept and the images worked with, is counted against the budget
// before anything is decoded: a small file of large empty frames can take no more at any count.
TEST(GifDecoder, AllFramesStayWithinTheMemoryBudget)
{
    const struct {
        const char* name;
        std::vector<BYTE> bytes;
        bool fits;
    } cases[] = {
        // 40 x 16 MB of 8-bit frames.
        {"40 frames of 4096 x 4096", Stream("GIF89a", 4096, 4096, EmptyFrames(40, 4096, 4096, false, false), 0x87), false},
        // 30 x 16 MB kept, and the 48 MB true-colour picture the tiles are drawn into.
        {"30 true-colour tiles", Stream("GIF89a", 4096, 4096, EmptyFrames(30, 4095, 4095, true, false), 0x00), false},
        // 31 x 16 MB kept, and each frame drawn over a copy of the one before.
        {"31 composed frames", Stream("GIF89a", 4096, 4096, EmptyFrames(31, 4096, 4096, false, true), 0x87), false},
        // One-bit frames take 2 MB each: 80 MB is well within the budget.
        {"40 one-bit frames of 4096 x 4096", Stream("GIF89a", 4096, 4096, EmptyFrames(40, 4096, 4096, false, false)), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = !c.fits;
        const auto frames = DecodeAll(c.bytes, &ok);
        EXPECT_EQ(ok, c.fits);
        EXPECT_EQ(frames.size(), c.fits ? 40u : 0u);
        // Tiles are all drawn for any frame; elsewhere one frame is within any budget.
        if (std::string(c.name).find("tiles") != std::string::npos) continue;
        CGifImage first;
        CMemoryStream in(c.bytes.data(), c.bytes.size());
        ASSERT_TRUE(first.DecodeFirst(&in)) << "one frame is within any budget";
        EXPECT_EQ(first.GetWidth(), 4096);
    }
}

// A machine short of memory, and a caller that composes every frame on the logical screen, turn
// a file away from its headers: 13 empty 4096 x 4096 frames on a 9 x 9 screen once took seconds
// to decode before the importer refused them.
TEST(GifDecoder, LowMemoryAndThePicturesBudgetRefuseBeforeDecoding)
{
    const auto small = Stream("GIF89a", 9, 9, EmptyFrames(13, 2048, 2048, false, true), 0x83);
    const auto screen = Stream("GIF89a", 2048, 2048, EmptyFrames(8, 2048, 2048, false, false), 0x83);
    const struct {
        const char* name;
        const std::vector<BYTE>* bytes;
        std::uint64_t freeMemory;
        std::uint64_t pictureBudget;
        bool fits;
    } cases[] = {
        {"plenty of memory", &small, 8ull << 30, 0, true},
        {"16 MB free: 13 x 2 MB of frames", &small, 16ull << 20, 0, false},
        {"pictures of a 9 x 9 screen", &small, 8ull << 30, 1ull << 20, true},
        {"8 pictures of 16 MB for 64 MB", &screen, 8ull << 30, 64ull << 20, false},
        {"8 pictures of 16 MB for 128 MB", &screen, 8ull << 30, 128ull << 20, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetAvailablePhysicalMemoryForTest(c.freeMemory);
        CGifImage gif;
        gif.SetRawFrames(true);
        gif.SetPictureBudget(c.pictureBudget);
        CMemoryStream in(c.bytes->data(), c.bytes->size());
        std::vector<CDibImage> frames;
        EXPECT_EQ(gif.Decode(&in, &frames, true, nullptr), c.fits);
        if (!c.fits) {
            EXPECT_EQ(gif.GetDecodeNote().trouble, GifTrouble::kOverBudget);
            EXPECT_TRUE(frames.empty());
        }
    }
    SetAvailablePhysicalMemoryForTest(std::nullopt);
}

TEST(GifDecoder, FileStreamIsLeftRightAfterTheDecodedImage)
{
    const auto bytes = ThreeFrames();
    const std::string path = WriteTemp("three.gif", bytes);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    {
        CImageFileStream stream(f);
        CGifImage gif;
        bool globalOnly = false;
        ASSERT_TRUE(gif.Decode(&stream, nullptr, false, &globalOnly));
        EXPECT_TRUE(globalOnly);
        EXPECT_EQ(gif.GetFrameCount(), 3);
        // Frame 0 ends with its data terminator; the next byte starts frame 1's control block.
        const std::int64_t at = stream.Tell();
        ASSERT_GT(at, 0);
        ASSERT_LT(static_cast<std::size_t>(at) + 2, bytes.size());
        EXPECT_EQ(bytes[static_cast<std::size_t>(at) - 1], 0x00);
        EXPECT_EQ(bytes[static_cast<std::size_t>(at)], 0x21);
        EXPECT_EQ(bytes[static_cast<std::size_t>(at) + 1], 0xF9);
        EXPECT_EQ(gif.CountFrames(&stream, nullptr), 2);
        EXPECT_EQ(stream.Tell(), at) << "counting puts the stream back";
    }
    std::fclose(f);  // the stream does not close a file it did not open
}

TEST(GifDecoder, EscapeStopsTheDecode)
{
    const auto bytes = ThreeFrames();
    CGifImage gif;
    gif.SetEscape(1);
    CMemoryStream in(bytes.data(), bytes.size());
    EXPECT_FALSE(gif.DecodeFirst(&in));
}

}  // namespace
