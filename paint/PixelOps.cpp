/*
 * Blends colours pixel by pixel, lays brush stamps onto an image through a mask, and spaces dab
 * positions along a path. Both stamp routines clip the stamp's rectangle to the image and pass
 * visible pixels to one compositing step, which either blends colour and alpha or keeps the
 * image's alpha. The pickup buffer and the carried distance belong to the caller and link one call
 * to the next, so the dabs and segments of a stroke must be processed in order.
 */
#include "paint/PixelOps.h"

#include "paint/Gradient.h"

#include <algorithm>
#include <cmath>

namespace {

inline int Ch(DWORD p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

// The colour channels of s over d with source alpha `as` and destination alpha `ad`, and the
// resulting alpha in `aout`; the three general cases of source-over (as > 0 assumed).
inline DWORD OverColor(DWORD d, DWORD s, int as, int ad, int& aout)
{
    if (as == 255 || ad == 0) {
        aout = as;
        return s & 0x00FFFFFF;
    }
    int w;
    if (ad == 255) {
        aout = 255;
        w = as;
    } else {
        aout = 255 - (((255 - ad) * (255 - as)) >> 8);
        // The weight is the source's share of the combined alpha. With as = 64 and ad = 128, aout
        // = 255 - (24257 >> 8) = 161 and w = 16384 / 161 = 101.
        w = (as * 256) / aout;
    }
    DWORD out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int cd = Ch(d, shift);
        const int c = cd + (((Ch(s, shift) - cd) * w) >> 8);
        out |= static_cast<DWORD>(c & 0xFF) << shift;
    }
    return out;
}

inline bool ClipRect(const RECT& rect, SIZE size, RECT& clip)
{
    clip.left = std::max<LONG>(rect.left, 0);
    clip.top = std::max<LONG>(rect.top, 0);
    clip.right = std::min<LONG>(rect.right, size.cx);
    clip.bottom = std::min<LONG>(rect.bottom, size.cy);
    return clip.left < clip.right && clip.top < clip.bottom;
}

// One pixel of a dab under mask value m (not 0) with stamp pixel s (alpha not 0).
inline void CompositeDabPixel(DWORD& d, DWORD s, int m, bool keepAlpha)
{
    const int as = static_cast<int>(s >> 24);
    if (keepAlpha) {
        const int ad = static_cast<int>(d >> 24);
        // A transparent pixel would stay invisible with its alpha kept, so its colour is left
        // alone too.
        if (ad == 0) return;
        int aout;
        const DWORD colour = OverColor(d, s, as, ad, aout);
        d = (d & 0xFF000000) | colour;
        return;
    }
    // Full mask value skips the scaling, because (255 * 255) >> 8 is 254 and an opaque stamp would
    // lose its opacity.
    if (m != 255) s = (s & 0x00FFFFFF) | (static_cast<DWORD>((m * as) >> 8) << 24);
    d = OverArgb(d, s);
}

}  // namespace

DWORD AverageArgb(DWORD a, DWORD b)
{
    DWORD out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int x = Ch(a, shift), y = Ch(b, shift);
        // The xor term is 1 exactly when the sum is odd: 10 and 13 give (23 + 1) >> 1 = 12.
        out |= static_cast<DWORD>((x + y + ((x ^ y) & 1)) >> 1) << shift;
    }
    return out;
}

DWORD LerpArgb(DWORD a, DWORD b, int w)
{
    DWORD out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int x = Ch(a, shift);
        // From 200 toward 100 at w = 64: 200 + (-6400 >> 7) = 150. The clamp matters only for
        // weights outside 0..128.
        const int c = std::clamp(x + (((Ch(b, shift) - x) * w) >> 7), 0, 255);
        out |= static_cast<DWORD>(c) << shift;
    }
    return out;
}

DWORD OverArgb(DWORD d, DWORD s)
{
    const int as = static_cast<int>(s >> 24);
    if (as == 0) return d;
    const int ad = static_cast<int>(d >> 24);
    if (as == 255 || ad == 0) return s;
    int aout;
    const DWORD colour = OverColor(d, s, as, ad, aout);
    return colour | (static_cast<DWORD>(aout) << 24);
}

void DrawStampMasked(const DWORD* stamp, DWORD* image, const BYTE* mask, SIZE size, const RECT& rect, bool keepAlpha)
{
    RECT clip;
    if (!stamp || !image || !mask || !ClipRect(rect, size, clip)) return;
    const int stampWidth = rect.right - rect.left;
    for (int y = clip.top; y < clip.bottom; ++y) {
        // The row start is shifted by rect.left so that image x indexes the stamp directly: with
        // rect.left = -3, x = 0 reads stamp column 3.
        const DWORD* srow = stamp + static_cast<std::ptrdiff_t>(y - rect.top) * stampWidth - rect.left;
        DWORD* drow = image + static_cast<std::ptrdiff_t>(y) * size.cx;
        const BYTE* mrow = mask + static_cast<std::ptrdiff_t>(y) * size.cx;
        for (int x = clip.left; x < clip.right; ++x) {
            const int m = mrow[x];
            const DWORD s = srow[x];
            if (m == 0 || (s >> 24) == 0) continue;
            CompositeDabPixel(drow[x], s, m, keepAlpha);
        }
    }
}

void DrawStampPickup(const DWORD* stamp, DWORD* image, const BYTE* mask, SIZE size, const RECT& rect, bool keepAlpha,
                     bool firstDab, PickupCell* pickup)
{
    if (!pickup) {
        DrawStampMasked(stamp, image, mask, size, rect, keepAlpha);
        return;
    }
    const int stampWidth = rect.right - rect.left;
    const int stampHeight = rect.bottom - rect.top;
    // The reset comes before clipping, so cells outside the image, or a first dab wholly outside
    // it, also start unset.
    if (firstDab && stampWidth > 0 && stampHeight > 0)
        std::fill(pickup, pickup + static_cast<std::ptrdiff_t>(stampWidth) * stampHeight, PickupCell{});
    RECT clip;
    if (!stamp || !image || !mask || !ClipRect(rect, size, clip)) return;
    for (int y = clip.top; y < clip.bottom; ++y) {
        const std::ptrdiff_t srow = static_cast<std::ptrdiff_t>(y - rect.top) * stampWidth - rect.left;
        DWORD* drow = image + static_cast<std::ptrdiff_t>(y) * size.cx;
        const BYTE* mrow = mask + static_cast<std::ptrdiff_t>(y) * size.cx;
        for (int x = clip.left; x < clip.right; ++x) {
            const int m = mrow[x];
            if (m == 0) continue;
            PickupCell& cell = pickup[srow + x];
            // A cell can still be unset on later dabs if its pixel was masked or off the image
            // until now; it then takes the image colour whole instead of mixing.
            if (firstDab || !cell.set) {
                cell.color = drow[x];
                cell.set = 1;
            } else {
                LerpColor(cell.color, drow[x], cell.color, 0.5f);
            }
            // Pick-up precedes painting, so the cell sees the pixel as it was before this dab,
            // even where the stamp is transparent.
            if (firstDab) continue;
            const DWORD s = stamp[srow + x];
            if ((s >> 24) == 0) continue;
            CompositeDabPixel(drow[x], s, m, keepAlpha);
        }
    }
}

void PlaceDabsAlongSegment(const CFPoint& p0, const CFPoint& p1, float spacing, CFPointArray& positions,
                           float& carried)
{
    // Leaving here also keeps the division by length below from dividing by zero.
    if (p0 == p1) return;
    const CFPoint delta = p1 - p0;
    const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    if (!(spacing > 0.0f)) {
        // A spacing of nothing would lay dabs without end; the segment only carries its length.
        carried += length;
        return;
    }
    const CFPoint unit = delta / length;
    // With spacing 10, carried 4 and length 25, dabs fall at 6 and 16, and carried becomes 25 - 16
    // = 9, so the next segment starts with a dab at 1.
    float t = spacing - carried;
    bool any = false;
    float last = 0.0f;
    // A dab due exactly at the end is left to the next segment, which places it at its own start;
    // this avoids doubling it at the joint.
    for (; t < length; t += spacing) {
        positions.Add(p0 + unit * t);
        last = t;
        any = true;
    }
    carried = any ? length - last : carried + length;
}
