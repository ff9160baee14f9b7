/*
 * Compares, stores, blends and renders colour ramps. Serialize reads into a copy and takes it over
 * once the whole record has been read. TweenGradient blends colours through LerpColor, the same
 * helper the renderers use for their midpoint colour. RenderGradient sends kinds 3 to 6 through
 * the contour fill on a fully selected image; the other kinds get a renderer object that is built
 * once for the size and then asked row by row, with repeating rows copied from the row above.
 */
#include "paint/Gradient.h"

#include "paint/AngleGradientRenderer.h"
#include "paint/LinearGradientRenderer.h"
#include "paint/RadialGradientRenderer.h"
#include "paint/SurfaceEffects.h"
#include "geometry/ArgbImage.h"
#include "geometry/MaskImage.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

inline int Ch(DWORD p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

// Compares bytes, not values: a NaN equals itself, while 0.0 and -0.0 differ. T must have no
// padding bytes, or equal values could compare unequal.
template <class T>
bool SameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

CGradient::CGradient()
{
    static constexpr DWORD kColors[5] = {0xff0000ff, 0xff00ff00, 0xffff0000, 0xffffff00, 0xff00ffff};
    static constexpr float kPositions[5] = {0.0f, 0.25f, 0.5f, 0.75f, 0.9f};
    for (int i = 0; i < kMaxStops; ++i) {
        colors[i] = i < 5 ? kColors[i] : 0;
        // Unused slots get fixed rising positions, 0.90195 for slot 5 up to about 0.9996 for slot
        // 255, so two default ramps match bit for bit.
        positions[i] = i < 5 ? kPositions[i] : 0.9f + static_cast<float>(i) * 0.000390625f;
    }
    std::fill(std::begin(midpoints), std::end(midpoints), 0.5f);
}

bool CGradient::operator==(const CGradient& o) const
{
    return SameBits(colors, o.colors) && SameBits(positions, o.positions) && SameBits(midpoints, o.midpoints) &&
           count == o.count && repeat == o.repeat && SameBits(direction, o.direction) &&
           straightRepeat == o.straightRepeat && kind == o.kind && reserved == o.reserved &&
           SameBits(controls, o.controls);
}

void CGradient::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::uint16_t>(count);
        for (int i = 0; i < count; ++i) {
            ar << static_cast<std::uint32_t>(colors[i]) << positions[i];
            // n stops have n - 1 midpoints; the reading loop skips the last one in the same way,
            // and the two must stay in step.
            if (i < count - 1) ar << midpoints[i];
        }
        ar << static_cast<std::int32_t>(repeat) << direction << static_cast<std::int32_t>(straightRepeat)
           << static_cast<std::int32_t>(kind);
        for (const CFPoint& p : controls) ar << p.x << p.y;
        ar << static_cast<std::int32_t>(reserved);
        return;
    }
    std::uint16_t n = 0;
    ar >> n;
    // The count is checked before it indexes the stop arrays.
    if (n < 1 || n > kMaxStops) throw CArchiveException(CArchiveException::badIndex, "gradient stop count");
    // Read into a copy so that a damaged record leaves this ramp as it was.
    CGradient g = *this;
    g.count = n;
    for (int i = 0; i < n; ++i) {
        std::uint32_t c = 0;
        ar >> c >> g.positions[i];
        g.colors[i] = c;
        if (i < n - 1) ar >> g.midpoints[i];
    }
    std::int32_t rep = 0, straight = 0, kindValue = 0, res = 0;
    ar >> rep >> g.direction >> straight >> kindValue;
    for (CFPoint& p : g.controls) ar >> p.x >> p.y;
    ar >> res;
    g.repeat = std::max<std::int32_t>(rep, 1);
    g.straightRepeat = straight;
    g.kind = kindValue;
    g.reserved = res;
    *this = g;
}

void LerpColor(DWORD a, DWORD b, DWORD& out, float t)
{
    // Written as a negated test so that NaN is rejected too. The caller must have given out a
    // value beforehand, since it may come back unchanged.
    if (!(t >= 0.0f && t <= 1.0f)) return;
    DWORD r = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int x = Ch(a, shift);
        // The cast truncates towards zero, so the result leans towards a: 10 to 5 at 0.5 gives 8,
        // and 5 to 10 gives 7.
        const int c = x + static_cast<int>(t * static_cast<float>(Ch(b, shift) - x));
        r |= static_cast<DWORD>(c & 0xFF) << shift;
    }
    out = r;
}

void FillColorSpan(DWORD* out, DWORD c0, DWORD c1, int n)
{
    if (n <= 0) return;
    if (n == 1) {
        DWORD r = 0;
        for (int shift = 0; shift < 32; shift += 8)
            r |= static_cast<DWORD>(((Ch(c0, shift) + Ch(c1, shift)) >> 1) & 0xFF) << shift;
        out[0] = r;
        return;
    }
    // Both ends are set exactly and the loop covers only the entries between them, so n - 1 is at
    // least 2 wherever it divides.
    out[0] = c0;
    out[n - 1] = c1;
    int a[4], d[4];
    for (int k = 0; k < 4; ++k) {
        a[k] = Ch(c0, k * 8);
        d[k] = Ch(c1, k * 8) - a[k];
    }
    for (int j = 1; j < n - 1; ++j) {
        DWORD r = 0;
        for (int k = 0; k < 4; ++k) {
            // Multiplying before dividing keeps the steps even: 0 to 255 over 5 entries gives 0,
            // 63, 127, 191, 255. The product is 64 bits wide so that long spans don't overflow.
            const long long c = a[k] + static_cast<long long>(j) * d[k] / (n - 1);
            r |= static_cast<DWORD>(c & 0xFF) << (k * 8);
        }
        out[j] = r;
    }
}

void TweenGradient(const CGradient& a, const CGradient& b, float t, CGradient& out)
{
    // Each stop is read before it is overwritten and the count is set last, so out may be a or b
    // itself. Repeat, direction and kind stay as out had them.
    const int k = std::min(a.count, b.count);
    for (int i = 0; i < k; ++i) {
        LerpColor(a.colors[i], b.colors[i], out.colors[i], t);
        out.positions[i] = (1.0f - t) * a.positions[i] + t * b.positions[i];
        if (i < a.count - 1) out.midpoints[i] = (1.0f - t) * a.midpoints[i] + t * b.midpoints[i];
    }
    out.count = static_cast<WORD>(k);
}

std::unique_ptr<DWORD[]> RenderGradient(int width, int height, const CGradient& gradient)
{
    // Negative sizes become 0 before the conversion to size_t, where they would turn into huge
    // values.
    width = std::max(width, 0);
    height = std::max(height, 0);
    const std::size_t total = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    int kind = gradient.kind;
    if (kind < 0 || kind > 6) kind = 0;

    if (kind >= 3) {
        CArgbImage image;
        image.Create(RECT{0, 0, width, height});
        image.Fill(0);
        CMaskImage mask;
        mask.Create(width, height, 255);
        CGradient ramp = gradient;
        ramp.kind = 0;
        // The contour type travels as its own argument, kind 5 as 2, while the ramp copy is passed
        // as kind 0.
        RenderContourGradient(ramp, kind - 3, image, mask);
        // The result will delete the pixel buffer, so the image has to give it up before it goes
        // out of scope.
        std::unique_ptr<DWORD[]> out(image.pixels);
        image.Reset();
        if (!out) out = std::make_unique<DWORD[]>(0);
        return out;
    }

    std::unique_ptr<CGradientRenderer> renderer;
    if (kind == 1)
        renderer = std::make_unique<CRadialGradientRenderer>();
    else if (kind == 2)
        renderer = std::make_unique<CAngleGradientRenderer>();
    else
        renderer = std::make_unique<CLinearGradientRenderer>();
    std::unique_ptr<DWORD[]> out(new DWORD[total]);
    // The buffer starts uninitialised: either it is zeroed here, or the loop below writes each
    // row.
    if (total == 0 || !renderer->Build(gradient, width, height)) {
        std::fill(out.get(), out.get() + total, 0u);
        return out;
    }
    for (int y = 0; y < height; ++y) {
        DWORD* row = out.get() + static_cast<std::size_t>(y) * width;
        // Row 0 has no row above it, so RowRepeats must return false for it.
        if (renderer->RowRepeats(y))
            std::copy_n(row - width, width, row);
        else
            renderer->RenderRow(y, row);
    }
    return out;
}
