/*
 * Shows a document's printed pages in a view that takes over the frame's pane.
 * CView::DoPrintPreview has the print view prepare, hides the pane and bars, creates the
 * CPreviewView and greys the menus; ClosePreview puts all that back. At each paint DrawPages
 * attaches the CPreviewDC to the screen with SetOutput, lets the print view's OnPrint draw in
 * printer pixels, and detaches it with ReleaseOutput. The CPrintInfo, which carries the page range
 * and current page, and the DC's page size are shared by all these steps.
 */
#include "platform/PrintPreview.h"

#include "platform/CommonDialogs.h"
#include "platform/ControlBar.h"
#include "platform/FrameWnd.h"
#include "platform/GdiImpl.h"
#include "platform/MessageMap.h"
#include "platform/QtBridge.h"

#include <algorithm>

// ---- the dialog bar ---------------------------------------------------------------------------

BOOL CDialogBar::Create(CWnd* parent, UINT templateId, UINT style, UINT id)
{
    const DialogTemplate* t = CResourceScript::FindDialog(templateId);
    if (!t || !parent) return FALSE;
    // With neither edge bit in the style the bar keeps the alignment it already had.
    if (style & CBRS_BOTTOM) m_nBarAlign = CBRS_BOTTOM;
    else if (style & CBRS_TOP) m_nBarAlign = CBRS_TOP;
    DialogTemplate bar = *t;
    // Works on a copy, so the shared template stays as it is; the popup and caption styles must go
    // for the bar to sit inside its parent as a child.
    bar.style = (bar.style & ~(WS_POPUP | WS_CAPTION | WS_THICKFRAME)) | WS_CHILD | WS_VISIBLE;
    bar.x = bar.y = 0;
    if (!CreateIndirect(bar, parent)) return FALSE;
    SetDlgCtrlID(static_cast<int>(id));
    CRect rc;
    GetWindowRect(&rc);
    m_height = rc.Height();
    return TRUE;
}

BOOL CDialogBar::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // Commands the bar does not handle go to its parent, which is how the preview's buttons reach
    // the message map of CPreviewView.
    if (CDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWnd* parent = GetParent();
    return parent && parent->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- the preview DC ---------------------------------------------------------------------------

CPreviewDC::CPreviewDC()
{
    m_impl->printing = true;
    m_impl->preview = true;
    SetPrinterPage(CSize(1, 1), 96, 96);
}

void CPreviewDC::SetPrinterPage(CSize sizePixels, int dpiX, int dpiY)
{
    // At least one pixel each way, because PositionPage and SetOutput divide by these sizes.
    m_page = CSize(std::max<LONG>(1, sizePixels.cx), std::max<LONG>(1, sizePixels.cy));
    m_impl->printerSize = QSize(m_page.cx, m_page.cy);
    m_impl->printerDpiX = std::max(1, dpiX);
    m_impl->printerDpiY = std::max(1, dpiY);
}

BOOL CPreviewDC::SetOutput(CDC* output, const RECT& pageOnScreen)
{
    ReleaseOutput();
    if (!output || !output->Impl() || !output->Impl()->surface) return FALSE;
    CDCImpl* out = output->Impl();
    // One painter at a time on an image: the output lets go while the page is printed.
    out->EndPainter();
    m_impl->wnd = out->wnd;
    m_impl->SetSurface(out->surface);
    // The rectangle comes in the output's logical coordinates; its viewport and window origins
    // turn it into pixels of the surface.
    const QRect page = ToQ(pageOnScreen).translated(out->state.viewportOrg - out->state.windowOrg);
    // Maps printer pixels onto the sheet: a page 4960 wide shown 496 wide at left 100 has scale
    // 0.1, so x = 2480 lands at 100 + 248 = 348.
    m_impl->previewTransform = QTransform::fromTranslate(page.left(), page.top())
                                   .scale(static_cast<qreal>(page.width()) / m_page.cx,
                                          static_cast<qreal>(page.height()) / m_page.cy);
    // Printing is held to the sheet, and to the output's own clip if it has one, so that nothing
    // drawn past the paper's edge spills onto the workspace.
    m_impl->baseClip = out->hasBaseClip ? out->EffectiveClip().intersected(page) : QRegion(page);
    m_impl->hasBaseClip = true;
    return TRUE;
}

void CPreviewDC::ReleaseOutput()
{
    // Painting has to end before the surface is let go. SetOutput calls this first as well, so it
    // must also work with nothing attached.
    m_impl->EndPainter();
    m_impl->SetSurface(nullptr);
    m_impl->wnd = nullptr;
    m_impl->hasBaseClip = false;
}

// ---- the preview view -------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CPreviewView, CView)

BEGIN_MESSAGE_MAP(CPreviewView, CView)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_COMMAND(AFX_ID_PREVIEW_CLOSE, OnPreviewClose)
    ON_COMMAND(AFX_ID_PREVIEW_PRINT, OnPreviewPrint)
    ON_COMMAND(AFX_ID_PREVIEW_NEXT, OnNextPage)
    ON_COMMAND(AFX_ID_PREVIEW_PREV, OnPrevPage)
END_MESSAGE_MAP()

CPreviewView::CPreviewView() = default;
CPreviewView::~CPreviewView() = default;

CRect CPreviewView::GetPageArea() const
{
    CRect client;
    GetClientRect(&client);
    if (m_pToolBar && m_pToolBar->m_hWnd) {
        if (m_pToolBar->m_nBarAlign == CBRS_BOTTOM) client.bottom -= m_pToolBar->GetBarHeight();
        else client.top += m_pToolBar->GetBarHeight();
    }
    return client;
}

void CPreviewView::PositionPage()
{
    const CRect client = GetPageArea();
    const CSize page = m_pPreviewDC ? m_pPreviewDC->GetPrinterPage() : CSize(1, 1);
    // The page fits the area with a margin of 8 pixels and room for its shadow, keeping its shape.
    const int margin = 8;
    const double availW = std::max(1, static_cast<int>(client.Width()) - 2 * margin - 3);
    const double availH = std::max(1, static_cast<int>(client.Height()) - 2 * margin - 3);
    // The tighter direction decides. A page of 1000 by 2000 in an area of 819 by 1019 has 800 by
    // 1000 available, so the scale is min(0.8, 0.5) = 0.5 and the sheet is 500 by 1000, with 159
    // pixels to its left.
    const double scale = std::min(availW / page.cx, availH / page.cy);
    const int w = std::max(1, static_cast<int>(page.cx * scale));
    const int h = std::max(1, static_cast<int>(page.cy * scale));
    const int left = client.left + (client.Width() - w) / 2;
    const int top = client.top + margin;
    m_pPageInfo[0].rectScreen = CRect(left, top, left + w, top + h);
    m_pPageInfo[0].sizeUnscaled = page;
}

void CPreviewView::OnSize(UINT, int cx, int cy)
{
    if (m_pToolBar && m_pToolBar->m_hWnd) {
        const int height = m_pToolBar->GetBarHeight();
        m_pToolBar->MoveWindow(0, m_pToolBar->m_nBarAlign == CBRS_BOTTOM ? std::max(0, cy - height) : 0, cx, height);
    }
    // DrawPages uses the stored rectangle, so it has to be worked out again before the repaint.
    PositionPage();
    Invalidate(TRUE);
}

// Claims the background as erased, since DrawPages fills the whole client area itself; erasing
// first would only add flicker.
BOOL CPreviewView::OnEraseBkgnd(CDC*) { return TRUE; }

void CPreviewView::OnDraw(CDC* dc) { DrawPages(dc); }

void CPreviewView::DrawPages(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, GetSysColor(COLOR_APPWORKSPACE));
    if (!m_pPrintView || !m_pPreviewDC || !m_pPreviewInfo) return;
    // A first page past the document's end steps back one.
    if (m_nCurrentPage > m_pPreviewInfo->m_nMaxPage && m_nCurrentPage > 1) --m_nCurrentPage;
    for (UINT i = 0; i < std::min<UINT>(m_nPages, 2); ++i) {
        const UINT pageNo = m_nCurrentPage + i;
        // With m_nMaxPage at 0 the limit is still 1, so page 1 is shown.
        if (pageNo > std::max(m_pPreviewInfo->m_nMaxPage, 1u)) break;
        CRect r = m_pPageInfo[i].rectScreen;
        CPen frame(PS_SOLID, 2, GetSysColor(COLOR_WINDOWFRAME));
        CPen* oldPen = dc->SelectObject(&frame);
        dc->SelectStockObject(NULL_BRUSH);
        dc->Rectangle(r.left - 2, r.top - 2, r.right + 2, r.bottom + 2);
        // The frame pen is local to the loop and must be out of the DC before it is destroyed.
        dc->SelectObject(oldPen);
        const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
        dc->FillSolidRect(r.right + 2, r.top + 1, 3, r.Height() + 4, shadow);
        dc->FillSolidRect(r.left + 1, r.bottom + 2, r.Width() + 4, 3, shadow);
        dc->FillSolidRect(&r, RGB(255, 255, 255));
        // The page number and drawing rectangle have to be set before OnPrint, which receives them
        // in the print info. The rectangle is in printer pixels; the preview DC does the
        // shrinking.
        m_pPreviewInfo->m_nCurPage = pageNo;
        const CSize page = m_pPreviewDC->GetPrinterPage();
        m_pPreviewInfo->m_rectDraw = RECT{0, 0, page.cx, page.cy};
        if (m_pPreviewDC->SetOutput(dc, r)) {
            m_pPrintView->OnPrint(m_pPreviewDC.get(), m_pPreviewInfo.get());
            m_pPreviewDC->ReleaseOutput();
        }
    }
}

void CPreviewView::OnNextPage()
{
    // The comma puts both steps under the condition, so at the last page nothing is repainted.
    if (m_pPreviewInfo && m_nCurrentPage < m_pPreviewInfo->m_nMaxPage) ++m_nCurrentPage, Invalidate(TRUE);
}

void CPreviewView::OnPrevPage()
{
    if (m_nCurrentPage > 1) --m_nCurrentPage, Invalidate(TRUE);
}

void CPreviewView::ClosePreview()
{
    CFrameWnd* frame = dynamic_cast<CFrameWnd*>(CWnd::GetParentFrame());
    // Pairs with the OnBeginPrinting call in DoPrintPreview, and comes first, while the DC and
    // print info still exist.
    if (m_pPrintView && m_pPreviewDC && m_pPreviewInfo) m_pPrintView->OnEndPrinting(m_pPreviewDC.get(), m_pPreviewInfo.get());
    CView* orig = m_pOrigView;
    // The preview gives up the first pane's id before the old pane takes it back, so the frame
    // does not have two children with the same id.
    SetDlgCtrlID(static_cast<int>(AFX_IDW_PANE_LAST));
    CWnd* pane = m_pOrigPane ? m_pOrigPane : orig;
    if (pane && pane->m_hWnd) {
        pane->SetDlgCtrlID(static_cast<int>(AFX_IDW_PANE_FIRST));
        pane->ShowWindow(SW_SHOW);
    }
    if (frame) {
        // Only bars that the preview itself hid are shown again; the same goes for the menus it
        // greyed.
        for (CControlBar* bar : m_hiddenBars) frame->ShowControlBar(bar, TRUE, FALSE);
        if (CMenu* menu = frame->GetMenu()) {
            for (UINT position : m_greyedMenus) menu->EnableMenuItem(position, MF_BYPOSITION | MF_ENABLED);
            frame->DrawMenuBar();
        }
        frame->SetActiveView(orig);
        frame->RecalcLayout();
    }
    m_hiddenBars.clear();
    m_greyedMenus.clear();
    // The window and this object go (a view deletes itself when its window is gone).
    DestroyWindow();
}

void CPreviewView::OnPreviewClose() { ClosePreview(); }

void CPreviewView::OnPreviewPrint()
{
    // The preview closes, then the view prints as File > Print does.
    CView* view = m_pPrintView;
    // Destroys this object too, so the print view is copied to a local first and no member may be
    // touched from here on.
    ClosePreview();
    if (view && view->m_hWnd) view->OnFilePrint();
}

// ---- starting the preview ---------------------------------------------------------------------

BOOL CView::DoPrintPreview(UINT barTemplateId, CView* printView, const CRuntimeClass* previewViewClass, CDialogBar* bar)
{
    // Takes the bar at once, so every early return deletes it; the caller must not use it after a
    // failure.
    std::unique_ptr<CDialogBar> ownedBar(bar);
    CFrameWnd* frame = dynamic_cast<CFrameWnd*>(CWnd::GetParentFrame());
    if (!frame || !printView || !previewViewClass) return FALSE;
    auto* preview = dynamic_cast<CPreviewView*>(previewViewClass->CreateObject());
    if (!preview) return FALSE;
    preview->m_pPrintView = printView;
    preview->m_pPreviewInfo = std::make_unique<CPrintInfo>();
    preview->m_pPreviewInfo->m_bPreview = TRUE;
    // A refusal ends here with the frame still untouched; the preview has no window yet, so it is
    // deleted directly.
    if (!printView->OnPreparePrinting(preview->m_pPreviewInfo.get())) {
        delete preview;
        return FALSE;
    }
    preview->m_pPreviewDC = std::make_unique<CPreviewDC>();
    const int dpi = preview->m_pPreviewInfo->m_pPD->GetResolution();
    preview->m_pPreviewDC->SetPrinterPage(preview->m_pPreviewInfo->m_pPD->GetPageSizePixels(), dpi, dpi);

    // The frame's pane and its bars make way for the preview.
    CView* orig = frame->GetActiveView();
    CWnd* pane = frame->GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST));
    preview->m_pOrigView = orig;
    preview->m_pOrigPane = pane;
    CRect rc;
    frame->GetClientRect(&rc);
    if (pane) {
        // Frees the first pane's id for the preview, which then takes the pane's place in the
        // frame.
        pane->SetDlgCtrlID(static_cast<int>(AFX_IDW_PANE_LAST));
        pane->ShowWindow(SW_HIDE);
    }
    for (CControlBar* cb : frame->m_listControlBars)
        if (cb->IsWindowVisible()) {
            // Bars that were already hidden are not noted, so closing the preview does not bring
            // them up.
            preview->m_hiddenBars.push_back(cb);
            frame->ShowControlBar(cb, FALSE, FALSE);
        }
    // On failure the pane and bars are put back here; the menus have not been greyed yet and need
    // nothing.
    if (!preview->CreateEx(0, "AfxFrameOrView", "", WS_CHILD, rc, frame, AFX_IDW_PANE_FIRST)) {
        if (pane) {
            pane->SetDlgCtrlID(static_cast<int>(AFX_IDW_PANE_FIRST));
            pane->ShowWindow(SW_SHOW);
        }
        for (CControlBar* cb : preview->m_hiddenBars) frame->ShowControlBar(cb, TRUE, FALSE);
        delete preview;
        return FALSE;
    }
    CDialogBar* toolBar = ownedBar ? ownedBar.release() : new CDialogBar;
    toolBar->SetAutoDelete(true);
    // Without a template id, or when creation fails, the bar is deleted and the preview runs
    // without one: m_pToolBar is left unset.
    if (barTemplateId && toolBar->Create(preview, barTemplateId, toolBar->m_nBarAlign, AFX_IDW_TOOLBAR))
        preview->m_pToolBar = toolBar;
    else delete toolBar;
    // The menus act on the view that the preview covers: they wait until it closes.
    if (CMenu* menu = frame->GetMenu()) {
        for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
            const UINT position = static_cast<UINT>(i);
            // Menus that were already greyed are skipped, so that closing does not enable them.
            if (menu->GetMenuState(position, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) continue;
            menu->EnableMenuItem(position, MF_BYPOSITION | MF_GRAYED);
            preview->m_greyedMenus.push_back(position);
        }
        frame->DrawMenuBar();
    }
    // Must come before the preview is shown, since its first paint already calls OnPrint.
    printView->OnBeginPrinting(preview->m_pPreviewDC.get(), preview->m_pPreviewInfo.get());
    frame->SetActiveView(preview);
    preview->ShowWindow(SW_SHOW);
    frame->RecalcLayout();
    CRect client;
    preview->GetClientRect(&client);
    // The bar was created after the preview's window, so a size is sent by hand: it places the bar
    // and the sheet even if RecalcLayout changed nothing.
    preview->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    return TRUE;
}
