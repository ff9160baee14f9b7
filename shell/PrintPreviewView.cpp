/*
 * Lets the user size and move the printed picture in the preview. The bar's slider writes the
 * shared print zoom and a mouse drag writes the shared print offset; each then invalidates the
 * pages, and the repaint goes through OnDraw. Because the placement lives outside both windows, it
 * is still there when the next preview opens.
 */
#include "shell/PrintPreviewView.h"

#include "geometry/ValueControl.h"
#include "platform/Bitmap.h"
#include "platform/DC.h"
#include "platform/MessageBox.h"
#include "platform/MessageMap.h"
#include "platform/Messages.h"
#include "platform/WinApp.h"
#include "shell/PrintPlacement.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr UINT kHandCursor = 147;

} // namespace

// ---- the bar ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPreviewBar, CDialogBar)
    ON_CONTROL(CCN_CHANGE, kPreviewZoomSlider, OnZoomChange)
    ON_CONTROL(CCN_ENDCHANGE, kPreviewZoomSlider, OnZoomChange)
END_MESSAGE_MAP()

CPreviewBar::CPreviewBar() { m_nBarAlign = CBRS_BOTTOM; }

BOOL CPreviewBar::OnInitDialog()
{
    // The zoom counts in tenths, so 1 to 300 runs from a tenth of the output size to thirty times
    // it.
    SetSliderEditRange(this, kPreviewZoomSlider, 1, 300);
    m_zoom = GetPrintZoom();
    UpdateData(FALSE);
    return CDialogBar::OnInitDialog();
}

void CPreviewBar::DoDataExchange(CDataExchange* dx)
{
    CDialogBar::DoDataExchange(dx);
    DDX_SliderEdit(dx, kPreviewZoomSlider, m_zoom);
}

void CPreviewBar::OnZoomChange()
{
    // The slider's value must be in m_zoom before it is passed on.
    UpdateData(TRUE);
    SetPrintZoom(m_zoom);
    // The pages above the bar show the new size.
    if (CWnd* parent = GetParent()) {
        CRect rc;
        parent->GetClientRect(&rc);
        // The bar's own strip is left out of the repaint; the max keeps the rectangle from turning
        // over when the parent is shorter than the bar.
        rc.bottom = std::max(rc.top, rc.bottom - GetBarHeight());
        parent->InvalidateRect(&rc, TRUE);
    }
}

// ---- the preview view ------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CMyPreviewView, CPreviewView)

BEGIN_MESSAGE_MAP(CMyPreviewView, CPreviewView)
    ON_WM_ERASEBKGND()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

BOOL CMyPreviewView::OnEraseBkgnd(CDC*) { return FALSE; }

BOOL CMyPreviewView::OnSetCursor(CWnd*, UINT, UINT)
{
    CWinApp* app = AfxGetApp();
    ::SetCursor(app ? app->LoadCursor(kHandCursor) : ::LoadCursor(nullptr, IDC_HAND));
    return TRUE;
}

void CMyPreviewView::OnLButtonDown(UINT, CPoint point)
{
    // The drag runs in its own message loop, inside this call, until the left button is released
    // or the right one is pressed.
    SetCapture();
    CPoint last = point;
    MSG msg;
    while (NextCaptureMessage(msg, m_hWnd)) {
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) {
            ReleaseCapture();
            break;
        }
        // Other messages are still dispatched, so the pages can repaint during the drag.
        if (msg.message != WM_MOUSEMOVE) {
            DispatchMessage(&msg);
            continue;
        }
        POINT now{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        // A message for another window holds that window's client coordinates, so they go through
        // the screen to this one's.
        if (msg.hwnd != m_hWnd) {
            if (CWnd* from = CWnd::FromHandle(msg.hwnd)) from->ClientToScreen(&now);
            ScreenToClient(&now);
        }
        // Screen pixels become printer pixels at the page's scale on the screen.
        const PAGE_INFO& page = m_pPageInfo[0];
        // A page 2400 printer pixels wide shown 600 wide gives 4, so a move of 5 screen pixels
        // shifts the offset by 20. The floor of 1 prevents a division by zero.
        const double scaleX = static_cast<double>(page.sizeUnscaled.cx) / std::max<LONG>(1, page.rectScreen.Width());
        const double scaleY = static_cast<double>(page.sizeUnscaled.cy) / std::max<LONG>(1, page.rectScreen.Height());
        POINT offset = GetPrintOffset();
        offset.x += static_cast<LONG>(std::lround((now.x - last.x) * scaleX));
        offset.y += static_cast<LONG>(std::lround((now.y - last.y) * scaleY));
        SetPrintOffset(offset);
        last = now;
        Invalidate(FALSE);
    }
}

void CMyPreviewView::OnDraw(CDC* dc)
{
    if (!m_pPrintView || !m_pPreviewDC) return;
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) return;
    // The pages are drawn off-screen and copied in one step, so a drag does not flicker.
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap bitmap;
    // Without the bitmap the pages are drawn straight to the window.
    if (!bitmap.CreateBitmap(client.Width(), client.Height(), 1, 32, nullptr)) {
        DrawPages(dc);
        return;
    }
    CBitmap* old = memory.SelectObject(&bitmap);
    DrawPages(&memory);
    dc->BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // The bitmap has to leave the DC before its destructor runs, as GDI does not delete a selected
    // bitmap.
    memory.SelectObject(old);
}

bool ShowPrintPreview(CView* view)
{
    // A null view ends the test before a bar is allocated, and gets the same message.
    if (view && view->DoPrintPreview(kPreviewBarTemplate, view, RUNTIME_CLASS(CMyPreviewView), new CPreviewBar))
        return true;
    AfxMessageBox("Command failed.");
    return false;
}
