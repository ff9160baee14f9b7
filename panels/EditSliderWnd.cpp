#include "panels/EditSliderWnd.h"

#include "panels/CustomControls.h"
#include "panels/EditCtrl.h"
#include "panels/SliderCtrlBar.h"
#include "platform/MessageMap.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr UINT kSliderDragging = 21;
constexpr UINT kSliderReleased = 22;
constexpr UINT kInactive = 0;  // WA_INACTIVE
}  // namespace

BEGIN_MESSAGE_MAP(CEditSliderWnd, CDialog)
    ON_WM_ACTIVATE()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CEditSliderWnd::CEditSliderWnd(CEditCtrl* edit) : CDialog(kTemplateId, edit), m_edit(edit) {}

POINT CEditSliderWnd::Placement(double v, double minimum, double maximum, POINT at, SIZE popup, SIZE screen)
{
    // With no range the value sits at the start, right at the requested point.
    double share = maximum > minimum ? (v - minimum) / (maximum - minimum) : 0.0;
    if (!std::isfinite(share)) share = 0.0;
    // Worked out in floating point: a point far off the screen (the pointer where the window
    // system has not placed it yet, at the largest coordinates) is moved onto the screen like
    // any other instead of overflowing on the way.
    double x = static_cast<double>(at.x) - std::trunc(share * popup.cx);
    double y = at.y;
    x = std::max(std::min(x, static_cast<double>(screen.cx) - popup.cx), 10.0);
    y = std::min(y, static_cast<double>(screen.cy) - popup.cy - 30);
    return POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
}

INT_PTR CEditSliderWnd::DoModalAt(POINT screenPoint)
{
    m_at = screenPoint;
    return DoModal();
}

BOOL CEditSliderWnd::OnInitDialog()
{
    CDialog::OnInitDialog();
    double minimum = 0, maximum = 0;
    m_edit->GetRange(&minimum, &maximum);
    const double v = m_edit->GetValue();
    CRect rc;
    GetWindowRect(&rc);
    const POINT p = Placement(v, minimum, maximum, m_at, SIZE{rc.Width(), rc.Height()},
                              SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
    SetWindowPos(nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    if (auto* slider = dynamic_cast<CSliderCtrlBar*>(GetDlgItem(kSliderId))) {
        slider->SetRange(0, 1000);
        slider->SetPos(maximum > minimum ? static_cast<int>((v - minimum) / (maximum - minimum) * 1000) : 0);
    }
    return TRUE;
}

BOOL CEditSliderWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    auto* slider = dynamic_cast<CSliderCtrlBar*>(GetDlgItem(kSliderId));
    if (header && header->idFrom == kSliderId && slider) {
        double minimum = 0, maximum = 0;
        m_edit->GetRange(&minimum, &maximum);
        m_edit->SetValue(minimum + (maximum - minimum) * slider->GetPos() * 0.001);
        m_edit->SendMessage(header->code == kSliderReleased ? CCN_ENDCHANGE : CCN_CHANGE, 0, 0);
        return TRUE;
    }
    (void)kSliderDragging;
    return CDialog::OnNotify(wParam, lParam, result);
}

void CEditSliderWnd::OnActivate(UINT state, CWnd*, BOOL)
{
    // Another window took over: the popup goes, keeping what was dragged.
    if (state == kInactive && IsModal()) EndDialog(IDCANCEL);
}

void CEditSliderWnd::OnLButtonDown(UINT, CPoint point)
{
    CRect rc;
    GetClientRect(&rc);
    if (!rc.PtInRect(point)) EndDialog(IDCANCEL);
}
