/*
 * Averages the picture over square blocks and paints each block with its mean colour. The degree
 * sets the block side; below 2 the rows are just copied. Otherwise Process works one row of blocks
 * at a time: it sums the source rows into per-column totals, divides, and fills the destination.
 * Source and destination rows advance by their own widths, but only the source size bounds the
 * loops, so the destination must be at least as large.
 */
#include "imagefx/MosaicEffect.h"

#include "imagefx/ImageEffectRegistrar.h"
#include "imagefx/PixelMath.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
const CImageEffectRegistrar<CMosaicEffect> g_registrar(&CMosaicEffect::CreateDefaultParams);
}

std::unique_ptr<CEffectParams> CMosaicEffect::CreateDefaultParams()
{
    return std::make_unique<CScalarEffectParams>(MakeImageScalarParams(kTypeId));
}

int CMosaicEffect::BlockSize(int w, int h) const
{
    // Degree 17 on a 640 x 480 image gives 0.17 cubed x 480 = 2.36, so blocks of 2; degree 16
    // gives 1.97, cut to 1, which copies. 0.01f is slightly below 0.01, so degree 100 gives 479,
    // not 480.
    const double c = static_cast<double>(GetDegree()) * static_cast<double>(0.01f);
    return TruncClamped(c * c * c * static_cast<double>(std::min(w, h)));
}

void CMosaicEffect::Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize)
{
    const int w = sourceSize.cx, h = sourceSize.cy;
    if (w <= 0 || h <= 0) return;
    const int block = BlockSize(w, h);
    if (block < 2) {
        for (int y = 0; y < h; ++y)
            std::memcpy(destination + static_cast<std::size_t>(y) * destinationSize.cx,
                        source + static_cast<std::size_t>(y) * w, static_cast<std::size_t>(w) * sizeof(DWORD));
        return;
    }
    // Per block column, the sums of the block row being read. Each row's part of a block is
    // summed in 32 bits first (at most block x 255 per channel), in a loop the compiler can
    // vectorise, and only then added to the 64-bit totals.
    const int columns = (w + block - 1) / block;
    // Four totals per column, in the order alpha, red, green, blue. The column count is rounded
    // up: width 10 with blocks of 4 makes 3 columns, the last 2 pixels wide.
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(columns) * 4);
    // 8388608 x 255 = 2139095040 still fits 32 bits; wider blocks add straight to the 64-bit
    // totals.
    const bool rowFits = block <= (1 << 23);
    for (int top = 0; top < h; top += block) {
        const int bottom = std::min(h, top + block);
        // The totals are reused by every row of blocks, so they must restart at zero.
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = top; y < bottom; ++y) {
            const DWORD* in = source + static_cast<std::size_t>(y) * w;
            for (int column = 0; column < columns; ++column) {
                const int left = column * block, right = std::min(w, left + block);
                std::uint64_t* s = &sums[static_cast<std::size_t>(column) * 4];
                if (!rowFits) {
                    for (int x = left; x < right; ++x) {
                        s[0] += ChannelA(in[x]);
                        s[1] += ChannelR(in[x]);
                        s[2] += ChannelG(in[x]);
                        s[3] += ChannelB(in[x]);
                    }
                    continue;
                }
                std::uint32_t a = 0, r = 0, g = 0, b = 0;
                for (int x = left; x < right; ++x) {
                    const DWORD p = in[x];
                    a += p >> 24;
                    r += (p >> 16) & 0xFF;
                    g += (p >> 8) & 0xFF;
                    b += p & 0xFF;
                }
                s[0] += a;
                s[1] += r;
                s[2] += g;
                s[3] += b;
            }
        }
        for (int column = 0; column < columns; ++column) {
            const int left = column * block, right = std::min(w, left + block);
            // Blocks cut off by the right or bottom edge divide by the pixels they really have: a
            // 10 x 10 image with blocks of 4 has a 2 x 2 corner, so n is 4.
            const std::uint64_t n = static_cast<std::uint64_t>(right - left) * (bottom - top);
            const std::uint64_t* s = &sums[static_cast<std::size_t>(column) * 4];
            const DWORD colour = PackArgb(static_cast<int>(s[0] / n), static_cast<int>(s[1] / n),
                                          static_cast<int>(s[2] / n), static_cast<int>(s[3] / n));
            for (int y = top; y < bottom; ++y)
                std::fill_n(destination + static_cast<std::size_t>(y) * destinationSize.cx + left, right - left, colour);
        }
    }
}
