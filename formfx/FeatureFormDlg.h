#pragma once

// The settings page of "Feature Form" (template 1151): which line set the mouse edits, the edit
// state, deleting points, resetting the deformation and the mask edge size.

#include "formfx/EffectSettingsDlg.h"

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

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CFeatureForm* Effect() const;
    void NotifyChanged();
};
