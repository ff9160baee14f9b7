#pragma once

// The figure-text tool's page: the five figure edit modes (modify, insert, delete, curve or line,
// whole outline) and "Delete Selected Control Points", enabled while the current Figure Text has
// a selection it may delete.

#include "panels/OptionListCtrl.h"
#include "panels/ScenePage.h"

#include <array>

class CFigureTextPage : public CScenePage {
public:
    static constexpr UINT kTemplateId = 1422;
    static constexpr UINT kListId = 1081;
    static constexpr UINT kModifyId = 1100;
    static constexpr UINT kInsertId = 1101;
    static constexpr UINT kDeleteId = 1102;
    static constexpr UINT kToggleId = 1103;
    static constexpr UINT kOutlineId = 1104;
    static constexpr UINT kDeleteSelectedId = 771;

    CFigureTextPage();

    BOOL OnInitDialog() override;
    void OnSceneChanged() override;
    // The list's buttons from the mode, and 771's state.
    void Refresh();
    void OnModeChanged();
    void OnDeleteSelected();

    COptionListCtrl m_list;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    std::array<CToolButtonInfo, 6> m_items;
};
