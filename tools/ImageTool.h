#pragma once

// The image tool, first of the "IMAGE" group: drags out a new Image object. Its page names the
// picture file; when the tool has none yet, the new object asks for one at once.

#include "tools/FileObjectTool.h"

#include <string>

class CImageTool : public CFileObjectTool {
public:
    static constexpr int kId = 345;

    CImageTool();

    CWnd* CreateOptionsPanel() override;
    void OnOptionsChanged(CGraphObj* current) override;
    void OnLButtonDown(UINT flags, CPoint* point) override;
    // "Open Image File..." and the main menu's "Convert to Paint Object".
    void GetMenuItems(CMenuItemList* items) override;

    RECT GetPartRect() const { return m_part; }

private:
    // Kept for the page only: a new object shows its whole picture.
    RECT m_part{0, 0, 0, 0};
};
