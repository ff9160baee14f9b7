#pragma once

// The image tool, first of the "IMAGE" group: drags out a new Image object. Its page names the
// picture file; when the tool has none yet, the new object asks for one at once.

#include "tools/Tool.h"

#include <string>

class CImageTool : public CNamedTool {
public:
    static constexpr int kId = 345;

    CImageTool();

    void Activate() override;
    CWnd* CreateOptionsPanel() override;
    void OnOptionsChanged(CGraphObj* current) override;
    void OnLButtonDown(UINT flags, CPoint* point) override;
    // "Open Image File..." and the main menu's "Convert to Paint Object".
    void GetMenuItems(CMenuItemList* items) override;

    const std::string& GetFileName() const { return m_fileName; }
    RECT GetPartRect() const { return m_part; }

private:
    std::string m_fileName;
    // Kept for the page only: a new object shows its whole picture.
    RECT m_part{0, 0, 0, 0};
};
