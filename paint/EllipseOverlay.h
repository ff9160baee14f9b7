#pragma once

// The rubber band of the ellipse tool: the outline of the ellipse (or of its arc, chord or pie)
// over a rectangle of the canvas, and the modal drag that sizes it.

#include "platform/WinTypes.h"

class CWnd;

class CEllipseOverlay {
public:
    CEllipseOverlay(const RECT& rect, float startAngle, int pie, float endAngle)
        : m_startAngle(startAngle), m_pie(pie), m_endAngle(endAngle), m_rect(rect)
    {
    }

    // Draws the outline in view coordinates in the path-curve colour; the canvas's y axis points
    // down, so the angles run the other way round. An arc that is not whole (exactly 0 to 360)
    // is closed by its chord, or through the centre for a pie. Nothing for a rectangle 1 unit
    // wide or high.
    void Draw() const;

    const RECT& GetRect() const { return m_rect; }

private:
    float m_startAngle;
    int m_pie;
    float m_endAngle;
    RECT m_rect;
};

// The modal drag from `start` on the canvas window: the end follows the mouse (kept square along
// the diagonal with Shift held or `circle` set) until the left button comes up or the right one
// goes down. `result` becomes the rectangle from the start to the last end point, not normalised;
// `overlay` (when given) follows it for the canvas to draw.
void TrackEllipseRubberBand(RECT& result, POINT start, CWnd* canvas, int circle, float startAngle, int pie,
                            float endAngle, const CEllipseOverlay** overlay = nullptr);
