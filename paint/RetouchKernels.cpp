/*
 * Applies brush dabs to a 32-bit image and steps them along pointer segments. A segment function
 * turns both canvas points into image pixels, reports the affected rectangle and runs the dabs; a
 * dab places its mask, walks the clipped pixels row by row and weighs the change by mask and
 * selection bytes. RetouchPainterSegment takes the dab as a callback, while ErasePainterSegment
 * goes through EraseLine, which rescales the erase mask at every point. State that outlives a dab
 * belongs to the caller: the blur snapshot, the daub buffers, the light table and the carried
 * points. The "before" report has to precede the first pixel write and the "after" report has to
 * follow the last.
 */
#include "paint/RetouchKernels.h"

#include "geometry/ArgbImage.h"
#include "geometry/MaskImage.h"
#include "geometry/OverlayDraw.h"
#include "geometry/RgbToHsv.h"
#include "paint/BrushSegment.h"
#include "paint/BrushStroke.h"
#include "paint/Gradient.h"
#include "paint/PaintBrush.h"
#include "paint/PixelOps.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kByteScale = 0.003921569f;  // 1 / 255 as the kernels have always used it

int Channel(DWORD c, int shift) { return static_cast<int>((c >> shift) & 0xFFu); }

// The footprint of a tool mask at a point, in image pixels, clipped; `left` and `top` give the
// unclipped corner so that tool-mask bytes can be addressed.
struct Footprint {
    int left, top;            // unclipped top-left
    int x0, y0, x1, y1;       // clipped, right and bottom excluded
    // Shrinking can push the edges past each other, hence <= and not ==.
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

// The shrink comes after the clipping, so a shrink of 1 keeps clear of the image border as well as
// the mask's own edge. A 10-wide tool at x = 50 covers columns 45 to 54, or 46 to 53 with shrink
// 1; at x = 2 left is -3 while x0 is 0.
Footprint Place(const CMaskImage& tool, POINT at, const CRetouchTarget& t, int shrink)
{
    Footprint f{};
    f.left = at.x - tool.width / 2;
    f.top = at.y - tool.height / 2;
    f.x0 = std::max(f.left, 0) + shrink;
    f.y0 = std::max(f.top, 0) + shrink;
    f.x1 = std::min(f.left + tool.width, t.width) - shrink;
    f.y1 = std::min(f.top + tool.height, t.height) - shrink;
    return f;
}

// Addresses the mask from the unclipped corner: with left = -3, image column 0 reads mask column
// 3. x and y must lie inside the footprint, or the differences could turn negative and wrap in the
// cast.
BYTE ToolByte(const CMaskImage& tool, const Footprint& f, int x, int y)
{
    return tool.bits[static_cast<std::size_t>(y - f.top) * static_cast<std::size_t>(tool.width) +
                     static_cast<std::size_t>(x - f.left)];
}

std::size_t Index(const CRetouchTarget& t, int x, int y)
{
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) + static_cast<std::size_t>(x);
}

// Goes through object coordinates and then takes off the corner of the image rectangle. The casts
// drop the fraction, so 12.9 becomes 12.
POINT ToImage(CBrushPaintTarget& painter, const CArgbImage& image, const CFPoint& canvas)
{
    const CFPoint p = painter.CanvasToObject(canvas);
    return {static_cast<LONG>(p.x - static_cast<float>(image.rect.left)),
            static_cast<LONG>(p.y - static_cast<float>(image.rect.top))};
}

// Accepts the two points in either order. The result is not clipped to the image, so its corners
// may be negative.
RECT GrownRect(POINT a, POINT b, int growX, int growY)
{
    return {std::min(a.x, b.x) - growX, std::min(a.y, b.y) - growY, std::max(a.x, b.x) + growX,
            std::max(a.y, b.y) + growY};
}

}  // namespace

void BlurKernel(CRetouchTarget t, const DWORD* snapshot, const CMaskImage& tool, POINT at)
{
    if (!t.pixels || !snapshot || !tool.bits) return;
    const Footprint f = Place(tool, at, t, 1);
    if (f.Empty()) return;
    const int w = f.x1 - f.x0;
    for (int y = f.y0; y < f.y1; ++y) {
        for (int x = f.x0; x < f.x1; ++x) {
            const std::size_t i = Index(t, x, y);
            const int m = t.mask ? t.mask[i] : 255;
            if (m == 0) continue;
            const int s = ToolByte(tool, f, x, y);
            if (s == 0) continue;
            const DWORD old = t.pixels[i];
            // Results are written back at once, so the left neighbour has already been visited by
            // this dab and the right one has not. The one-pixel shrink in Place keeps all four
            // neighbours inside the image.
            const DWORD left = t.pixels[i - 1], right = t.pixels[i + 1];
            const DWORD above = snapshot[i - static_cast<std::size_t>(t.width)];
            const DWORD below = snapshot[i + static_cast<std::size_t>(t.width)];
            // The centre's weight against four neighbours of weight 1: with w = 30 and s = 255, c
            // is 33 and the centre counts 33 parts in 37. The added 3 keeps the divisor at 7 or
            // more.
            const int c = (s * w) / 255 + 3;
            DWORD out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                int v = (c * Channel(old, shift) + Channel(left, shift) + Channel(right, shift) +
                         Channel(above, shift) + Channel(below, shift)) /
                        (c + 4);
                // Blends back by the selection: old 200, v 100 and m 128 give (127 * 200 + 128 *
                // 100) / 255 = 149.
                if (m < 255) v = ((255 - m) * Channel(old, shift) + m * v) / 255;
                out |= static_cast<DWORD>(v & 0xFF) << shift;
            }
            t.pixels[i] = out;
        }
    }
}

void CDaubBuffers::Reset(std::size_t cells)
{
    // assign also overwrites cells kept from an earlier stroke, which a resize would leave holding
    // their old paint.
    colour.assign(cells, 0);
    set.assign(cells, 0);
}

void DaubKernel(CRetouchTarget t, const CMaskImage& tool, POINT at, float strength, CDaubBuffers& buffers)
{
    if (!t.pixels || !tool.bits) return;
    const std::size_t cells = static_cast<std::size_t>(tool.width) * static_cast<std::size_t>(tool.height);
    // Growing the buffers drops the paint carried so far. Buffers that are already large enough
    // keep theirs, so starting a new stroke takes an explicit Reset by the caller.
    if (buffers.colour.size() < cells) buffers.Reset(cells);
    const Footprint f = Place(tool, at, t, 0);
    if (f.Empty()) return;
    for (int y = f.y0; y < f.y1; ++y) {
        for (int x = f.x0; x < f.x1; ++x) {
            const std::size_t i = Index(t, x, y);
            // Counted from the unclipped corner, so a mask pixel keeps its own cell even when the
            // dab hangs over the image edge.
            const std::size_t cell = static_cast<std::size_t>(y - f.top) * static_cast<std::size_t>(tool.width) +
                                     static_cast<std::size_t>(x - f.left);
            DWORD& carried = buffers.colour[cell];
            const DWORD old = t.pixels[i];
            // The pick-up happens under the whole footprint, selected or not: paint is carried
            // out of unselected pixels too.
            if (!buffers.set[cell]) {
                carried = old;
                buffers.set[cell] = 1;
            } else if (strength == 0.5f) {
                carried = AverageArgb(carried, old);
            } else {
                // The last argument says how far to go from the first colour to the second: at
                // strength 0.8 the carried colour moves 0.2 of the way to the image. At 0.5 a
                // plain average does the same.
                LerpColor(carried, old, carried, 1.0f - strength);
            }
            const int m = t.mask ? t.mask[i] : 255;
            if (m == 0) continue;
            const int s = tool.bits[cell];
            DWORD pixel = old;
            if (s == 255)
                pixel = carried;
            else if (s > 0)
                LerpColor(old, carried, pixel, static_cast<float>(s) / 255.0f);
            // The selection weighs second and against the untouched pixel, so s = 128 with m = 128
            // lays down about a quarter of the carried colour.
            if (m < 255) {
                DWORD mixed = old;
                LerpColor(old, pixel, mixed, static_cast<float>(m) / 255.0f);
                pixel = mixed;
            }
            t.pixels[i] = pixel;
        }
    }
}

void BuildLightTable(int range, float strength, int add, int table[256])
{
    const float c = strength * 0.333333f;
    for (int i = 0; i < 256; ++i) {
        const float d = static_cast<float>(i) * kByteScale;
        float v = 0.0f;
        switch (range) {
        // Pivots on white: with strength 0.6, c is about 0.2, and adding lifts level 0 to 51 while
        // 255 stays. Subtracting sends levels up to 51 to 0 and stretches the rest over the full
        // range; the test on c keeps the result from going negative.
        case 0:
            if (add)
                v = (c + d - c * d) * 255.0f;
            else
                v = d >= c ? (d - c) / (1.0f - c) * 255.0f : 0.0f;
            break;
        case 1:
            // An even shift: strength 0.5 moves the levels by 10, and the clamp below holds the
            // ends.
            v = add ? static_cast<float>(i) + 20.0f * strength : static_cast<float>(i) - 20.0f * strength;
            break;
        case 2:
            // Scales in proportion, so black stays black: with c = 0.2, level 100 becomes 120 or
            // 80.
            v = add ? d * (1.0f + c) * 255.0f : d * (1.0f - c) * 255.0f;
            break;
        default:
            break;
        }
        // Adding 0.5 before the cast rounds to the nearest level; the clamp keeps the entry usable
        // as a colour byte.
        table[i] = std::clamp(static_cast<int>(v + 0.5f), 0, 255);
    }
}

void LightKernel(CRetouchTarget t, const CMaskImage& tool, POINT at, const int table[256], int add)
{
    if (!t.pixels || !tool.bits) return;
    const Footprint f = Place(tool, at, t, 0);
    if (f.Empty()) return;
    for (int y = f.y0; y < f.y1; ++y) {
        for (int x = f.x0; x < f.x1; ++x) {
            const std::size_t i = Index(t, x, y);
            const int m = t.mask ? t.mask[i] : 255;
            // The tool byte is just a gate here: a faint non-zero byte gets the same change as a
            // full one, and the selection alone sets the weight.
            if (m == 0 || ToolByte(tool, f, x, y) == 0) continue;
            DWORD out = t.pixels[i] & 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const int c = Channel(t.pixels[i], shift);
                int v;
                if (m == 255) {
                    v = table[c];
                } else if (add) {
                    v = c + ((table[c] - c) * m) / 255;
                } else {
                    // d is the amount to take away: c = 200, a table level of 150 and m = 128 give
                    // d = 25 and a result of 175. A drop that reaches c ends at 0.
                    const int d = (m * (c - table[c])) / 255;
                    v = (d & 0xFF) < c ? c - d : 0;
                }
                out |= static_cast<DWORD>(std::clamp(v, 0, 255)) << shift;
            }
            t.pixels[i] = out;
        }
    }
}

void SaturationKernel(CRetouchTarget t, const CMaskImage& tool, POINT at, float strength, int increase)
{
    if (!t.pixels || !tool.bits) return;
    const Footprint f = Place(tool, at, t, 0);
    if (f.Empty()) return;
    const float step = strength * 0.5f;
    for (int y = f.y0; y < f.y1; ++y) {
        for (int x = f.x0; x < f.x1; ++x) {
            const std::size_t i = Index(t, x, y);
            const int m = t.mask ? t.mask[i] : 255;
            const int s = ToolByte(tool, f, x, y);
            // The full values are handled apart because the shift divides by 256: 255 * 200 >> 8
            // would give 199 instead of 200.
            const int u = s == 255 ? m : (m == 255 ? s : (m * s) >> 8);
            if (u == 0) continue;
            const DWORD p = t.pixels[i];
            float h = 0, sat = 0, val = 0;
            RgbToHsv(static_cast<float>(Channel(p, 16)) * kByteScale, static_cast<float>(Channel(p, 8)) * kByteScale,
                     static_cast<float>(Channel(p, 0)) * kByteScale, h, sat, val);
            float changed = std::clamp(increase ? sat + step : sat - step, 0.0f, 1.0f);
            // Blends the saturation and not the finished colours: from 0.4 with a step of 0.25 and
            // u = 128 it ends near 0.525.
            if (u < 255) changed = sat + (changed - sat) * static_cast<float>(u) * kByteScale;
            float r = 0, g = 0, b = 0;
            HsvToRgb(h, changed, val, r, g, b);
            const auto byte = [](float v) { return static_cast<DWORD>(std::clamp(static_cast<int>(v * 255.0f), 0, 255)); };
            t.pixels[i] = (p & 0xFF000000u) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
        }
    }
}

void CloneKernel(CRetouchTarget t, const CMaskImage& tool, POINT at, const CArgbImage& source)
{
    const int sw = source.Width(), sh = source.Height();
    if (!t.pixels || !tool.bits || !source.pixels || sw <= 0 || sh <= 0) return;
    const Footprint f = Place(tool, at, t, 1);
    if (f.Empty()) return;
    for (int y = f.y0; y < f.y1; ++y) {
        // The tile hangs on the image origin and not on the brush, so overlapping dabs meet the
        // same source pixels. With a source 64 rows high, image row 70 reads row 6.
        const DWORD* row = source.pixels + static_cast<std::size_t>(y % sh) * static_cast<std::size_t>(sw);
        for (int x = f.x0; x < f.x1; ++x) {
            const std::size_t i = Index(t, x, y);
            const int m = t.mask ? t.mask[i] : 255;
            const int s = ToolByte(tool, f, x, y);
            if (m == 0 || s == 0) continue;
            const DWORD v = row[x % sw];
            int a = static_cast<int>(v >> 24);
            // The masks go into the source alpha and OverArgb does the mixing, leaving the colour
            // bits alone. An opaque source pixel under s = 128 goes in with alpha 127.
            if (s < 255) a = (s * a) >> 8;
            if (m < 255) a = (m * a) >> 8;
            t.pixels[i] = OverArgb(t.pixels[i], (v & 0x00FFFFFFu) | (static_cast<DWORD>(a) << 24));
        }
    }
}

void EraseStamp(const CMaskImage& erase, POINT at, CRetouchTarget t, bool pressureActive)
{
    if (!t.pixels || !erase.bits) return;
    const int w = erase.width, h = erase.height;
    // Centred: the halves truncated, the odd pixel to the right and bottom. A pressure-scaled
    // mask carries its own placement relative to the point.
    const int left = pressureActive ? at.x + erase.x : at.x - w / 2;
    const int top = pressureActive ? at.y + erase.y : at.y - h / 2;
    const int x0 = std::max(left, 0), y0 = std::max(top, 0);
    const int x1 = std::min(left + w, t.width), y1 = std::min(top + h, t.height);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::size_t i = Index(t, x, y);
            const int m = t.mask ? t.mask[i] : 255;
            if (m == 0) continue;
            const int s = erase.bits[static_cast<std::size_t>(y - top) * static_cast<std::size_t>(w) +
                                     static_cast<std::size_t>(x - left)];
            // 255 keeps the pixel: overlapping dabs must not wear down the corners outside the
            // round brush.
            if (s == 255) continue;
            const int alpha = static_cast<int>(t.pixels[i] >> 24);
            int next;
            if (m == 255) {
                // The keep value acts as a factor, so overlapping dabs erase further. Dividing by
                // 256 makes even s = 254 take alpha 255 down to 253, and lets repeated dabs reach
                // 0.
                next = (s * alpha) >> 8;
            } else {
                // A keep value softened by the selection: the mask with 0xFF adds 256 to a
                // negative number. For s = 0 it gives 255 - m; for s = 128 and m = 128 it is 64 -
                // 128 - 1 = -65, hence 191.
                const int k = (((s * m) >> 8) - m - 1) & 0xFF;
                next = (k * alpha) >> 8;
            }
            t.pixels[i] = next == 0 ? 0u : (t.pixels[i] & 0x00FFFFFFu) | (static_cast<DWORD>(next) << 24);
        }
    }
}

void EraseLine(CRetouchTarget t, CPaintBrush& brush, POINT p0, POINT p1, bool first, float pressure0,
               float pressure1)
{
    CPointArray points;
    if (first) points.Add(p0);
    LineDDA(p0, p1, points);
    const float dx = static_cast<float>(p1.x - p0.x), dy = static_cast<float>(p1.y - p0.y);
    const float length = std::sqrt(dx * dx + dy * dy);
    for (int k = 0; k < points.GetSize(); ++k) {
        const POINT p = points[k];
        float pressure = pressure0;
        // When both ends coincide there is nothing to divide by, and pressure0 stands.
        if (length > 0.0f) {
            const float px = static_cast<float>(p.x - p0.x), py = static_cast<float>(p.y - p0.y);
            // The share of the line already covered: 10 pixels into a length of 40 gives 0.25, so
            // pressures 0.2 and 1.0 blend to 0.4.
            const float u = std::sqrt(px * px + py * py) / length;
            pressure = (1.0f - u) * pressure0 + u * pressure1;
        }
        // Scaling has to come before the mask is fetched, and the mask is fetched anew for each
        // point because its size and placement may follow the pressure.
        brush.ScaleEraseMask(pressure);
        if (const CMaskImage* mask = brush.GetEraseMask()) EraseStamp(*mask, p, t, brush.pressureActive != 0);
    }
}

RECT RetouchPainterSegment(CBrushPaintTarget& painter, CPaintBrush& brush, bool first, const CFPoint& p0,
                           const CFPoint& p1, CPointArray& carried,
                           const std::function<void(CRetouchTarget, POINT)>& kernel)
{
    CArgbImage* image = painter.GetPaintImage();
    const CMaskImage* tool = brush.GetToolMask();
    if (!tool) tool = brush.BuildToolMask();
    // Leaves with an empty rectangle before anything is reported or marked as changed.
    if (!image || !image->pixels || !tool) return {};
    const POINT a = ToImage(painter, *image, p0);
    const POINT b = ToImage(painter, *image, p1);
    const RECT r = GrownRect(a, b, tool->width / 2 + 2, tool->height / 2 + 2);
    // Reported while the pixels are still as they were; the kernel writes from StepStrokeSegment
    // on.
    painter.ReportBefore(r);
    const CRetouchTarget target{image->pixels, painter.GetPaintMask(), image->Width(), image->Height()};
    const int spacing = static_cast<int>(brush.GetDabSpacing(1.0f));
    StepStrokeSegment(a, b, first, spacing, carried, [&](POINT p) { kernel(target, p); });
    painter.ReportAfter(r);
    painter.MarkChanged();
    painter.SetTextureRect(r);
    return r;
}

RECT ErasePainterSegment(CBrushPaintTarget& painter, CPaintBrush& brush, bool first, const CFPoint& p0,
                         const CFPoint& p1, float pressure0, float pressure1)
{
    CArgbImage* image = painter.GetPaintImage();
    if (!image || !image->pixels) return {};
    if (!brush.GetEraseMask()) brush.BuildEraseMasks();
    const POINT a = ToImage(painter, *image, p0);
    const POINT b = ToImage(painter, *image, p1);
    // Uses the brush width whatever the pressures are, so the reported rectangle does not depend
    // on them.
    const int grow = static_cast<int>(brush.width * 0.5f + 2.0f);
    const RECT r = GrownRect(a, b, grow, grow);
    painter.ReportBefore(r);
    const CRetouchTarget target{image->pixels, painter.GetPaintMask(), image->Width(), image->Height()};
    EraseLine(target, brush, a, b, first, pressure0, pressure1);
    painter.ReportAfter(r);
    painter.SetTextureRect(r);
    painter.MarkChanged();
    return r;
}
