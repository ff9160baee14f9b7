#pragma once

// "ShadowEyeCtrl": the editor of a shadow's cast point in the plane. A red marker on a dark
// field, dragged with the mouse; the field spans x from -4 to 4 and y from 0.5 to 8.5. The end
// of a drag tells the owner (else the parent) SEN_CHANGED.

#include "platform/MessageMap.h"
#include "platform/Wnd.h"

constexpr UINT SEN_CHANGED = 57;

struct ShadowEyePoint {
    float x = 0;
    float y = 0;
};

class CShadowEyeCtrl : public CWnd {
public:
    CShadowEyeCtrl() = default;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetPoint(const ShadowEyePoint& point);
    // The point the marker stands for now.
    ShadowEyePoint GetPoint();
    RECT GetMarkerRect() const;

    int m_markerX = 0;
    int m_markerY = 0;
    ShadowEyePoint m_point;
    POINT m_pressPos{};
    int m_hit = -1;
    RECT m_inner{};

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void PlaceMarker();
};

BOOL RegisterShadowEyeCtrl(HINSTANCE instance);
