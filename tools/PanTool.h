#pragma once

// The Pan tool of the zoom group: drags the view while the zoomed canvas is larger than the
// window, and follows the pen's barrel button.

#include "tools/Tool.h"

class CPanTool : public CNamedTool {
public:
    static constexpr int kId = 300;
    static constexpr UINT kCursorId = 147;

    CPanTool();
    void OnLButtonDown(UINT flags, CPoint* point) override;
    void OnPenAltDown(UINT flags, CPoint* point) override;
    // The hand while there is something to pan, else the "not allowed" sign.
    BOOL OnSetCursor(CWnd* canvas, CPoint* point) override;
    void GetMenuItems(CMenuItemList* items) override;
};
