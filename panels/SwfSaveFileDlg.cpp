/*
 * Extends the file save dialog with a page of SWF export options. The page keeps no values of its
 * own: every edit is written at once into the owning dialog's members, so they can still be read
 * when the page's window is gone.
 */
#include "panels/SwfSaveFileDlg.h"

#include "media/RecordSettings.h"
#include "panels/EditCtrl.h"
#include "platform/ComboBox.h"

#include <algorithm>
#include <cstdio>

BEGIN_MESSAGE_MAP(CSwfSaveFileDlg::CPage, CDialog)
ON_EN_CHANGE(CSwfSaveFileDlg::IDC_RATE, OnChange)
ON_EN_CHANGE(CSwfSaveFileDlg::IDC_QUALITY, OnChange)
ON_BN_CLICKED(CSwfSaveFileDlg::IDC_JPEG, OnChange)
ON_CBN_SELCHANGE(CSwfSaveFileDlg::IDC_BITRATE, OnChange)
END_MESSAGE_MAP()

CSwfSaveFileDlg::CSwfSaveFileDlg(BOOL open, const char* defaultExt, const char* fileName, DWORD flags,
                                 const char* filter, CWnd* parent)
    : CFileDialog(open, defaultExt, fileName, flags | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, filter, parent),
      m_bitrateIndex(GetRecordSettings().GetMp3BitrateIndex()), m_page(*this)
{
    m_ofn.Flags |= OFN_EXPLORER | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK;
    SetExtraPage(&m_page, IDD);
}

int CSwfSaveFileDlg::GetBitrate() const
{
    // The index is -1 when the combo has no selection; the clamp turns that into the first bit
    // rate and keeps the array access in range.
    const int index = std::clamp(m_bitrateIndex, 0, CRecordSettings::kMp3BitrateCount - 1);
    return CRecordSettings::kMp3Bitrates[index];
}

void CSwfSaveFileDlg::CPage::DoDataExchange(CDataExchange* dx)
{
    DDX_EditCtrlInt(dx, IDC_RATE, m_owner.m_rate);
    DDX_EditCtrlInt(dx, IDC_QUALITY, m_owner.m_quality);
    DDX_Check(dx, IDC_JPEG, m_owner.m_jpeg);
    DDX_CBIndex(dx, IDC_BITRATE, m_owner.m_bitrateIndex);
}

BOOL CSwfSaveFileDlg::CPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* rate = dynamic_cast<CEditCtrl*>(GetDlgItem(IDC_RATE))) rate->SetRange(1, 100);
    if (auto* quality = dynamic_cast<CEditCtrl*>(GetDlgItem(IDC_QUALITY))) quality->SetRange(1, 100);
    if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_BITRATE))) {
        combo->ResetContent();
        // Entries are added in array order, so the combo index is also the index GetBitrate uses
        // in kMp3Bitrates.
        for (const int kbps : CRecordSettings::kMp3Bitrates) {
            char text[32];
            std::snprintf(text, sizeof(text), "%d kbps", kbps);
            combo->AddString(text);
        }
    }
    // Must follow the filling of the combo, or the stored bit rate index would have no entry to
    // select.
    UpdateData(FALSE);
    return TRUE;
}

void CSwfSaveFileDlg::CPage::OnChange() { UpdateData(TRUE); }
