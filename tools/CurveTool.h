#pragma once

// The curve tool of the "CURVE" group: in pen mode 0 it draws a new Bezier curve node by node;
// in the modify modes it edits the points of the selected curve, with undo. New curves are
// closed or open as its page says; the line width of open ones is kept in the profile
// ("Paint"/"Curve").

#include "tools/Tool.h"

class CCurver;

class CCurveTool : public CNamedTool {
public:
    static constexpr int kId = 294;

    CCurveTool();
    ~CCurveTool() override;

    void Activate() override;
    CWnd* CreateOptionsPanel() override;
    void OnOptionsChanged(CGraphObj* current) override;
    void OnLButtonDown(UINT flags, CPoint* point) override;
    BOOL OnSetCursor(CWnd* canvas, CPoint* point) override;

    int GetClosed() const { return m_closed; }
    void SetClosed(int closed) { m_closed = closed; }
    int GetLineWidth() const { return m_lineWidth; }
    void SetLineWidth(int width) { m_lineWidth = width; }

private:
    void CreateCurve(UINT flags, const CPoint& point);
    void EditCurve(CCurver& curve, UINT flags, const CPoint& point);

    int m_closed = 1;
    int m_lineWidth;
};

// The curve pen mode shared by the tool and its page: 0 create, 1 modify points or segment,
// 2 insert points or modify continuity, 3 total modify.
int GetCurvePenMode();
// Sets the pen mode from outside the page (the canvas's Edit Attributes uses mode 1).
void SetCurvePenMode(int mode);
