/*
 * Edits the stay, in and out times of the scene's system settings. OnInitDialog copies them into
 * members and fields, and OnOK writes them back. With m_stayOnly set, only the stay time takes
 * part and the stored in and out times remain untouched.
 */
#include "panels/KeyframeSetupDlg.h"

#include "model/Scene.h"
#include "panels/EditCtrl.h"

CKeyframeSetupDlg::CKeyframeSetupDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

BOOL CKeyframeSetupDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CSystemSet& set = GetScene().GetSystemSet();
    if (auto* field = dynamic_cast<CEditCtrl*>(GetDlgItem(422))) field->SetRange(0, 999);
    m_stayTime = set.stayTime;
    if (!m_stayOnly) {
        m_inTime = set.inTime;
        m_outTime = set.outTime;
        for (int id : {418, 425})
            if (auto* field = dynamic_cast<CEditCtrl*>(GetDlgItem(id))) field->SetRange(0, 999);
    } else {
        // These zeros stay in the dialog, because OnOK skips both times in this mode.
        m_inTime = 0;
        m_outTime = 0;
    }
    UpdateData(FALSE);
    return TRUE;
}

void CKeyframeSetupDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_EditCtrlInt(dx, 422, m_stayTime);
    if (!m_stayOnly) {
        DDX_EditCtrlInt(dx, 418, m_inTime);
        DDX_EditCtrlInt(dx, 425, m_outTime);
    }
}

void CKeyframeSetupDlg::OnOK()
{
    // If the exchange fails, the dialog stays open and no setting has changed.
    if (!UpdateData(TRUE)) return;
    CSystemSet& set = GetScene().GetSystemSet();
    set.stayTime = m_stayTime;
    if (!m_stayOnly) {
        set.inTime = m_inTime;
        set.outTime = m_outTime;
    }
    EndDialog(IDOK);
}
