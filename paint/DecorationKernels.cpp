/*
 * Per-pixel kernels that shade a fill, limit it by a mask and lay the result beneath what the
 * destination already holds. BuildReliefMap turns a height mask into a map of slopes, which
 * ShadeWithRelief and AddReliefLight read as a colour change per pixel; ShadePipe instead derives
 * a normal from the distance to an outline and passes it to a light callback. CompositeUnder is
 * the shared last step of these shaders. The arithmetic is mostly integer with shifts by 8, so 255
 * often needs its own case to stay exact.
 */
#include "paint/DecorationKernels.h"

#include "formfx/Light.h"
#include "geometry/ArgbImage.h"
#include "geometry/MaskBytes.h"
#include "geometry/MaskImage.h"
#include "geometry/PolygonRasterizer.h"
#include "geometry/SegmentGrid.h"
#include "geometry/Vector3f.h"
#include "paint/ChannelSpline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

inline int Ch(DWORD p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

// The source alpha under mask byte m (not 0).
inline DWORD MaskedAlpha(DWORD s, int m)
{
    // Opaque pixels take m itself, because 255 * m >> 8 would come out one too low. Other alphas
    // are scaled: 128 under a mask of 255 gives 127.
    const int a = static_cast<int>(s >> 24);
    return (s & 0x00FFFFFF) | (static_cast<DWORD>(a == 255 ? m : (a * m) >> 8) << 24);
}

RECT Intersect(const RECT& a, const RECT& b)
{
    // Rectangles that do not meet give right < left or bottom < top, and loops over the result
    // then run zero times.
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

// Shades the fill under the mask with a per-pixel colour change and puts it under dest.
template <class Light>
void ShadeAndCompose(const CArgbImage& fill, const CMaskImage& mask, const CMaskImage& relief, COLORREF colour,
                     CArgbImage& dest, Light light)
{
    const int comp[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};  // red, green, blue
    // The four buffers are paired by index, not by coordinates, so they need the same row width;
    // the minimum only guards their ends.
    const std::size_t n = std::min({fill.PixelCount(), dest.PixelCount(), mask.ByteCount(), relief.ByteCount()});
    for (std::size_t i = 0; i < n; ++i) {
        const int m = mask.bits[i];
        if (m == 0) continue;
        DWORD s = fill.pixels[i];
        const int d = relief.bits[i];
        int ch[3] = {Ch(s, 16), Ch(s, 8), Ch(s, 0)};
        // The callback must return 0..255, since the values are shifted into the pixel without
        // masking and a larger one would spill into the next channel.
        for (int k = 0; k < 3; ++k) ch[k] = light(ch[k], comp[k], d);
        s = (s & 0xFF000000) | (static_cast<DWORD>(ch[0]) << 16) | (static_cast<DWORD>(ch[1]) << 8) |
            static_cast<DWORD>(ch[2]);
        dest.pixels[i] = CompositeUnder(MaskedAlpha(s, m), dest.pixels[i]);
    }
}

// The source mask brought to the target's size.
std::vector<BYTE> FitMask(const CMaskImage& src, int w, int h, bool scaled, bool resample)
{
    std::vector<BYTE> out(static_cast<std::size_t>(w) * h, 0);
    // An empty source yields all zeros, which the two multiplying callers turn into zero alpha or
    // zero mask bytes.
    if (src.width <= 0 || src.height <= 0 || !src.bits) return out;
    if (scaled) {
        // The spline runs on request or when the source is too small in either direction.
        // Otherwise the middle is cut out unscaled: a source 100 wide for a target of 60 is read
        // from column 20.
        if (resample || src.width < w || src.height < h) {
            ResampleChannelSpline(src.bits, out.data(), SIZE{src.width, src.height}, SIZE{w, h});
        } else {
            const int ox = (src.width - w) / 2, oy = (src.height - h) / 2;
            for (int y = 0; y < h; ++y)
                std::copy_n(src.bits + static_cast<std::size_t>(y + oy) * src.width + ox, w,
                            out.data() + static_cast<std::size_t>(y) * w);
        }
        return out;
    }
    for (int y = 0; y < h; ++y) {
        // Nearest-sample stretch: a source 3 wide for a target of 6 reads columns 0, 0, 1, 1, 2,
        // 2. The product is 64-bit so that large sizes cannot overflow it.
        const int sy = static_cast<int>(static_cast<long long>(y) * src.height / h);
        for (int x = 0; x < w; ++x) {
            const int sx = static_cast<int>(static_cast<long long>(x) * src.width / w);
            out[static_cast<std::size_t>(y) * w + x] = src.bits[static_cast<std::size_t>(sy) * src.width + sx];
        }
    }
    return out;
}

}  // namespace

// Lays s beneath e. The early returns also keep the division sound: past them both alphas are
// above 0, so a cannot be 0.
DWORD CompositeUnder(DWORD s, DWORD e)
{
    const int sa = static_cast<int>(s >> 24), ea = static_cast<int>(e >> 24);
    if (ea == 0) return s;
    if (ea == 255 || sa == 0) return e;
    int a, w;
    if (sa < 255) {
        // Joint coverage, with w as the share of e in it on a scale of 256. For sa = ea = 128, a
        // is 255 - (127 * 127 >> 8) = 192 and w is 32768 / 192 = 170, about two thirds. As a is
        // larger than ea, w stays below 256 and the mix stays between the two colours.
        a = 255 - (((255 - sa) * (255 - ea)) >> 8);
        w = ea * 256 / a;
    } else {
        a = 255;
        w = ea;
    }
    DWORD out = static_cast<DWORD>(a) << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int cs = Ch(s, shift), ce = Ch(e, shift);
        const int round = shift == 8 ? 255 : 0;  // green is rounded up
        // With a difference of 1 and a weight of 128, red and blue gain 0 and green gains 1.
        out |= static_cast<DWORD>((cs + (((ce - cs) * w + round) >> 8)) & 0xFF) << shift;
    }
    return out;
}

std::unique_ptr<CMaskImage> BuildReliefMap(const ReliefSettings& settings, const CMaskImage* mask,
                                           const CMaskImage& heights, const RECT& heightRect, const RECT& processRect)
{
    // Null means there is no relief to apply: it is switched off, has no depth, or its heights do
    // not match their rectangle.
    if (settings.enable == 0 || settings.depth == 0) return nullptr;
    const int hw = heightRect.right - heightRect.left, hh = heightRect.bottom - heightRect.top;
    if (hw <= 0 || hh <= 0 || heights.width != hw || heights.height != hh) return nullptr;
    // The angle is turned round because rows run downwards. With depth 4, angle 0 gives dx = 4, dy
    // = 0, and angle 270 gives dx = 0, dy = 4.
    const double a = 6.283185 - settings.angle * 0.017453292;
    const int dx = static_cast<int>(settings.depth * std::cos(a) + 0.5);
    const int dy = static_cast<int>(settings.depth * std::sin(a) + 0.5);
    // The margin must be at least |dx| and |dy|, or the shifted read of H2 below would leave the
    // buffer. Blur 3 with dx = 4 and dy = 0 gives 4 + 2 + 1 = 7.
    const int grow = std::max({settings.blur, std::abs(dx), std::abs(dy)}) + std::max(std::abs(dx) / 2, std::abs(dy) / 2) + 1;

    auto relief = std::make_unique<CMaskImage>(heightRect.left, heightRect.top, heightRect.right, heightRect.bottom);
    // 255 is the value for pixels that are not computed; ShadeWithRelief leaves those unchanged.
    relief->Fill(255);

    // The heights over the grown rectangle, with zeros where it leaves the height mask.
    const RECT grown{processRect.left - grow, processRect.top - grow, processRect.right + grow, processRect.bottom + grow};
    // Covers the whole height rectangle too, so the row copies below need no clipping.
    const RECT buf{std::min(grown.left, heightRect.left), std::min(grown.top, heightRect.top),
                   std::max(grown.right, heightRect.right), std::max(grown.bottom, heightRect.bottom)};
    const int bw = buf.right - buf.left, bh = buf.bottom - buf.top;
    std::vector<BYTE> h(static_cast<std::size_t>(bw) * bh, 0);
    for (int y = 0; y < hh; ++y)
        std::copy_n(heights.bits + static_cast<std::size_t>(y) * hw, hw,
                    h.data() + static_cast<std::size_t>(y + heightRect.top - buf.top) * bw + (heightRect.left - buf.left));
    // Blurred after the padding, so heights at the border fade into the zeros around them.
    if (settings.blur > 0) GaussianBlurMask(h.data(), SIZE{bw, bh}, settings.blur);

    if (settings.depth < 0) {
        // A negative depth gives zeros over the whole rectangle, which AddReliefLight reads as no
        // change and ShadeWithRelief as its strongest darkening.
        relief->Fill(0);
        return relief;
    }
    // A mask of another size is ignored, and every pixel then counts as fully covered.
    const bool useMask = mask && mask->width == hw && mask->height == hh;
    const RECT area = Intersect(processRect, heightRect);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const std::size_t ri = static_cast<std::size_t>(y - heightRect.top) * hw + (x - heightRect.left);
            const int H = h[static_cast<std::size_t>(y - buf.top) * bw + (x - buf.left)];
            const int H2 = h[static_cast<std::size_t>(y + dy - buf.top) * bw + (x + dx - buf.left)];
            const int G = useMask ? mask->bits[ri] : 255;
            if (G == 0) continue;  // not covered: stays 255
            int v;
            if (settings.absolute) {
                v = std::abs(H - H2);
                if (G < 255) v = (v * G) >> 8;
            } else if (G == 255) {
                // Level ground is 127. Halving each height first keeps the result in 0..254, clear
                // of the 255 for uncovered pixels: H = 100 and H2 = 200 give 100 - 50 + 127 = 177.
                v = H2 / 2 - H / 2 + 127;
            } else if (H2 > H) {
                // Dividing by 512 joins the halving with the coverage G / 256: the same heights at
                // G = 128 give 127 + 25 = 152. The two directions are split so that both truncate
                // towards 127.
                v = 127 + (H2 - H) * G / 512;
            } else if (H2 < H) {
                v = 127 - (H - H2) * G / 512;
            } else {
                v = 127;
            }
            relief->bits[ri] = static_cast<BYTE>(v);
        }
    return relief;
}

void ShadeWithRelief(const CArgbImage& fill, const CMaskImage& mask, const CMaskImage& relief, COLORREF colour,
                     CArgbImage& dest)
{
    ShadeAndCompose(fill, mask, relief, colour, dest, [](int c, int comp, int d) {
        if (d == 127 || d == 255) return c;
        // The distance from 127 is stretched by 4/3 and scales the colour. For d = 177 the factor
        // is 200 / 3 = 66, so a component of 200 adds 200 * 66 >> 8 = 51; d = 77 subtracts the
        // same 51 below.
        if (d > 127) return std::min(c + ((comp * ((4 * d - 508) / 3)) >> 8), 255);
        return std::max(c - ((comp * ((127 - d) * 4 / 3)) >> 8), 0);
    });
}

void AddReliefLight(const CArgbImage& fill, const CMaskImage& mask, const CMaskImage& relief, COLORREF colour,
                    CArgbImage& dest)
{
    ShadeAndCompose(fill, mask, relief, colour, dest,
                    [](int c, int comp, int d) { return d == 0 ? c : std::min(c + ((comp * d) >> 8), 255); });
}

void CompositeUnderWithMask(const CMaskImage& mask, const CArgbImage& image, CArgbImage& dest)
{
    const std::size_t n = std::min({image.PixelCount(), dest.PixelCount(), mask.ByteCount()});
    // A mask byte of 0 must be skipped here, as MaskedAlpha is defined only for the others.
    for (std::size_t i = 0; i < n; ++i)
        if (mask.bits[i]) dest.pixels[i] = CompositeUnder(MaskedAlpha(image.pixels[i], mask.bits[i]), dest.pixels[i]);
}

void MultiplyAlphaByMask(CArgbImage& image, const CMaskImage& mask, bool scaled, bool resample)
{
    const int w = image.Width(), h = image.Height();
    if (w <= 0 || h <= 0 || !image.pixels) return;
    const std::vector<BYTE> m = FitMask(mask, w, h, scaled, resample);
    for (std::size_t i = 0; i < m.size(); ++i) {
        DWORD& p = image.pixels[i];
        // Colour bits stay as they are, even where the alpha falls to 0. There is no special case
        // for 255 here, so 255 * 255 >> 8 gives 254.
        p = (p & 0x00FFFFFF) | (static_cast<DWORD>((m[i] * static_cast<int>(p >> 24)) >> 8) << 24);
    }
}

void MultiplyMaskByMask(CMaskImage& target, const CMaskImage& mask, bool scaled, bool resample)
{
    if (target.width <= 0 || target.height <= 0 || !target.bits) return;
    const std::vector<BYTE> m = FitMask(mask, target.width, target.height, scaled, resample);
    for (std::size_t i = 0; i < m.size(); ++i) target.bits[i] = static_cast<BYTE>((m[i] * target.bits[i]) >> 8);
}

void LightenDarkenByMask(CArgbImage& image, const CMaskImage& grey)
{
    const int w = image.Width(), h = image.Height();
    if (w <= 0 || h <= 0 || !image.pixels) return;
    // The grey mask is stretched to the image by nearest sample, so its size is free.
    const std::vector<BYTE> m = FitMask(grey, w, h, false, false);
    for (std::size_t i = 0; i < m.size(); ++i) {
        const int e = m[i];
        if (e == 128) continue;
        DWORD& p = image.pixels[i];
        DWORD out = p & 0xFF000000;
        for (int shift = 0; shift <= 16; shift += 8) {
            const int c = Ch(p, shift);
            // 128 is neutral, and the ends go about half way to white or black. A channel of 100
            // becomes 100 + (155 * 127 >> 8) = 176 at 255 and 100 - 50 = 50 at 0. Neither branch
            // can leave 0..255, so no clamp is needed.
            const int v = e > 128 ? c + (((255 - c) * (e - 128)) >> 8) : c - c * (128 - e) / 256;
            out |= static_cast<DWORD>(v) << shift;
        }
        p = out;
    }
}

// Treats the area around the outline as a round tube: the nearest point on the outline is its
// ridge and radius its half width. The grid lists the segments to test for each pixel, so just
// those are measured.
void ShadePipe(const PipeSettings& settings, const CPolygonRasterizer& outlines, const CSegmentGrid& grid,
               const CMaskImage& mask, const CArgbImage& work, CArgbImage& dest)
{
    const int w = std::min({work.Width(), dest.Width(), mask.width});
    const int h = std::min({work.Height(), dest.Height(), mask.height});
    if (w <= 0 || h <= 0 || !settings.light || !grid.cells) return;
    // Replaces a radius of 0 or less, which would break the division below.
    const float radius = settings.radius > 0.0f ? settings.radius : 1.0f;
    const float cx = work.Width() * 0.5f, cy = work.Height() * 0.5f;
    for (int y = 0; y < h && y < grid.Height(); ++y) {
        for (int x = 0; x < w && x < grid.Width(); ++x) {
            const int m = mask.bits[static_cast<std::size_t>(y) * mask.width + x];
            if (m == 0) continue;
            float best = 10000.0f;
            // Starts at the pixel itself. If its cell lists no segment, the direction is zero and
            // the distance is capped at radius, so the normal becomes (0, 0, 0).
            CFPoint nearest(static_cast<float>(x), static_cast<float>(y));
            for (const SegmentRef* ref = grid.At(x, y); ref; ref = ref->next) {
                CFPoint p;
                const float d = outlines.DistanceToSegment(x, y, *ref, &p);
                if (d < best) {
                    best = d;
                    nearest = p;
                }
            }
            const float dist = std::min(best, radius);
            const float hgt = dist / radius;
            // Circular profile: 6 pixels from the outline with radius 10, hgt is 0.6 and z is 0.8,
            // so the normal leans 0.6 away from the outline. The max keeps rounding from passing a
            // negative number to sqrt.
            const float z = std::sqrt(std::max(0.0f, 1.0f - hgt * hgt));
            float ux = static_cast<float>(x) - nearest.x, uy = static_cast<float>(y) - nearest.y;
            const float len = std::sqrt(ux * ux + uy * uy);
            if (len > 0.0f) {
                ux /= len;
                uy /= len;
            } else {
                ux = uy = 0.0f;
            }
            const CVector3f normal(hgt * ux, hgt * uy, z);
            // Positions are measured from the centre of the work image, with the height in pixels.
            const CVector3f point(static_cast<float>(x) - cx, static_cast<float>(y) - cy, z * radius);
            const std::size_t i = static_cast<std::size_t>(y) * work.Width() + x;
            DWORD lit = settings.light(work.pixels[i], normal, point);
            const int a = static_cast<int>(lit >> 24);
            lit = (lit & 0x00FFFFFF) | (static_cast<DWORD>(a == 255 ? m : (a * m) >> 8) << 24);
            // Work and dest may differ in width, so each needs its own index.
            const std::size_t di = static_cast<std::size_t>(y) * dest.Width() + x;
            dest.pixels[di] = CompositeUnder(lit, dest.pixels[di]);
        }
    }
}

DWORD ShadePixel(const CVector3f& point, const CVector3f& normal, const CLight& light, DWORD pixel)
{
    float vx = point.x, vy = point.y, vz = point.z + 1000.0f;  // from the eye at (0, 0, -1000)
    const float vl = std::sqrt(vx * vx + vy * vy + vz * vz);
    if (vl > 0.0f) {
        vx /= vl;
        vy /= vl;
        vz /= vl;
    }
    const float nx = normal.x, ny = normal.y, nz = normal.z;
    // The light's position serves as a direction and is not normalised here, so a longer vector
    // also gives a brighter diffuse part.
    const float d = nx * light.position.x + ny * light.position.y + nz * light.position.z;
    const float nv = nx * vx + ny * vy + nz * vz;
    const float rx = 2.0f * nv * nx - vx, ry = 2.0f * nv * ny - vy, rz = 2.0f * nv * nz - vz;
    // r is the view direction mirrored about the normal. For a unit normal s equals nv, so the
    // highlight depends on the angle between the normal and the view line.
    const float s = nx * rx + ny * ry + nz * rz;
    // The high power keeps the highlight narrow: s = 1 gives 80, while s = 0.9 gives only about
    // 16.
    const float shine = s > 0.0f ? 80.0f * std::pow(s, 15.0f) : 0.0f;
    // Blue first, to match the shift of 8 * k used on the pixel below.
    const float colour[3] = {light.blue, light.green, light.red};
    DWORD out = pixel & 0xFF000000;
    for (int k = 0; k < 3; ++k) {
        const float diffuse = d > 0.0f ? colour[k] * d : 0.0f;
        const float v = static_cast<float>((pixel >> (8 * k)) & 0xFF) * diffuse + colour[k] * shine;
        // Clamped before the cast, as converting a float beyond the range of int is undefined.
        const int c = v <= 0.0f ? 0 : v >= 255.0f ? 255 : static_cast<int>(v);
        out |= static_cast<DWORD>(c) << (8 * k);
    }
    return out;
}
