/*
 * Averages the frames' colour counts in the constructor, so the value is ready before the window
 * exists, then moves it to and from edit field 843 through DoDataExchange.
 */
#include "panels/SameColorCountDlg.h"

#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "panels/EditCtrl.h"

CSameColorCountDlg::CSameColorCountDlg(CWnd* parent) : CDialog(IDD_SAME_COLOR_COUNT, parent)
{
    // The mean of the frames' colour counts; the frame list never holds fewer than one frame.
    if (CFrameList* frames = GetScene().GetFrameList(); frames && frames->GetCount() > 0) {
        long long sum = 0;
        for (int i = 0; i < frames->GetCount(); ++i) sum += frames->GetAt(i)->GetInfo().colorCount;
        // Integer division drops the fraction: counts of 256, 128 and 65 sum to 449 and give 149.
        m_colorCount = static_cast<int>(sum / frames->GetCount());
    }
}

BOOL CSameColorCountDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* field = dynamic_cast<CEditCtrl*>(GetDlgItem(843))) field->SetRange(2, 256);
    UpdateData(FALSE);
    return TRUE;
}

void CSameColorCountDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_EditCtrlInt(dx, 843, m_colorCount);
}
