/*
 * Runs the brush strokes and keeps the brush they paint with. A press or a pen contact asks the
 * host for a painter stroke, wraps it in a CBrushStroke and then pumps messages in a nested loop,
 * so the handler returns only after the stroke is over. The options page writes into the tool
 * through a callback, and each stroke takes keep alpha and line when it is constructed. The host
 * and the current brush are shared through two file-level pointers that own nothing; the host must
 * be set before strokes can start.
 */
#include "paint/BrushTool.h"

#include "model/Curver.h"
#include "paint/BrushOptionsPage.h"
#include "paint/BrushSegment.h"
#include "paint/BrushStroke.h"
#include "paint/PainterToolHost.h"
#include "platform/Messages.h"
#include "platform/WinApp.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"

namespace {

CPainterToolHost* g_host = nullptr;
// Points into the CBrushTool constructed last, so it must not outlive that tool; the destructor
// clears it.
CPaintBrush* g_brushToolBrush = nullptr;

// The pen stroke waits this long for the tablet's next packet before it ends.
constexpr int kPacketWaitMs = 100;

// GetKeyState sets the high bit of a SHORT for a held key, which makes the value negative. It
// follows the messages already taken from the queue, so it stays in step with the loops below.
bool KeyDown(int vk) { return GetKeyState(vk) < 0; }

bool IsMouseMessage(UINT m) { return m >= WM_MOUSEFIRST && m <= 0x0209; }

bool EndsStroke(UINT m)
{
    // A second press counts as an end as well as a release. Both loops leave before dispatching
    // the message, so no window receives it.
    return m == WM_LBUTTONUP || m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_RBUTTONUP;
}

// Input that could change the document under the stroke (keys, accelerators, commands) waits
// until the stroke ends: the stroke holds the painter and its pending paint commands.
bool IsDocumentInput(UINT m)
{
    return (m >= WM_KEYDOWN && m <= 0x0109) || m == WM_COMMAND || m == WM_SYSCOMMAND;
}

// The mouse message's point in the canvas window's client coordinates.
POINT CanvasPoint(const MSG& msg, CWnd* canvas)
{
    // These macros keep the sign: a captured pointer left of or above the window gives negative
    // coordinates, which LOWORD and HIWORD would turn into large positive ones.
    POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    if (canvas && msg.hwnd && msg.hwnd != canvas->m_hWnd) {
        if (CWnd* from = CWnd::FromHandle(msg.hwnd)) from->MapWindowPoints(canvas, &p, 1);
    }
    return p;
}

}  // namespace

void SetPainterToolHost(CPainterToolHost* host)
{
    g_host = host;
}

CPainterToolHost* GetPainterToolHost()
{
    return g_host;
}

CPaintBrush* GetBrushToolBrush()
{
    return g_brushToolBrush;
}

namespace {

const CPaintBrush* BrushForNewCurves()
{
    // Looks the pointer up on each call, so after the current tool is destroyed the registered
    // function returns null and not a stale address.
    return g_brushToolBrush;
}

}  // namespace

CBrushTool::CBrushTool(int paletteId) : m_id(paletteId)
{
    // Set before the load, since the other order would put 30 over whatever the load had stored.
    m_brush.width = 30.0f;
    LoadDataSettings(kRecordName, m_brush);
    g_brushToolBrush = &m_brush;
    // A new open curve takes a copy of this brush.
    SetPaintToolBrushSource(&BrushForNewCurves);
}

CBrushTool::~CBrushTool()
{
    if (m_page) {
        // The callback captures this tool, so it is cut before the window goes; nothing sent
        // during destruction can then reach OnOptionsChanged.
        m_page->onChanged = nullptr;
        m_page->DestroyWindow();
        m_page.reset();
    }
    SaveDataSettings(kRecordName, m_brush);
    // A tool constructed later may have taken the pointer over; it is then left alone.
    if (g_brushToolBrush == &m_brush) g_brushToolBrush = nullptr;
}

void CBrushTool::OnOptionsChanged(const CPaintBrush& brush, int keepAlpha, int line)
{
    m_brush = brush;
    m_brush.BuildStamp();
    if (g_host) g_host->RedrawCanvas();
    m_keepAlpha = keepAlpha;
    m_line = line;
}

void CBrushTool::OnOptionsChanged()
{
    if (!m_page) return;
    const int keepAlpha = m_page->GetKeepAlpha();
    const int line = m_page->GetLine();
    OnOptionsChanged(m_page->GetBrush(), keepAlpha, line);
}

CBrushToolPage* CBrushTool::CreateOptionsPanel(CWnd* optionsPanel)
{
    // The old page goes first, so the tool has at most one. A null panel therefore just removes
    // the page, and a failed Create leaves none.
    if (m_page) {
        m_page->onChanged = nullptr;
        m_page->DestroyWindow();
        m_page.reset();
    }
    if (!optionsPanel) return nullptr;
    auto page = std::make_unique<CBrushToolPage>();
    if (!page->Create(CBrushToolPage::kTemplateId, optionsPanel)) return nullptr;
    page->SetBrush(m_brush);
    page->SetKeepAlpha(m_keepAlpha);
    page->SetLine(m_line);
    // The page lies over the panel's placeholder.
    if (CWnd* placeholder = optionsPanel->GetDlgItem(347)) {
        // The placeholder's rectangle comes in screen coordinates, while a child window is moved
        // in its parent's client coordinates.
        CRect r;
        placeholder->GetWindowRect(&r);
        optionsPanel->ScreenToClient(&r);
        page->MoveWindow(r);
    }
    page->ShowWindow(SW_SHOW);
    // Attached after the setters above, so filling in the page cannot come back as a change made
    // by the user.
    page->onChanged = [this] { OnOptionsChanged(); };
    m_page = std::move(page);
    return m_page.get();
}

void CBrushTool::Activate(CWnd* optionsPanel)
{
    // Builds a fresh page each time. Earlier edits survive because the callback has already stored
    // them in the tool's own fields.
    CreateOptionsPanel(optionsPanel);
}

void CBrushTool::Deactivate()
{
    if (m_page && m_page->m_hWnd) m_page->ShowWindow(SW_HIDE);
}

HCURSOR CBrushTool::OnSetCursor() const
{
    CWinApp* app = AfxGetApp();
    return app ? app->LoadCursor(kCursorId) : ::LoadCursor(nullptr, IDC_CROSS);
}

int CBrushTool::OnMouseMove(POINT point)
{
    if (g_host) g_host->UpdateBrushCursor(point);
    return 1;
}

void CBrushTool::OnLButtonDown(POINT point)
{
    if (!g_host) return;
    std::unique_ptr<CPainterStroke> painter = g_host->BeginPainterStroke(point, m_line != 0);
    if (!painter) {
        g_host->ShowStatus(kNoPainterMessage);
        return;
    }
    if (!m_brush.HasDab()) {
        m_brush.BuildStamp();
        g_host->RedrawCanvas();
    }
    // Declared after the painter, so it is destroyed first and its reference to the painter stays
    // valid throughout.
    CBrushStroke stroke(*painter, m_brush, m_line != 0, m_keepAlpha != 0);
    stroke.BeginMouse(point, KeyDown(VK_MENU));
    g_host->RedrawCanvas();
    RunMouseLoop(stroke, g_host->GetCanvas());
    stroke.Finish();
    EndStroke(*painter);
    // Destroying the painter stroke destroys its paint commands: the undo entry.
}

void CBrushTool::RunMouseLoop(CBrushStroke& stroke, CWnd* canvas)
{
    MSG msg;
    POINT previous = stroke.PressPoint();
    for (;;) {
        // Polled before every wait, so a change of Ctrl is noticed with whichever message comes
        // next, not just with a move.
        stroke.PollKeys(KeyDown(VK_CONTROL));
        // 0 is WM_QUIT, which stays pending for the outer loop; -1 is a broken queue.
        const BOOL got = GetMessage(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) return;
        if (!IsMouseMessage(msg.message)) {
            if (IsDocumentInput(msg.message)) continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            continue;
        }
        if (EndsStroke(msg.message)) return;
        if (msg.message != WM_MOUSEMOVE) continue;
        const POINT p = CanvasPoint(msg, canvas);
        if ((p.x == previous.x && p.y == previous.y) || !(msg.wParam & MK_LBUTTON)) continue;
        // The next move is compared with the point that Move returns, which need not be p.
        previous = stroke.Move(p, KeyDown(VK_SHIFT));
        g_host->RedrawCanvas();
        g_host->UpdateBrushCursor(p);
    }
}

void CBrushTool::OnPenDown(POINT point, float pressure)
{
    if (!g_host) return;
    std::unique_ptr<CPainterStroke> painter = g_host->BeginPainterStroke(point, m_line != 0);
    if (!painter) {
        g_host->ShowStatus(kNoPainterMessage);
        return;
    }
    if (!m_brush.HasDab()) {
        m_brush.BuildStamp();
        g_host->RedrawCanvas();
    }
    CBrushStroke stroke(*painter, m_brush, m_line != 0, m_keepAlpha != 0);
    stroke.BeginPen(point, pressure);
    CWnd* canvas = g_host->GetCanvas();
    if (canvas) canvas->SetCapture();
    g_host->RedrawCanvas();
    RunPenLoop(stroke, canvas);
    // Messages dispatched during the stroke may have given the capture to another window, so it is
    // released only if the canvas still holds it.
    if (canvas && GetCapture() == canvas->m_hWnd) ReleaseCapture();
    EndStroke(*painter);
}

void CBrushTool::RunPenLoop(CBrushStroke& stroke, CWnd* canvas)
{
    MSG msg;
    bool timedOut = false;
    for (;;) {
        const BOOL got = GetMessage(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) break;
        if (EndsStroke(msg.message)) break;
        if (!IsMouseMessage(msg.message)) {
            // Paints, timers and notifications go on; document input waits, as in the mouse
            // stroke.
            if (!IsDocumentInput(msg.message)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            continue;
        }
        POINT p;
        GetCursorPos(&p);
        if (canvas) canvas->ScreenToClient(&p);
        // A move carries its own point, which replaces the cursor position; the other mouse
        // messages in the range use the cursor position.
        if (msg.message == WM_MOUSEMOVE) p = CanvasPoint(msg, canvas);
        stroke.Move(p, false);
        g_host->RedrawCanvas();
        float next = 0.0f;
        if (!g_host->WaitTabletPacket(kPacketWaitMs, next)) {
            timedOut = true;
            break;
        }
        // The pressure arrives after the move, so it applies from the next one; the first move
        // uses the pressure given to OnPenDown.
        stroke.SetPenPressure(next);
    }
    // A pen that stopped sending packets ended the stroke itself: no click dab then.
    stroke.Finish(!timedOut);
}

void CBrushTool::EndStroke(CPainterStroke& painter)
{
    CStrokeHistory::Clear();
    painter.Invalidate();
    g_host->RedrawCanvas();
    // The brush outlives the stroke, so the flag must not carry over into the next one.
    m_brush.pressureActive = 0;
}
