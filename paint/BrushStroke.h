#pragma once

// One stroke of the Brush tool, apart from the window system: the painter it paints into, the
// simulated pressure ramps of Alt and Ctrl, the Shift direction lock, Line mode and the single
// dab of a click. The tool's capture loop feeds it the pointer and the modifier keys.

#include "geometry/FPoint.h"
#include "geometry/GrowableArray.h"
#include "platform/WinTypes.h"

class CArgbImage;
class CPaintBrush;

// What a brush stroke needs of the painter it paints into. The painter object implements it
// with its image, selection mask, object transform and the two paint commands that bracket the
// stroke for undo.
class CBrushPaintTarget {
public:
    virtual ~CBrushPaintTarget() = default;
    // The painter's pixels; its rectangle places them in the painter's object space.
    virtual CArgbImage* GetPaintImage() = 0;
    // One byte per image pixel: how much a dab may change it.
    virtual const BYTE* GetPaintMask() = 0;
    // A canvas point in the painter's object space.
    virtual CFPoint CanvasToObject(const CFPoint& p) = 0;
    // Image rectangles (relative to the image's top-left) before and after they change: the
    // "before" command keeps the pixels once, the "after" command records the result.
    virtual void ReportBefore(const RECT& r) = 0;
    virtual void ReportAfter(const RECT& r) = 0;
    // Line mode: puts back every pixel the "before" command saved and returns their rectangle.
    virtual RECT RestoreBefore() = 0;
    // The rectangle of the texture to upload, and the painter marked changed.
    virtual void SetTextureRect(const RECT& r) = 0;
    virtual void MarkChanged() = 0;
};

// The painter's brush segment: both canvas points into integer image coordinates, the segment
// rectangle (grown by half the dab and 2 pixels) reported before and after, the dabs rendered.
// `angle` is the previous end angle in and this one's out. Returns the changed rectangle.
RECT BrushPainterSegment(CBrushPaintTarget& painter, CPaintBrush& brush, bool first, const CFPoint& p0,
                         const CFPoint& p1, bool keepAlpha, CPointArray& carried, float& angle,
                         const float pressure[2]);

class CBrushStroke {
public:
    enum Lock { kNoLock, kHorizontal, kVertical, kDiagonal, kAntiDiagonal };
    enum Simulation { kNoSimulation, kStartRamp, kEndRamp };

    CBrushStroke(CBrushPaintTarget& painter, CPaintBrush& brush, bool line, bool keepAlpha);

    // A mouse stroke pressed at p; Alt held starts the pressure ramp (not in Line mode).
    void BeginMouse(POINT p, bool alt);
    // A pen stroke pressed at p with the pen's pressure (0..1) for the whole stroke.
    void BeginPen(POINT p, float pressure);
    // The top of every pass of the capture loop: Ctrl held (mouse strokes, not in Line mode)
    // cancels a start ramp and starts the end ramp.
    void PollKeys(bool ctrl);
    // An accepted move to p; returns the point after the Shift lock.
    POINT Move(POINT p, bool shift);
    // The pen's pressure of the next packet.
    void SetPenPressure(float pressure);
    // Ends the stroke: a click without a move gets its one dab at full pressure.
    void Finish(bool singleDabRule = true);

    float Pressure() const { return m_pressure; }
    Lock GetLock() const { return m_lock; }
    bool SegmentDrawn() const { return !m_first; }
    POINT PressPoint() const { return m_press; }
    const RECT& LastRect() const { return m_lastRect; }

private:
    void Ramp();

    CBrushPaintTarget& m_painter;
    CPaintBrush& m_brush;
    bool m_line;
    bool m_keepAlpha;
    bool m_pen = false;
    POINT m_press{};
    POINT m_previous{};
    bool m_first = true;
    Lock m_lock = kNoLock;
    float m_previousPressure = 1.0f;
    float m_pressure = 1.0f;
    Simulation m_simulation = kNoSimulation;
    float m_angle = 0.0f;
    CPointArray m_carried;
    RECT m_lastRect{};
};
