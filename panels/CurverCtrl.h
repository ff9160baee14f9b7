#pragma once

// "CurverCtrl": the editor of a transfer curve. The user drags control points up and down, adds
// one by clicking on the curve, and removes one with Delete or by dragging it out of the
// control; the first and the last point always stay. Hosts hand the curve over in their own
// range with SetCurve, read it back with GetCurve, and hear of every edit as CVN_CHANGED.

#include "geometry/CurveEditModel.h"
#include "platform/Font.h"
#include "platform/MessageMap.h"
#include "platform/Wnd.h"

class CCurveModel;

// WM_NOTIFY codes of the curve controls, sent to the owner (else the parent).
constexpr UINT CVN_CHANGED = 300;
// The header is followed by an int: the current frame of the time line.
constexpr UINT CVN_TIMELINE = 301;

struct NMCURVETIMELINE {
    NMHDR hdr;
    int frame;
};

class CCurverCtrl : public CWnd {
public:
    CCurverCtrl() = default;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Takes a curve in its own range (for example 0..255 by 0..255): larger values lie higher.
    void SetCurve(const CSplineCurve& curve);
    // The curve in the control's rectangle, y mirrored back; map it with SetRange to your range.
    void GetCurve(CSplineCurve& curve) const;
    // A curve model also drops its segments, so its next lookup follows the new points.
    void GetCurve(CCurveModel& curve) const;
    // The Delete key: removes the selected point unless it is the first or the last, and tells
    // the owner in any case.
    void DeleteSelectedPoint();

    virtual void DrawAll(CDC* dc);
    virtual RECT GetCurveRect() const;

    CCurveEditModel& GetModel() { return m_curve; }
    int IsDragging() const { return m_dragging; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

protected:
    // The press on a point or the curve: selects the point (a new one on the curve), starts the
    // drag and captures. False when the press hit neither.
    bool PressCurve(const CPoint& point);
    // One step of a point drag: the point takes the stored cursor's y, one event behind.
    void DragPointTo(const CPoint& point);
    void SendChanged();
    void RepaintNow();
    POINT CursorInClient() const;
    // The window text at (8, 0), in the label font.
    void DrawCaption(CDC* dc);
    // count lines across and down the curve rectangle, its edges included; fewer than 2 draw
    // nothing (a control too small for a grid).
    static void DrawGrid(CDC* dc, const RECT& r, int rows, int columns);

    CCurveEditModel m_curve;
    int m_dragging = 0;
    int m_lastX = 0;
    int m_lastY = 0;
    CFont m_labelFont;
};

BOOL RegisterCurverCtrl(HINSTANCE instance);
