/*
 * Evaluates and edits a piecewise-linear curve. Hit testing and insertion take positions in pixels
 * relative to the origin, where y grows downwards, so y changes sign between values and pixels.
 * CurveInsertIndex decides both whether a position lies on the curve and where a new point
 * belongs, which keeps IsOverCurve and InsertPointAt in agreement. Dragging changes the selected
 * point first and then moves the origin after it.
 */
#include "geometry/GraphTable.h"

#include "geometry/GeometryRoutines.h"
#include "platform/Archive.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPointBox = 3.0f;
constexpr float kCurveDistance = 2.01f;

}  // namespace

CGraphTable::CGraphTable() { m_points.Add(CFPoint(0.0f, 10.0f)); }

float CGraphTable::Evaluate(float x) const
{
    const int n = m_points.GetSize();
    if (n == 0) return 0.0f;
    if (x <= m_points[0].x) return m_points[0].y;
    if (x >= m_points[n - 1].x) return m_points[n - 1].y;
    for (int i = 0; i + 1 < n; ++i) {
        const CFPoint& a = m_points[i];
        const CFPoint& b = m_points[i + 1];
        if (a.x <= x && x <= b.x) {
            if (b.x == a.x) return a.y;
            // Between (0, 10) and (20, 30), x = 5 gives t = 0.25 and the result 0.75 * 10 + 0.25 *
            // 30 = 15.
            const float t = (x - a.x) / (b.x - a.x);
            return (1.0f - t) * a.y + t * b.y;
        }
    }
    return -1.0f;
}

void CGraphTable::SetGridSteps(int x, int y)
{
    m_stepX = std::max(1, x);
    m_stepY = std::max(1, y);
}

void CGraphTable::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::uint32_t>(m_points.GetSize());
        for (const CFPoint& p : m_points) ar << p.x << p.y;
        return;
    }
    // Read whole before anything changes: a damaged record leaves the table as it was.
    const std::size_t count = ar.ReadInt32Count(8);
    CFPointArray points;
    points.SetSize(static_cast<int>(count));
    for (CFPoint& p : points) ar >> p.x >> p.y;
    m_points = std::move(points);
    m_selected = 0;
}

CFPoint CGraphTable::RelativeToValue(float a, float b) const
{
    const float px = PixelsPerX(), py = PixelsPerY();
    // With cells of 37 by 24 pixels and steps of 20 the scales are 1.85 and 1.2, so (37, -24)
    // becomes the value (20, 20). A scale of 0 gives 0 instead of a division by zero.
    return CFPoint(px != 0.0f ? a / px : 0.0f, py != 0.0f ? -b / py : 0.0f);
}

int CGraphTable::FindPoint(float a, float b) const
{
    const float px = PixelsPerX(), py = PixelsPerY();
    for (int i = 0; i < m_points.GetSize(); ++i) {
        const float x = m_points[i].x * px, y = -m_points[i].y * py;
        if (std::fabs(a - x) <= kPointBox && std::fabs(b - y) <= kPointBox) return i;
    }
    return -1;
}

int CGraphTable::HitTestPoint(float a, float b)
{
    const int i = FindPoint(a, b);
    if (i >= 0) m_selected = i;
    return i;
}

int CGraphTable::CurveInsertIndex(float a, float b) const
{
    const int n = m_points.GetSize();
    if (n == 0) return -1;
    const float px = PixelsPerX(), py = PixelsPerY();
    auto pixel = [&](int i) { return CFPoint(m_points[i].x * px, -m_points[i].y * py); };
    const CFPoint first = pixel(0), last = pixel(n - 1);
    if (a < first.x - 1) return std::fabs(b - first.y) <= kCurveDistance ? 0 : -1;
    if (a >= last.x + 1) return std::fabs(b - last.y) <= kCurveDistance ? n : -1;
    for (int i = 0; i + 1 < n; ++i) {
        const CFPoint p = pixel(i), q = pixel(i + 1);
        // Positions less than a pixel from either end are skipped, so a new point keeps the
        // ascending order in x and does not land on a neighbour. A segment narrower than 2 pixels
        // therefore takes no point.
        if (a < p.x + 1 || a > q.x - 1) continue;
        CFPoint nearest;
        if (ClosestPointOnSegment(CFPoint(a, b), p, q, nearest) < kCurveDistance) return i + 1;
    }
    return -1;
}

bool CGraphTable::IsOverCurve(float a, float b) const { return CurveInsertIndex(a, b) >= 0; }

int CGraphTable::InsertPointAt(float a, float b)
{
    const int index = CurveInsertIndex(a, b);
    if (index < 0) return -1;
    // The value is that of the position itself, not of the nearest point on the curve, so the
    // curve can bend by up to about 2 pixels here.
    m_points.InsertAt(index, RelativeToValue(a, b));
    m_selected = index;
    return index;
}

void CGraphTable::DragSelectedY(int dy, int clientWidth, int clientHeight)
{
    // SetSelected stores an index unchecked, so it is tested here before use.
    if (m_selected < 0 || m_selected >= m_points.GetSize()) return;
    CFPoint& p = m_points[m_selected];
    // Pixels become value units: with a step of 20 and a cell height of 24, dy = -12 raises y by
    // 10.
    p.y -= static_cast<float>(dy) * static_cast<float>(m_stepY) / m_cell.y;
    p.y = std::clamp(p.y, static_cast<float>(std::min(m_range.top, m_range.bottom)),
                     static_cast<float>(std::max(m_range.top, m_range.bottom)));
    p.x = std::clamp(p.x, static_cast<float>(std::min(m_range.left, m_range.right)),
                     static_cast<float>(std::max(m_range.left, m_range.right)));
    // The view follows a point pushed past the top or the bottom.
    const int y = static_cast<int>(ToPixelY(p.y));
    // Shifting by twice the overshoot mirrors the point back inside: at y = -5 the origin moves by
    // 10 and the point lands at 5, as far as ClampOrigin allows.
    if (y < 0) m_origin.y += 2 * (0 - y);
    else if (y > clientHeight) m_origin.y -= 2 * (y - clientHeight);
    ClampOrigin(clientWidth, clientHeight);
}

void CGraphTable::ClampOrigin(int clientWidth, int clientHeight)
{
    const float px = PixelsPerX(), py = PixelsPerY();
    const float w = static_cast<float>(clientWidth), h = static_cast<float>(clientHeight);
    const float xMin = static_cast<float>(m_range.left), xMax = static_cast<float>(m_range.right);
    const float yMin = static_cast<float>(m_range.top), yMax = static_cast<float>(m_range.bottom);
    // The low limit puts the right end of the range 20 pixels inside the client's right edge. When
    // the whole range fits, the second term takes over and pins the origin: for -100..300 at 1.85
    // pixels per unit and a width of 1000, both limits are 205.
    const float lowX = std::min(w - 20 - xMax * px, 20 - xMin * px);
    const float highX = std::max(20 - xMin * px, 0.0f);
    // The low limit places the smallest y 48 pixels above the bottom, the high one the largest y
    // 10 pixels below the top. For -100..300 at 1.2 pixels per unit and a height of 300 they are
    // 132 and 370.
    const float lowY = std::max(h - 48 + yMin * py, 0.0f);
    const float highY = std::max(h - 48 + yMin * py, yMax * py + 10);
    if (static_cast<float>(m_origin.y) < lowY) m_origin.y = static_cast<LONG>(lowY);
    else if (static_cast<float>(m_origin.y) > highY) m_origin.y = static_cast<LONG>(highY);
    if (static_cast<float>(m_origin.x) < lowX) m_origin.x = static_cast<LONG>(lowX);
    else if (static_cast<float>(m_origin.x) > highX) m_origin.x = static_cast<LONG>(highX);
}
