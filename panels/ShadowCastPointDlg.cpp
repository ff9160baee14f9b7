/*
 * Holds a light point whose parts live in two places: the height in m_z, exchanged with the
 * slider, and x and y in the eye control while the window exists. Both controls' changes end in
 * NotifyTarget, and the target then calls GetCastPoint to put the parts together again.
 */
#include "panels/ShadowCastPointDlg.h"

#include "panels/CustomControls.h"
#include "panels/ShadowEyeCtrl.h"
#include "panels/SliderCtrlBar.h"
#include "platform/WinUser.h"

CShadowCastPointDlg::CShadowCastPointDlg() : CDialog(kTemplateId) {}

CShadowCastPointDlg& GetShadowCastPointDlg()
{
    static CShadowCastPointDlg dialog;
    return dialog;
}

void CShadowCastPointDlg::SetCastPoint(const CVector3f& point)
{
    // The height is cut to a whole number for the slider, and GetCastPoint returns that one: 12.7
    // comes back as 12.
    m_z = static_cast<std::int32_t>(point.z);
    m_castPoint = point;
}

void CShadowCastPointDlg::GetCastPoint(CVector3f& point)
{
    // Without a window the stored x and y are returned.
    if (auto* eye = dynamic_cast<CShadowEyeCtrl*>(m_hWnd ? GetDlgItem(static_cast<int>(kEyeId)) : nullptr)) {
        const ShadowEyePoint p = eye->GetPoint();
        m_castPoint.x = p.x;
        m_castPoint.y = p.y;
    }
    point = m_castPoint;
    point.z = static_cast<float>(m_z);
}

BOOL CShadowCastPointDlg::OnInitDialog()
{
    RegisterCustomControls(nullptr);
    CDialog::OnInitDialog();
    if (auto* slider = dynamic_cast<CSliderCtrlBar*>(GetDlgItem(static_cast<int>(kHeightId)))) slider->SetRange(-100, 100);
    // SetCastPoint leaves the eye control alone, so a point set earlier reaches it here.
    if (auto* eye = dynamic_cast<CShadowEyeCtrl*>(GetDlgItem(static_cast<int>(kEyeId)))) eye->SetPoint({m_castPoint.x, m_castPoint.y});
    UpdateData(FALSE);
    return TRUE;
}

void CShadowCastPointDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_SliderBar(dx, static_cast<int>(kHeightId), m_z);
}

void CShadowCastPointDlg::NotifyTarget()
{
    UpdateData(TRUE);
    if (m_target && m_target->GetSafeHwnd()) m_target->PostMessage(WM_POINT_CHANGED, 0, 0);
}

BOOL CShadowCastPointDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && (header->code == SLN_RELEASE || header->code == SEN_CHANGED)) NotifyTarget();
    return CDialog::OnNotify(wParam, lParam, result);
}

BOOL CShadowCastPointDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_HSCROLL) {
        const UINT code = LOWORD(static_cast<DWORD>(wParam));
        // SB_THUMBTRACK arrives at each step of a drag and is left out.
        if (code <= 8 && code != SB_THUMBTRACK) NotifyTarget();
    }
    return CDialog::OnWndMsg(message, wParam, lParam, result);
}
