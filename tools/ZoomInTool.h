#pragma once

// The three tools of the zoom group change only the view: Zoom In (click, Ctrl+click to shrink,
// or a band to zoom onto), Zoom Out, and Pan. Their context menu offers the canvas size
// commands.

#include "tools/Tool.h"

class CZoomInTool : public CNamedTool {
public:
    static constexpr int kId = 302;
    static constexpr UINT kCursorId = 148;

    CZoomInTool();
    void OnLButtonDown(UINT flags, CPoint* point) override;
    BOOL OnSetCursor(CWnd* canvas, CPoint* point) override;
    void GetMenuItems(CMenuItemList* items) override;
};
