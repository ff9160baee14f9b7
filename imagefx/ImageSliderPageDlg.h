#pragma once

// The settings page of the per-pixel image effects: the sliders and lists their effect hands it
// (CSliderFieldSource) in the effect's own template. A slider drag takes the undo snapshot when
// it begins, shows every change at once and completes the undo pair when it ends; a new choice
// in a list is one undo step; so is a colour chosen in one of its swatches.

#include "imagefx/ImageEffectDlg.h"
#include "model/ObjectUndo.h"

#include <vector>

// A colour swatch of a page and the effect member it shows (0xAARRGGBB).
struct CSwatchField {
    int id = 0;
    DWORD* colour = nullptr;
};

// An effect whose page has colour swatches.
class CSwatchFieldSource {
public:
    virtual ~CSwatchFieldSource() = default;
    virtual std::vector<CSwatchField> GetSwatchFields() = 0;
};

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
    // A swatch's new colour is one undo step; the reload request of the base goes on.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    bool m_listsFilled = false;
    CObjectUndoPair m_sliderUndo;
};
