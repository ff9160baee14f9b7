#pragma once

// The settings page of "Feature Form" (template 1151): which line set the mouse edits, the edit
// state, deleting points, resetting the deformation and the mask edge size.

#include "formfx/EffectSettingsDlg.h"

#include <vector>

class CFeatureForm;

class CFeatureFormDlg : public CEffectSettingsDlg {
public:
    static constexpr int kTemplateId = 1151;
    enum : int {
        kFeatureSet = 628,
        kFormSet = 634,
        kNewLines = 655,
        kModifyLines = 662,
        kDeleteLines = 669,
        kDeletePoints = 685,
        kResetDeform = 693,
        kResetSelected = 697,
        kMaskEdge = 700,
    };

    CFeatureFormDlg() : CEffectSettingsDlg(kTemplateId) {}
    ~CFeatureFormDlg() override;

    void UpdateFromEffect() override;
    // Lays the controls out across `width` pixels: narrower than the template, every control
    // keeps its share of the width and the help texts below the edge size grow downwards.
    void FitToWidth(int width);

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CFeatureForm* Effect() const;
    void NotifyChanged();

    struct PlacedControl {
        HWND window;
        RECT rect;
        bool text; // a help text below the edge size
    };
    // The template's width and places.
    int m_templateWidth = 0;
    std::vector<PlacedControl> m_places;
};
