#pragma once

// The mask tool's page: the pen modes of the mask outline, delete selected points, delete the
// whole mask, the softness of the mask's edge and, bound straight to the selected object's
// mask, its transparency and mask picture.

#include "panels/OptionListCtrl.h"
#include "panels/ScenePage.h"

#include <vector>

// Whether "Delete Selected Control Points" would delete now: the selected object's mask outline
// has a selection it can lose. The page's button and the canvas menu's item are enabled by it.
bool MaskPointsCanBeDeleted();

class CMaskToolDlg : public CScenePage {
public:
    static constexpr UINT kTemplateId = 1159;
    static constexpr UINT kListId = 1081;
    static constexpr UINT kSoftnessId = 863;
    static constexpr UINT kTransparencyId = 1018;
    static constexpr UINT kMaskFileId = 700;
    static constexpr UINT kCreateId = 724;
    static constexpr UINT kModifyId = 731;
    static constexpr UINT kInsertId = 738;
    static constexpr UINT kTotalId = 742;
    static constexpr UINT kDeleteId = 771;
    static constexpr UINT kDeleteMaskId = 1311;

    CMaskToolDlg();

    BOOL OnInitDialog() override;
    void OnSceneChanged() override;

    void SetPenMode(int mode);
    int GetPenMode();
    void SetSoftness(int softness);

    void OnSoftness();
    void OnDeletePoints();
    void OnDeleteMask();
    // The slider was released or the picture changed: the mask takes that one, as one undo step.
    enum class MaskField { Transparency, Picture };
    void OnMaskChanged(MaskField field);

    int m_penMode = 0;
    int m_softness = 2;
    COptionListCtrl m_list;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // At every idle moment the delete button follows the mask's selection, whichever click,
    // key or command changed it.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Store();
    void Load();
    // Enabled exactly when the selected object's mask has a selection it can delete.
    void UpdateDeleteButton();
    std::vector<CToolButtonInfo> m_items;
};
