#pragma once

// The extract-object tool's page: which outline the next stroke draws (inner or outer), the pen
// modes, delete point and "Begin Extract Object". A plain page: it does not follow the scene,
// and Enter only stores its controls.

#include "panels/OptionListCtrl.h"
#include "panels/ScenePage.h"

#include <vector>
#include <memory>

class CBitmap;

class CExtractObjectDlg : public CScenePage {
public:
    static constexpr UINT kTemplateId = 1447;
    static constexpr UINT kListId = 1081;
    static constexpr UINT kInnerId = 235;
    static constexpr UINT kOuterId = 236;
    static constexpr UINT kExtractId = 237;
    static constexpr UINT kPictureId = 1449;
    static constexpr UINT kPictureBitmap = 236;
    static constexpr UINT kCreateId = 724;
    static constexpr UINT kModifyId = 731;
    static constexpr UINT kInsertId = 738;
    static constexpr UINT kTotalId = 742;
    static constexpr UINT kDeleteId = 771;

    CExtractObjectDlg();
    ~CExtractObjectDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    void SetOutline(int outline);
    void SetPenMode(int mode);
    int GetPenMode();
    void OnOutlineOrPen();
    void BeginExtract();
    void DeletePoint();

    int m_outline = 0;
    int m_penMode = 0;
    COptionListCtrl m_list;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Store();
    void Load();
    std::vector<CToolButtonInfo> m_items;
    std::unique_ptr<CBitmap> m_picture;
};
