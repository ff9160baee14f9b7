#pragma once

// The mask tool of the "MASK" group: draws a new mask outline on the current object (pen mode
// 0, node by node, ended by a double click) and then edits its points (modes 1 to 3). Each
// press is one undo step. Its page sets the softness, transparency and picture of the mask.

#include "tools/Tool.h"

class CMaskToolDlg;

class CMaskTool : public CNamedTool {
public:
    static constexpr int kId = 408;

    CMaskTool();
    ~CMaskTool() override;

    void Activate() override;
    CWnd* CreateOptionsPanel() override;
    void OnOptionsChanged(CGraphObj* current) override;
    void OnLButtonDown(UINT flags, CPoint* point) override;
    BOOL OnSetCursor(CWnd* canvas, CPoint* point) override;
    void GetMenuItems(CMenuItemList* items) override;

    // "Reset Rectangle" (0) and "Reset Elipse" (9): the mask outline becomes that shape over the
    // object's last picture.
    void ResetMaskShape(int shapeType);

    int GetSoftness() const { return m_softness; }
    void SetSoftness(int softness) { m_softness = softness; }
    CMaskToolDlg* GetPage() const;

private:
    int m_softness = 2;
};

// The pen mode of the mask outline, shared with every object's mask editor: 0 draw a new
// outline, 1 modify points, 2 insert points, 3 total modify.
int GetMaskPenMode();
void SetMaskPenMode(int mode);
// The mask editor's change function during a modify drag: the editor goes back to the current
// object as its mask outline and the canvas redraws.
void ApplyMaskChange(CWnd* canvas);
