#include "paint/SurfaceEffects.h"

#include "geometry/ArgbImage.h"
#include "geometry/MaskBytes.h"
#include "geometry/MaskImage.h"
#include "geometry/ParallelRows.h"
#include "paint/Gradient.h"
#include "paint/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

const float kChamferUnit = 41.0f;
const float kChamferDiagonal = kChamferUnit * std::sqrt(2.0f);
const float kChamferKnight = kChamferUnit * std::sqrt(5.0f);

namespace {

inline int Ch(DWORD p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

inline BYTE ToByteRounded(double x) { return static_cast<BYTE>(std::clamp(static_cast<int>(x * 255.0 + 0.5), 0, 255)); }

}  // namespace

void PixelToHsv(DWORD pixel, double& hue, double& saturation, double& value)
{
    const double r = Ch(pixel, 16) * 0.00392156862745098;
    const double g = Ch(pixel, 8) * 0.00392156862745098;
    const double b = Ch(pixel, 0) * 0.00392156862745098;
    value = std::max({r, g, b});
    const double delta = value - std::min({r, g, b});
    saturation = value > 0.0 ? delta / value : 0.0;
    if (saturation == 0.0) {
        hue = -1.0;
        return;
    }
    if (r == value)
        hue = (g - b) / delta;
    else if (g == value)
        hue = 2.0 + (b - r) / delta;
    else
        hue = 4.0 + (r - g) / delta;
    hue *= 60.0;
    if (hue < 0.0) hue += 360.0;
}

int AdjustHsvImage(const PixelSourceView* source, const PixelDestView* dest, const float* factors)
{
    if (!source || !dest || !factors) return 0;
    const RECT clip = dest->clip;
    if (source->pixels && dest->pixels) {
        const int rowEnd = std::min<int>(clip.bottom, std::min(source->height, dest->height) - 1);
        const int colEnd = std::min<int>(clip.right, std::min(source->width, dest->width) - 1);
        for (int y = std::max<int>(clip.top, 0); y <= rowEnd; ++y)
            for (int x = std::max<int>(clip.left, 0); x <= colEnd; ++x)
                dest->pixels[static_cast<std::ptrdiff_t>(y) * dest->stride + x] =
                    source->pixels[static_cast<std::ptrdiff_t>(y) * source->stride + x];
    }
    const float brightness = factors[0], hueFactor = factors[1], saturation = factors[2], contrast = factors[3];
    const bool B = brightness != 0.0f, H = hueFactor != 0.0f, S = saturation != 0.0f, C = contrast != 0.0f;
    if (!source->pixels || !dest->pixels) return 0;
    if (!B && !H && !S && !C) return 0;

    // The region: the clip rectangle, kept within both views.
    const int left = std::max<int>(clip.left, 0), top = std::max<int>(clip.top, 0);
    const int right = std::min<int>({clip.right, source->width, dest->width});
    const int bottom = std::min<int>({clip.bottom, source->height, dest->height});
    if (left >= right || top >= bottom) return 1;
    const int width = right - left, height = bottom - top;

    double mean = 0.0;
    if (C) {
        double sum = 0.0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const DWORD p = source->pixels[static_cast<std::ptrdiff_t>(y) * source->stride + x];
                sum += std::max({Ch(p, 16), Ch(p, 8), Ch(p, 0)}) / 255.0;
            }
        mean = sum / width / height;
    }
    const double keep = 1.0 - std::fabs(brightness);
    const double shift = hueFactor * 180.0 + 360.0;
    const double sat = saturation > 0.0f ? saturation : saturation + 1.0;
    const double gain = contrast + 1.0;

    ParallelRows(height, RowGrain(height, width), [&](int band0, int band1) {
    for (int y = top + band0; y < top + band1; ++y)
        for (int x = left; x < right; ++x) {
            const DWORD p = source->pixels[static_cast<std::ptrdiff_t>(y) * source->stride + x];
            double h, s, v;
            PixelToHsv(p, h, s, v);
            if (B) {
                s *= keep;
                v *= keep;
                if (brightness > 0.0f) v += brightness;
            }
            if (C) {
                v = mean + (v - mean) * gain;
                v = std::clamp(v, 0.0, 1.0);
            }
            if (H) {
                h += shift;
                while (h > 360.0) h -= 360.0;
            }
            if (S) {
                if (saturation > 0.0f)
                    s += sat * (1.0 - s);
                else
                    s *= sat;
            }
            BYTE r, g, b;
            if (s == 0.0) {
                r = g = b = static_cast<BYTE>(std::clamp(static_cast<int>(v * 255.0), 0, 255));
            } else {
                const double hh = h == 360.0 ? 0.0 : h;
                const double f = hh / 60.0;
                const int i = std::clamp(static_cast<int>(f), 0, 5);
                const double frac = f - static_cast<int>(f);
                const double pp = v * (1.0 - s), q = v * (1.0 - s * frac), t = v * (1.0 - s * (1.0 - frac));
                double rr, gg, bb;
                switch (i) {
                case 0: rr = v; gg = t; bb = pp; break;
                case 1: rr = q; gg = v; bb = pp; break;
                case 2: rr = pp; gg = v; bb = t; break;
                case 3: rr = pp; gg = q; bb = v; break;
                case 4: rr = t; gg = pp; bb = v; break;
                default: rr = v; gg = pp; bb = q; break;
                }
                // A grey pixel given saturation has hue -1, which puts sector 0's green a little
                // below zero: the clamp keeps it at 0.
                r = ToByteRounded(rr);
                g = ToByteRounded(gg);
                b = ToByteRounded(bb);
            }
            DWORD& d = dest->pixels[static_cast<std::ptrdiff_t>(y) * dest->stride + x];
            d = (d & 0xFF000000) | (static_cast<DWORD>(r) << 16) | (static_cast<DWORD>(g) << 8) | b;
        }
    });
    return 1;
}

void ApplyImageAdjust(DWORD* pixels, SIZE size, const ImageAdjust& adjust)
{
    const int w = size.cx, h = size.cy;
    if (!pixels || w <= 0 || h <= 0) return;
    const float factors[4] = {adjust.brightness * 0.01f, adjust.hue * 0.01f, adjust.saturation * 0.01f,
                              adjust.contrast * 0.01f};
    std::vector<DWORD> temp(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const int ty = adjust.flip ? h - 1 - y : y;
        for (int x = 0; x < w; ++x) {
            const int tx = adjust.mirror ? w - 1 - x : x;
            temp[static_cast<std::size_t>(ty) * w + tx] = pixels[static_cast<std::size_t>(y) * w + x];
        }
    }
    const PixelSourceView src{w, h, w, temp.data()};
    const PixelDestView dst{w, h, w, RECT{0, 0, w, h}, pixels};
    AdjustHsvImage(&src, &dst, factors);
}

float SmoothStep(float a, float b, float x)
{
    if (x < a) return 0.0f;
    if (x >= b) return 1.0f;
    const float t = (x - a) / (b - a);
    return t * t * (3.0f - 2.0f * t);
}

float EaseCircleOut(float x) { return std::sqrt(1.0f - (1.0f - x) * (1.0f - x)); }
float EaseCircleIn(float x) { return 1.0f - std::sqrt(1.0f - x * x); }

float SurfaceCurve(int curve, float t)
{
    switch (curve) {
    case 1: return EaseCircleOut(t);
    case 2: return EaseCircleIn(t);
    case 3: return SmoothStep(0.0f, 1.0f, t);
    default: return t;
    }
}

void MaskToDistanceSeeds(const BYTE* bytes, float* field, int width, int height, int divisor)
{
    const std::size_t n = static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0);
    ParallelRows(static_cast<int>(std::min<std::size_t>(n, 0x7FFFFFFF)), kCheapBandPixels, [&](int i0, int i1) {
        for (int i = i0; i < i1; ++i) field[i] = 41.0f * static_cast<float>(bytes[i]) / static_cast<float>(divisor);
    });
}

namespace {

struct ChamferStep {
    int dx, dy;
    float cost;
};

const ChamferStep kNear[8] = {{-1, 0, kChamferUnit},     {1, 0, kChamferUnit},      {0, -1, kChamferUnit},
                              {0, 1, kChamferUnit},      {-1, -1, kChamferDiagonal}, {1, -1, kChamferDiagonal},
                              {-1, 1, kChamferDiagonal}, {1, 1, kChamferDiagonal}};
const ChamferStep kKnight[8] = {{-2, -1, kChamferKnight}, {-1, -2, kChamferKnight}, {1, -2, kChamferKnight},
                                {2, -1, kChamferKnight},  {-2, 1, kChamferKnight},  {-1, 2, kChamferKnight},
                                {1, 2, kChamferKnight},   {2, 1, kChamferKnight}};

// Updates one cell; returns the value that enters the maximum, or -1 when the cell is background.
inline float ChamferCell(float* field, int w, int h, int x, int y)
{
    float& cell = field[static_cast<std::size_t>(y) * w + x];
    if (!(cell > 0.0f)) return -1.0f;
    if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
        cell = kChamferUnit;
        return cell;
    }
    float best = 3.4e38f;
    for (const ChamferStep& s : kNear)
        best = std::min(best, field[static_cast<std::size_t>(y + s.dy) * w + x + s.dx] + s.cost);
    const bool interior = x >= 2 && y >= 2 && x <= w - 3 && y <= h - 3;
    if (interior)
        for (const ChamferStep& s : kKnight)
            best = std::min(best, field[static_cast<std::size_t>(y + s.dy) * w + x + s.dx] + s.cost);
    cell = best;
    return interior ? std::trunc(best) : best;
}

// One pass over the rows of a w x h field: rows top down or bottom up, each row left to right or
// right to left. Cells of the outer two rings and of too small a field go through ChamferCell.
//
// Inside a row only the neighbour just visited holds a value of this pass that the row itself
// made; every other neighbour is final for this row before it starts (rows already visited, rows
// still to come, and the next cell of the row, which is read before it changes). So the minimum
// over those fifteen is taken for the whole row first, in a loop the compiler vectorises, and the
// walk along the row only adds the one step from the cell before. A minimum does not depend on
// the order it is taken in, so every cell gets the value the cell by cell walk gives it.
void ChamferPass(float* field, int w, int h, bool down, bool forward, std::vector<float>& rest, float& largest)
{
    auto visit = [&](int x, int y) { largest = std::max(largest, ChamferCell(field, w, h, x, y)); };
    auto plainRow = [&](int y) {
        if (forward)
            for (int x = 0; x < w; ++x) visit(x, y);
        else
            for (int x = w - 1; x >= 0; --x) visit(x, y);
    };
    const bool small = w < 5 || h < 5;
    const std::size_t W = static_cast<std::size_t>(w);
    for (int k = 0; k < h; ++k) {
        const int y = down ? k : h - 1 - k;
        if (small || y < 2 || y > h - 3) {
            plainRow(y);
            continue;
        }
        float* row = field + static_cast<std::size_t>(y) * W;
        const float *a2 = row - 2 * W, *a1 = row - W, *b1 = row + W, *b2 = row + 2 * W;
        // The same-row neighbour still to come: the next one along the walk.
        const float* ahead = forward ? row + 1 : row - 1;
        float* r = rest.data();
        const float U = kChamferUnit, D = kChamferDiagonal, K = kChamferKnight;
        for (int x = 2; x < w - 2; ++x) {
            float m = 3.4e38f;
            m = std::min(m, a1[x] + U);
            m = std::min(m, b1[x] + U);
            m = std::min(m, ahead[x] + U);
            m = std::min(m, a1[x - 1] + D);
            m = std::min(m, a1[x + 1] + D);
            m = std::min(m, b1[x - 1] + D);
            m = std::min(m, b1[x + 1] + D);
            m = std::min(m, a2[x - 1] + K);
            m = std::min(m, a2[x + 1] + K);
            m = std::min(m, a1[x - 2] + K);
            m = std::min(m, a1[x + 2] + K);
            m = std::min(m, b1[x - 2] + K);
            m = std::min(m, b1[x + 2] + K);
            m = std::min(m, b2[x - 1] + K);
            m = std::min(m, b2[x + 1] + K);
            r[x] = m;
        }
        auto inner = [&](int x, float before) {
            float& cell = row[x];
            if (!(cell > 0.0f)) return;
            cell = std::min(r[x], before + U);
            largest = std::max(largest, std::trunc(cell));
        };
        if (forward) {
            visit(0, y);
            visit(1, y);
            for (int x = 2; x < w - 2; ++x) inner(x, row[x - 1]);
            visit(w - 2, y);
            visit(w - 1, y);
        } else {
            visit(w - 1, y);
            visit(w - 2, y);
            for (int x = w - 3; x >= 2; --x) inner(x, row[x + 1]);
            visit(1, y);
            visit(0, y);
        }
    }
}

}  // namespace

float ChamferDistanceTransform(float* field, int width, int height, int rowOrder)
{
    const int w = width, h = height;
    float largest = 0.0f;
    if (w <= 0 || h <= 0) return 0.0f;
    if (rowOrder) {
        std::vector<float> rest(static_cast<std::size_t>(w));
        ChamferPass(field, w, h, true, true, rest, largest);
        ChamferPass(field, w, h, false, false, rest, largest);
        return largest;
    }
    // Column by column, from the rightmost down each column, then from the leftmost up each.
    // Walking down a column reads a new cache line at every cell; the same passes over rows of
    // the transposed field read memory in order. The steps are the same set either way round.
    const std::size_t n = static_cast<std::size_t>(w) * h;
    std::vector<float> t(n);
    auto transpose = [](const float* from, float* to, int fw, int fh) {
        constexpr int kTile = 32;
        for (int y0 = 0; y0 < fh; y0 += kTile)
            for (int x0 = 0; x0 < fw; x0 += kTile)
                for (int y = y0; y < std::min(fh, y0 + kTile); ++y)
                    for (int x = x0; x < std::min(fw, x0 + kTile); ++x)
                        to[static_cast<std::size_t>(x) * fh + y] = from[static_cast<std::size_t>(y) * fw + x];
    };
    transpose(field, t.data(), w, h);
    std::vector<float> rest(static_cast<std::size_t>(h));
    ChamferPass(t.data(), h, w, false, true, rest, largest);
    ChamferPass(t.data(), h, w, true, false, rest, largest);
    transpose(t.data(), field, h, w);
    return largest;
}

void BoxBlur3x3(float* field, SIZE size)
{
    const int w = size.cx, h = size.cy;
    if (w < 3 || h < 3) return;
    const std::vector<float> copy(field, field + static_cast<std::size_t>(w) * h);
    ParallelRows(h - 2, RowGrain(h - 2, w), [&](int y0, int y1) {
        for (int y = 1 + y0; y < 1 + y1; ++y)
            for (int x = 1; x < w - 1; ++x) {
                float sum = 0.0f;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) sum += copy[static_cast<std::size_t>(y + dy) * w + x + dx];
                field[static_cast<std::size_t>(y) * w + x] = sum * 0.11111111f;
            }
    });
}

void PadByteMask(const BYTE* mask, BYTE* buffer, int dx, int dy, SIZE maskSize, SIZE bufferSize)
{
    std::fill(buffer, buffer + static_cast<std::size_t>(std::max<LONG>(bufferSize.cx, 0)) * std::max<LONG>(bufferSize.cy, 0),
              BYTE(0));
    for (int y = 0; y < maskSize.cy; ++y) {
        const int by = y + dy;
        if (by < 0 || by >= bufferSize.cy) continue;
        for (int x = 0; x < maskSize.cx; ++x) {
            const int bx = x + dx;
            if (bx < 0 || bx >= bufferSize.cx) continue;
            buffer[static_cast<std::size_t>(by) * bufferSize.cx + bx] = mask[static_cast<std::size_t>(y) * maskSize.cx + x];
        }
    }
}

DWORD ShadePoint(DWORD base, const float specular[3], float exponent, const CVector3f& point, const CVector3f& normal,
                 const ShadeLight* lights, int count, const CVector3f& eye)
{
    CVector3f v = point - eye;
    v.Normalize();
    float diffuse[3] = {0, 0, 0}, shine[3] = {0, 0, 0};
    for (int i = 0; i < count; ++i) {
        const ShadeLight& light = lights[i];
        CVector3f l = light.position - point;
        l.Normalize();
        const float d = Dot3(normal, l);
        CVector3f hv = l - v;
        hv.Normalize();
        const float c = Dot3(normal, hv);
        const CVector3f r = normal * (2.0f * c) - hv;
        const float nr = Dot3(normal, r);
        const float e = std::pow(nr, exponent);
        if (d > 0.0f) {
            diffuse[0] += d * light.red;
            diffuse[1] += d * light.green;
            diffuse[2] += d * light.blue;
        }
        if (nr > 0.0f) {
            shine[0] += e * light.red * specular[0];
            shine[1] += e * light.green * specular[1];
            shine[2] += e * light.blue * specular[2];
        }
    }
    const int baseCh[3] = {Ch(base, 16), Ch(base, 8), Ch(base, 0)};
    DWORD out = 0;
    for (int k = 0; k < 3; ++k) {
        const float value = std::min(shine[k] + static_cast<float>(baseCh[k]) * diffuse[k], 255.0f);
        out |= static_cast<DWORD>(std::max(static_cast<int>(value), 0)) << (16 - 8 * k);
    }
    return out;
}

namespace {

constexpr int kBevelMargin = 8;

float ClampHeight(float t)
{
    if (t > 1.0f) return 1.0f;
    if (!(t >= 0.0f)) return 0.0f;
    return t;
}

bool HoldsMask(const BevelBlurCache& cache, const CMaskImage& mask)
{
    const std::size_t n = static_cast<std::size_t>(mask.width) * mask.height;
    return cache.width == mask.width && cache.height == mask.height && cache.mask.size() == n &&
           std::equal(cache.mask.begin(), cache.mask.end(), mask.bits);
}

// The bevel heights of a mask (w x h) over the padded W x H field; the mask's blurred copies come
// from `cache` when it holds them, and are left there when it is given.
std::vector<float> BevelHeights(const SurfaceLighting& style, const CMaskImage& mask, bool invertKind3,
                                BevelBlurCache* cache = nullptr)
{
    const int w = mask.width, h = mask.height, W = w + 2 * kBevelMargin, H = h + 2 * kBevelMargin;
    const std::size_t n = static_cast<std::size_t>(W) * H;
    // Four distance fields of the mask blurred once, twice, three and four times. Each blur
    // builds on the one before, but the fields are independent of each other: their distance
    // transforms, each a scan that cannot be split, run side by side.
    std::vector<BYTE> made[4];
    std::vector<BYTE>* blurred = made;
    if (cache && HoldsMask(*cache, mask)) {
        blurred = cache->levels;
    } else {
        std::vector<BYTE> buffer(n);
        PadByteMask(mask.bits, buffer.data(), kBevelMargin, kBevelMargin, SIZE{w, h}, SIZE{W, H});
        for (std::vector<BYTE>& level : made) {
            GaussianBlurMask(buffer.data(), SIZE{W, H}, 2);
            level = buffer;
        }
        // Blurs cut short by a newer value are never kept.
        if (cache && !IsWorkCancelled()) {
            cache->width = w;
            cache->height = h;
            cache->mask.assign(mask.bits, mask.bits + static_cast<std::size_t>(w) * h);
            for (int i = 0; i < 4; ++i) cache->levels[i] = std::move(made[i]);
            blurred = cache->levels;
        }
    }
    // A width of 100 or more would make the divisor 0 or negative: it counts as 99.
    const int divisor = std::max(static_cast<int>(100.0f - std::min(style.width, 99.0f)), 1);
    std::vector<float> fields[4];
    float maxima[4] = {};
    ParallelRows(4, 1, [&](int i0, int i1) {
        for (int i = i0; i < i1; ++i) {
            fields[i].resize(n);
            MaskToDistanceSeeds(blurred[i].data(), fields[i].data(), W, H, divisor);
            if (blurred == made) made[i] = {};
            maxima[i] = ChamferDistanceTransform(fields[i].data(), W, H, (i == 1 || i == 3) ? 1 : 0);
        }
    });
    // A preview's work cancelled meanwhile leaves fields unmade; what it returns is never shown.
    for (const std::vector<float>& field : fields)
        if (field.size() != n) return std::vector<float>(n);
    // Summed in the order the fields were made, as one after another always summed them.
    std::vector<float> a = std::move(fields[0]);
    float total = maxima[0];
    for (int i = 1; i < 4; ++i) {
        const std::vector<float>& b = fields[i];
        ParallelRows(H, RowGrain(H, W, kCheapBandPixels), [&](int y0, int y1) {
            for (std::size_t k = static_cast<std::size_t>(y0) * W, end = static_cast<std::size_t>(y1) * W; k < end; ++k) a[k] += b[k];
        });
        fields[i] = {};
        total += maxima[i];
    }
    std::vector<float> b(n);
    BoxBlur3x3(a.data(), SIZE{W, H});
    ParallelRows(H, RowGrain(H, W), [&](int y0, int y1) {
        for (std::size_t k = static_cast<std::size_t>(y0) * W, end = static_cast<std::size_t>(y1) * W; k < end; ++k) {
            float t = ClampHeight(a[k] / total);
            if (invertKind3 && style.kind == 3) t = 1.0f - t;
            b[k] = SurfaceCurve(style.curve, t);
        }
    });
    return b;
}

std::vector<float> EmbossHeights(const SurfaceLighting& style, const CMaskImage& height)
{
    const int w = height.width, h = height.height, W = w + 2 * kBevelMargin, H = h + 2 * kBevelMargin;
    const std::size_t n = static_cast<std::size_t>(W) * H;
    std::vector<BYTE> buffer(n);
    PadByteMask(height.bits, buffer.data(), kBevelMargin, kBevelMargin, SIZE{w, h}, SIZE{W, H});
    std::vector<float> field(n);
    float largest = 0.0f;
    for (std::size_t k = 0; k < n; ++k) {
        field[k] = buffer[k];
        largest = std::max(largest, field[k]);
    }
    BoxBlur3x3(field.data(), SIZE{W, H});
    for (float& v : field) {
        float t = ClampHeight(v / largest);
        if (style.kind == 3) t = 1.0f - t;
        v = SurfaceCurve(style.curve, t);
    }
    return field;
}

// Shades every interior pixel of a w x h image from padded heights; shaded[i] is 0x00RRGGBB,
// interior[i] tells whether pixel i has a shaded value.
void ShadeHeights(const SurfaceLighting& style, const std::vector<float>& heights, int w, int h,
                  const CArgbImage& colour, std::vector<DWORD>& shaded, std::vector<BYTE>& interior)
{
    const int W = w + 2 * kBevelMargin, H = h + 2 * kBevelMargin;
    const float k = (201.0f - style.depth) * 0.0005f;
    const float specular[3] = {static_cast<float>(Ch(style.specular, 16)), static_cast<float>(Ch(style.specular, 8)),
                               static_cast<float>(Ch(style.specular, 0))};
    const CVector3f eye(static_cast<float>(W) * style.eye.x, static_cast<float>(H) * style.eye.y, style.eye.z);
    ShadeLight lights[3];
    int count = 0;
    for (const SurfaceLight& l : style.lights) {
        if (!l.enabled) continue;
        ShadeLight& s = lights[count++];
        s.position = CVector3f(static_cast<float>(W) * l.position.x, static_cast<float>(H) * l.position.y, l.position.z);
        s.red = l.red;
        s.green = l.green;
        s.blue = l.blue;
    }
    auto hAt = [&](int x, int y) { return heights[static_cast<std::size_t>(y) * W + x]; };
    // The normal of the surface at an unpadded pixel: the cross product of its two slopes. The
    // margin is wider than one pixel, so every pixel of the image has both neighbours in the
    // padded field. Each interior pixel averages the normals of its 2 x 2 block; they are made
    // where they are needed rather than kept for the whole image, which costs more in memory
    // traffic than the few products do.
    auto normalAt = [&](int x, int y) {
        const int px = x + kBevelMargin, py = y + kBevelMargin;
        CVector3f n(0, 0, 0);
        const CVector3f a(k, 0.0f, hAt(px + 1, py) - hAt(px - 1, py));
        const CVector3f b(0.0f, k, hAt(px, py + 1) - hAt(px, py - 1));
        Cross3(a, b, n);
        return n;
    };
    static_assert(kBevelMargin >= 2, "every pixel and its right and lower neighbours need both neighbours in the field");
    shaded.assign(static_cast<std::size_t>(w) * h, 0u);
    interior.assign(static_cast<std::size_t>(w) * h, 0);
    ParallelRows(h, RowGrain(h, w), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < w; ++x) {
            if (!(x > 1 && x < w - 1 && y > 1 && y < h - 1)) continue;
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            interior[i] = 1;
            const float z = (hAt(x + kBevelMargin, y + kBevelMargin) + hAt(x + 1 + kBevelMargin, y + kBevelMargin) +
                             hAt(x + 1 + kBevelMargin, y + 1 + kBevelMargin) + hAt(x + kBevelMargin, y + 1 + kBevelMargin)) *
                            0.25f;
            CVector3f n = normalAt(x, y) + normalAt(x + 1, y) + normalAt(x + 1, y + 1) + normalAt(x, y + 1);
            if (Dot3(n, n) > 0.0f) {
                n.Normalize();
                const CVector3f p(k * static_cast<float>(x), k * static_cast<float>(y), z);
                shaded[i] = ShadePoint(colour.pixels[i], specular, style.exponent, p, n, lights, count, eye);
            }
        }
    });
}

// The shared per-pixel rules of the bevel and emboss styles.
void ComposeLitStyle(const SurfaceLighting& style, CArgbImage& colour, const CMaskImage& coverage, CArgbImage& dest,
                     const std::vector<DWORD>& shaded, const std::vector<BYTE>& interior)
{
    const std::size_t n = shaded.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int m = coverage.bits[i];
        if (m == 0 && (style.kind == 2 || !interior[i])) continue;
        if (interior[i]) {
            int a = static_cast<int>(colour.pixels[i] >> 24);
            if (style.kind == 2) a = a == 255 ? m : (a * m) >> 8;
            dest.pixels[i] = OverArgb(shaded[i] | (static_cast<DWORD>(a) << 24), dest.pixels[i]);
        } else {
            DWORD& c = colour.pixels[i];
            const int a = static_cast<int>(c >> 24);
            c = (c & 0x00FFFFFF) | (static_cast<DWORD>(a == 255 ? m : (a * m) >> 8) << 24);
            dest.pixels[i] = OverArgb(dest.pixels[i], c);
        }
    }
}

}  // namespace

void RenderBevelStyle(const SurfaceLighting& style, CArgbImage& colour, const CMaskImage& coverage, CArgbImage& dest)
{
    const int w = coverage.width, h = coverage.height;
    if (w <= 0 || h <= 0) return;
    std::vector<DWORD> shaded;
    std::vector<BYTE> interior;
    ShadeHeights(style, BevelHeights(style, coverage, true), w, h, colour, shaded, interior);
    ComposeLitStyle(style, colour, coverage, dest, shaded, interior);
}

void RenderEmbossStyle(const SurfaceLighting& style, CArgbImage& colour, const CMaskImage& coverage,
                       const CMaskImage& height, CArgbImage& dest)
{
    const int w = coverage.width, h = coverage.height;
    if (w <= 0 || h <= 0 || height.width != w || height.height != h) return;
    std::vector<DWORD> shaded;
    std::vector<BYTE> interior;
    ShadeHeights(style, EmbossHeights(style, height), w, h, colour, shaded, interior);
    ComposeLitStyle(style, colour, coverage, dest, shaded, interior);
}

void RenderLuminanceBevel(const SurfaceLighting& style, const CArgbImage& colour, const CMaskImage& height,
                          CArgbImage& output, BevelBlurCache* blurs)
{
    const int w = height.width, h = height.height;
    if (w <= 0 || h <= 0) return;
    std::vector<DWORD> shaded;
    std::vector<BYTE> interior;
    ShadeHeights(style, BevelHeights(style, height, false, blurs), w, h, colour, shaded, interior);
    ParallelRows(h, RowGrain(h, w, kCheapBandPixels), [&](int y0, int y1) {
        for (std::size_t i = static_cast<std::size_t>(y0) * w, end = static_cast<std::size_t>(y1) * w; i < end; ++i)
            output.pixels[i] = interior[i] ? (shaded[i] | (colour.pixels[i] & 0xFF000000)) : colour.pixels[i];
    });
}

namespace {

// The ramp of a contour gradient: 513 entries along the stops, plus the row after it, which a
// position of exactly 512 touches with weight 0.
std::unique_ptr<DWORD[]> ContourRamp(const CGradient& gradient)
{
    CGradient line = gradient;
    line.kind = 0;
    line.direction = 0.0f;
    return RenderGradient(513, 2, line);
}

DWORD ContourColor(const DWORD* ramp, float t)
{
    float p = t * 512.0f;
    if (!(p >= 0.0f)) p = 0.0f;
    p = std::min(p, 1024.0f);
    const int i = static_cast<int>(p);
    DWORD c = ramp[i];
    LerpColor(ramp[i], ramp[i + 1], c, p - static_cast<float>(i));
    return c;
}

// Writes the ramp colours of the heights (w x h) into the pixels under the coverage, with the
// coverage as alpha; `over` composites the result over the destination instead.
void WriteContour(const std::vector<float>& heights, const CGradient& gradient, CArgbImage& target,
                  const CMaskImage& coverage, CArgbImage* over)
{
    const std::unique_ptr<DWORD[]> ramp = ContourRamp(gradient);
    const std::size_t n = static_cast<std::size_t>(coverage.width) * coverage.height;
    for (std::size_t i = 0; i < n; ++i) {
        const int m = coverage.bits[i];
        if (m == 0) continue;
        DWORD c = ContourColor(ramp.get(), heights[i]);
        const int a = static_cast<int>(c >> 24);
        c = (c & 0x00FFFFFF) | (static_cast<DWORD>(a == 255 ? m : (a * m) >> 8) << 24);
        target.pixels[i] = c;
        if (over) over->pixels[i] = OverArgb(over->pixels[i], c);
    }
}

// The unpadded w x h part at (margin, margin) of a W-wide field.
std::vector<float> Crop(const std::vector<float>& field, int W, int margin, int w, int h)
{
    std::vector<float> out(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        std::copy_n(&field[static_cast<std::size_t>(y + margin) * W + margin], w, &out[static_cast<std::size_t>(y) * w]);
    return out;
}

std::vector<float> ContourHeights(int curve, const CMaskImage& coverage)
{
    constexpr int kMargin = 18;
    const int w = coverage.width, h = coverage.height, W = w + 2 * kMargin, H = h + 2 * kMargin;
    const std::size_t n = static_cast<std::size_t>(W) * H;
    std::vector<BYTE> buffer(n);
    PadByteMask(coverage.bits, buffer.data(), kMargin, kMargin, SIZE{w, h}, SIZE{W, H});
    std::vector<float> field(n);
    MaskToDistanceSeeds(buffer.data(), field.data(), W, H, 1);
    const float m = ChamferDistanceTransform(field.data(), W, H, 1);
    buffer.clear();
    BoxBlur3x3(field.data(), SIZE{W, H});
    for (float& v : field) v = SurfaceCurve(curve, m > 0.0f ? v / m : 0.0f);
    return Crop(field, W, kMargin, w, h);
}

}  // namespace

void RenderContourGradient(const CGradient& gradient, int curve, CArgbImage& target, const CMaskImage& coverage)
{
    if (coverage.width <= 0 || coverage.height <= 0) return;
    WriteContour(ContourHeights(curve, coverage), gradient, target, coverage, nullptr);
}

void RenderContourGradientStyle(const CGradient& gradient, int curve, CArgbImage& colour, const CMaskImage& coverage,
                                CArgbImage& dest)
{
    if (coverage.width <= 0 || coverage.height <= 0) return;
    WriteContour(ContourHeights(curve, coverage), gradient, colour, coverage, &dest);
}

void RenderHeightGradient(const CGradient& gradient, int curve, CArgbImage& target, const CMaskImage& coverage,
                          const CMaskImage& height)
{
    const int w = coverage.width, h = coverage.height;
    if (w <= 0 || h <= 0 || height.width != w || height.height != h) return;
    const int W = w + 2 * kBevelMargin, H = h + 2 * kBevelMargin;
    const std::size_t n = static_cast<std::size_t>(W) * H;
    std::vector<BYTE> buffer(n);
    PadByteMask(height.bits, buffer.data(), kBevelMargin, kBevelMargin, SIZE{w, h}, SIZE{W, H});
    std::vector<float> field(n);
    float largest = 0.0f;
    for (std::size_t k = 0; k < n; ++k) {
        field[k] = buffer[k];
        largest = std::max(largest, field[k]);
    }
    BoxBlur3x3(field.data(), SIZE{W, H});
    // An all-zero height mask has nothing to divide by: every pixel is at height 0.
    for (float& v : field) v = SurfaceCurve(curve, largest > 0.0f ? v / largest : 0.0f);
    WriteContour(Crop(field, W, kBevelMargin, w, h), gradient, target, coverage, nullptr);
}
