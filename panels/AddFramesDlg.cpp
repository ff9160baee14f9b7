#include "panels/AddFramesDlg.h"

#include "geometry/StatusText.h"
#include "model/Scene.h"
#include "panels/EditCtrl.h"

BEGIN_MESSAGE_MAP(CAddFramesDlg, CDialog)
ON_BN_CLICKED(CAddFramesDlg::IDC_ALL_INCLUDED, OnAllObjectsIncluded)
END_MESSAGE_MAP()

CAddFramesDlg::CAddFramesDlg(CWnd* parent, BOOL simulateControl) : CDialog(simulateControl ? IDD_SIMULATE : IDD, parent) {}

void CAddFramesDlg::DoDataExchange(CDataExchange* dx) { DDX_EditCtrlInt(dx, IDC_COUNT, m_count); }

BOOL CAddFramesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* edit = dynamic_cast<CEditCtrl*>(GetDlgItem(IDC_COUNT))) edit->SetRange(1, 1000);
    UpdateData(FALSE);
    return TRUE;
}

void CAddFramesDlg::OnAllObjectsIncluded()
{
    // Proposes just enough frames for every object's last frame; when all fit, the count stays.
    const int missing = GetScene().GetMaxOverrun();
    if (missing <= 0) {
        // The button only makes room for objects that end past the last frame; say so rather
        // than leave the user wondering why nothing changed.
        SetStatusText("Every object already ends within the project's frames: the count stays.");
        return;
    }
    m_count = missing;
    UpdateData(FALSE);
}
