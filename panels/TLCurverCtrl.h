#pragma once

// "TLCurverCtrl": the curve editor with a time line under the curve, labelled "Source" and
// "Target". Dragging the green line picks a frame of 0 to the frame count - 1 and tells the
// owner CVN_TIMELINE; the Left and Right keys step the frame up to the frame count itself. A
// point dragged out of this one stays.

#include "panels/CurverCtrl.h"

class CTLCurverCtrl : public CCurverCtrl {
public:
    CTLCurverCtrl() = default;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    void DrawAll(CDC* dc) override;
    RECT GetCurveRect() const override;

    int GetCurrentFrame() const { return m_currentFrame; }
    int GetFrameCount() const { return m_frameCount; }
    int GetTimeLineX() const { return m_timeLineX; }

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    bool NearTimeLine(const POINT& p) const;
    int TimeLineXOf(int frame) const;
    void DragTimeLine(const CPoint& point);

    int m_currentFrame = 0;
    int m_frameCount = 100;
    HBRUSH m_background = nullptr;
    int m_timeLineDragging = 0;
    int m_timeLineX = 10;
    CFont m_timeLineFont;
};

BOOL RegisterTLCurverCtrl(HINSTANCE instance);
