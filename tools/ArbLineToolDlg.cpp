#include "tools/ArbLineToolDlg.h"

#include "paint/BrushDrawCtrl.h"
#include "panels/ColorIconCtrl.h"
#include "panels/CustomControls.h"
#include "panels/EditCtrl.h"
#include "platform/WinUser.h"

#include <algorithm>

CArbLineToolDlg::CArbLineToolDlg() : CScenePage(kTemplateId)
{
    // The template's controls need their classes before the window is made.
    RegisterCustomControls(nullptr);
    CBrushDrawCtrl::Register();
    LoadDataSettings(kRecordName, m_brush);
}

BOOL CArbLineToolDlg::OnInitDialog()
{
    if (auto* width = dynamic_cast<CEditCtrl*>(GetDlgItem(kWidthId))) {
        width->SetRange(1, 100);
        width->SetStep(1);
    }
    CScenePage::OnInitDialog();
    if (auto* preview = dynamic_cast<CBrushDrawCtrl*>(GetDlgItem(kPreviewId))) preview->SetBrush(m_brush);
    // The swatch shows the brush's fill; the brush keeps its own fill until the colour and
    // texture window can change it.
    if (auto* swatch = dynamic_cast<CColorIconCtrl*>(GetDlgItem(kColourId))) swatch->SetFill(m_brush.colour);
    return TRUE;
}

LRESULT CArbLineToolDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        // The page's brush is the one the next run starts with.
        CPaintBrush brush = GetBrush();
        SaveDataSettings(kRecordName, brush);
    }
    return CScenePage::WindowProc(message, wParam, lParam);
}

void CArbLineToolDlg::DoDataExchange(CDataExchange* dx)
{
    CScenePage::DoDataExchange(dx);
    DDX_EditCtrlInt(dx, kWidthId, m_width);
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
