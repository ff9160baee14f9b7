/*
 * Carries one brush stroke from press to release: a Begin call resets the state, Move turns a
 * pointer step into a segment, and Finish ends the stroke. Segments go through
 * BrushPainterSegment, which brackets the rendering with the painter's undo reports. In a freehand
 * stroke the end angle and the carried points pass from one segment to the next, while Line mode
 * restores the picture and redraws from the press point on each move. The stroke history is
 * static, so strokes must not overlap.
 */
#include "paint/BrushStroke.h"

#include "geometry/ArgbImage.h"
#include "paint/BrushSegment.h"
#include "paint/PaintBrush.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The casts cut towards zero, so 12.8 becomes 12 and -0.5 becomes 0.
POINT ToImage(CBrushPaintTarget& painter, const CArgbImage& image, const CFPoint& canvas)
{
    const CFPoint p = painter.CanvasToObject(canvas);
    return {static_cast<LONG>(p.x - static_cast<float>(image.rect.left)),
            static_cast<LONG>(p.y - static_cast<float>(image.rect.top))};
}

// An empty rectangle is skipped, since its zero corners would otherwise stretch the union to the
// image's origin.
RECT Join(const RECT& a, const RECT& b)
{
    if (a.right <= a.left || a.bottom <= a.top) return b;
    if (b.right <= b.left || b.bottom <= b.top) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace

RECT BrushPainterSegment(CBrushPaintTarget& painter, CPaintBrush& brush, bool first, const CFPoint& p0,
                         const CFPoint& p1, bool keepAlpha, CPointArray& carried, float& angle,
                         const float pressure[2])
{
    CArgbImage* image = painter.GetPaintImage();
    // Without pixels the result is an empty rectangle, and angle and carried stay as they were.
    if (!image || !image->pixels) return {};
    const POINT a = ToImage(painter, *image, p0);
    const POINT b = ToImage(painter, *image, p1);
    // Half the dab's diagonal rather than half its side: a dab turned along the stroke reaches
    // that far, and the undo rectangle must hold every pixel the segment changes.
    const CArgbImage& dab = brush.GetDab();
    const float diagonal = std::sqrt(static_cast<float>(dab.Width()) * static_cast<float>(dab.Width()) +
                                     static_cast<float>(dab.Height()) * static_cast<float>(dab.Height()));
    // A 20 by 20 dab has a diagonal of 28.3; half of it rounds up to 15, so the rectangle grows by
    // 17 on each side.
    const LONG grow = static_cast<LONG>(std::ceil(diagonal * 0.5f)) + 2;
    const RECT r{std::min(a.x, b.x) - grow, std::min(a.y, b.y) - grow, std::max(a.x, b.x) + grow,
                 std::max(a.y, b.y) + grow};
    // Must come before the rendering, because undo and RestoreBefore need the pixels as they were.
    painter.ReportBefore(r);
    CDabTarget target{image, painter.GetPaintMask()};
    angle = RenderBrushSegment(target, brush, a, b, keepAlpha, first, carried, angle, pressure);
    painter.SetTextureRect(r);
    painter.ReportAfter(r);
    painter.MarkChanged();
    return r;
}

// The painter and the brush are held by reference and must outlive the stroke.
CBrushStroke::CBrushStroke(CBrushPaintTarget& painter, CPaintBrush& brush, bool line, bool keepAlpha)
    : m_painter(painter), m_brush(brush), m_line(line), m_keepAlpha(keepAlpha)
{
}

void CBrushStroke::BeginMouse(POINT p, bool alt)
{
    if (!m_brush.HasDab()) m_brush.BuildStamp();
    CStrokeHistory::Clear();
    CStrokeHistory::Add(CFPoint(static_cast<float>(p.x), static_cast<float>(p.y)));
    m_press = m_previous = p;
    m_first = true;
    m_pen = false;
    m_previousPressure = m_pressure = 1.0f;
    m_brush.pressureActive = 0;
    m_simulation = kNoSimulation;
    m_angle = 0.0f;
    m_lock = kNoLock;
    m_carried.RemoveAll();
    // The first segment runs at pressure 0, and Ramp raises it after each move.
    if (alt && !m_line) {
        m_previousPressure = m_pressure = 0.0f;
        m_brush.pressureActive = 1;
        m_simulation = kStartRamp;
    }
}

void CBrushStroke::BeginPen(POINT p, float pressure)
{
    // The reset comes first because it sets mouse values for m_pen, the pressures and
    // pressureActive, which the lines below replace.
    BeginMouse(p, false);
    m_pen = true;
    m_previousPressure = m_pressure = std::clamp(pressure, 0.0f, 1.0f);
    m_brush.pressureActive = 1;
}

void CBrushStroke::PollKeys(bool ctrl)
{
    if (m_pen || m_line || !ctrl) return;
    // The jump to full pressure happens once: the next poll finds kEndRamp, so holding Ctrl does
    // not restart the fall.
    if (m_simulation == kStartRamp) m_previousPressure = m_pressure = 1.0f;
    m_brush.pressureActive = 1;
    m_simulation = kEndRamp;
}

POINT CBrushStroke::Move(POINT p, bool shift)
{
    const POINT q = m_previous;
    if (shift) {
        const LONG dx = p.x - q.x, dy = p.y - q.y;
        // The direction is chosen on the first move with Shift and kept until a move without it. A
        // step of (10, 3) is horizontal as 9 < 10, (10, 4) is diagonal, and (3, 10) is vertical as
        // 9 < 10.
        if (m_lock == kNoLock) {
            const LONG ax = std::labs(dx), ay = std::labs(dy);
            if (3 * ay < ax)
                m_lock = kHorizontal;
            else if (3 * ax >= ay)
                m_lock = dx * dy < 1 ? kAntiDiagonal : kDiagonal;
            else
                m_lock = kVertical;
        }
        switch (m_lock) {
        case kHorizontal:
            p.y = q.y;
            break;
        case kVertical:
            p.x = q.x;
            break;
        case kDiagonal: {
            // The mean of both steps projects the move onto the diagonal: (10, 6) becomes (8, 8).
            const LONG w = (dx + dy) / 2;
            p = {q.x + w, q.y + w};
            break;
        }
        case kAntiDiagonal: {
            // The mean length takes the sign of each axis: (10, -6) becomes (8, -8).
            const LONG h = (std::labs(dx) + std::labs(dy)) / 2;
            p = {q.x + (dx >= 1 ? h : -h), q.y + (dy >= 1 ? h : -h)};
            break;
        }
        default:
            break;
        }
    } else {
        m_lock = kNoLock;
    }

    const CFPoint fp(static_cast<float>(p.x), static_cast<float>(p.y));
    CStrokeHistory::Add(fp);
    if (m_line) {
        m_previousPressure = m_pressure = 1.0f;
        // With the history empty, the direction comes from the line itself, not from a curve
        // through earlier pointer positions.
        CStrokeHistory::Clear();
        const RECT restored = m_painter.RestoreBefore();
        const float full[2] = {1.0f, 1.0f};
        // A copy, so that redrawing the line does not feed its end angle into the next redraw.
        float angle = m_angle;
        const CFPoint press(static_cast<float>(m_press.x), static_cast<float>(m_press.y));
        const RECT r = BrushPainterSegment(m_painter, m_brush, true, press, fp, m_keepAlpha, m_carried, angle, full);
        // The texture needs the area of the erased line as well as the new one, hence the union.
        m_lastRect = Join(restored, r);
        m_carried.RemoveAll();
    } else {
        const float pressures[2] = {m_previousPressure, m_pressure};
        const CFPoint from(static_cast<float>(q.x), static_cast<float>(q.y));
        m_lastRect = BrushPainterSegment(m_painter, m_brush, m_first, from, fp, m_keepAlpha, m_carried, m_angle,
                                         pressures);
    }
    // Keeps the locked point, so the next step is measured from where the stroke really ended.
    m_previous = p;
    m_first = false;
    if (m_line) m_painter.SetTextureRect(m_lastRect);
    if (!m_pen) Ramp();
    return p;
}

void CBrushStroke::Ramp()
{
    // The next segment starts at the pressure this one ended with. A startTransition of 100 adds
    // 0.1 per move.
    m_previousPressure = m_pressure;
    if (m_simulation == kStartRamp) {
        if (m_pressure < 1.0f) m_pressure += m_brush.startTransition * 0.001f;
    } else if (m_simulation == kEndRamp) {
        const float step = m_brush.endTransition * 0.001f;
        // The pressure stays above zero: with a step of 0.3 it goes 1, 0.7, 0.4, 0.1 and then
        // holds.
        if (step < m_pressure) m_pressure -= step;
    }
    m_pressure = std::min(m_pressure, 1.0f);
}

// Call it before Move, so that the segment runs from the old pressure to the new one.
void CBrushStroke::SetPenPressure(float pressure)
{
    m_previousPressure = m_pressure;
    m_pressure = std::clamp(pressure, 0.0f, 1.0f);
}

void CBrushStroke::Finish(bool singleDabRule)
{
    // m_first is still set when no Move came. Press to press is a segment without length, so just
    // the dab at its start is drawn.
    if (m_first && singleDabRule) {
        const float full[2] = {1.0f, 1.0f};
        const CFPoint press(static_cast<float>(m_press.x), static_cast<float>(m_press.y));
        float angle = m_angle;
        m_lastRect = BrushPainterSegment(m_painter, m_brush, true, press, press, m_keepAlpha, m_carried, angle, full);
    }
    CStrokeHistory::Clear();
    m_brush.pressureActive = 0;
    m_carried.RemoveAll();
}
