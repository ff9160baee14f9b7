#pragma once

// The icon extract tool, second of the "SC" group: the icon selected on its page becomes a new
// Painter object at the point pressed (or the rectangle dragged), 8 units up and left of it.

#include "tools/Tool.h"

class CIconExtractTool : public CNamedTool {
public:
    static constexpr int kId = 325;

    CIconExtractTool();

    void Activate() override;
    CWnd* CreateOptionsPanel() override;
    void OnLButtonDown(UINT flags, CPoint* point) override;
    BOOL OnSetCursor(CWnd* canvas, CPoint* point) override;
};
