#include "shell/MarqueeStatusBar.h"

#include "geometry/StatusProgress.h"
#include "geometry/StatusReport.h"
#include "geometry/StatusText.h"
#include "geometry/StatusZoom.h"
#include "geometry/ViewTransform.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/WinApp.h"

#include <memory>

namespace {

CMarqueeStatusBar* g_bar = nullptr;

const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_ZOOM, ID_INDICATOR_CAPS, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                            ID_INDICATOR_SCRL};

// A failure met during a render that the user is to acknowledge: the box opens from the bar's
// queue, after the render, never inside it.
void PostFileErrorBox(const std::string& text)
{
    CStatusProgress& progress = GetStatusProgress();
    CWnd* bar = progress.GetSafeHwnd() ? progress.GetParent() : nullptr;
    if (!bar || !PostCallToWindow(bar->m_hWnd, [text] { AfxMessageBox(text); })) SetStatusText(text);
}

// The message pane shows the text; workers hand it over through the bar's queue.
void ShowStatusText(const std::string& text)
{
    CStatusProgress& progress = GetStatusProgress();
    if (!progress.GetSafeHwnd()) return;
    CWnd* bar = progress.GetParent();
    if (!bar) return;
    if (IsUiThread()) {
        bar->SetWindowText(text);
        return;
    }
    // A bar that is gone by then takes the text with it.
    const HWND hwnd = bar->m_hWnd;
    PostCallToWindow(hwnd, [hwnd, text] {
        if (CWnd* target = CWnd::FromHandle(hwnd)) target->SetWindowText(text);
    });
}

// Pane 1 of the bar that holds the progress control; nothing before the bar is laid out.
void ShowZoomOnBar()
{
    CStatusProgress& progress = GetStatusProgress();
    if (!progress.GetSafeHwnd()) return;
    auto* bar = dynamic_cast<CStatusBar*>(progress.GetParent());
    if (!bar) return;
    bar->SetPaneText(1, FormatCanvasZoom(GetViewTransform().GetZoom()), TRUE);
    bar->UpdateWindow();
}

const bool g_zoomShown = [] {
    SetCanvasZoomShower(&ShowZoomOnBar);
    return true;
}();

} // namespace

BEGIN_MESSAGE_MAP(CMarqueeStatusBar, CStatusBar)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CMarqueeStatusBar::CMarqueeStatusBar() = default;

CMarqueeStatusBar::~CMarqueeStatusBar()
{
    if (g_bar == this) {
        g_bar = nullptr;
        SetStatusTextSink({});
        SetFileErrorBoxSink({});
        SetStatusProgressSink({});
    }
    CStatusProgress& progress = GetStatusProgress();
    if (progress.GetSafeHwnd() && progress.GetParent() == this) progress.DestroyWindow();
}

BOOL CMarqueeStatusBar::CreateBar(CWnd* frame, UINT id)
{
    if (!Create(frame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, id)) return FALSE;
    if (!SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators)))) return FALSE;
    g_bar = this;
    SetStatusTextSink(&ShowStatusText);
    SetFileErrorBoxSink(&PostFileErrorBox);
    // Long operations report through the status progress calls; the bar's control shows them.
    SetStatusProgressSink([](int upper, int pos, const std::string&) {
        CStatusProgress& progress = GetStatusProgress();
        if (!progress.GetSafeHwnd()) return;
        progress.SetRange(upper);
        progress.SetPos(pos);
    });
    return TRUE;
}

void CMarqueeStatusBar::OnSize(UINT type, int cx, int cy)
{
    CStatusBar::OnSize(type, cx, cy);
    CRect rc;
    GetClientRect(&rc);
    if (rc.Height() <= 0) return;
    const CRect area(rc.Width() / 2, 0, rc.Width(), rc.Height());
    CStatusProgress& progress = GetStatusProgress();
    if (!m_progressCreated) {
        if (progress.GetSafeHwnd()) progress.DestroyWindow();
        if (!progress.Create(WS_CHILD, area, this, 1)) return;
        progress.ShowWindow(SW_HIDE);
        progress.SetRange(100);
        progress.CProgressCtrl::SetPos(0);
        m_progressCreated = TRUE;
    } else if (progress.GetSafeHwnd()) {
        progress.MoveWindow(area);
    }
}

void CStatusProgress::SetRange(int n)
{
    if (GetSafeHwnd()) SetRange32(0, n);
}

void CStatusProgress::SetPos(int position)
{
    if (!GetSafeHwnd()) return;
    ShowWindow(position <= 0 ? SW_HIDE : SW_SHOW);
    CProgressCtrl::SetPos(position);
}

CStatusProgress& GetStatusProgress()
{
    // Kept for the life of the process: the control's window goes with the status bar.
    static auto* progress = new CStatusProgress;
    return *progress;
}

