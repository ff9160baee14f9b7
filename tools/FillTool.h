#pragma once

// The Fill tool (palette 1164) paints the connected region of similar colour around the clicked
// pixel of a painter with one colour, where the selection lets it; the Magic wand (palette 1162)
// turns that region into the scene's selection area (Shift adds it to the selection). Both keep
// their tolerance, the Fill tool also its colour, in the profile section "Paint".

#include "tools/Tool.h"

class CPainter;
class CFillToolPage;
class CMagicWandToolPage;

class CFillTool : public CTool {
public:
    static constexpr int kPaletteId = 1164;
    static constexpr UINT kCursorId = 152;
    static constexpr const char* kIconName = "PAINTER_FILL";
    static constexpr const char* kNoPainterMessage = "There is not selected painter object!";

    // Reads the profile (a missing colour takes the picker's current fill) and publishes the
    // colour for the colour absorb tool.
    CFillTool();
    // Writes the profile.
    ~CFillTool() override;

    void Activate() override;
    // One fill at the point: one undo pair.
    void OnLButtonDown(UINT flags, CPoint* point) override;
    CWnd* CreateOptionsPanel() override;
    void OnOptionsChanged(CGraphObj* current) override;
    BOOL OnSetCursor(CWnd* canvas, CPoint* point) override;
    // "Color", which opens the page's swatch.
    void GetMenuItems(CMenuItemList* items) override;

    // The fill of the painter at a canvas point: the region around the pixel under it, compared
    // before the fill, painted through the painter's selection mask.
    static void FillAt(CPainter& painter, const POINT& canvasPoint, DWORD colour, int tolerance);

    DWORD GetColor() const { return m_colour; }
    void SetColor(DWORD colour) { m_colour = colour; }
    int GetTolerance() const { return m_tolerance; }
    void SetTolerance(int tolerance) { m_tolerance = tolerance; }
    CFillToolPage* GetPage();

private:
    DWORD m_colour = 0xff000000;
    int m_tolerance = 36;
};

class CMagicWandTool : public CTool {
public:
    static constexpr int kPaletteId = 1162;
    static constexpr UINT kCursorId = 155;
    static constexpr const char* kIconName = "PAINTER_MAGICHOOD";

    CMagicWandTool();
    ~CMagicWandTool() override;

    void Activate() override;
    // The region around the clicked pixel becomes the selection: one undo pair.
    void OnLButtonDown(UINT flags, CPoint* point) override;
    CWnd* CreateOptionsPanel() override;
    void OnOptionsChanged(CGraphObj* current) override;
    BOOL OnSetCursor(CWnd* canvas, CPoint* point) override;
    void GetMenuItems(CMenuItemList* items) override;

    int GetTolerance() const { return m_tolerance; }
    void SetTolerance(int tolerance) { m_tolerance = tolerance; }
    CMagicWandToolPage* GetPage();

private:
    // The region of a painter without scale and rotation, straight on scene pixels.
    void SelectUntransformed(CPainter& painter, int x, int y);
    // The region of any other painter, mapped through its local matrix.
    void SelectTransformed(CPainter& painter, int x, int y);

    int m_tolerance = 36;
};

// The Fill tool's colour, for the colour absorb tool; null while there is no Fill tool.
DWORD* GetFillToolColor();
