#pragma once

// The curve tool's page: the pen modes (create, modify points, insert points, total modify),
// delete selected points, close curve, and the line width of new open curves. Close Curve and
// Delete act on the selected curve at once, with undo.

#include "panels/OptionListCtrl.h"
#include "panels/ScenePage.h"

#include <vector>
#include <string>

class CCurveToolDlg : public CScenePage {
public:
    static constexpr UINT kTemplateId = 1155;
    static constexpr UINT kListId = 1081;
    static constexpr UINT kLineWidthId = 543;
    static constexpr UINT kShapeIndexId = 555;
    static constexpr UINT kSaveId = 1072;
    static constexpr UINT kCreateId = 724;
    static constexpr UINT kModifyId = 731;
    static constexpr UINT kInsertId = 738;
    static constexpr UINT kTotalId = 742;
    static constexpr UINT kDeleteId = 771;
    static constexpr UINT kCloseId = 709;
    // The shape files the hidden Save button may write: "SpecialGraphic0" to "SpecialGraphic17".
    static constexpr int kShapeFileCount = 18;

    CCurveToolDlg();

    BOOL OnInitDialog() override;
    void OnSceneChanged() override;

    void SetClosed(int closed);
    void SetPenMode(int mode);
    void SetLineWidth(int width);
    int GetClosed();
    int GetPenMode();
    int GetLineWidth();

    void OnPenChanged();
    void OnCloseCurve();
    void OnDeletePoints();
    void OnSaveShape();

    // The index the hidden edit names, 0 to 17, or -1 for anything else.
    static int ParseShapeIndex(const std::string& text);

    int m_closed = 1;
    int m_penMode = 0;
    int m_lineWidth = 4;
    COptionListCtrl m_list;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void EnableDelete();
    void Store();
    void Load();
    std::vector<CToolButtonInfo> m_items;
};
