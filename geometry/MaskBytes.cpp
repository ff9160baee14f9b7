/*
 * Copies, shifts, places and blurs bare byte masks that the caller owns. The copying routines work
 * out which source rows and columns land inside the destination and move them row by row. The
 * Gaussian blur builds integer weights, runs a horizontal pass into one buffer and a vertical pass
 * into another, then rescales the result to the original byte total. The box blurs run a row pass
 * and then a column pass, each dividing by a fixed window width.
 */
#include "geometry/MaskBytes.h"

#include "geometry/ParallelRows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
std::size_t Area(SIZE s)
{
    // Zero or negative sides count as an empty mask, and both sides widen before the product so
    // that it is not formed in 32 bits.
    if (s.cx <= 0 || s.cy <= 0) return 0;
    return static_cast<std::size_t>(s.cx) * static_cast<std::size_t>(s.cy);
}
} // namespace

void CopyMaskBytes(BYTE* dst, const BYTE* src, SIZE size)
{
    const std::size_t n = Area(size);
    if (n && dst != src) std::memmove(dst, src, n);
}

void ShiftMaskBytes(BYTE* dst, const BYTE* src, SIZE size, POINT offset)
{
    const int w = size.cx, h = size.cy;
    if (w <= 0 || h <= 0) return;
    if (std::abs(offset.x) > w || std::abs(offset.y) > h) return;
    // The range of source columns whose target stays inside the row. With w = 10, offset.x = 3
    // gives columns 0..6, landing on 3..9; offset.x = -3 gives 3..9, landing on 0..6.
    const int c0 = std::max(0, -offset.x), c1 = std::min(w, w - offset.x);
    const int r0 = std::max(0, -offset.y), r1 = std::min(h, h - offset.y);
    if (c0 >= c1) return;
    for (int r = r0; r < r1; ++r)
        std::memmove(dst + static_cast<std::size_t>(r + offset.y) * w + c0 + offset.x,
                     src + static_cast<std::size_t>(r) * w + c0, c1 - c0);
}

void PlaceMaskBytes(BYTE* dst, SIZE dstSize, const BYTE* src, SIZE srcSize, POINT offset)
{
    if (offset.x == 0 && offset.y == 0 && dstSize.cx == srcSize.cx && dstSize.cy == srcSize.cy) {
        CopyMaskBytes(dst, src, dstSize);
        return;
    }
    const std::size_t n = Area(dstSize);
    if (!n) return;
    // Clearing comes before src is read, so on this path the two buffers must not overlap; the
    // plain copy above tolerates dst == src.
    std::memset(dst, 0, n);
    if (!Area(srcSize)) return;
    // Source columns c land on dst columns c + offset.x; keep those inside both buffers.
    const int c0 = std::max(0, -offset.x), c1 = std::min(srcSize.cx, dstSize.cx - offset.x);
    const int r0 = std::max(0, -offset.y), r1 = std::min(srcSize.cy, dstSize.cy - offset.y);
    // c1 - c0 becomes an unsigned byte count, so a negative range has to stop here: a source 5
    // wide at offset.x = -8 gives c0 = 8 and c1 = 5. An empty row range needs no test because the
    // loop does not run.
    if (c0 >= c1) return;
    for (int r = r0; r < r1; ++r)
        std::memcpy(dst + static_cast<std::size_t>(r + offset.y) * dstSize.cx + c0 + offset.x,
                    src + static_cast<std::size_t>(r) * srcSize.cx + c0, c1 - c0);
}

int GaussianMaskWeights(int radius, int weights[33])
{
    const int r = std::clamp(radius, 0, 32);
    // The integer division makes v run from 2 at radius 0 to 256 at radius 32, so it never divides
    // by zero below.
    const int v = (14 * r + 48) * (14 * r + 48) / 961;
    double g[33];
    const double norm = std::sqrt(static_cast<double>(v) * 0.5 * 6.283185);
    double total = 0.0;
    for (int i = 0; i <= 32; ++i) {
        g[i] = std::exp(-static_cast<double>(i * i) / v) / norm;
        // Both halves of the symmetric kernel count towards the total, the centre once.
        total += i ? 2.0 * g[i] : g[i];
    }
    const double t = total * total;
    int n = 0;
    for (; n <= 32; ++n) {
        // Weights are in 1/256 units and the list ends at the first that truncates to 0. Radius 0
        // gives 102, 61, 13, 1 and n = 4, so even that radius blurs.
        const int k = static_cast<int>(256.0 * g[n] * t);
        if (k == 0) break;
        weights[n] = k;
    }
    return n;
}

namespace {
// The horizontal pass of the Gaussian: every non-zero byte spreads into the row. Left taps use
// k(1)..k(last), right taps k(0)..k(last - 1), as the kernel has always been applied.
void GaussianRows(const BYTE* in, std::int32_t* out, int w, int h, const int* k, int last)
{
    for (int line = 0; line < h; ++line) {
        const BYTE* src = in + static_cast<std::size_t>(line) * w;
        std::int32_t* dst = out + static_cast<std::size_t>(line) * w;
        for (int j = 0; j < w; ++j) {
            const std::int32_t b = src[j];
            if (b == 0) continue;
            const int left = std::min(j, last);
            for (int m = 1; m <= left; ++m) dst[j - m] += b * k[m];
            // The right-hand taps are cut at the end of the row: with w = 10, last = 3 and j = 8
            // only two fit, columns 8 and 9.
            const int right = j > w - last ? w - j : last;
            for (int l = 0; l < right; ++l) dst[j + l] += b * k[l];
        }
    }
}
} // namespace

void GaussianBlurMask(BYTE* bytes, SIZE size, int radius)
{
    const std::size_t area = Area(size);
    if (!area || !bytes) return;
    const int w = size.cx, h = size.cy;
    // The byte total before the blur, kept for the rescaling at the end.
    std::uint64_t s0 = 0;
    for (std::size_t i = 0; i < area; ++i) s0 += bytes[i];

    int k[33];
    int n = GaussianMaskWeights(std::min(radius, 32), k);
    // Only the width shortens the kernel. At width 1 even the four weights of radius 0 exceed 2, n
    // becomes 0 and the mask stays unchanged.
    if (n > 2 * w) n = w / 2;
    if (n == 0) return;
    const int last = n - 1;

    // Both buffers must start at zero because the passes add into them. A sum stays near 255 x 256
    // x 256 at most, well within 32 bits.
    std::vector<std::int32_t> hbuf(area, 0), vbuf(area, 0);
    const int grain = RowGrain(h, w);
    ParallelRows(h, grain, [&](int y0, int y1) {
        GaussianRows(bytes + static_cast<std::size_t>(y0) * w, hbuf.data() + static_cast<std::size_t>(y0) * w, w, y1 - y0, k, last);
    });
    // The vertical pass gathers whole rows into each output row: the same integer sums as going
    // down each column (row r takes k(m) of row r + m and k(l) of row r - l), in an order that
    // reads memory forward, and each band of output rows is its own.
    ParallelRows(h, grain, [&](int y0, int y1) {
        for (int r = y0; r < y1; ++r) {
            std::int32_t* dst = vbuf.data() + static_cast<std::size_t>(r) * w;
            const auto addRow = [&](int row, int weight) {
                const std::int32_t* src = hbuf.data() + static_cast<std::size_t>(row) * w;
                for (int x = 0; x < w; ++x) dst[x] += src[x] * weight;
            };
            for (int m = 1; m <= last && r + m < h; ++m) addRow(r + m, k[m]);
            for (int l = 0; l < last && r - l >= 0; ++l) addRow(r - l, k[l]);
        }
    });

    std::uint64_t s1 = 0;
    for (std::size_t i = 0; i < area; ++i) {
        const std::int32_t v = vbuf[i];
        // The shift by 16 removes the factor 256 that each of the two passes brought in.
        bytes[i] = static_cast<BYTE>(v > 255 * 65536 ? 255 : v >> 16);
        s1 += bytes[i];
    }
    // Scales each value by s0 / s1: with totals 1000 before and 800 after, 100 becomes 125. Faint
    // masks can blur to nothing (a lone 1 at radius 0 peaks at 102 x 102 = 10404, which shifts to
    // 0); s1 is then 0 and the identity table avoids the division.
    BYTE table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<BYTE>(s1 ? std::min<std::uint64_t>(255, i * s0 / s1) : i);
    for (std::size_t i = 0; i < area; ++i) bytes[i] = table[bytes[i]];
}

namespace {
// Running-sum box filter along lines; the window of output j is j - r .. j + r - 1, cut to the
// line, divided by 2r whatever the cut.
void BoxPass(const BYTE* in, BYTE* out, int length, int count, std::size_t step, std::size_t lineStep, int r)
{
    const int div = 2 * r;
    for (int line = 0; line < count; ++line) {
        const BYTE* src = in + line * lineStep;
        BYTE* dst = out + line * lineStep;
        int sum = 0;
        for (int c = 0; c < std::min(r, length); ++c) sum += src[c * step];
        for (int j = 0; j < length; ++j) {
            dst[j * step] = static_cast<BYTE>(sum / div);
            if (j + r < length) sum += src[(j + r) * step];
            if (j - r >= 0) sum -= src[(j - r) * step];
        }
    }
}
} // namespace

void BoxBlurMask(const BYTE* src, SIZE size, int rx, int ry, BYTE* dst)
{
    const std::size_t area = Area(size);
    if (!area || !src || !dst) return;
    const int w = size.cx, h = size.cy;
    rx = std::max(rx, 0);
    ry = std::max(ry, 0);
    if (rx == 0 && ry == 0) {
        CopyMaskBytes(dst, src, size);
        return;
    }
    // The intermediate buffer is needed only when both passes run; a single pass goes straight
    // from src to dst.
    std::vector<BYTE> temp;
    const BYTE* vertIn = src;
    if (rx > 0) {
        BYTE* hOut = dst;
        if (ry > 0) {
            temp.resize(area);
            hOut = temp.data();
        }
        BoxPass(src, hOut, w, h, 1, static_cast<std::size_t>(w), rx);
        vertIn = hOut;
    }
    if (ry > 0) BoxPass(vertIn, dst, h, w, static_cast<std::size_t>(w), 1, ry);
}

void BoxBlurMaskInPlace(BYTE* bytes, int w, int h, int rx, int ry)
{
    if (!bytes || w <= 0 || h <= 0) return;
    // Holds running totals: line[i] is the sum of the first i bytes, hence the extra element. A
    // window sum is then one subtraction, and the bytes can be overwritten because the totals
    // already hold the old values. With rx = 1 the row 0 90 90 gives totals 0 0 90 180 and the
    // result 0 45 90.
    std::vector<int> line(static_cast<std::size_t>(std::max(w, h)) + 1);
    if (rx > 0) {
        for (int y = 0; y < h; ++y) {
            BYTE* row = bytes + static_cast<std::size_t>(y) * w;
            line[0] = 0;
            for (int x = 0; x < w; ++x) line[x + 1] = line[x] + row[x];
            for (int x = 0; x < w; ++x) {
                const int a = std::max(x - rx, 0), b = std::min(x + rx, w);  // window [x - rx, x + rx - 1]
                row[x] = static_cast<BYTE>((line[b] - line[a]) / (2 * rx));
            }
        }
    }
    if (ry > 0) {
        for (int x = 0; x < w; ++x) {
            line[0] = 0;
            for (int y = 0; y < h; ++y) line[y + 1] = line[y] + bytes[static_cast<std::size_t>(y) * w + x];
            for (int y = 0; y < h; ++y) {
                const int a = std::max(y - ry, 0), b = std::min(y + ry, h);
                bytes[static_cast<std::size_t>(y) * w + x] = static_cast<BYTE>((line[b] - line[a]) / (2 * ry));
            }
        }
    }
}

void SmoothMask3x3(BYTE* bytes, int w, int h)
{
    if (!bytes || w < 3 || h < 3) return;
    // The copy keeps neighbours already smoothed out of later sums. A lone 255 well inside the
    // mask turns into a 3 x 3 block of 28.
    std::vector<BYTE> src(bytes, bytes + static_cast<std::size_t>(w) * h);
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) sum += src[static_cast<std::size_t>(y + dy) * w + x + dx];
            bytes[static_cast<std::size_t>(y) * w + x] = static_cast<BYTE>(sum / 9);
        }
}

