#pragma once

// The round angle dial the dial-style "EditCtrl" embeds: a pie from the positive x axis
// counter-clockwise to the angle. Dragging sends ECM_DIALCHANGING to its owner, the release
// ECM_DIALCHANGED.

#include "platform/Wnd.h"

class CPieDialCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetAngle(float degrees);
    double GetAngle() const { return angle; }
    // The angle of a client point; false (no direction) at the exact centre.
    bool AngleAt(CPoint p, double& degrees) const;
    // The pie's end point for the current angle, in client pixels.
    CPoint EndPoint() const;

    double angle = 0;
    int radius = 0;
    bool tracking = false;
    bool buttonDown = false;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void Draw(CDC* dc);
    void Track(CPoint point);
};
