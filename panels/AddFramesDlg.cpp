#include "panels/AddFramesDlg.h"

#include "model/Scene.h"
#include "panels/EditCtrl.h"

BEGIN_MESSAGE_MAP(CAddFramesDlg, CDialog)
ON_BN_CLICKED(CAddFramesDlg::IDC_ALL_INCLUDED, OnAllObjectsIncluded)
ON_EN_CHANGE(CAddFramesDlg::IDC_COUNT, UpdateAllIncludedButton)
END_MESSAGE_MAP()

CAddFramesDlg::CAddFramesDlg(CWnd* parent, BOOL simulateControl) : CDialog(simulateControl ? IDD_SIMULATE : IDD, parent) {}

void CAddFramesDlg::DoDataExchange(CDataExchange* dx) { DDX_EditCtrlInt(dx, IDC_COUNT, m_count); }

BOOL CAddFramesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* edit = dynamic_cast<CEditCtrl*>(GetDlgItem(IDC_COUNT))) edit->SetRange(1, 1000);
    UpdateData(FALSE);
    UpdateAllIncludedButton();
    return TRUE;
}

void CAddFramesDlg::UpdateAllIncludedButton()
{
    // "Make All Objects Included" is offered exactly when it would change the count: some object
    // ends past the last frame and the count does not already make room for it.
    CWnd* button = GetDlgItem(IDC_ALL_INCLUDED);
    if (!button) return;
    const int missing = GetScene().GetMaxOverrun();
    auto* edit = dynamic_cast<CEditCtrl*>(GetDlgItem(IDC_COUNT));
    const int count = edit ? static_cast<int>(edit->GetValue() + 0.5) : m_count;
    button->EnableWindow(missing > 0 && count != missing);
}

void CAddFramesDlg::OnAllObjectsIncluded()
{
    // Proposes just enough frames for every object's last frame; when all fit, the count stays.
    const int missing = GetScene().GetMaxOverrun();
    if (missing <= 0) return;
    m_count = missing;
    UpdateData(FALSE);
    UpdateAllIncludedButton();
}
