#include "gif/RenderProgressDlg.h"

#include "platform/Messages.h"

#include <cstdio>

BEGIN_MESSAGE_MAP(CRenderProgressDlg, CDialog)
ON_MESSAGE(kRenderProgressMessage, OnProgress)
END_MESSAGE_MAP()

CRenderProgressDlg::CRenderProgressDlg(CWnd* parent) : CDialog(IDD, parent) {}

BOOL CRenderProgressDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_progress.SubclassDlgItem(IDC_PROGRESS, this);
    m_progress.SetRange32(0, 1000);
    // The work starts once the modal loop runs, that is after the dialog is shown.
    PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return TRUE;
}

void CRenderProgressDlg::OnOK()
{
    // A second IDOK (Enter pressed while the work pumps) must not start the work again.
    if (m_working) return;
    m_working = true;
    if (m_proc) m_proc(m_context, this, &m_cancel);
    m_working = false;
    EndDialog(IDOK);
}

void CRenderProgressDlg::OnCancel()
{
    m_cancel = 1;
}

LRESULT CRenderProgressDlg::OnProgress(WPARAM, LPARAM lParam)
{
    const int pos = static_cast<int>(lParam);
    m_progress.SetPos(pos);
    char caption[64];
    std::snprintf(caption, sizeof caption, "Render Process (%d%%)", pos / 10);
    SetWindowText(caption);
    return 0;
}

void PumpPendingMessages()
{
    MSG msg;
    while (NextLoopMessage(msg, LoopWait::NoWait)) {
        // The work runs inside the progress dialog: Escape there cancels it, as its button does.
        if (AfxPreTranslateInDialog(&msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}
