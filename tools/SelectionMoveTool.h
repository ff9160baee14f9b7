#pragma once

// Two painter tools that work on the scene's selection area: the selection move tool drags the
// selected pixels of a painter as its floating layer, with the outline (Shift drags a copy); the
// selection transform tool moves, rotates and resizes the outlines inside the selection's
// handle box. Each drag is one undo step.

#include "tools/Tool.h"

class CSelectionMoveTool : public CTool {
public:
    static constexpr int kPaletteId = 332;
    static constexpr const char* kIconName = "PAINTER_SA_MOVE";
    CSelectionMoveTool();

    // The floating layer of the current painter is laid down.
    void Deactivate() override;
    void OnLButtonDown(UINT flags, CPoint* point) override;
    void OnPenDown(UINT flags, CPoint* point, float pressure) override;
    BOOL OnSetCursor(CWnd* canvas, CPoint* point) override;
    void GetMenuItems(CMenuItemList* items) override;
    int IsMoving() const { return m_moving; }

private:
    int m_moving = 0;
};

class CTotalFormTool : public CTool {
public:
    static constexpr int kPaletteId = 331;
    static constexpr const char* kIconName = "PAINTER_TOTAL_FORM";
    CTotalFormTool();

    // Fits the handle box to the outlines and shows it.
    void Activate() override;
    void Deactivate() override;
    // A drag of the box (moves), of the rotation handle or of a sizing handle; a right press or
    // the loss of the capture ends it like the release.
    void OnLButtonDown(UINT flags, CPoint* point) override;
    void OnPenDown(UINT flags, CPoint* point, float pressure) override;
    BOOL OnSetCursor(CWnd* canvas, CPoint* point) override;
    void GetMenuItems(CMenuItemList* items) override;
};
