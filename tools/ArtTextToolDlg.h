#pragma once

// The arrangement tool's page: the pen modes of the arrangement editor, delete points, reverse
// and rotate characters, the seven arrangements (normal, circle, curve, top, bottom, symmetry,
// top-bottom curve), and the selected object's skirl and trapezia values. Arrangement changes
// rebuild the selected Text at once; like the skirl and trapezia edits they record no undo.

#include "panels/OptionListCtrl.h"
#include "panels/ScenePage.h"

#include <array>

class CTextObject;

class CArtTextToolDlg : public CScenePage {
public:
    static constexpr UINT kTemplateId = 1414;
    static constexpr UINT kPenListId = 1081;
    static constexpr UINT kArrangeListId = 1084;
    static constexpr UINT kModifyId = 731;
    static constexpr UINT kInsertId = 738;
    static constexpr UINT kTotalId = 742;
    static constexpr UINT kCreateId = 724;
    static constexpr UINT kDeleteId = 771;
    static constexpr UINT kReverseId = 988;
    static constexpr UINT kRotateId = 987;
    static constexpr std::array<UINT, 7> kArrangeIds = {989, 990, 992, 994, 997, 1001, 1004};
    static constexpr UINT kSkirlXId = 1021;
    static constexpr UINT kSkirlYId = 1022;
    static constexpr UINT kTrapeziaTId = 1023;
    static constexpr UINT kTrapeziaBId = 1025;

    CArtTextToolDlg();

    BOOL OnInitDialog() override;
    void OnSceneChanged() override;

    void SetPenMode(int mode);
    int GetPenMode();

    void OnPenChanged();
    void OnArrangeChanged();
    void OnDeletePoints();

    int m_rotateChars = 0;
    int m_reverseFlag = 0;
    int m_penMode = 0;
    int m_arrangeMode = 0;
    COptionListCtrl m_penList;
    COptionListCtrl m_arrangeList;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Store();
    void Load();
    void EnableItem(COptionListCtrl& list, UINT id, bool enabled);
    std::array<CToolButtonInfo, 6> m_penItems;
    std::array<CToolButtonInfo, 7> m_arrangeItems;
};
