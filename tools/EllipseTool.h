#pragma once

// The ellipse tool of the "RECT" group: drags out an ellipse, or an arc of one, with the angles
// and boxes of its page; Shift or the Circle box makes a circle, a click picks objects.

#include "tools/Tool.h"

class CEllipseTool : public CNamedTool {
public:
    static constexpr int kId = 380;

    CEllipseTool();

    void Activate() override;
    CWnd* CreateOptionsPanel() override;
    void OnOptionsChanged(CGraphObj* current) override;
    void OnLButtonDown(UINT flags, CPoint* point) override;

    int m_fan = 1;
    int m_circle = 0;
    float m_startAngle = 0.0f;
    float m_endAngle = 360.0f;
};
