#pragma once

// The settings page of the per-pixel image effects: the sliders and lists their effect hands it
// (CSliderFieldSource) in the effect's own template. A slider drag takes the undo snapshot when
// it begins, shows every change at once and completes the undo pair when it ends; a new choice
// in a list is one undo step.

#include "imagefx/ImageEffectDlg.h"

class CImageSliderPageDlg : public CImageEffectDlg {
public:
    explicit CImageSliderPageDlg(int templateId) : CImageEffectDlg(templateId) {}

    // Sets the ranges, fills the lists once and loads the controls.
    void LoadFromEffect() override;

    // Reads the controls into the bound effect and tells the page (EFFECTNOTIFY_CHANGED).
    void ApplyControls();
    // ApplyControls between the two undo snapshots: one undo step.
    void ApplyControlsWithUndo();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    bool m_listsFilled = false;
};
