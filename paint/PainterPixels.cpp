/*
 * Cuts, copies and blends 32-bit pixels between images and byte masks that each have their own
 * origin in one coordinate space. The pixel routines reduce their operands to a common overlap
 * through IntersectRects and MaskRect, then walk it row by row, turning shared coordinates into
 * buffer offsets by subtracting each operand's origin. No state survives between calls.
 * ComposeLayerImages differs in that it first rebuilds the whole target from the backdrop and only
 * then visits the overlap.
 */
#include "paint/PainterPixels.h"

#include "paint/Gradient.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Both factors widen before the multiplication, so the product cannot overflow int. x and y must
// already be relative to the buffer and not negative, or the casts turn them into huge offsets.
inline std::size_t Index(int x, int y, int width)
{
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
}

} // namespace

bool IntersectRects(const RECT& a, const RECT& b, RECT& out)
{
    out.left = std::max(a.left, b.left);
    out.top = std::max(a.top, b.top);
    out.right = std::min(a.right, b.right);
    out.bottom = std::min(a.bottom, b.bottom);
    // Right and bottom are exclusive, so rectangles that merely touch, such as 0..10 and 10..20,
    // count as empty.
    if (out.right <= out.left || out.bottom <= out.top) {
        out = RECT{0, 0, 0, 0};
        return false;
    }
    return true;
}

RECT MaskRect(const CMaskImage& mask)
{
    // A mask read from a damaged record may lie so far out that its far sides pass the int range:
    // they stop at its end, which keeps every pixel the rectangle holds inside the mask.
    auto end = [](int from, int size) {
        // The sum is taken in 64 bits before it is capped: x = 2147483000 with width 1000 ends at
        // 2147483647, leaving 647 columns.
        return static_cast<LONG>(std::min<std::int64_t>(std::int64_t{from} + size, std::numeric_limits<LONG>::max()));
    };
    return RECT{mask.x, mask.y, end(mask.x, mask.width), end(mask.y, mask.height)};
}

std::unique_ptr<CArgbImage> CopyImageRect(const RECT& r, const CArgbImage& image)
{
    auto out = std::make_unique<CArgbImage>();
    RECT q;
    // With nothing to copy the result is an image object on which Create was not called, not a
    // null pointer as in ExtractMaskedPixels.
    if (!image.pixels || !IntersectRects(r, image.rect, q)) return out;
    out->Create(q);
    const int w = q.right - q.left;
    for (int y = q.top; y < q.bottom; ++y)
        std::memcpy(out->pixels + Index(0, y - q.top, w),
                    image.pixels + Index(q.left - image.rect.left, y - image.rect.top, image.Width()),
                    static_cast<std::size_t>(w) * 4);
    return out;
}

std::unique_ptr<CArgbImage> ExtractMaskedPixels(const CArgbImage& image, const CMaskImage& mask)
{
    RECT q;
    if (!image.pixels || !mask.bits || !IntersectRects(image.rect, MaskRect(mask), q)) return nullptr;
    auto out = std::make_unique<CArgbImage>();
    out->Create(q);
    const int w = q.right - q.left;
    for (int y = q.top; y < q.bottom; ++y) {
        const DWORD* src = image.pixels + Index(q.left - image.rect.left, y - image.rect.top, image.Width());
        const BYTE* m = mask.bits + Index(q.left - mask.x, y - mask.y, mask.width);
        DWORD* dst = out->pixels + Index(0, y - q.top, w);
        for (int x = 0; x < w; ++x) {
            const DWORD s = src[x];
            // The shift divides by 256: alpha 255 under mask byte 128 becomes 32640 >> 8 = 127.
            // The colour bits are kept unscaled because alpha is not premultiplied.
            dst[x] = m[x] ? (s & 0x00FFFFFFu) | ((((s >> 24) * m[x]) >> 8) << 24) : 0u;
        }
    }
    return out;
}

void EraseMaskedPixels(CArgbImage& image, const CMaskImage& mask)
{
    RECT q;
    if (!image.pixels || !mask.bits || !IntersectRects(image.rect, MaskRect(mask), q)) return;
    for (int y = q.top; y < q.bottom; ++y) {
        DWORD* px = image.pixels + Index(q.left - image.rect.left, y - image.rect.top, image.Width());
        const BYTE* m = mask.bits + Index(q.left - mask.x, y - mask.y, mask.width);
        for (int x = 0; x < q.right - q.left; ++x) {
            if (m[x] == 0) continue;
            // Handled apart so that the colour bits go to 0 too; the general formula below would
            // clear only the alpha.
            if (m[x] == 255) {
                px[x] = 0;
            } else {
                // Alpha 255 under mask byte 128 keeps (127 * 255) >> 8 = 126.
                const DWORD a = ((255u - m[x]) * (px[x] >> 24)) >> 8;
                px[x] = (px[x] & 0x00FFFFFFu) | (a << 24);
            }
        }
    }
}

void CopyMaskOverlap(CMaskImage& target, const CMaskImage& source)
{
    RECT q;
    if (!target.bits || !source.bits || !IntersectRects(MaskRect(target), MaskRect(source), q)) return;
    for (int y = q.top; y < q.bottom; ++y)
        std::memcpy(target.bits + Index(q.left - target.x, y - target.y, target.width),
                    source.bits + Index(q.left - source.x, y - source.y, source.width),
                    static_cast<std::size_t>(q.right - q.left));
}

void BlendByMask(CArgbImage& image, const CArgbImage& result, const CMaskImage& mask)
{
    RECT q, r;
    // The order matters: r must hold the overlap of the two images before it is cut down by the
    // mask to q.
    if (!image.pixels || !result.pixels || !mask.bits || !IntersectRects(image.rect, result.rect, r) ||
        !IntersectRects(r, MaskRect(mask), q))
        return;
    for (int y = q.top; y < q.bottom; ++y) {
        DWORD* px = image.pixels + Index(q.left - image.rect.left, y - image.rect.top, image.Width());
        const DWORD* res = result.pixels + Index(q.left - result.rect.left, y - result.rect.top, result.Width());
        const BYTE* m = mask.bits + Index(q.left - mask.x, y - mask.y, mask.width);
        for (int x = 0; x < q.right - q.left; ++x)
            if (m[x]) LerpColor(px[x], res[x], px[x], static_cast<float>(m[x]) / 255.0f);
    }
}

DWORD ComposeLayerPixel(DWORD s, DWORD d, int m)
{
    const int a = (static_cast<int>(s >> 24) * m) >> 8;
    if (a == 0) return d;
    if (a == 255) return s | 0xFF000000u;
    const int da = static_cast<int>(d >> 24);
    // The colour stored in a fully transparent backdrop pixel is ignored, so it cannot tint the
    // result.
    if (da == 0) return (s & 0x00FFFFFFu) | (static_cast<DWORD>(a) << 24);
    auto mix = [&](int shift, int t) {
        const int sc = static_cast<int>((s >> shift) & 0xFF), dc = static_cast<int>((d >> shift) & 0xFF);
        // The product is signed: an arithmetic shift rounds it toward minus infinity.
        return static_cast<DWORD>((dc + ((sc - dc) * t >> 8)) & 0xFF) << shift;
    };
    if (da == 255) return 0xFF000000u | mix(16, a) | mix(8, a) | mix(0, a);
    // With da = a = 128 this is 255 - (16129 >> 8) = 192, and t = 32768 / 192 = 170. Here outA is
    // greater than a, so the division is never by zero and t stays below 256.
    const int outA = 255 - (((255 - da) * (255 - a)) >> 8);
    const int t = (a * 256) / outA;
    return (static_cast<DWORD>(outA) << 24) | mix(16, t) | mix(8, t) | mix(0, t);
}

void ComposeLayerImages(CArgbImage& image, const CArgbImage& backdrop, const CArgbImage& layer,
                        const CMaskImage& layerMask)
{
    if (!backdrop.pixels) return;
    // The buffer is recreated only when placement or size differs, so repeated calls can reuse it.
    if (image.rect.left != backdrop.rect.left || image.rect.top != backdrop.rect.top ||
        image.Width() != backdrop.Width() || image.Height() != backdrop.Height() || !image.pixels)
        image.Create(backdrop.rect);
    // This must come before the layer loop, which reads px as the backdrop. The two buffers must
    // be distinct, since memcpy does not allow overlap.
    std::memcpy(image.pixels, backdrop.pixels, backdrop.PixelCount() * 4);
    RECT q, r;
    if (!layer.pixels || !layerMask.bits || !IntersectRects(layer.rect, backdrop.rect, r) ||
        !IntersectRects(r, MaskRect(layerMask), q))
        return;
    for (int y = q.top; y < q.bottom; ++y) {
        DWORD* px = image.pixels + Index(q.left - image.rect.left, y - image.rect.top, image.Width());
        const DWORD* s = layer.pixels + Index(q.left - layer.rect.left, y - layer.rect.top, layer.Width());
        const BYTE* m = layerMask.bits + Index(q.left - layerMask.x, y - layerMask.y, layerMask.width);
        for (int x = 0; x < q.right - q.left; ++x)
            if (m[x]) px[x] = ComposeLayerPixel(s[x], px[x], m[x]);
    }
}
