#pragma once

// The free-hand line tool of the curve group: a stroke drawn with the mouse becomes an open
// curve drawn with the brush of its page. Its line width is kept in the profile
// ("Paint"/"Arbline").

#include "tools/Tool.h"

class CFreeHandLineTool : public CNamedTool {
public:
    static constexpr int kId = 304;
    static constexpr UINT kCursorId = 112;

    CFreeHandLineTool();
    ~CFreeHandLineTool() override;

    void Activate() override;
    CWnd* CreateOptionsPanel() override;
    void OnOptionsChanged(CGraphObj* current) override;
    void OnLButtonDown(UINT flags, CPoint* point) override;
    BOOL OnSetCursor(CWnd* canvas, CPoint* point) override;

    int GetLineWidth() const { return m_lineWidth; }
    void SetLineWidth(int width) { m_lineWidth = width; }

private:
    int m_lineWidth;
};
