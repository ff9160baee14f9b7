#include "shell/SameDisposalDlg.h"

#include "model/Frame.h"
#include "model/FrameInfosComand.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "platform/ComboBox.h"

CSameDisposalDlg::CSameDisposalDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CSameDisposalDlg::DoDataExchange(CDataExchange* dx) { DDX_CBIndex(dx, IDC_DISPOSAL, m_disposal); }

BOOL CSameDisposalDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_DISPOSAL))) {
        combo->ResetContent();
        for (const char* name : {"Browser decide", "Leave alone", "BackGround color", "Restore previous"}) combo->AddString(name);
    }
    UpdateData(FALSE);
    return TRUE;
}

void CSameDisposalDlg::OnOK()
{
    CScene& scene = GetScene();
    CFrameList* list = scene.GetFrameList();
    if (!UpdateData(TRUE)) return;
    CFrameInfosComand before(0);
    if (list) {
        for (int i = 0; i < list->GetCount(); ++i) {
            CFrame* frame = list->GetAt(i);
            CFrameInfo info = frame->GetInfo();
            info.disposal = m_disposal;
            frame->SetInfo(info);
            frame->InvalidateAll();
        }
    }
    scene.UpdateAllViews(nullptr, ChangeKind::FrameInfo);
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    CFrameInfosComand after(1);
    EndDialog(IDOK);
}
