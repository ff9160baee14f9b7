/*
 * Edits an AviVideoFormat through a compressor list, a quality slider and two number fields.
 * OnInitDialog fills the list and sets the slider's range before UpdateData(FALSE) writes the
 * values, then EnableSettings opens the fields that suit the compressor. The installed chooser
 * works on a copy and passes it back only on OK.
 */
#include "panels/ChooseVideoFormatDlg.h"

#include "platform/ComboBox.h"
#include "platform/SliderCtrl.h"

#include <algorithm>

namespace {

// The position in this array is cast to AviVideoFormat::Compressor, so the order must follow that
// enum.
const char* const kCompressors[] = {"Full Frames (Uncompressed)", "Motion JPEG", "MPEG-4 Part 2", "FFV1 (Lossless)"};

}  // namespace

CChooseVideoFormatDlg::CChooseVideoFormatDlg(CWnd* parent) : CDialog(kTemplateId, parent) {}

BOOL CChooseVideoFormatDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* list = dynamic_cast<CComboBox*>(GetDlgItem(kCompressorId)))
        for (const char* name : kCompressors) list->AddString(name);
    if (auto* slider = dynamic_cast<CSliderCtrl*>(GetDlgItem(kQualityId))) slider->SetRange(1, 100);
    UpdateData(FALSE);
    EnableSettings();
    return TRUE;
}

void CChooseVideoFormatDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    int compressor = static_cast<int>(m_format.compressor);
    DDX_CBIndex(dx, kCompressorId, compressor);
    // With no entry chosen the index is -1, which becomes 0.
    m_format.compressor = static_cast<AviVideoFormat::Compressor>(std::clamp(compressor, 0, 3));
    DDX_Slider(dx, kQualityId, m_format.quality);
    DDX_Text(dx, kKeyIntervalId, m_format.keyInterval);
    DDX_Text(dx, kDataRateId, m_format.dataRate);
    // The limits apply in both directions of the exchange, so a quality of 0 in m_format becomes
    // 1.
    m_format.quality = std::clamp(m_format.quality, 1, 100);
    m_format.keyInterval = std::clamp(m_format.keyInterval, 0, 1000);
    m_format.dataRate = std::clamp(m_format.dataRate, 0, 100000);
}

BOOL CChooseVideoFormatDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(static_cast<DWORD>(wParam)) == kCompressorId && HIWORD(static_cast<DWORD>(wParam)) == CBN_SELCHANGE) {
        EnableSettings();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Lossy compressors take a quality and a data rate; every compressor but full frames a key
// frame interval.
void CChooseVideoFormatDlg::EnableSettings()
{
    auto* list = dynamic_cast<CComboBox*>(GetDlgItem(kCompressorId));
    // Read from the control, not m_format, because a selection change arrives before the data is
    // exchanged.
    const int chosen = list ? list->GetCurSel() : 0;
    const bool lossy = chosen == AviVideoFormat::kMotionJpeg || chosen == AviVideoFormat::kMpeg4;
    if (CWnd* w = GetDlgItem(kQualityId)) w->EnableWindow(lossy);
    if (CWnd* w = GetDlgItem(kDataRateId)) w->EnableWindow(lossy);
    if (CWnd* w = GetDlgItem(kKeyIntervalId)) w->EnableWindow(chosen == AviVideoFormat::kMpeg4);
}

void InstallVideoFormatChooser()
{
    SetAviFormatChooser([](HWND owner, AviVideoFormat& format) {
        CChooseVideoFormatDlg dialog(owner ? CWnd::FromHandle(owner) : nullptr);
        dialog.m_format = format;
        // On cancel the caller's format stays as it was.
        if (dialog.DoModal() != IDOK) return false;
        format = dialog.m_format;
        return true;
    });
}
