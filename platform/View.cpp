/*
 * Gives views their default behaviour: repainting, printing page by page, passing commands on and
 * cleaning up. Screen and paper share OnDraw, reached from OnPaint with a paint DC and from
 * OnPrint with the printer's. OnFilePrint runs a whole job, calling the overridable printing steps
 * in a fixed order around the page loop.
 */
#include "platform/View.h"

#include "platform/CommonDialogs.h"
#include "platform/Document.h"
#include "platform/FrameWnd.h"
#include "platform/MessageBox.h"
#include "platform/WinApp.h"

#include <algorithm>
#include <memory>

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CView::~CView()
{
    if (m_pDocument) m_pDocument->RemoveView(this);
}

CFrameWnd* CView::GetParentFrame() const { return dynamic_cast<CFrameWnd*>(CWnd::GetParentFrame()); }

// The first showing takes the same route as later updates, with no sender and no hint, so an
// override of OnUpdate must cope with nulls.
void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CCmdTarget*) { Invalidate(TRUE); }

void CView::OnActivateView(BOOL, CView*, CView*) {}

CPrintInfo::CPrintInfo() : m_pPD(new CPrintDialog(FALSE)) {}
CPrintInfo::~CPrintInfo() { delete m_pPD; }

BOOL CView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

BOOL CView::DoPreparePrinting(CPrintInfo* info)
{
    if (!info || !info->m_pPD) return FALSE;
    if (info->m_bPreview) return info->m_pPD->GetDefaults();
    return info->m_pPD->DoModal() == IDOK;
}

void CView::OnFilePrint()
{
    CPrintInfo info;
    if (!OnPreparePrinting(&info)) return;
    std::unique_ptr<CDC> dc(info.m_pPD->CreatePrinterDC());
    std::string title = GetDocument() ? GetDocument()->GetTitle() : std::string();
    if (!dc || CPrintDialog::StartDoc(dc.get(), title) <= 0) {
        if (dc) CPrintDialog::EndDoc(dc.get());
        AfxMessageBox("Could not start print job.");
        return;
    }
    // Runs before the page limits are read, so an override can still set them once it can measure
    // with the printer's DC.
    OnBeginPrinting(dc.get(), &info);
    const CSize page = info.m_pPD->GetPageSizePixels();
    // Every page the view says it has (the dialog here offers no page range).
    const UINT first = std::max<UINT>(1, info.m_nMinPage);
    // With both limits at 0, first and last become 1, so a view that sets no range still prints
    // one page.
    const UINT last = std::max(first, info.m_nMaxPage);
    // The page being printed shows in the main window's status bar.
    CFrameWnd* progress = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    // An override can clear m_bContinuePrinting to stop after the current page. A page that fails
    // to start or end also leaves the loop, and OnEndPrinting and EndDoc still follow.
    for (UINT n = first; n <= last && info.m_bContinuePrinting; ++n) {
        info.m_nCurPage = n;
        if (progress && progress->GetSafeHwnd()) progress->SetMessageText("Page " + std::to_string(n));
        // Set afresh for each page, so changes OnPrint makes to it do not carry over.
        info.m_rectDraw = RECT{0, 0, page.cx, page.cy};
        if (CPrintDialog::StartPage(dc.get()) <= 0) break;
        OnPrint(dc.get(), &info);
        if (CPrintDialog::EndPage(dc.get()) <= 0) break;
    }
    OnEndPrinting(dc.get(), &info);
    CPrintDialog::EndDoc(dc.get());
    if (progress && progress->GetSafeHwnd()) progress->SetMessageText("");
}
void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnPrint(CDC* dc, CPrintInfo*) { OnDraw(dc); }
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnDraw(&dc);
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // The window's own handlers come first; the document sees only what they leave.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CView::PostNcDestroy()
{
    // Views are made by the frame with new and go with their window.
    if (m_pDocument) m_pDocument->RemoveView(this);
    // Must stay last, as no member may be touched afterwards.
    delete this;
}
