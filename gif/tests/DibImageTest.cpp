#include "gif/DibImage.h"
#include "gif/PixelBlockCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

namespace {

TEST(DibImage, CreateNormalisesBitsAndPadsRows)
{
    struct Case {
        LONG width;
        int bits;
        int bpp;
        DWORD colours;
        DWORD rowBytes;
    };
    const Case cases[] = {
        {3, 1, 1, 2, 4}, {3, 2, 4, 16, 4}, {9, 4, 4, 16, 8}, {5, 8, 8, 256, 8},
        {5, 9, 24, 0, 16}, {5, 24, 24, 0, 16}, {33, 1, 1, 2, 8},
    };
    for (const Case& c : cases) {
        CDibImage img;
        ASSERT_NE(img.Create(c.width, 2, c.bits, 0), nullptr);
        EXPECT_EQ(img.GetBpp(), c.bpp) << c.bits;
        EXPECT_EQ(img.GetNumColors(), c.colours) << c.bits;
        EXPECT_EQ(img.GetEffWidth(), c.rowBytes) << c.width << "x" << c.bits;
        EXPECT_EQ(img.GetSize(), 40 + c.colours * 4 + c.rowBytes * 2);
        EXPECT_EQ(img.GetPalette() != nullptr, c.colours != 0);
    }
}

TEST(DibImage, OutsideReadsGiveTransparentIndexOrZero)
{
    CDibImage img(4, 4, 8, 0);
    img.SetPixelIndex(0, 0, 7);
    EXPECT_EQ(img.GetPixelIndex(0, 0), 7);
    EXPECT_EQ(img.GetPixelIndex(-1, 0), 0);
    EXPECT_EQ(img.GetPixelIndex(4, 0), 0);
    img.SetTransIndex(9);
    EXPECT_EQ(img.GetPixelIndex(0, 4), 9);
    img.SetPixelIndex(4, 4, 3);  // outside: ignored
    for (LONG y = 0; y < 4; ++y)
        for (LONG x = 0; x < 4; ++x) EXPECT_EQ(img.GetPixelIndex(x, y), x == 0 && y == 0 ? 7 : 0);
}

TEST(DibImage, PackedPixelsKeepTheirBits)
{
    for (int bits : {1, 4, 8}) {
        CDibImage img(11, 3, bits, 0);
        const int mask = (1 << bits) - 1;
        for (LONG y = 0; y < 3; ++y)
            for (LONG x = 0; x < 11; ++x) img.SetPixelIndex(x, y, static_cast<BYTE>((x * 7 + y) & mask));
        for (LONG y = 0; y < 3; ++y)
            for (LONG x = 0; x < 11; ++x) EXPECT_EQ(img.GetPixelIndex(x, y), (x * 7 + y) & mask) << bits;
    }
    // Even x is the high nibble, bit 7 is the first 1-bit pixel.
    CDibImage four(2, 1, 4, 0);
    four.SetPixelIndex(0, 0, 0xA);
    four.SetPixelIndex(1, 0, 0x5);
    EXPECT_EQ(four.GetBits()[0], 0xA5);
    CDibImage one(8, 1, 1, 0);
    one.SetPixelIndex(0, 0, 1);
    EXPECT_EQ(one.GetBits()[0], 0x80);
}

// Rows read and written a run at a time agree with the pixel calls at every depth, from an odd
// start and cut at both edges, and leave the pixels around the run as they were.
TEST(DibImage, RowRunsAgreeWithSinglePixels)
{
    for (int bits : {1, 4, 8}) {
        SCOPED_TRACE(bits);
        const int mask = (1 << bits) - 1;
        CDibImage img(11, 2, bits, 0);
        for (LONG x = 0; x < 11; ++x) img.SetPixelIndex(x, 1, static_cast<BYTE>((x * 5 + 3) & mask));
        BYTE run[16] = {};
        std::fill(std::begin(run), std::end(run), 0xEE);
        img.GetRowIndices(1, -2, 16, run);
        EXPECT_EQ(run[0], 0xEE) << "left of the picture";
        for (LONG x = 0; x < 11; ++x) EXPECT_EQ(run[x + 2], img.GetPixelIndex(x, 1)) << x;
        EXPECT_EQ(run[13], 0xEE) << "right of the picture";

        const BYTE written[5] = {1, 0, 1, 1, 0};
        img.SetRowIndices(1, 3, 5, written);
        img.SetRowIndices(1, 9, 5, written);  // cut at the right edge
        for (LONG x = 0; x < 11; ++x) {
            BYTE expected = static_cast<BYTE>((x * 5 + 3) & mask);
            if (x >= 3 && x < 8) expected = written[x - 3];
            if (x >= 9) expected = written[x - 9];
            EXPECT_EQ(img.GetPixelIndex(x, 1), expected) << x;
            EXPECT_EQ(img.GetPixelIndex(x, 0), 0) << "the row below is untouched";
        }
    }
}

TEST(DibImage, NearestSearchesTakeTheFirstOfEqualEntries)
{
    CDibImage img(1, 1, 4, 0);
    // Entries 1 and 2 are equally near to (10, 10, 10); entry 3 is an exact match for white.
    img.SetPaletteColor(0, 200, 0, 0);
    img.SetPaletteColor(1, 0, 0, 20);
    img.SetPaletteColor(2, 20, 0, 0);
    img.SetPaletteColor(3, 255, 255, 255);
    img.SetPaletteColor(4, 255, 255, 255);
    for (int i = 5; i < 16; ++i) img.SetPaletteColor(i, 200, 200, 0);
    EXPECT_EQ(img.GetNearestIndex(0x0A0A0A), 1);
    EXPECT_EQ(img.GetNearestIndex(0xFFFFFF), 3);
    const DWORD grey = 0xFF0A0A0A;
    EXPECT_EQ(img.GetNearestIndexCached(&grey), 1);
    EXPECT_EQ(img.GetNearestIndexCached(&grey), 1);  // from the cache
    const DWORD white = 0xFFFFFFFF;
    EXPECT_EQ(img.GetNearestIndexCached(&white), 3);
}

// The first entry at the least squared distance: the answer the cached search must give.
static int PlainNearest(const CDibImage& img, int n, DWORD px)
{
    int best = 1 << 30, want = 0;
    for (int i = 0; i < n; ++i) {
        const DWORD e = img.GetPaletteColor(i);
        int d = 0;
        for (int sh : {0, 8, 16}) {
            const int diff = static_cast<int>((e >> sh) & 0xFF) - static_cast<int>((px >> sh) & 0xFF);
            d += diff * diff;
        }
        if (d < best) {
            best = d;
            want = i;
        }
    }
    return want;
}

TEST(DibImage, CachedSearchEqualsAPlainFirstNearestScan)
{
    // Small palettes with many repeated entries make ties common.
    std::uint32_t seed = 7;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 20; ++round) {
        CDibImage img(1, 1, 8, 0);
        const int n = 2 + static_cast<int>(next() % 60);
        img.SetColorLimit(n);
        for (int i = 0; i < n; ++i) img.SetPaletteColor(i, static_cast<BYTE>((next() >> 8) % 4 * 85), static_cast<BYTE>((next() >> 8) % 3 * 127), static_cast<BYTE>((next() >> 8) % 4 * 85));
        for (int k = 0; k < 400; ++k) {
            // Every fourth pixel is exactly one of the (possibly repeated) entries.
            const DWORD px = 0xFF000000 | (k % 4 == 0 ? img.GetPaletteColor(static_cast<int>(next() % static_cast<DWORD>(n))) : next() >> 8);
            ASSERT_EQ(img.GetNearestIndexCached(&px), PlainNearest(img, n, px)) << round << " " << k;
        }
    }
}

TEST(DibImage, CachedSearchEqualsAPlainScanOnHardPalettes)
{
    // Palettes built to break a search that prunes by region: entries repeated, entries placed
    // symmetrically about colours so that two or more are exactly equally near, entries on the
    // cube's corners and faces, one lone entry, and full random 256-entry palettes.
    std::uint32_t seed = 99;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    auto rnd = [&next](int m) { return static_cast<int>((next() >> 8) % static_cast<std::uint32_t>(m)); };
    struct Case {
        const char* name;
        int count;
        std::function<DWORD(int)> entry;
    };
    const Case cases[] = {
        {"random 256", 256, [&](int) { return next() >> 8; }},
        {"all one colour", 256, [](int) { return DWORD{0x808080}; }},
        {"one entry", 1, [](int) { return DWORD{0x123456}; }},
        {"pairs mirrored about cell edges", 256,
         [&](int i) {
             // Entries at c - k and c + k on one channel, c on a multiple of 8 or 16.
             static int centre[3];
             static int k;
             if (i % 2 == 0) {
                 for (int& c : centre) c = rnd(31) * 8 + 8;
                 k = 1 + rnd(7);
             }
             const int sign = i % 2 ? 1 : -1;
             const int ch = (i / 2) % 3;
             int v[3] = {centre[0], centre[1], centre[2]};
             v[ch] = std::clamp(v[ch] + sign * k, 0, 255);
             return static_cast<DWORD>(v[0] | v[1] << 8 | v[2] << 16);
         }},
        // (15, 15, 15) is exactly as far from entry 0 as from entry 1, and entry 0 is exactly
        // that far from the whole 0..15 cube: the lower entry must stay in the running.
        {"a tie at the edge of a region", 2, [](int i) { return i == 0 ? DWORD{0x141428} : DWORD{0}; }},
        {"coarse lattice with repeats", 200,
         [&](int) { return static_cast<DWORD>(rnd(3) * 127 | rnd(3) * 127 << 8 | rnd(3) * 127 << 16); }},
        {"corners and faces", 64,
         [&](int) { return static_cast<DWORD>((rnd(2) * 255) | (rnd(4) * 85) << 8 | (rnd(2) * 255) << 16); }},
        {"a tight cluster", 256,
         [&](int) { return static_cast<DWORD>((100 + rnd(12)) | (100 + rnd(12)) << 8 | (100 + rnd(12)) << 16); }},
    };
    for (const Case& c : cases) {
        for (const int limit : {0, 7, c.count}) {
            CDibImage img;
            ASSERT_NE(img.Create(64, 64, 8, 0, limit), nullptr);
            for (int i = 0; i < c.count; ++i) img.SetPaletteColor(i, c.entry(i));
            for (int i = c.count; i < 256; ++i) img.SetPaletteColor(i, 0x00FF00);  // beyond the count
            img.ResetColorCache(257);
            const int n = limit > 0 ? std::min(limit, 256) : 256;
            std::vector<DWORD> probes;
            for (int k = 0; k < 20000; ++k) probes.push_back(next() >> 8);
            for (int i = 0; i < c.count; ++i) {
                // The entries themselves, their neighbours and the midpoints of pairs.
                const DWORD e = img.GetPaletteColor(i), f = img.GetPaletteColor(rnd(c.count));
                probes.push_back(e);
                for (int sh : {0, 8, 16})
                    for (int d : {-1, 1})
                        probes.push_back((e & ~(0xFFu << sh)) | static_cast<DWORD>(std::clamp(static_cast<int>((e >> sh) & 0xFF) + d, 0, 255)) << sh);
                DWORD mid = 0;
                for (int sh : {0, 8, 16})
                    mid |= ((((e >> sh) & 0xFF) + ((f >> sh) & 0xFF)) / 2) << sh;
                probes.push_back(mid);
            }
            for (int v = 0; v < 256; v += 15) probes.push_back(static_cast<DWORD>(v | v << 8 | v << 16));
            for (std::size_t k = 0; k < probes.size(); ++k) {
                const DWORD px = probes[k] | 0xFF000000u;
                ASSERT_EQ(img.GetNearestIndexCached(&px), PlainNearest(img, n, px))
                    << c.name << " limit " << limit << " probe " << std::hex << px;
            }
        }
    }
}

TEST(DibImage, CachedSearchFollowsANewPaletteAfterAReset)
{
    CDibImage img;
    ASSERT_NE(img.Create(4, 4, 8, 0, 2), nullptr);
    img.SetPaletteColor(0, 0, 0, 0);
    img.SetPaletteColor(1, 255, 255, 255);
    const DWORD light = 0xFFC0C0C0;
    EXPECT_EQ(img.GetNearestIndexCached(&light), 1);
    img.SetPaletteColor(0, 200, 200, 200);
    img.ResetColorCache(257);
    EXPECT_EQ(img.GetNearestIndexCached(&light), 0);
}

TEST(DibImage, ColourLimitBoundsTheCachedSearch)
{
    CDibImage img;
    ASSERT_NE(img.Create(1, 1, 8, 0, 5), nullptr);
    for (int i = 0; i < 256; ++i) img.SetPaletteColor(i, static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i));
    for (DWORD v = 0; v < 0x1000000; v += 0x010305) {
        const DWORD px = v | 0xFF000000;
        EXPECT_LE(img.GetNearestIndexCached(&px), 4);
    }
    // A limit beyond the palette never reads past it.
    CDibImage small;
    ASSERT_NE(small.Create(1, 1, 1, 0, 40), nullptr);
    small.SetPaletteColor(1, 255, 255, 255);
    const DWORD white = 0xFFFFFFFF;
    EXPECT_EQ(small.GetNearestIndexCached(&white), 1);
}

TEST(DibImage, PaletteSettersStopAtTheColourCount)
{
    CDibImage img(1, 1, 1, 0);
    const DWORD entries[4] = {0x010203, 0x040506, 0x070809, 0x0A0B0C};
    img.SetPalette(entries, 4);
    EXPECT_EQ(img.GetPaletteColor(0), 0x010203u);
    EXPECT_EQ(img.GetPaletteColor(1), 0x040506u);
    EXPECT_EQ(img.GetPaletteColor(2), 0u);
    img.SetPaletteColor(258, 9, 9, 9);  // 258 mod 256 = 2: not below 2 colours, ignored
    EXPECT_EQ(img.GetPaletteColor(2), 0u);
    img.SetPaletteColor(257, 0x112233);  // 257 mod 256 = 1
    EXPECT_EQ(img.GetPaletteColor(1), 0x112233u);

    CDibImage grey(1, 1, 4, 0);
    grey.SetGrayPalette();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(grey.GetPaletteColor(i), 0x010101u * (17 * i));
    CDibImage g8(1, 1, 8, 0);
    g8.SetGrayPalette();
    EXPECT_TRUE(g8.IsGrayPalette());
    EXPECT_FALSE(grey.IsGrayPalette());
}

TEST(DibImage, SwapIndexSwapsEntriesAndPixels)
{
    CDibImage img(3, 1, 4, 0);
    img.SetPaletteColor(1, 0x111111);
    img.SetPaletteColor(2, 0x222222);
    img.SetPixelIndex(0, 0, 1);
    img.SetPixelIndex(1, 0, 2);
    img.SetPixelIndex(2, 0, 3);
    img.SwapIndex(1, 2);
    EXPECT_EQ(img.GetPaletteColor(1), 0x222222u);
    EXPECT_EQ(img.GetPaletteColor(2), 0x111111u);
    EXPECT_EQ(img.GetPixelIndex(0, 0), 2);
    EXPECT_EQ(img.GetPixelIndex(1, 0), 1);
    EXPECT_EQ(img.GetPixelIndex(2, 0), 3);
    EXPECT_EQ(img.GetPixelColor(0, 0), 0x111111u);
}

TEST(DibImage, CreateFromArgbFlipsRowsAndFillsAlpha)
{
    const std::vector<DWORD> px = {0x80112233, 0x40445566,   // top row
                                   0xFF778899, 0x00AABBCC};  // bottom row
    CDibImage img;
    ASSERT_TRUE(img.CreateFromArgb(px.data(), 2, 2));
    EXPECT_EQ(img.GetBpp(), 24);
    EXPECT_EQ(img.GetPixelColor(0, 1), 0x80112233u);
    EXPECT_EQ(img.GetPixelColor(1, 1), 0x40445566u);
    EXPECT_EQ(img.GetPixelColor(0, 0), 0xFF778899u);
    EXPECT_EQ(img.GetPixelColor(1, 0), 0x00AABBCCu);
    EXPECT_EQ(img.AlphaGetPointer()[0], 0xFF);  // row 0 is the bottom
    EXPECT_FALSE(img.CreateFromArgb(nullptr, 2, 2));
    // Outside a 24-bit image: the transparent colour.
    CDibImage back;
    ASSERT_TRUE(back.CreateFromArgb(px.data(), 2, 2));
    back.SetTransColor(0x123456);
    EXPECT_EQ(back.GetPixelColor(5, 5), 0x123456u);
}

TEST(DibImage, CopyTransferAndGhostShareOrMoveBuffers)
{
    CDibImage src(4, 3, 8, 0);
    src.SetPixelIndex(1, 1, 42);
    src.SetPaletteColor(42, 0xABCDEF);
    src.SetDisposal(1);
    src.SetColorLimit(50);
    src.SetFrameDelay(7);

    CDibImage copy(src, true, true, true);
    EXPECT_EQ(copy.GetPixelIndex(1, 1), 42);
    EXPECT_EQ(copy.GetDisposal(), 1);
    EXPECT_EQ(copy.GetColorLimit(), 50);
    EXPECT_EQ(copy.GetFrameDelay(), 7u);
    CDibImage paletteOnly(src, false, false, false);
    EXPECT_EQ(paletteOnly.GetPaletteColor(42), 0xABCDEFu);

    {
        CDibImage view;
        view.Ghost(&src);
        EXPECT_EQ(view.GetBits(), src.GetBits());
        EXPECT_EQ(view.GetColorLimit(), 50);
    }  // the view frees nothing
    EXPECT_EQ(src.GetPixelIndex(1, 1), 42);

    CDibImage taker;
    taker.Transfer(copy);
    EXPECT_FALSE(copy.IsValid());
    EXPECT_EQ(taker.GetPixelIndex(1, 1), 42);

    CDibImage empty;
    EXPECT_EQ(empty.Create(0, 5, 8, 0) != nullptr, true);
    EXPECT_EQ(empty.GetPixelIndex(0, 0), 0);
    EXPECT_EQ(empty.Create(-1, 5, 8, 0), nullptr);
}

}  // namespace

namespace {

TEST(DibImage, BitfieldRowsBecome24BitPixels)
{
    // 16-bit 5-6-5: pure red, green and blue; a row holds 4 bytes per 2 pixels, so one word pads.
    CDibImage img(3, 1, 24, 0);
    const WORD words[4] = {0xF800, 0x07E0, 0x001F, 0x8410};
    BYTE src[8];
    for (int i = 0; i < 4; ++i) {
        src[i * 2] = static_cast<BYTE>(words[i]);
        src[i * 2 + 1] = static_cast<BYTE>(words[i] >> 8);
    }
    img.ConvertBitfields(src, 0xF800, 0x07E0, 0x001F, 16);
    EXPECT_EQ(img.GetPixelColor(0, 0) & 0xFFFFFF, 0xF80000u);
    EXPECT_EQ(img.GetPixelColor(1, 0) & 0xFFFFFF, 0x00FC00u);
    EXPECT_EQ(img.GetPixelColor(2, 0) & 0xFFFFFF, 0x0000F8u);

    // 32-bit: B, G, R taken, the fourth byte dropped; the source may be the image's own rows.
    CDibImage own(1, 2, 24, 0);
    const BYTE quads[8] = {1, 2, 3, 99, 4, 5, 6, 99};
    own.ConvertBitfields(quads, 0xFF0000, 0xFF00, 0xFF, 32);
    EXPECT_EQ(own.GetPixelColor(0, 0) & 0xFFFFFF, 0x030201u);
    EXPECT_EQ(own.GetPixelColor(0, 1) & 0xFFFFFF, 0x060504u);

    const BYTE bright[3] = {0, 255, 0}, dark[3] = {255, 0, 0};
    EXPECT_EQ(CDibImage::CompareLuma(bright, dark), 1);
    EXPECT_EQ(CDibImage::CompareLuma(dark, bright), -1);
    EXPECT_EQ(CDibImage::CompareLuma(dark, dark), 0);
    EXPECT_EQ(img.GetChannelKind(), 2);
    EXPECT_EQ(CDibImage(1, 1, 8, 0).GetChannelKind(), 1);
    img.AlphaCreate();
    EXPECT_EQ(img.GetChannelKind(), 4);
}

}  // namespace

namespace {

// A block a thread-local object gives back as the thread ends, after the thread's kept block
// has been freed (objects go in the reverse order of their making).
struct LateHolder {
    unsigned char* block = nullptr;
    ~LateHolder() { GiveBackBlock(block); }
};
thread_local LateHolder t_late;

}  // namespace

// A picture destroyed after its thread's keeper has gone (a static picture on the main thread at
// exit) gives its block back to the allocator: the keeper's last block is not freed again (the
// address sanitizer reports a double free) and the late block is not lost (the leak check).
TEST(PixelBlockCache, ABlockGivenBackAfterTheThreadsKeeperWentIsFreedOnce)
{
    std::thread([] {
        t_late.block = nullptr;                   // made first, so destroyed last
        GiveBackBlock(TakeBlock(100 * 1024, 0));  // kept by the thread
        t_late.block = TakeBlock(400 * 1024, 0);  // too large for the kept one: a fresh block
        ASSERT_NE(t_late.block, nullptr);
    }).join();
}
