/*
 * Runs the painter filters over a block of packed 32-bit pixels in three styles. Point filters
 * turn a pixel into a new value from that pixel alone, often through a 256-entry table built
 * first, and go through EachPixelBand. Neighbourhood filters (ConvolveArgb and its three callers,
 * PencilPaintPixels) read unchanged input and write elsewhere, so bands can run at once.
 * GaussianBlur loads strips of lines into byte buffers, premultiplies, filters and writes them
 * back, with the vertical pass finished before the horizontal one starts. ColorQuantizePixels
 * builds its palette from the whole picture first and only then maps rows in parallel.
 */
#include "paint/FilterKernels.h"

#include "geometry/ParallelRows.h"
#include "gif/ColorBoxList.h"
#include "gif/DibImage.h"
#include "gif/NearestColor.h"
#include "imagefx/PixelMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The product is formed in std::size_t, so a large block does not overflow int. A zero or negative
// side gives 0, which the callers use as their test for an empty block.
std::size_t Count(int width, int height)
{
    return width > 0 && height > 0 ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) : 0;
}

// f(row, count) over bands of whole rows on every core; each pixel is its own and cheap.
template <class F>
void EachPixelBand(DWORD* pixels, int width, int height, F f)
{
    if (Count(width, height) == 0) return;
    // Bands hold whole rows and never share a pixel, so f may write without locking. With width
    // 100, the band of rows 2 to 4 (y0 = 2, y1 = 5) gets pixels + 200 and a count of 300.
    ParallelRows(height, RowGrain(height, width, kCheapBandPixels), [&](int y0, int y1) {
        f(pixels + static_cast<std::size_t>(y0) * width, static_cast<std::size_t>(y1 - y0) * width);
    });
}

DWORD WithColour(DWORD pixel, int r, int g, int b)
{
    // PackArgb gets alpha 0, so the OR leaves the top byte exactly as it was in pixel.
    return (pixel & 0xFF000000u) | PackArgb(0, ClampByte(r), ClampByte(g), ClampByte(b));
}

// The coefficients of the recursive Gaussian for one standard deviation.
struct DericheCoefficients {
    // np and nm weigh the input samples of the forward and backward recursion, d the earlier
    // results of both. bp and bm stand in for the feedback from results beyond the ends of a line.
    double np[5]{};
    double nm[5]{};
    double d[5]{};
    double bp[5]{};
    double bm[5]{};
};

// Expects s above 0, since it divides by it. GaussianBlur calls it only for radii from 1 up, which
// means s of at least about 0.6.
DericheCoefficients MakeCoefficients(double s)
{
    DericheCoefficients c;
    const double div = std::sqrt(2.0 * std::numbers::pi) * s;
    const double x0 = -1.783 / s, x1 = -1.723 / s, x2 = 0.6318 / s, x3 = 1.997 / s;
    const double x4 = 1.6803 / div, x5 = 3.735 / div, x6 = -0.6803 / div, x7 = -0.2598 / div;
    c.np[0] = x4 + x6;
    c.np[1] = std::exp(x1) * (x7 * std::sin(x3) - (x6 + 2 * x4) * std::cos(x3)) +
              std::exp(x0) * (x5 * std::sin(x2) - (2 * x6 + x4) * std::cos(x2));
    c.np[2] = 2 * std::exp(x0 + x1) *
                  ((x4 + x6) * std::cos(x3) * std::cos(x2) - x5 * std::cos(x3) * std::sin(x2) -
                   x7 * std::cos(x2) * std::sin(x3)) +
              x6 * std::exp(2 * x0) + x4 * std::exp(2 * x1);
    c.np[3] = std::exp(x1 + 2 * x0) * (x7 * std::sin(x3) - x6 * std::cos(x3)) +
              std::exp(x0 + 2 * x1) * (x5 * std::sin(x2) - x4 * std::cos(x2));
    c.np[4] = 0.0;
    c.d[0] = 0.0;
    c.d[1] = -2 * std::exp(x1) * std::cos(x3) - 2 * std::exp(x0) * std::cos(x2);
    c.d[2] = 4 * std::cos(x3) * std::cos(x2) * std::exp(x0 + x1) + std::exp(2 * x1) + std::exp(2 * x0);
    c.d[3] = -2 * std::cos(x2) * std::exp(x0 + 2 * x1) - 2 * std::cos(x3) * std::exp(x1 + 2 * x0);
    c.d[4] = std::exp(2 * x0 + 2 * x1);
    c.nm[0] = 0.0;
    // Derives the backward weights from the forward ones so that both halves form one symmetric
    // kernel. nm[0] stays 0 because the forward pass has already counted the centre sample; a
    // weight here would count it twice.
    for (int i = 1; i <= 4; ++i) c.nm[i] = c.np[i] - c.d[i] * c.np[0];
    // sumD starts at 1 for the current result, whose factor of 1 is implied: d[0] is stored as 0.
    double sumNp = 0, sumNm = 0, sumD = 1;
    for (int i = 0; i <= 4; ++i) {
        sumNp += c.np[i];
        sumNm += c.nm[i];
        sumD += c.d[i];
    }
    // a and b are the values the two recursions settle at for an endless input of 1. A line that
    // was constantly p before its start would therefore have earlier results of a * p, and bp[i] *
    // p is the feedback they cause.
    const double a = sumNp / sumD, b = sumNm / sumD;
    for (int i = 0; i <= 4; ++i) {
        c.bp[i] = c.d[i] * a;
        c.bm[i] = c.d[i] * b;
    }
    return c;
}

// The blur runs over strips: several lines (columns for the vertical pass, rows for the
// horizontal one) side by side, each pixel's four bytes next to each other, so that one step of
// the recursion covers every lane of the strip in one vectorisable loop and reads memory row by
// row. Each lane is computed exactly as a line on its own would be.
constexpr int kStripLines = 8;

// Working memory for one band, reused from strip to strip. It is sized for a full strip; a
// narrower last strip packs its lanes closer and uses only the front. vp and vm keep the unrounded
// results, because the recursion feeds on them.
struct BlurStrip {
    std::vector<double> vp, vm;
    std::vector<BYTE> in, out;
    explicit BlurStrip(std::size_t values) : vp(values), vm(values), in(values), out(values) {}
};

// Filters n steps of `lanes` bytes each from strip.in into strip.out; the terms are summed in tap
// order.
void FilterStrip(const DericheCoefficients& c, BlurStrip& strip, int n, int lanes)
{
    const std::size_t L = static_cast<std::size_t>(lanes);
    const BYTE* in = strip.in.data();
    double* vp = strip.vp.data();
    double* vm = strip.vm.data();
    const BYTE* first = in;
    // Needs n of at least 1. first and last are the end samples that stand in for the missing ones
    // outside the line.
    const BYTE* last = in + static_cast<std::size_t>(n - 1) * L;
    for (int k = 0; k < n; ++k) {
        // The number of earlier steps that exist, at most 4. At k = 2, taps 1 and 2 read real
        // samples and results, and taps 3 and 4 fall back on the edge sample.
        const int top = std::min(k, 4);
        const std::size_t at = static_cast<std::size_t>(k) * L;
        double* v = vp + at;
        const BYTE* x = in + at;
        if (top == 4) {
            const BYTE *x1 = x - L, *x2 = x1 - L, *x3 = x2 - L, *x4 = x3 - L;
            const double *v1 = v - L, *v2 = v1 - L, *v3 = v2 - L, *v4 = v3 - L;
            for (std::size_t l = 0; l < L; ++l)
                v[l] = c.np[0] * x[l] + (c.np[1] * x1[l] - c.d[1] * v1[l]) + (c.np[2] * x2[l] - c.d[2] * v2[l]) +
                       (c.np[3] * x3[l] - c.d[3] * v3[l]) + (c.np[4] * x4[l] - c.d[4] * v4[l]);
        } else {
            for (std::size_t l = 0; l < L; ++l) {
                double t = c.np[0] * x[l];
                // The earlier samples sit i strides back: step the pointer back, never the unsigned index.
                for (int i = 1; i <= top; ++i) t += c.np[i] * (x - i * L)[l] - c.d[i] * (v - i * L)[l];
                // Treats the line as if its first sample had gone on forever before it: np[j]
                // weighs that sample and bp[j] removes the matching settled feedback. Without this
                // the border would be blurred against black.
                for (int j = top + 1; j <= 4; ++j) t += (c.np[j] - c.bp[j]) * first[l];
                v[l] = t;
            }
        }
    }
    // Runs from the end to the start, since each result needs those of the up to four steps after
    // it. It reads only strip.in and its own results, not the forward ones.
    for (int k = n - 1; k >= 0; --k) {
        const int top = std::min(n - 1 - k, 4);
        const std::size_t at = static_cast<std::size_t>(k) * L;
        double* v = vm + at;
        const BYTE* x = in + at;
        if (top == 4) {
            const BYTE *x1 = x + L, *x2 = x1 + L, *x3 = x2 + L, *x4 = x3 + L;
            const double *v1 = v + L, *v2 = v1 + L, *v3 = v2 + L, *v4 = v3 + L;
            for (std::size_t l = 0; l < L; ++l)
                v[l] = (c.nm[1] * x1[l] - c.d[1] * v1[l]) + (c.nm[2] * x2[l] - c.d[2] * v2[l]) +
                       (c.nm[3] * x3[l] - c.d[3] * v3[l]) + (c.nm[4] * x4[l] - c.d[4] * v4[l]);
        } else {
            for (std::size_t l = 0; l < L; ++l) {
                double t = 0.0;
                // There is no term for the pixel itself, as nm[0] is 0. The offsets go forward
                // here, so the unsigned index cannot wrap.
                for (int i = 1; i <= top; ++i) t += c.nm[i] * x[l + i * L] - c.d[i] * v[l + i * L];
                for (int j = top + 1; j <= 4; ++j) t += (c.nm[j] - c.bm[j]) * last[l];
                v[l] = t;
            }
        }
    }
    // The two halves are added only now, in double. The sum can stray slightly outside the byte
    // range, hence the clamp before the truncating cast.
    for (std::size_t q = 0, end = static_cast<std::size_t>(n) * L; q < end; ++q)
        strip.out[q] = static_cast<BYTE>(std::clamp(vp[q] + vm[q], 0.0, 255.0));
}

// Scales colour by alpha so that transparent pixels do not bleed their hidden colour into
// neighbours during the blur. Alpha itself is left alone and blurred as a fourth lane. Colour 200
// at alpha 128 becomes 100.
void Premultiply(BYTE* line, int n)
{
    for (int k = 0; k < n; ++k) {
        BYTE* p = line + k * 4;
        const double f = p[3] * (1.0 / 255.0);
        for (int b = 0; b < 3; ++b) p[b] = static_cast<BYTE>(p[b] * f);
    }
}

void Separate(BYTE* line, int n)
{
    for (int k = 0; k < n; ++k) {
        BYTE* p = line + k * 4;
        const int a = p[3];
        // Alpha 0 would divide by zero and alpha 255 would scale by 1, so both keep their colour
        // bytes.
        if (a == 0 || a == 255) continue;
        const double f = 255.0 / a;
        // Undoes Premultiply up to rounding: 100 at alpha 128 gives 199, where 200 went in. Colour
        // and alpha are filtered and truncated separately, so colour can end up above alpha; the
        // limit of 255 keeps the cast in range.
        for (int b = 0; b < 3; ++b) p[b] = static_cast<BYTE>(std::min(255.0, std::trunc(p[b] * f)));
    }
}

// Puts alpha at index 3, the place Premultiply and Separate rely on, with the colour bytes at 0 to
// 2. StorePixel must use the same order.
void LoadPixel(BYTE* to, DWORD p)
{
    to[0] = static_cast<BYTE>(p);
    to[1] = static_cast<BYTE>(p >> 8);
    to[2] = static_cast<BYTE>(p >> 16);
    to[3] = static_cast<BYTE>(p >> 24);
}

DWORD StorePixel(const BYTE* from)
{
    return static_cast<DWORD>(from[0]) | (static_cast<DWORD>(from[1]) << 8) | (static_cast<DWORD>(from[2]) << 16) |
           (static_cast<DWORD>(from[3]) << 24);
}

// The 3 x 3 kernels in image rows (top first).
constexpr int kEmbossKernel[9] = {1, 0, 0, 0, 0, 0, 0, 0, -1};
// The weights add up to 0, so a flat area turns black away from the border.
constexpr int kEdgeKernel[9] = {-1, -1, -1, -1, 8, -1, -1, -1, -1};
// The weights add up to 273, the divisor SharpenPixels passes, so flat areas keep their colour.
// The centre is 2 x 273 - 41, where 41 is the centre of the Gaussian being subtracted.
constexpr int kSharpenKernel[25] = {-1, -4,  -7,  -4,  -1, -4, -16, -26, -16, -4, -7, -26, 505,
                                    -26, -7, -4, -16, -26, -16, -4, -1, -4,  -7,  -4, -1};

// One colour of the hue palette: m1 and m2 from lightness and saturation, h in degrees.
float HueValue(float m1, float m2, float h)
{
    // One turn is enough, because PseudoColorPixels passes hues between -120 and about 480. The
    // ramp rises from m1 to m2 over 0 to 60, holds to 180, falls until 240 and then stays at m1.
    if (h > 360.0f) h -= 360.0f;
    else if (h < 0.0f) h += 360.0f;
    if (h < 60.0f) return m1 + (m2 - m1) * h / 60.0f;
    if (h < 180.0f) return m2;
    if (h < 240.0f) return m1 + (m2 - m1) * (240.0f - h) / 60.0f;
    return m1;
}

}  // namespace

// Picks the deviation at which the bell curve has dropped to 1/255 of its peak at distance R,
// about one byte step. Radius 9 gives R = 10 and a deviation of about 3.0. The added 1 keeps the
// result above 0 even for radius 0.
double GaussianSigmaForRadius(double radius)
{
    const double r = std::fabs(radius) + 1.0;
    return std::sqrt(r * r / (2.0 * std::log(255.0)));
}

void GaussianBlur(DWORD* pixels, int width, int height, const GaussianBlurParams& params)
{
    // Written as a negated comparison so that a NaN radius also returns here.
    if (!pixels || Count(width, height) == 0 || !(params.radius >= 1.0)) return;
    const double rv = params.vertical ? params.radius : 0.0;
    const double rh = params.horizontal ? params.radius : 0.0;
    if (rv < 1.0 && rh < 1.0) return;

    // A strip is read whole before it is written, so every pass reads the block as the pass
    // before left it.
    // Strips are independent of each other within a pass, so the threads share them out, each
    // with its own buffers.
    DericheCoefficients c;
    // Remembers the R that c was made for. The negative start value also tells the horizontal pass
    // that no vertical pass ran.
    double usedR = -1.0;
    if (rv >= 1.0) {
        usedR = std::fabs(rv) + 1.0;
        c = MakeCoefficients(GaussianSigmaForRadius(rv));
        // Rounds up so the remainder gets a strip of its own: width 20 gives 3 strips, the last
        // with 4 columns.
        const int strips = (width + kStripLines - 1) / kStripLines;
        ParallelRows(strips, RowGrain(strips, height * kStripLines), [&](int s0, int s1) {
            BlurStrip strip(static_cast<std::size_t>(height) * kStripLines * 4);
            for (int x0 = s0 * kStripLines; x0 < std::min(width, s1 * kStripLines); x0 += kStripLines) {
                const int columns = std::min(kStripLines, width - x0);
                const int lanes = columns * 4;
                for (int y = 0; y < height; ++y) {
                    const DWORD* from = pixels + static_cast<std::size_t>(y) * width + x0;
                    BYTE* to = &strip.in[static_cast<std::size_t>(y) * lanes];
                    for (int i = 0; i < columns; ++i) LoadPixel(to + i * 4, from[i]);
                }
                // With lanes equal to columns * 4, the strip's pixels lie without gaps, so one
                // call covers them as a single run.
                Premultiply(strip.in.data(), height * columns);
                FilterStrip(c, strip, height, lanes);
                // Colour stays premultiplied when a horizontal pass follows; dividing and
                // multiplying again in between would lose precision to truncation.
                if (rh < 1.0) Separate(strip.out.data(), height * columns);
                for (int y = 0; y < height; ++y) {
                    DWORD* to = pixels + static_cast<std::size_t>(y) * width + x0;
                    const BYTE* from = &strip.out[static_cast<std::size_t>(y) * lanes];
                    for (int i = 0; i < columns; ++i) to[i] = StorePixel(from + i * 4);
                }
            }
        });
    }
    if (rh >= 1.0) {
        // Both radii come from params.radius, so after a vertical pass the coefficients already
        // fit and are kept.
        if (usedR != std::fabs(rh) + 1.0) c = MakeCoefficients(GaussianSigmaForRadius(rh));
        // The vertical pass left premultiplied colour.
        const bool vertical = usedR > 0.0;
        const int strips = (height + kStripLines - 1) / kStripLines;
        ParallelRows(strips, RowGrain(strips, width * kStripLines), [&](int s0, int s1) {
            BlurStrip strip(static_cast<std::size_t>(width) * kStripLines * 4);
            for (int y0 = s0 * kStripLines; y0 < std::min(height, s1 * kStripLines); y0 += kStripLines) {
                const int rows = std::min(kStripLines, height - y0);
                const int lanes = rows * 4;
                for (int r = 0; r < rows; ++r) {
                    const DWORD* row = pixels + static_cast<std::size_t>(y0 + r) * width;
                    // Turns the block on its side: x becomes the step of the recursion and the row
                    // within the strip becomes the lane, so FilterStrip serves both directions
                    // unchanged.
                    for (int x = 0; x < width; ++x) LoadPixel(&strip.in[static_cast<std::size_t>(x) * lanes + r * 4], row[x]);
                }
                if (!vertical) Premultiply(strip.in.data(), width * rows);
                FilterStrip(c, strip, width, lanes);
                Separate(strip.out.data(), width * rows);
                for (int r = 0; r < rows; ++r) {
                    DWORD* row = pixels + static_cast<std::size_t>(y0 + r) * width;
                    for (int x = 0; x < width; ++x) row[x] = StorePixel(&strip.out[static_cast<std::size_t>(x) * lanes + r * 4]);
                }
            }
        });
    }
}

// Note that height comes before width here, unlike in the other filters.
void ConvolveArgb(DWORD* pixels, int height, int width, const int* kernel, int n, int divisor, int offset)
{
    if (!pixels || !kernel || n <= 0 || Count(width, height) == 0) return;
    // The sums need the original neighbours, while pixels is overwritten by this and other bands
    // at the same time; hence the copy.
    const std::vector<DWORD> in(pixels, pixels + Count(width, height));
    // The kernel is centred for odd n, -1 to 1 for n = 3. An even n reaches one further up and
    // left: -2 to 1 for n = 4.
    const int lo = -(n / 2), hi = n - 1 - n / 2;
    ParallelRows(height, RowGrain(height, width), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < width; ++x) {
            int sum[3] = {0, 0, 0};
            for (int dy = lo; dy <= hi; ++dy) {
                const int sy = y + dy;
                // Skipped samples are not made up for in the divisor, so borders differ from the
                // inside. On an all-white picture the edge kernel gives 0 inside, but a corner has
                // only three neighbours and is clamped to white.
                if (sy < 0 || sy >= height) continue;
                const DWORD* row = in.data() + static_cast<std::size_t>(sy) * width;
                const int* k = kernel + (dy - lo) * n;
                for (int dx = lo; dx <= hi; ++dx) {
                    const int sx = x + dx;
                    if (sx < 0 || sx >= width) continue;
                    const DWORD p = row[sx];
                    const int w = k[dx - lo];
                    sum[0] += w * ChannelB(p);
                    sum[1] += w * ChannelG(p);
                    sum[2] += w * ChannelR(p);
                }
            }
            for (int& s : sum) s = (divisor ? s / divisor : s) + offset;
            DWORD& out = pixels[static_cast<std::size_t>(y) * width + x];
            // Only the alpha of out is used, and this pixel has not been written yet, so the alpha
            // is the original one.
            out = WithColour(out, sum[2], sum[1], sum[0]);
        }
    }
    });
}

void MirrorPixels(DWORD* pixels, int width, int height)
{
    if (Count(width, height) == 0) return;
    ParallelRows(height, RowGrain(height, width, kCheapBandPixels), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) std::reverse(pixels + static_cast<std::size_t>(y) * width, pixels + static_cast<std::size_t>(y + 1) * width);
    });
}

void FlipPixels(DWORD* pixels, int width, int height)
{
    if (Count(width, height) == 0) return;
    // Works on pairs of rows, so it walks only the upper half; walking all rows would swap
    // everything back. With height 5, rows 0 and 4 and rows 1 and 3 change places and row 2 stays.
    // The grain counts width * 2 because a step touches two rows.
    ParallelRows(height / 2, RowGrain(height / 2, width * 2, kCheapBandPixels), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            std::swap_ranges(pixels + static_cast<std::size_t>(y) * width, pixels + static_cast<std::size_t>(y + 1) * width,
                             pixels + static_cast<std::size_t>(height - 1 - y) * width);
    });
}

void NegativePixels(DWORD* pixels, int width, int height)
{
    EachPixelBand(pixels, width, height, [](DWORD* p, std::size_t n) {
        // Flipping the eight bits of a byte equals 255 minus it; the zero top byte of the mask
        // spares alpha.
        for (std::size_t i = 0; i < n; ++i) p[i] ^= 0x00FFFFFFu;
    });
}

void PseudoColorPixels(DWORD* pixels, int width, int height)
{
    DWORD palette[256];
    const float s = 240.0f / 255.0f, l = 120.0f / 255.0f;
    const float m2 = l > 0.5f ? l + s - l * s : l * (1.0f + s);
    const float m1 = 2.0f * l - m2;
    for (int i = 0; i < 256; ++i) {
        // The three channels read the same ramp 120 degrees apart. Level 0 has hue 0: red is taken
        // at 120 and gets m2, green at 0 and blue at 240 get m1, which makes (232, 7, 7), a strong
        // red.
        const float hue = static_cast<float>(i) * 1.4117647f;
        const int r = static_cast<int>(HueValue(m1, m2, hue + 120.0f) * 255.0f);
        const int g = static_cast<int>(HueValue(m1, m2, hue) * 255.0f);
        const int b = static_cast<int>(HueValue(m1, m2, hue - 120.0f) * 255.0f);
        palette[i] = PackArgb(0, ClampByte(r), ClampByte(g), ClampByte(b));
    }
    EachPixelBand(pixels, width, height, [&palette](DWORD* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) p[i] = (p[i] & 0xFF000000u) | palette[GreyLevel(p[i])];
    });
}

void EmbossPixels(DWORD* pixels, int width, int height)
{
    // The kernel adds up to 0, so the offset puts flat areas at mid-grey 127, and brightness steps
    // along the diagonal go above or below it.
    ConvolveArgb(pixels, height, width, kEmbossKernel, 3, 0, 127);
}

void ThresholdPixels(DWORD* pixels, int width, int height, int degree)
{
    EachPixelBand(pixels, width, height, [degree](DWORD* p, std::size_t n) {
        // The comparison is strict: degree 255 turns the whole block black, and a negative degree
        // turns it white.
        for (std::size_t i = 0; i < n; ++i) p[i] = (p[i] & 0xFF000000u) | (GreyLevel(p[i]) > degree ? 0x00FFFFFFu : 0u);
    });
}

void GammaPixels(DWORD* pixels, int width, int height, int degree)
{
    BYTE table[256];
    if (degree <= 0) {
        // An infinite exponent: everything below full intensity goes to 0, and 255^inf / inf is
        // undefined; the whole range goes black.
        std::fill(std::begin(table), std::end(table), BYTE{0});
    } else {
        const double e = 1.0 / (degree * 0.01);
        // Dividing by f = 255^(e - 1) maps 255 back to 255. For degree 200, e is 0.5 and f about
        // 0.0626, so 64 becomes 8 / 0.0626, truncated to 127. Even degree 1 needs only 255^100,
        // which still fits a double.
        const double f = std::pow(255.0, e) * (1.0 / 255.0);
        for (int c = 0; c < 256; ++c) table[c] = static_cast<BYTE>(ClampByte(TruncClamped(std::pow(static_cast<double>(c), e) / f)));
    }
    EachPixelBand(pixels, width, height, [&table](DWORD* q, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            const DWORD p = q[i];
            q[i] = WithColour(p, table[ChannelR(p)], table[ChannelG(p)], table[ChannelB(p)]);
        }
    });
}

void GrayPixels(DWORD* pixels, int width, int height)
{
    EachPixelBand(pixels, width, height, [](DWORD* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            const int g = GreyLevel(p[i]);
            p[i] = WithColour(p[i], g, g, g);
        }
    });
}

void EdgePixels(DWORD* pixels, int width, int height)
{
    ConvolveArgb(pixels, height, width, kEdgeKernel, 3, 0, 0);
}

void SharpenPixels(DWORD* pixels, int width, int height)
{
    ConvolveArgb(pixels, height, width, kSharpenKernel, 5, 273, 0);
}

void ReverseAlphaPixels(DWORD* pixels, int width, int height)
{
    EachPixelBand(pixels, width, height, [](DWORD* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) p[i] ^= 0xFF000000u;
    });
}

void ColorQuantizePixels(DWORD* pixels, int width, int height, int colors, QuantizeColorCache* cache)
{
    const std::size_t total = Count(width, height);
    if (total == 0) return;
    const int n = std::clamp(colors, 1, 256);
    // The smallest of the depths 1, 4 and 8 bits that can index n colours: 2 colours take 1 bit, 3
    // take 4 bits and 17 take 8.
    const int bits = n > 16 ? 8 : (n >= 3 ? 4 : 1);
    CColorBoxList boxes(n);
    if (cache) {
        // Counting is the one serial step and most of the work; the cut reorders the colours it
        // is given, so it gets a copy.
        if (cache->pixels.size() != total || !std::equal(cache->pixels.begin(), cache->pixels.end(), pixels)) {
            std::vector<DWORD> scratch;
            CountColors(pixels, total, cache->colors, scratch);
            // Must be stored before the mapping below overwrites pixels, as the cache has to
            // describe the input. Alpha takes part in the comparison above, so a change of alpha
            // alone also leads to a new count.
            cache->pixels.assign(pixels, pixels + total);
        }
        boxes.Build(cache->colors, std::vector<PixelSpan>{PixelSpan{pixels, total}});
    } else {
        boxes.Build(pixels, width, height);
    }
    DWORD palette[256] = {};
    int k = boxes.GetPalette(palette);
    if (k < 2) {
        // A one-colour picture: the second entry repeats the first so that no pixel moves.
        palette[1] = palette[0];
        k = 2;
    }
    // Without dithering every pixel simply takes its nearest palette colour, so the rows are
    // mapped side by side, each band with its own search.
    CDibImage image;
    const int count = std::min(k, 1 << bits);
    // Nothing has been written to pixels yet, so a failure here leaves the picture as it was.
    if (!image.Create(width, height, bits, 0, count)) return;
    image.SetPalette(palette, static_cast<DWORD>(count));
    const BYTE* entries = image.GetPalette();
    const int searched = image.GetSearchCount();
    // One band per thread: a search's table of answers is worth keeping over many rows.
    const int grain = std::max(RowGrain(height, width), (height + ParallelThreadCount() - 1) / ParallelThreadCount());
    ParallelRows(height, grain, [&](int y0, int y1) {
        // Kept by the thread from picture to picture: a new table each time costs more than the
        // search saves on a small picture.
        thread_local CNearestColor nearest;
        // Has to come before the first Find of the band, because the thread's object may have last
        // served a picture with another palette.
        nearest.Reset(std::size_t{1} << 16);
        for (int y = y0; y < y1; ++y) {
            DWORD* row = pixels + static_cast<std::size_t>(y) * width;
            for (int x = 0; x < width; ++x)
                row[x] = (row[x] & 0xFF000000u) | (image.GetPaletteColor(nearest.Find(row[x], entries, searched)) & 0x00FFFFFFu);
        }
    });
}

// The target must not overlap the source: the last row of a band reads the source row below it,
// which belongs to the next band and may be in work at the same time.
void PencilPaintPixels(const DWORD* source, DWORD* target, int width, int height)
{
    if (Count(width, height) == 0) return;
    if (width == 1 || height == 1) {
        // No right or lower neighbour anywhere: nothing to draw a gradient from.
        std::copy(source, source + Count(width, height), target);
        return;
    }
    auto at = [width](auto* p, int x, int y) -> auto& { return p[static_cast<std::size_t>(y) * width + x]; };
    // The last row repeats the one above it once that is done.
    auto rows = [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < width; ++x) {
            // Tested before the last row, so the bottom right pixel copies its left neighbour.
            // Going left to right ensures that neighbour is already done.
            if (x == width - 1) {
                at(target, x, y) = at(target, x - 1, y);
                continue;
            }
            if (y == height - 1) {
                at(target, x, y) = at(target, x, y - 1);
                continue;
            }
            const DWORD own = at(source, x, y), right = at(source, x + 1, y), below = at(source, x, y + 1);
            // The length of the colour step to the pixels below and to the right, for one channel.
            // It is doubled and taken from 255, so stronger edges draw darker: a step of 100 to
            // the right alone gives 255 - 200 = 55.
            auto grad = [&](int (*channel)(DWORD)) {
                const double a = channel(below) - channel(own), b = channel(right) - channel(own);
                return std::sqrt(a * a + b * b);
            };
            const double v = 0.299 * (255 - 2 * grad(ChannelR)) + 0.557 * (255 - 2 * grad(ChannelG)) +
                             0.114 * (255 - 2 * grad(ChannelB));
            // Steep gradients push the sum below 0; those pixels become black.
            const int g = std::max(0, TruncClamped(v));
            at(target, x, y) = (own & 0xFF000000u) | PackArgb(0, ClampByte(g), ClampByte(g), ClampByte(g));
        }
    }
    };
    ParallelRows(height - 1, RowGrain(height - 1, width), rows);
    // The last row reads the target row above it, so it waits until the parallel bands have
    // finished.
    rows(height - 1, height);
}

void BrightnessContrastPixels(DWORD* pixels, int width, int height, const BrightnessContrast& bc)
{
    BYTE table[256];
    // Contrast -100 gives a factor of 0, which sends every level to 128; 0 gives 1 and 100 gives
    // 2.
    const float x = static_cast<float>(bc.contrast + 100) * 0.01f;
    for (int c = 0; c < 256; ++c) {
        int v = c;
        // The contrast result is clamped before brightness is added, so the order shows at the
        // ends. With contrast 50 and brightness -20, level 250 goes to 311, is cut to 255 and ends
        // at 215; level 200 goes to 236 and ends at 196.
        if (bc.contrast != 0) v = ClampByte(static_cast<int>(x * static_cast<float>(v - 128) + 128.0));
        table[c] = static_cast<BYTE>(ClampByte(v + 2 * bc.brightness));
    }
    EachPixelBand(pixels, width, height, [&table](DWORD* q, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            const DWORD p = q[i];
            q[i] = WithColour(p, table[ChannelR(p)], table[ChannelG(p)], table[ChannelB(p)]);
        }
    });
}

void CurveTablePixels(DWORD* pixels, int width, int height, const int* const tables[4])
{
    // The clamp matters most on the inner lookup, whose result is the index into the master table.
    // A channel entry of 300 becomes 255 and reads the master's last entry instead of running past
    // it. The four pointers are used without a null test.
    auto clamped = [](const int* t, int i) { return ClampByte(t[i]); };
    EachPixelBand(pixels, width, height, [&](DWORD* q, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            const DWORD p = q[i];
            const int r = clamped(tables[0], clamped(tables[1], ChannelR(p)));
            const int g = clamped(tables[0], clamped(tables[2], ChannelG(p)));
            const int b = clamped(tables[0], clamped(tables[3], ChannelB(p)));
            q[i] = WithColour(p, r, g, b);
        }
    });
}
