#pragma once

// The free-hand shape tool of the curve group: a stroke drawn with the mouse becomes a closed
// outline. Its line width is kept in the profile ("Paint"/"Freehand").

#include "tools/Tool.h"

class CFreeHandShapeTool : public CNamedTool {
public:
    static constexpr int kId = 308;
    static constexpr UINT kCursorId = 112;

    CFreeHandShapeTool();
    ~CFreeHandShapeTool() override;

    void OnLButtonDown(UINT flags, CPoint* point) override;
    BOOL OnSetCursor(CWnd* canvas, CPoint* point) override;

private:
    int m_lineWidth;
};
