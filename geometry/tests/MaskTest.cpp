/*
 * Checks mask blurring, shifting, placing, combining and storage on byte arrays small enough to
 * list in full. The Gaussian blur is also compared byte for byte with a slow, plain version in
 * this file that shares the weights from GaussianMaskWeights, so a wrong weight is caught by the
 * weight test and not by that comparison. Output buffers are often filled with a marker value
 * first, to tell bytes that were written from bytes left alone. Damaged records must throw and
 * leave the mask unchanged.
 */
#include "geometry/MaskBytes.h"
#include "geometry/MaskImage.h"
#include "geometry/tests/ArchiveBytes.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

namespace {
// Returns half of the kernel: entry 0 is the weight of the pixel itself, and the later ones serve
// the neighbours at growing distance on both sides.
std::vector<int> Weights(int radius)
{
    int k[33];
    const int n = GaussianMaskWeights(radius, k);
    return std::vector<int>(k, k + n);
}

int Total(const std::vector<BYTE>& v)
{
    return std::accumulate(v.begin(), v.end(), 0);
}

// The blur as written down: scatter along rows, then down columns, 16.16 to bytes, then the
// table that restores the total.
std::vector<BYTE> ReferenceBlur(std::vector<BYTE> bytes, int w, int h, int radius)
{
    int k[33];
    int n = GaussianMaskWeights(std::min(radius, 32), k);
    // The limit depends on the width alone, also for the column pass. At width 1, four or more
    // weights exceed 2, so n becomes 1 / 2 = 0 and the mask is returned as it came.
    if (n > 2 * w) n = w / 2;
    if (n == 0) return bytes;
    const int last = n - 1;
    long long s0 = 0;
    for (BYTE b : bytes) s0 += b;
    // One routine serves both directions: step leads to the next pixel in a line and lineStep to
    // the next line. Rows use (1, w) and columns (w, 1).
    const auto pass = [&](const std::vector<long long>& in, int length, int count, int step, int lineStep) {
        std::vector<long long> out(in.size(), 0);
        for (int line = 0; line < count; ++line)
            for (int j = 0; j < length; ++j) {
                const long long b = in[line * lineStep + j * step];
                // Limiting m to j keeps the index j - m from going below the start of the line.
                for (int m = 1; m <= std::min(j, last); ++m) out[line * lineStep + (j - m) * step] += b * k[m];
                // Near the end of the line the spread is cut to the pixels left. With length 23
                // and last 3, j = 21 gives r = 2 and writes 21 and 22.
                const int r = j > length - last ? length - j : last;
                for (int l = 0; l < r; ++l) out[line * lineStep + (j + l) * step] += b * k[l];
            }
        return out;
    };
    const std::vector<long long> src(bytes.begin(), bytes.end());
    const auto v = pass(pass(src, w, h, 1, w), h, w, w, 1);
    long long s1 = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        // Two passes with weights in 256ths leave 16 fraction bits, which the shift drops. s1 must
        // add up the truncated bytes, since those are what the next step rescales.
        bytes[i] = static_cast<BYTE>(v[i] > 255 * 65536 ? 255 : v[i] >> 16);
        s1 += bytes[i];
    }
    // Scaling by s0 / s1 makes up for the weights adding to less than 256 and for the truncation.
    // A black result has s1 = 0 and skips the division.
    for (BYTE& b : bytes) b = static_cast<BYTE>(s1 ? std::min<long long>(255, b * s0 / s1) : b);
    return bytes;
}
} // namespace

TEST(Mask, GaussianWeights)
{
    // Radius 0 still blurs, with four weights. Counting both sides, they add to 102 + 2 * (61 + 13
    // + 1) = 252, not 256, which is why the blur has to restore the total afterwards.
    EXPECT_EQ(Weights(0), (std::vector<int>{102, 61, 13, 1}));
    EXPECT_EQ(Weights(1), (std::vector<int>{72, 56, 26, 7, 1}));
    EXPECT_EQ(Weights(40), Weights(32));
}

TEST(Mask, GaussianBlurKeepsCoverage)
{
    const SIZE size{41, 37};
    std::vector<BYTE> zero(41 * 37, 0);
    // An all-zero mask has a total of 0, so restoring the total must not divide by it.
    GaussianBlurMask(zero.data(), size, 5);
    EXPECT_EQ(Total(zero), 0);

    for (int radius : {0, 1, 4}) {
        SCOPED_TRACE(radius);
        std::vector<BYTE> dot(41 * 37, 0);
        dot[18 * 41 + 20] = 255;
        GaussianBlurMask(dot.data(), size, radius);
        const int nonzero = static_cast<int>(std::count_if(dot.begin(), dot.end(), [](BYTE b) { return b != 0; }));
        EXPECT_GT(nonzero, 1);
        EXPECT_LE(Total(dot), 255);
        // The rescaling rounds down and loses less than 1 per lit pixel, so the total may fall
        // short of 255 by at most the number of such pixels.
        EXPECT_GE(Total(dot), 255 - nonzero);
    }

    std::vector<BYTE> a(41 * 37), b;
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<BYTE>((i * 37) % 256);
    b = a;
    GaussianBlurMask(a.data(), size, 32);
    GaussianBlurMask(b.data(), size, 1000);
    EXPECT_EQ(a, b);

    // Non-square masks, including ones shorter than the kernel, against the written-down blur.
    for (SIZE sz : {SIZE{23, 9}, SIZE{5, 31}, SIZE{3, 2}}) {
        for (int radius : {0, 3, 32}) {
            std::vector<BYTE> m(sz.cx * sz.cy);
            std::uint32_t seed = static_cast<std::uint32_t>(sz.cx * 100 + radius);
            // A fixed generator seeded from the width and radius: a failing case gives the same
            // bytes again on the next run.
            for (BYTE& b : m) b = static_cast<BYTE>((seed = seed * 214013u + 2531011u) >> 24);
            const auto expect = ReferenceBlur(m, sz.cx, sz.cy, radius);
            GaussianBlurMask(m.data(), sz, radius);
            EXPECT_EQ(m, expect) << sz.cx << "x" << sz.cy << " radius " << radius;
        }
    }

    // A mask one byte wide cannot hold a kernel: it stays as it was.
    std::vector<BYTE> thin = {0, 255, 0, 9};
    GaussianBlurMask(thin.data(), SIZE{1, 4}, 3);
    EXPECT_EQ(thin, (std::vector<BYTE>{0, 255, 0, 9}));
}

TEST(Mask, BoxBlur)
{
    struct Case {
        std::vector<BYTE> row;
        int rx;
        std::vector<BYTE> out;
    };
    const Case cases[] = {
        {{0, 0, 255, 0, 0, 0}, 2, {0, 63, 63, 63, 63, 0}},
        {{0, 0, 0, 0}, 2, {0, 0, 0, 0}},
        {{9, 8, 7}, 0, {9, 8, 7}},
        // A row shorter than 2 rx is still read within bounds, with the divisor 2 rx.
        {{255, 255, 255}, 4, {95, 95, 95}},
    };
    // The window for output i covers inputs i - rx to i + rx - 1, so it is not centred. In the
    // first case the 255 at index 2 reaches outputs 1 to 4, at 255 / 4 = 63 apiece. In the last
    // case the row is shorter than the window: 3 * 255 / 8 = 95.
    for (const Case& c : cases) {
        std::vector<BYTE> out(c.row.size(), 77);
        BoxBlurMask(c.row.data(), SIZE{static_cast<LONG>(c.row.size()), 1}, c.rx, 0, out.data());
        EXPECT_EQ(out, c.out);
        // The same row as a column blurs the same way.
        std::vector<BYTE> col(c.row.size(), 77);
        BoxBlurMask(c.row.data(), SIZE{1, static_cast<LONG>(c.row.size())}, 0, c.rx, col.data());
        EXPECT_EQ(col, c.out);
    }
    // Both passes: a 4 x 4 block of 255 averaged over 2 x 2.
    std::vector<BYTE> sq(16, 255), out(16);
    BoxBlurMask(sq.data(), SIZE{4, 4}, 1, 1, out.data());
    EXPECT_EQ(out[0], 63);   // 255/2 = 127, then 127/2 = 63
    EXPECT_EQ(out[5], 255);
}

TEST(Mask, ByteRoutines)
{
    // 3 x 3, values 1..9.
    const std::vector<BYTE> src = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // 0xEE marks bytes that were not written. ShiftMaskBytes leaves uncovered pixels alone,
    // whereas PlaceMaskBytes further down sets them to 0.
    std::vector<BYTE> dst(9, 0xEE);
    ShiftMaskBytes(dst.data(), src.data(), SIZE{3, 3}, POINT{1, 0});
    EXPECT_EQ(dst, (std::vector<BYTE>{0xEE, 1, 2, 0xEE, 4, 5, 0xEE, 7, 8}));
    dst.assign(9, 0xEE);
    // Moving left 1 and up 2 puts source pixel (1, 2), value 8, at the top left corner.
    ShiftMaskBytes(dst.data(), src.data(), SIZE{3, 3}, POINT{-1, -2});
    EXPECT_EQ(dst, (std::vector<BYTE>{8, 9, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
    dst.assign(9, 0xEE);
    // A shift of more than the width leaves no overlap and must write nothing.
    ShiftMaskBytes(dst.data(), src.data(), SIZE{3, 3}, POINT{4, 0});
    EXPECT_EQ(dst, std::vector<BYTE>(9, 0xEE));

    std::vector<BYTE> placed(4, 0xEE);
    // Just source pixel (2, 2), value 9, lands inside the 2 x 2 target.
    PlaceMaskBytes(placed.data(), SIZE{2, 2}, src.data(), SIZE{3, 3}, POINT{-2, -2});
    EXPECT_EQ(placed, (std::vector<BYTE>{9, 0, 0, 0}));
    PlaceMaskBytes(placed.data(), SIZE{2, 2}, src.data(), SIZE{3, 3}, POINT{1, 0});
    EXPECT_EQ(placed, (std::vector<BYTE>{0, 1, 0, 4}));
    std::vector<BYTE> same(9, 0);
    PlaceMaskBytes(same.data(), SIZE{3, 3}, src.data(), SIZE{3, 3}, POINT{0, 0});
    EXPECT_EQ(same, src);
}

TEST(Mask, Combining)
{
    CMaskImage a(3, 1), b(3, 1);
    const BYTE av[] = {200, 10, 255}, bv[] = {50, 20, 255};
    std::copy(av, av + 3, a.bits);
    std::copy(bv, bv + 3, b.bits);
    CMaskImage d = a;
    // Differences below zero stop at 0: 10 - 20 gives 0 instead of wrapping to 246.
    d.Subtract(b);
    EXPECT_EQ(std::vector<BYTE>(d.bits, d.bits + 3), (std::vector<BYTE>{150, 0, 0}));
    d = a;
    // A bitwise AND, not a minimum: 200 & 50 is 0, where a minimum would give 50.
    d.And(b);
    EXPECT_EQ(std::vector<BYTE>(d.bits, d.bits + 3), (std::vector<BYTE>{200 & 50, 10 & 20, 255}));
    d = a;
    d.AddScaled(b, 0.5f);
    EXPECT_EQ(std::vector<BYTE>(d.bits, d.bits + 3), (std::vector<BYTE>{225, 20, 126}));  // 255 + 127 wraps
    d.Invert();
    EXPECT_EQ(d.bits[0], 30);

    CMaskImage big(4, 3), small(2, 2);
    for (int i = 0; i < 12; ++i) big.bits[i] = static_cast<BYTE>(i);
    // The copy starts at column 1 of row 2, values 9 and 10. The second row would be row 3, below
    // the 4 x 3 mask, and is filled with 0.
    big.CopySubRect(1, 2, small);
    EXPECT_EQ(std::vector<BYTE>(small.bits, small.bits + 4), (std::vector<BYTE>{9, 10, 0, 0}));
    small.Fill(7);
    // Of the 2 x 2 block just its left column fits, in column 3 of rows 1 and 2.
    small.PasteInto(3, 1, big);  // the part outside big is dropped
    EXPECT_EQ(big.bits[1 * 4 + 3], 7);
    EXPECT_EQ(big.bits[2 * 4 + 3], 7);
    EXPECT_EQ(big.bits[1 * 4 + 2], 6);
}

TEST(Mask, Record)
{
    // The arguments are left, top, right and bottom, so the mask is 3 wide and 2 high with a
    // negative y.
    CMaskImage m(5, -1, 8, 1);
    for (int i = 0; i < 6; ++i) m.bits[i] = static_cast<BYTE>(10 + i);
    const auto bytes = StoreBytes([&](CArchive& ar) { m.Serialize(ar); });
    // Four 32-bit values (x, y, width, height) take 16 bytes and the 3 * 2 pixels another 6. The
    // damaged copies below rely on this layout: width starts at byte 8 and height at byte 12.
    ASSERT_EQ(bytes.size(), 22u);
    CMaskImage back;
    LoadBytes(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.x, 5);
    EXPECT_EQ(back.y, -1);
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(std::vector<BYTE>(back.bits, back.bits + 6), std::vector<BYTE>(m.bits, m.bits + 6));

    struct Damage {
        const char* name;
        std::vector<BYTE> record;
    };
    std::vector<BYTE> truncated(bytes.begin(), bytes.end() - 1);
    std::vector<BYTE> oversized = bytes;
    oversized[8] = 0xFF;
    oversized[9] = 0xFF;  // width 65535
    std::vector<BYTE> negative = bytes;
    negative[15] = 0x80;  // height below 0
    std::vector<BYTE> huge = bytes;
    for (int i = 8; i < 16; ++i) huge[i] = 0xFF;
    // Cut to 32 bits, this product is 1, which the six pixel bytes would satisfy, so the size has
    // to be checked in a wider type or by division.
    huge[11] = huge[15] = 0x7F;  // 2^31-1 squared overflows 32 bits
    const Damage cases[] = {
        {"truncated", truncated}, {"oversized", oversized}, {"negative", negative}, {"huge", huge}, {"header", {1, 2, 3}}};
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        CMaskImage keep(1, 2, 3, 4);
        keep.Fill(99);
        EXPECT_THROW(LoadBytes(c.record, [&](CArchive& ar) { keep.Serialize(ar); }), CArchiveException);
        // Position, size and pixels are all sampled, because a load that stored the header before
        // noticing the damage would leave a mask whose size does not match its pixels.
        EXPECT_EQ(keep.x, 1);
        EXPECT_EQ(keep.width, 2);
        EXPECT_EQ(keep.bits[3], 99);
    }
}
