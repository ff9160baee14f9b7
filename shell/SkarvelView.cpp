/*
 * Screen painting and printing take separate paths here. OnPaint only validates, while OnPrint
 * goes through OnDraw, which has the shell's service render the current frame and hands the cached
 * image to DrawFrameForPrint to be flipped and scaled onto the device. OnInitialUpdate builds the
 * toolbar once, and LayoutChildren, run on every resize, places it above the current child.
 */
#include "shell/SkarvelView.h"

#include "geometry/ArgbImage.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "platform/CommonDialogs.h"
#include "platform/DC.h"
#include "platform/Document.h"
#include "platform/FrameWnd.h"
#include "platform/WinApp.h"
#include "shell/PrintPlacement.h"
#include "shell/ShellServices.h"
#include "shell/VexaloomApp.h"

#include <memory>
#include <vector>

IMPLEMENT_DYNCREATE(CSkarvelView, CView)

BEGIN_MESSAGE_MAP(CSkarvelView, CView)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_COMMAND(1309, OnFilePrintCommand)
END_MESSAGE_MAP()

CSkarvelView::CSkarvelView() = default;
CSkarvelView::~CSkarvelView() = default;

void CSkarvelView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    // A repeated initial update finds the bar's window already there and must not create it again.
    if (m_wndToolBar.GetSafeHwnd()) return;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC,
                               RECT{}, AFX_IDW_TOOLBAR))
        return;
    if (!m_wndToolBar.LoadToolBar(IDR_MAINFRAME)) return;
    // Buttons are looked up by command, since the style call takes a position; a negative index
    // means the loaded bar has no such button.
    for (UINT id : {ID_BROWSER_MODE, ID_PREVIEW_MODE, 1201u}) {
        const int index = m_wndToolBar.CommandToIndex(id);
        if (index >= 0) m_wndToolBar.SetButtonStyle(index, TBBS_CHECKBOX);
    }
    if (const int index = m_wndToolBar.CommandToIndex(ID_EDIT_MODE); index >= 0)
        m_wndToolBar.SetButtonStyle(index, TBBS_CHECKGROUP);
    // The bar's commands go to its owner, the main window, rather than to this view, its parent.
    m_wndToolBar.SetOwner(AfxGetMainWnd());
}

void CSkarvelView::LayoutChildren()
{
    // Until a live child is set, the toolbar is not placed either.
    if (!m_pCurrentChild || !m_pCurrentChild->GetSafeHwnd()) return;
    CRect rc;
    GetClientRect(&rc);
    int barHeight = 0;
    if (m_wndToolBar.GetSafeHwnd() && m_wndToolBar.IsWindowVisible()) {
        // With buttons 22 high the bar takes 25, so a client area 400 high leaves the child 375; a
        // hidden bar leaves it all 400.
        barHeight = m_wndToolBar.GetButtonSize().cy + 3;
        m_wndToolBar.MoveWindow(0, 0, rc.Width(), barHeight);
    }
    m_pCurrentChild->MoveWindow(0, barHeight, rc.Width(), std::max(0, static_cast<int>(rc.Height()) - barHeight));
}

void CSkarvelView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    LayoutChildren();
}

void CSkarvelView::OnPaint()
{
    // The children cover the view.
    ValidateRect(nullptr);
}

void DrawFrameForPrint(CDC* dc, const CArgbImage& image, int outputWidth, int outputHeight)
{
    const int width = image.Width();
    const int height = image.Height();
    if (!dc || width <= 0 || height <= 0 || !image.pixels) return;
    // A bottom-up DIB: the rows in reverse order.
    std::vector<DWORD> rows(static_cast<size_t>(width) * static_cast<size_t>(height));
    // With a height of 3, the source rows are taken in the order 2, 1, 0, as a positive biHeight
    // requires.
    for (int y = 0; y < height; ++y)
        std::copy_n(image.pixels + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width),
                    static_cast<size_t>(width), rows.begin() + static_cast<std::ptrdiff_t>(y) * width);
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // A print zoom of 10 is full size; 5 gives 0.5, so an output width of 640 prints 320 wide. The
    // offset is not scaled.
    const float zoom = GetPrintZoom() * 0.1f;
    const POINT offset = GetPrintOffset();
    dc->SetStretchBltMode(COLORONCOLOR);
    StretchDIBits(dc->GetSafeHdc(), offset.x, offset.y, static_cast<int>(outputWidth * zoom),
                  static_cast<int>(outputHeight * zoom), 0, 0, width, height, rows.data(), &info, DIB_RGB_COLORS,
                  SRCCOPY);
}

void CSkarvelView::OnDraw(CDC* dc)
{
    CScene* scene = FindScene();
    CFrameList* frames = scene ? scene->GetFrameList() : nullptr;
    if (!frames || frames->GetCount() == 0) return;
    const int index = frames->GetCurrentIndex();
    if (index < 0 || index >= frames->GetCount()) return;
    // Rendering must come before the image is fetched, or the page could show a stale one. Without
    // the service, whatever is cached gets printed, and with no image nothing is drawn.
    if (const auto& render = GetShellServices().renderFrame) render(index);
    CFrame* frame = frames->GetAt(index);
    const CArgbImage* image = frame ? frame->GetArgbImage() : nullptr;
    if (!image) return;
    int outputWidth = 0, outputHeight = 0;
    scene->GetOutputSize(outputWidth, outputHeight);
    DrawFrameForPrint(dc, *image, outputWidth, outputHeight);
}

BOOL CSkarvelView::OnPreparePrinting(CPrintInfo* info) { return CView::OnPreparePrinting(info); }

void CSkarvelView::OnPrint(CDC* dc, CPrintInfo*) { OnDraw(dc); }

void CSkarvelView::OnFilePrintCommand()
{
    // One page, the current frame, through the view's standard print loop.
    CView::OnFilePrint();
}
