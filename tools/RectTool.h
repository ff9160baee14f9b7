#pragma once

// The rectangle tool of the "RECT" group: drags out the preset shape chosen on its page
// (rectangle, triangle, arrows, rounded rectangle, bar) as a new curve object; Shift keeps it
// square, a click picks objects.

#include "tools/Tool.h"

class CRectTool : public CNamedTool {
public:
    static constexpr int kId = 373;

    CRectTool();

    void Activate() override;
    CWnd* CreateOptionsPanel() override;
    void OnOptionsChanged(CGraphObj* current) override;
    void OnLButtonDown(UINT flags, CPoint* point) override;

    int GetShapeIndex() const { return m_shape; }
    int GetRadius() const { return m_radius; }

private:
    int m_shape = 0;
    int m_radius = 8;
};

// The objects wizard after a creation tool's press (tools/ObjectsWizardDlg.cpp): what to do
// with the new object next, unless the user turned it off.
void ShowAfterCreateWizard();
