#pragma once

// The star tool of the "RECT" group: a star in two drags, the first spanning its outer circle,
// the second setting its inner radius, the mouse turning it meanwhile. Its page is the star
// object page, so the values shown there shape the next star.

#include "tools/StarGeometry.h"
#include "tools/Tool.h"

class CStarTool : public CNamedTool {
public:
    static constexpr int kId = 333;
    static constexpr UINT kCursorId = 112;

    CStarTool();

    void Activate() override;
    CWnd* CreateOptionsPanel() override;
    void OnOptionsChanged(CGraphObj* current) override;
    void OnLButtonDown(UINT flags, CPoint* point) override;
    BOOL OnSetCursor(CWnd* canvas, CPoint* point) override;

    StarSettings& GetSettings() { return m_settings; }

private:
    // The page follows the drag's direction.
    static void ShowDrag(void* tool);
    StarSettings m_settings;
};
