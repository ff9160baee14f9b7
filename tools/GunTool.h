#pragma once

// The spray gun (palette 1166): while the left button is held over a painter, every tick of the
// canvas timer 1534 sprays dots of its colour in a disc around the pointer, so holding still
// builds up colour. One hold is one undo step. Size, degree and colour are kept in the profile
// section "Paint".

#include "paint/Spray.h"
#include "tools/Tool.h"

class CToolOptionsDlg;

class CGunTool : public CTool {
public:
    static constexpr int kPaletteId = 1166;
    static constexpr UINT kCursorId = 177;
    static constexpr UINT kTimerId = 1534;
    static constexpr const char* kIconName = "GUN";
    static constexpr const char* kNoPainterMessage = "There is not selected painter object for fill!";

    CGunTool();
    ~CGunTool() override;

    // Mounts the page; with a painter current, the dot order and the painter's selection mask
    // are built again.
    void Activate() override;
    void OnLButtonDown(UINT flags, CPoint* point) override;
    void OnPenDown(UINT flags, CPoint* point, float pressure) override;
    CWnd* CreateOptionsPanel() override;
    void OnOptionsChanged(CGraphObj* current) override;
    BOOL OnSetCursor(CWnd* canvas, CPoint* point) override;
    void GetMenuItems(CMenuItemList* items) override;

    // The dot order shuffled again, seeded with the clock's seconds.
    void BuildPattern();
    CSprayPattern& GetPattern() { return m_pattern; }
    int GetIgnoreTransparent() const { return m_ignoreTransparent; }
    void SetIgnoreTransparent(int flag) { m_ignoreTransparent = flag; }
    CToolOptionsDlg* GetPage();

private:
    CSprayPattern m_pattern;
    int m_ignoreTransparent = 0;
};

// The spray gun's colour, for the colour absorb tool; null while there is no spray gun.
DWORD* GetGunToolColor();
