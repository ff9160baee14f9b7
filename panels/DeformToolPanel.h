#pragma once

// Free form's settings panel (template 387): the ten deform tools as picture buttons in two
// rows of five (Enlarge and Shrink held down open their sub-tool menus), the "Form Stength",
// "Tool Size" and "Grid Size" sliders, "Reset" and a hint. The tool goes into the process-wide
// deform state, the sliders into the attached effect; the grid size and the Enlarge and Shrink
// sub-tools are remembered in the profile.

#include "formfx/EffectSettingsDlg.h"

class CBmpBtn;
class CFreeForm;
class CMenu;

class CDeformToolPanel : public CEffectSettingsDlg {
public:
    static constexpr int kTemplateId = 387;
    enum : int { kStrength = 845, kToolSize = 854, kGridSize = 394, kReset = 785 };
    // The tool buttons in tool order.
    static constexpr int kToolButtons[10] = {303, 301, 351, 352, 374, 353, 344, 346, 349, 376};

    CDeformToolPanel() : CEffectSettingsDlg(kTemplateId) {}

    // Tool size, strength, tool and grid size from the effect; the controls loaded.
    void UpdateFromEffect() override;
    // The sub-tool of Enlarge (tool 2) or Shrink (tool 3), shown in the button's picture and
    // caption and remembered in the profile.
    void SelectSubTool(int tool, int subTool);
    // The sub-tool menu of Enlarge or Shrink at the button's top-right corner: the three
    // sub-tools with their pictures, the current one checked; the choice arrives as command
    // kFirstSubToolCommand + index. 0 for other tools.
    int ShowSubToolMenu(int tool);
    void BuildSubToolMenu(int tool, CMenu& menu) const;
    CBmpBtn* ToolButton(int tool) const;
    static constexpr int kFirstSubToolCommand = 40000;

    // The values the sliders share between every panel.
    static float& SharedStrength();
    static float& SharedToolSize();
    static int& CurrentButton();
    float GetGridSize() const { return m_gridSize; }

    // The first checked button other than the current one becomes current (a click on the
    // checked button keeps it); the sliders and the tool go to the effect.
    void OnToolChanged();
    void OnGridSize();
    void OnReset();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // A tool button clicked, or Enlarge or Shrink held down.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    CFreeForm* FreeForm() const;
    void ShowCurrentButton();

    float m_gridSize = 2.0f;
};

// The sub-tools of Enlarge and Shrink as the profile remembers them ("Deform" / "Deform Tool
// <button id>", kept to 0..2); read once per run.
void LoadDeformSubToolsFromProfile();
