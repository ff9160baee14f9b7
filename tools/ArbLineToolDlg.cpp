#include "tools/ArbLineToolDlg.h"

#include "paint/BrushDrawCtrl.h"
#include "platform/WinUser.h"

#include <algorithm>

CArbLineToolDlg::CArbLineToolDlg() : CDialog(kTemplateId)
{
    // The template's preview needs its class before the window is made.
    CBrushDrawCtrl::Register();
    LoadDataSettings(kRecordName, m_brush);
}

BOOL CArbLineToolDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* preview = dynamic_cast<CBrushDrawCtrl*>(GetDlgItem(kPreviewId))) preview->SetBrush(m_brush);
    return TRUE;
}

BOOL CArbLineToolDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CArbLineToolDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        // The page's brush is the one the next run starts with.
        CPaintBrush brush = GetBrush();
        SaveDataSettings(kRecordName, brush);
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CArbLineToolDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, kWidthId, m_width);
    if (dx->m_bSaveAndValidate) m_width = std::clamp(m_width, 1, 100);
}

int CArbLineToolDlg::GetWidth()
{
    if (m_hWnd) UpdateData(TRUE);
    return m_width;
}

void CArbLineToolDlg::SetWidth(int width)
{
    m_width = std::clamp(width, 1, 100);
    if (m_hWnd) UpdateData(FALSE);
}

CPaintBrush CArbLineToolDlg::GetBrush()
{
    if (m_hWnd)
        if (auto* preview = dynamic_cast<CBrushDrawCtrl*>(GetDlgItem(kPreviewId))) preview->GetBrush(m_brush);
    return m_brush;
}

void CArbLineToolDlg::SetBrush(const CPaintBrush& brush)
{
    m_brush = brush;
    if (m_hWnd)
        if (auto* preview = dynamic_cast<CBrushDrawCtrl*>(GetDlgItem(kPreviewId))) preview->SetBrush(m_brush);
}
