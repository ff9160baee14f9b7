#pragma once

// "Grid Form"'s settings panel (template 564): the transform a drag applies to the selected
// lattice points (move, scale, rotate) and "Remove All Changes" as a row of picture buttons, and
// the numbers of lattice columns and rows. New counts lay a rest lattice and reset the keys; the
// counts are remembered for the next Grid Form.

#include "formfx/EffectSettingsDlg.h"
#include "panels/OptionListCtrl.h"

#include <array>

class CGridForm;

class CGridFormPanel : public CEffectSettingsDlg {
public:
    static constexpr int kTemplateId = 564;
    enum : int {
        kToolList = 1081,
        kColumns = 466,
        kRows = 468,
        kDefine = 592,
        kModify = 596,
        kMoveTool = 301,
        kScaleTool = 296,
        kRotateTool = 297,
        kRemoveAll = 785,
    };
    static constexpr int kItemCount = 4;

    CGridFormPanel();

    void UpdateFromEffect() override;
    // The counts were committed: new ones lay a rest lattice and reset the keys.
    void OnCountChanged();
    void OnRemoveAllChanges();

    COptionListCtrl& ToolList() { return m_list; }
    int m_h = 4;
    int m_v = 4;
    int m_transformMode = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CGridForm* Effect() const;

    COptionListCtrl m_list;
    std::array<CToolButtonInfo, kItemCount> m_items;
};
