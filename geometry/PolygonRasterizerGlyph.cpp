// Glyph outlines into contours, and the exchange of contours with figure-text point lists.

#include "geometry/GeometryRoutines.h"
#include "geometry/OutlineBuffer.h"
#include "geometry/PolygonRasterizer.h"
#include "geometry/RasterMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace outline_buffer;
using raster_math::RoundAway;

namespace {

// The bytes hold a signed 16.16 fixed-point number at an offset that need not be aligned, hence
// the copy. 98304 gives 1.5.
float FixedToFloat(const BYTE* p)
{
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return static_cast<float>(v) / 65536.0f;
}

void Widen(RECT& bounds, CGlyphOutline& c, Pt p)
{
    // Halves round away from zero, so y = -2.5 widens to row -3. The same rounded y feeds both the
    // shared bounds and the contour's own row range, which keeps the two in step.
    int x = RoundAway(p.x), y = RoundAway(p.y);
    bounds.left = std::min<LONG>(bounds.left, x);
    bounds.right = std::max<LONG>(bounds.right, x);
    bounds.top = std::min<LONG>(bounds.top, y);
    bounds.bottom = std::max<LONG>(bounds.bottom, y);
    c.maxRow = std::max(c.maxRow, y);
    c.minRow = std::min(c.minRow, y);
}

}  // namespace

// Truncates toward zero into 16.16: 1.5 becomes 98304. NaN gives 0, and the clamp comes before the
// cast because converting an out-of-range double to an integer is undefined; 40000 therefore ends
// at 2147483647.
std::int32_t CPolygonRasterizer::MakeFixed(double v)
{
    double f = std::trunc(v * 65536);
    if (!(f == f)) return 0;
    return static_cast<std::int32_t>(std::clamp(f, -2147483648.0, 2147483647.0));
}

void CPolygonRasterizer::MakeMat2(double eM11, double eM12, double eM21, double eM22, MAT2* out)
{
    auto fixed = [](double v) {
        std::int32_t f = MakeFixed(v);
        FIXED r;
        // The low half is an unsigned fraction and the high half carries the sign, so negative
        // values borrow from it: -0.5 is -32768, stored as value -1 and fract 0x8000, that is -1 +
        // 0.5.
        r.fract = static_cast<WORD>(f & 0xFFFF);
        r.value = static_cast<short>(f >> 16);
        return r;
    };
    out->eM11 = fixed(eM11);
    out->eM12 = fixed(eM12);
    out->eM21 = fixed(eM21);
    out->eM22 = fixed(eM22);
}

// Slides a window of four successive points around the closed contour and swaps the middle two
// when the first and last segments of the window cross. (0,0), (10,10), (10,0), (0,10) cross at
// (5,5); after the swap they trace a square. Points are rewritten in the buffer, while record
// types and counts stay as they are.
void CPolygonRasterizer::RepairTwists(BYTE* buffer)
{
    struct Ref {
        BYTE* at;  // where the point is stored
        WORD type;
    };
    // References rather than copies, so a window reads the points as earlier swaps left them. The
    // start point is not among them, as it lies outside the records.
    std::vector<Ref> p;
    if (!BufferSize(buffer)) return;
    ForEachRecord(buffer, [&](const Record& r) {
        for (int k = 0; k < r.count; ++k) p.push_back({r.points + 8 * k, r.type});
    });
    const size_t g = p.size();
    if (g <= 3) return;
    // Lets each point lead one window; the other three indices wrap. With five points, the last
    // window is 4, 0, 1, 2.
    for (size_t i = 2; i <= g + 1; ++i) {
        Ref& r0 = p[i - 2];
        Ref& r1 = p[(i - 1) % g];
        Ref& r2 = p[i % g];
        Ref& r3 = p[(i + 1) % g];
        Pt a0 = ReadPt(r0.at), a1 = ReadPt(r1.at), a2 = ReadPt(r2.at), a3 = ReadPt(r3.at);
        CFPoint cross;
        if (!IntersectSegmentsPoint({a0.x, a0.y}, {a1.x, a1.y}, {a2.x, a2.y}, {a3.x, a3.y}, cross)) continue;
        // A crossing alone is not enough: both points must come from line records, otherwise the
        // window is left alone.
        if (r0.type != kLine || r2.type != kLine) continue;
        WritePt(r1.at, a2);
        WritePt(r2.at, a1);
        // The start point is the contour's last point: it moves with it.
        if ((i - 1) % g == g - 1) WritePt(buffer + 4, a2);
        if (i % g == g - 1) WritePt(buffer + 4, a1);
    }
}

// Rebuilds the contours from a native glyph outline, flipping y so that rows grow downward, and
// returns how many were stored. A malformed length ends the reading, but contours read before it
// are kept.
int CPolygonRasterizer::SetNativeContours(const BYTE* data, DWORD size)
{
    Clear();
    m_bounds = {kEmptyLow, kEmptyLow, kEmptyHigh, kEmptyHigh};
    m_orientation = 0;
    m_classifiedCount = 0;
    constexpr DWORD kHeader = kPolygonHeaderSize;
    DWORD pos = 0;
    // The size test has to come first: the subtraction is unsigned and would wrap for a buffer
    // shorter than one header.
    while (data && size >= kHeader && pos <= size - kHeader) {
        DWORD cb;
        std::memcpy(&cb, data + pos, 4);
        // A length below the header size, zero included, could stop pos from advancing properly,
        // and one beyond the remaining bytes would read past the buffer.
        if (cb < kHeader || cb > size - pos) break;
        const BYTE* polygon = data + pos;
        std::int32_t sx, sy;
        std::memcpy(&sx, polygon + 8, 4);
        std::memcpy(&sy, polygon + 12, 4);
        Pt start{static_cast<float>(sx) / 65536.0f, -static_cast<float>(sy) / 65536.0f};
        Writer w(start);
        CGlyphOutline c;
        c.maxRow = c.minRow = RoundAway(start.y);
        Widen(m_bounds, c, start);
        std::int32_t lastX = sx, lastY = sy;
        DWORD at = kHeader;
        while (at + 4 <= cb) {
            WORD type, count;
            std::memcpy(&type, polygon + at, 2);
            std::memcpy(&count, polygon + at + 2, 2);
            // A record that does not fit drops the rest of this polygon only. With cb = 32 and at
            // = 16, two points need 20 bytes but 16 are left, so it stops.
            if (4u + 8u * count > cb - at) break;
            w.BeginRecord(type);
            for (int k = 0; k < count; ++k) {
                const BYTE* q = polygon + at + 4 + 8 * k;
                std::memcpy(&lastX, q, 4);
                std::memcpy(&lastY, q + 4, 4);
                Pt p{FixedToFloat(q), -FixedToFloat(q + 4)};
                w.AddPoint(p);
                Widen(m_bounds, c, p);
            }
            w.EndRecord();
            at += 4 + 8 * count;
        }
        // Native outlines leave the closing line implicit, so it is added here. The raw integers
        // are compared because distinct fixed-point values can become equal as floats.
        if (lastX != sx || lastY != sy) {
            w.BeginRecord(kLine);
            w.AddPoint(start);
            w.EndRecord();
        }
        c.outline = w.Release();
        // Must follow the closing step, since the repair takes the last stored point to be the
        // start point. It only exchanges positions, so the row range and bounds gathered above
        // still hold.
        RepairTwists(c.outline);
        // A plain fill with flags on first tries to classify the contour at this row. Rows 2 to 7
        // give 4.
        c.midRow = (c.maxRow + c.minRow) / 2;
        m_contours.Add(c);
        pos += cb;
    }
    return m_contours.GetSize();
}

// Loads one glyph and describes its cell. Here cell->left is normally the shift that brings an
// overhanging glyph to x = 0, not a coordinate. Without an outline it returns FALSE, with zero
// bounds and a cell based on the character widths.
BOOL CPolygonRasterizer::ReadGlyph(UINT ch, const GlyphFontSpec& font, RECT* cell, BOOL vertical)
{
    RECT scratch{};
    if (!cell) cell = &scratch;
    TEXTMETRICA tm;
    // If the metrics cannot be read, top and bottom keep what the caller passed in.
    if (GetTextMetricsA(font, &tm)) {
        cell->top = -tm.tmAscent;
        cell->bottom = tm.tmDescent;
    }
    MAT2 mat;
    if (vertical)
        MakeMat2(0, -1, 1, 0, &mat);
    else
        MakeMat2(1, 0, 0, 1, &mat);
    GLYPHMETRICS gm;
    // The first call only asks for the byte count. Zero is a normal answer for a blank glyph such
    // as a space, so it takes the same route as an error.
    DWORD size = GetGlyphOutlineA(font, ch, GGO_NATIVE, &gm, 0, nullptr, &mat);
    std::vector<BYTE> native;
    if (size != GDI_ERROR && size != 0) {
        native.resize(size);
        DWORD got = GetGlyphOutlineA(font, ch, GGO_NATIVE, &gm, size, native.data(), &mat);
        if (got == GDI_ERROR || got == 0) native.clear();
    }
    if (native.empty()) {
        ABCFLOAT abc;
        float width = 0;
        cell->left = 0;
        if (GetCharABCWidthsFloatA(font, ch, ch, &abc)) {
            if (abc.abcfA > 0) {
                width = abc.abcfA + abc.abcfB + abc.abcfC;
            } else {
                // A negative left bearing becomes a positive shift, rounded half away from zero:
                // -1.6 gives -Trunc(-2.1) = 2. The bearing is then left out of the width.
                cell->left = -raster_math::Trunc(abc.abcfA - 0.5);
                width = abc.abcfB + abc.abcfC;
            }
        }
        cell->right = RoundAway(width);
        m_bounds = {0, 0, 0, 0};
        return FALSE;
    }
    SetNativeContours(native.data(), static_cast<DWORD>(native.size()));
    cell->left = m_bounds.left > 0 ? 0 : -m_bounds.left;
    if (gm.gmCellIncX > 0) {
        cell->right = gm.gmCellIncX;
    } else {
        // With no horizontal advance the cell is turned on its side. Ascent and descent are saved
        // before top is overwritten: top -12 and bottom 4 become left -4 and right 12.
        LONG ascent = -cell->top, descent = cell->bottom;
        cell->left = -descent;
        cell->right = ascent;
        cell->top = m_bounds.top > 0 ? 0 : -m_bounds.top;
        if (gm.gmCellIncY > 0) cell->bottom = gm.gmCellIncY;
    }
    return TRUE;
}

// Counts the records a point list needs. The on-curve point that ends a spline still belongs to
// it, so flags 0,0,1,1,0,0 make three records of 2, 3 and 1 points.
int CPolygonRasterizer::CountCurveRecords(const COutlineArray& points)
{
    const int n = points.GetSize();
    if (n == 0) return 0;
    int count = 1;
    int a = points[0].curve;
    for (int i = 1; i < n; ++i) {
        int b = points[i].curve;
        if (a == 0 || b == 1) {
            if (a != b) count += 1;
            a = b;
        } else if (i < n - 1) {
            count += 1;
            // The next point's flag is taken as current, so the following pass does not count that
            // record again.
            a = points[i + 1].curve;
        }
    }
    return count;
}

// Inverse of GetContours. A list has no separate start point, so its last point serves as one,
// which also makes the contour closed.
void CPolygonRasterizer::SetContours(const COutlineList& outlines)
{
    const COutlineList work(outlines);
    Clear();
    m_orientation = 0;
    m_classifiedCount = 0;
    m_bounds = {kEmptyLow, kEmptyLow, kEmptyHigh, kEmptyHigh};
    for (const COutlineArray& list : work) {
        const int n = list.GetSize();
        auto pt = [&](int j) { return Pt{list[j].point.x, list[j].point.y}; };
        auto off = [&](int j) { return list[j].curve != 0 ? 1 : 0; };
        CGlyphOutline c;
        c.maxRow = kEmptyHigh;
        c.minRow = kEmptyLow;
        // An empty list is a contour with its header only.
        Writer w(n > 0 ? pt(n - 1) : Pt{});
        auto append = [&](int j, int kind) {
            // The kind matters only when a record is opened; a change of type takes effect through
            // EndRecord.
            if (!w.InRecord()) w.BeginRecord(kind ? kQSpline : kLine);
            w.AddPoint(pt(j));
            Widen(m_bounds, c, pt(j));
        };
        int k = n > 0 ? off(0) : 0;
        for (int j = 0; j < n; ++j) {
            if (j > 0 && off(j - 1) == 1 && off(j) == 0) {
                append(j, 1);  // ends the spline run
                if (j < n - 1) k = off(j + 1);
                w.EndRecord();
                // The following point opens its own record at once, so flags 1,0,1,0 yield two
                // splines instead of one merged run.
                if (++j < n) append(j, k);
                continue;
            }
            if (off(j) != k) {
                if (w.RecordCount() > 0) w.EndRecord();
                k = off(j);
            }
            append(j, k);
        }
        if (w.InRecord()) w.EndRecord();
        c.outline = w.Release();
        c.midRow = (c.maxRow + c.minRow) / 2;
        m_contours.Add(c);
    }
}

void CPolygonRasterizer::GetContours(COutlineList& outlines) const
{
    outlines.SetSize(m_contours.GetSize());
    for (int i = 0; i < m_contours.GetSize(); ++i) {
        COutlineArray& list = outlines[i];
        list.SetSize(0);
        ForEachRecord(m_contours[i].outline, [&](const Record& r) {
            for (int k = 0; k < r.count; ++k) {
                CFigurePoint p;
                p.selected = 0;
                // A spline's last point lies on the curve, so a record of three points yields
                // flags 1, 1, 0.
                p.curve = (r.type == kQSpline && k < r.count - 1) ? 1 : 0;
                Pt q = r.At(k);
                p.point = CFPoint(q.x, q.y);
                list.Add(p);
            }
        });
    }
}
