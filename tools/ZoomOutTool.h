#pragma once

// The Zoom Out tool of the zoom group: every click shrinks the view one step.

#include "tools/Tool.h"

class CZoomOutTool : public CNamedTool {
public:
    static constexpr int kId = 1804;
    static constexpr UINT kCursorId = 1536;

    CZoomOutTool();
    void OnLButtonDown(UINT flags, CPoint* point) override;
    BOOL OnSetCursor(CWnd* canvas, CPoint* point) override;
    void GetMenuItems(CMenuItemList* items) override;
};
