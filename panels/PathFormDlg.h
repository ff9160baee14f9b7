#pragma once

// The settings page of "PathForm" (template 1461): the Position slider and a row of path tools
// (move, insert, transform the whole path, delete selected nodes, close the path, fill the
// whole path with the image). The tools change how the canvas edits the path; Delete changes the
// path itself, so the object's keys of it are reset.

#include "formfx/EffectSettingsDlg.h"
#include "panels/OptionListCtrl.h"

#include <array>

class CPathFormEffect;

class CGraphObj;

class CPathFormDlg : public CEffectSettingsDlg {
public:
    static constexpr int kTemplateId = 1461;
    enum : int {
        kPosition = 792,
        kToolList = 1081,
        kNewObject = 724,
        kModifyTool = 731,
        kInsertTool = 738,
        kTotalTool = 742,
        kDeleteSelected = 771,
        kCloseCurve = 709,
        kFullFill = 713,
    };
    static constexpr int kItemCount = 6;
    static constexpr int kDeleteItem = 3;

    CPathFormDlg();

    void UpdateFromEffect() override;

    COptionListCtrl& ToolList() { return m_list; }
    int m_toolMode = 1;
    int m_closed = 0;
    int m_fullFill = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CPathFormEffect* Effect() const;
    // Enabled exactly while the path's selection can be deleted; judged again whenever the
    // program is idle, as the selection changes on the canvas and with undo, not on this page.
    void UpdateDeleteButton();
    void NotifyParent(int code);
    void DeleteActiveNode();

    COptionListCtrl m_list;
    std::array<CToolButtonInfo, kItemCount> m_items;
};
