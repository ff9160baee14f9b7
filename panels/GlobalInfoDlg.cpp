#include "panels/GlobalInfoDlg.h"

#include "model/FrameInfosComand.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "panels/EditCtrl.h"

BEGIN_MESSAGE_MAP(CGlobalInfoDlg, CDialog)
ON_BN_CLICKED(IDC_INFINITE, OnInfinite)
END_MESSAGE_MAP()

CGlobalInfoDlg::CGlobalInfoDlg(CWnd* parent, CFrameList* list) : CDialog(IDD, parent), m_list(list) {}

CFrameList* CGlobalInfoDlg::List() const
{
    return m_list ? m_list : GetScene().GetFrameList();
}

void CGlobalInfoDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Check(dx, IDC_INFINITE, m_infinite);
    DDX_EditCtrlInt(dx, IDC_LOOP, m_loopCount);
    DDX_Text(dx, IDC_COMMENT, m_comment);
}

BOOL CGlobalInfoDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CFrameList* list = List()) {
        m_comment = list->comment;
        m_loopCount = list->loopCount - 1;
        m_infinite = list->loopCount == 1 ? 1 : 0;
    }
    EnableLoopField();
    UpdateData(FALSE);
    return TRUE;
}

void CGlobalInfoDlg::EnableLoopField()
{
    auto* loop = dynamic_cast<CEditCtrl*>(GetDlgItem(IDC_LOOP));
    if (!loop) return;
    // Looping forever shows the stored count of 0 in the disabled field; a count the user can
    // edit runs from 1 to 65535.
    loop->SetRange(m_infinite ? 0 : 1, 65535);
    loop->EnableWindow(!m_infinite);
}

void CGlobalInfoDlg::OnInfinite()
{
    UpdateData(TRUE);
    EnableLoopField();
}

void CGlobalInfoDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    if (CFrameList* list = List()) {
        // One undo step, when Ok changed the loop setting (the comment is no part of the project
        // file, and no undo step's).
        const bool scene = list == GetScene().GetFrameList();
        if (scene) CFrameInfosComand before(0);
        // The comment is kept whole; the GIF writer cuts it to what one block holds.
        list->comment = m_comment;
        list->loopCount = m_infinite ? 1 : m_loopCount + 1;
        if (scene) CFrameInfosComand after(1);
    }
    EndDialog(IDOK);
}
