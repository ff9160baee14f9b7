#pragma once

// The special graphics tool of the "RECT" group: places ready-made outlines (arrows, symbols)
// kept as shape files. Its page shows the eighteen shapes as 24 x 24 pictures; a drag stretches
// the chosen one over the dragged rectangle (mirrored when dragged left or up, square with
// Shift) and makes a new curve object of it. The shape file is read again at every drag.

#include "platform/WinTypes.h"
#include "platform/WinUser.h"
#include "tools/Tool.h"

#include <string>
#include <vector>

class CGraphObj;
class CScenePage;

class CSpecialGraphicTool : public CNamedTool {
public:
    static constexpr int kId = 334;

    CSpecialGraphicTool();
    ~CSpecialGraphicTool() override;

    void Activate() override;
    CWnd* CreateOptionsPanel() override;
    void OnOptionsChanged(CGraphObj* current) override;
    void OnLButtonDown(UINT flags, CPoint* point) override;

    int GetCurrentShape() const { return m_current; }
    // One picture per shape, null where the shape could not be drawn. Owned by the tool.
    const std::vector<HBITMAP>& GetPreviews()
    {
        MakePreviews();
        return m_previews;
    }

private:
    int m_current = 0;
    void MakePreviews();

    std::vector<HBITMAP> m_previews;
    bool m_previewsMade = false;
};

// The drag from `start` (canvas pixels) that places the shape file `name`; returns the new curve
// object, or null after a click, a shape that cannot be read ("Open File error!") or a failed
// set-up.
CGraphObj* CreateSpecialGraphic(UINT flags, const POINT& start, const std::string& name);

// A width x height picture of the curve drawn with a black face over the button colour, scaled
// to fit; null when the curve gives no image. A failed build goes to the status bar.
HBITMAP RenderObjectPreview(CGraphObj& object, int width, int height);
