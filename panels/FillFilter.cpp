#include "panels/FillFilter.h"

#include "geometry/CanvasWindow.h"
#include "paint/FillRender.h"
#include "panels/ColorIconCtrl.h"
#include "panels/ColorTextureDlg.h"
#include "panels/EditingWindows.h"
#include "platform/ModalOwner.h"

CPainterFilterDlg* CFillFilter::CreateDialog()
{
    // Read when the command runs, not when the filter is made: the menu makes one at start-up,
    // before the Color And Texture window exists.
    GetPickerFill(current);
    pending = current;
    auto* dialog = new CColorFillDlg(this);
    dialog->m_fill = current;
    return dialog;
}

void CFillFilter::Apply()
{
    work = source;
    // On the preview worker: pictures are resampled on the CPU, with no OpenGL call.
    if (work.pixels) RenderFill(current, work, true);
}

CColorFillDlg::CColorFillDlg(CFillFilter* filter) : CPainterFilterDlg(IDD, filter) {}

INT_PTR CColorFillDlg::DoModal()
{
    CEditingWindowsDisabled still;
    CModalOwnerUsable usable(*this);
    return CPainterFilterDlg::DoModal();
}

namespace {
// Posted by the dialog's initialisation: the colour window opens once the dialog is on screen.
constexpr UINT kOpenColourWindow = WM_USER + 274;
}

BOOL CColorFillDlg::OnInitDialog()
{
    CPainterFilterDlg::OnInitDialog();
    StartFilter();
    UpdateData(FALSE);
    // Opened now, the colour window would be raised over a dialog not yet shown, and the dialog
    // and the main window it belongs to would come up over the window.
    PostMessage(kOpenColourWindow);
    return TRUE;
}

LRESULT CColorFillDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kOpenColourWindow) {
        if (auto* swatch = dynamic_cast<CColorIconCtrl*>(GetDlgItem(IDC_FILL))) swatch->OpenEditor(0);
        return 0;
    }
    return CPainterFilterDlg::WindowProc(message, wParam, lParam);
}

void CColorFillDlg::DoDataExchange(CDataExchange* dx)
{
    CPainterFilterDlg::DoDataExchange(dx);
    DDX_ColorIconFill(dx, IDC_FILL, m_fill);
}

BOOL CColorFillDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The swatch reports each fill change as a notification.
    UpdateData(TRUE);
    if (auto* filter = dynamic_cast<CFillFilter*>(m_filter)) filter->SetPending(m_fill);
    return CPainterFilterDlg::OnNotify(wParam, lParam, result);
}

// The colour window opened for the dialog closes with it (the window's loan to the dialog ends).
void CColorFillDlg::OnOK()
{
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CColorFillDlg::OnCancel() { EndDialog(IDCANCEL); }
