/*
 * Turns a mouse press or pen contact into one painted stroke and keeps the brush settings that the
 * strokes use. Both kinds of stroke take the same path: BeginStroke gets the painter and makes
 * sure of a dab, a nested message loop feeds points to a CBrushStroke, and EndStroke clears up
 * while the painter is still alive. Settings come from the options page, whose onChanged leads
 * through OnOptionsChanged to SetOptions. The brush is loaded in the constructor and saved in the
 * destructor, and other tools reach it through a global pointer for as long as the tool exists.
 */
#include "tools/BrushTool.h"

#include "tools/ToolMenuItems.h"

#include "model/Curver.h"
#include "tools/BrushOptionsPage.h"
#include "paint/BrushSegment.h"
#include "paint/BrushStroke.h"
#include "paint/Painter.h"
#include "tools/CanvasDragLoop.h"
#include "tools/PainterToolHost.h"
#include "model/Scene.h"
#include "tools/ShapeDrag.h"
#include "platform/Messages.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"

namespace {

// Points into the living tool's m_brush and owns nothing. If a second tool is made, the pointer
// moves to its brush, and the first tool's destructor then leaves it alone.
CPaintBrush* g_brushToolBrush = nullptr;

// The pen stroke waits this long for the tablet's next packet before it ends.
constexpr int kPacketWaitMs = 100;

// The high bit of the key state means "down", which makes the value negative. The state follows
// the messages already taken from the queue, so key messages that a stroke loop drops still count.
bool KeyDown(int vk) { return GetKeyState(vk) < 0; }

}  // namespace

CPaintBrush* GetBrushToolBrush()
{
    return g_brushToolBrush;
}

namespace {

// Registered as a function rather than a pointer, so a caller gets the brush as it is at that
// moment, or null once the tool is gone.
const CPaintBrush* BrushForNewCurves()
{
    return g_brushToolBrush;
}

}  // namespace

CBrushTool::CBrushTool(int paletteId) : CTool(paletteId)
{
    SetEditsObject(1);
    // The default has to be set before the load, or it would overwrite a stored width.
    m_brush.width = 30.0f;
    LoadDataSettings(kRecordName, m_brush);
    g_brushToolBrush = &m_brush;
    // A new open curve takes a copy of this brush.
    SetPaintToolBrushSource(&BrushForNewCurves);
    SetupToolButton(kIconName);
}

CBrushTool::~CBrushTool()
{
    // The callback holds this tool's address and must not outlast it if the page lives on.
    if (CBrushToolPage* page = GetPage()) page->onChanged = nullptr;
    SaveDataSettings(kRecordName, m_brush);
    if (g_brushToolBrush == &m_brush) g_brushToolBrush = nullptr;
}

CBrushToolPage* CBrushTool::GetPage()
{
    return dynamic_cast<CBrushToolPage*>(GetOptionsPanel());
}

void CBrushTool::SetOptions(const CPaintBrush& brush, int keepAlpha, int line)
{
    m_brush = brush;
    m_brush.BuildStamp();
    GetPainterToolHost()->RedrawCanvas();
    m_keepAlpha = keepAlpha;
    m_line = line;
}

void CBrushTool::OnOptionsChanged(CGraphObj*)
{
    CBrushToolPage* page = GetPage();
    // A page without a window has no controls to read, so the tool keeps its settings.
    if (!page || !page->GetSafeHwnd()) return;
    const int keepAlpha = page->GetKeepAlpha();
    const int line = page->GetLine();
    SetOptions(page->GetBrush(), keepAlpha, line);
}

CWnd* CBrushTool::CreateOptionsPanel()
{
    if (CBrushToolPage* old = GetPage()) old->onChanged = nullptr;
    auto made = std::make_unique<CBrushToolPage>();
    // Ownership goes to MountOptionsPage on the next line; the plain pointer is taken first
    // because the unique_ptr is empty afterwards.
    CBrushToolPage* page = made.get();
    if (!MountOptionsPage(std::move(made))) return nullptr;
    page->SetBrush(m_brush);
    page->SetKeepAlpha(m_keepAlpha);
    page->SetLine(m_line);
    // Every change on the page reaches this tool at once, whatever object is current.
    page->onChanged = [this] { OnOptionsChanged(nullptr); };
    return page;
}

void CBrushTool::Activate()
{
    CreateOptionsPanel();
    if (auto* painter = dynamic_cast<CPainter*>(GetScene().GetCurrentObject())) painter->BuildSelectionMask();
}

BOOL CBrushTool::OnSetCursor(CWnd*, CPoint*)
{
    return SetToolCursor(kCursorId);
}

BOOL CBrushTool::OnMouseMove(CWnd*, CPoint* point)
{
    if (point) GetPainterToolHost()->UpdateBrushCursor(*point);
    return 1;
}

std::unique_ptr<CPainterStroke> CBrushTool::BeginStroke(POINT point)
{
    CPainterToolHost* host = GetPainterToolHost();
    std::unique_ptr<CPainterStroke> painter = host->BeginPainterStroke(point, m_line != 0);
    if (!painter) {
        host->ShowStatus(kNoPainterMessage);
        return nullptr;
    }
    // The constructor only loads the settings, so the first stroke may come before SetOptions has
    // built a dab.
    if (!m_brush.HasDab()) {
        m_brush.BuildStamp();
        host->RedrawCanvas();
    }
    return painter;
}

void CBrushTool::OnLButtonDown(UINT, CPoint* point)
{
    if (!point) return;
    // Declared before the stroke, which refers to it, and therefore destroyed after it.
    std::unique_ptr<CPainterStroke> painter = BeginStroke(*point);
    if (!painter) return;
    CPainterToolHost* host = GetPainterToolHost();
    CBrushStroke stroke(*painter, m_brush, m_line != 0, m_keepAlpha != 0);
    stroke.BeginMouse(*point, KeyDown(VK_MENU));
    host->RedrawCanvas();
    RunMouseLoop(stroke, host->GetCanvas());
    stroke.Finish();
    EndStroke(*painter);
    // Destroying the painter stroke destroys its paint commands: the undo entry.
}

void CBrushTool::RunMouseLoop(CBrushStroke& stroke, CWnd* canvas)
{
    CPainterToolHost* host = GetPainterToolHost();
    MSG msg;
    POINT previous = stroke.PressPoint();
    for (;;) {
        // Polled on every pass, whatever the last message was, so Ctrl is noticed even while the
        // mouse stands still.
        stroke.PollKeys(KeyDown(VK_CONTROL));
        if (!NextLoopMessage(msg)) return;
        if (!IsButtonOrMoveMessage(msg.message)) {
            if (IsDocumentInput(msg.message)) continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            continue;
        }
        if (EndsStroke(msg.message)) return;
        if (msg.message != WM_MOUSEMOVE) continue;
        const POINT p = CanvasPointOf(msg, canvas);
        if ((p.x == previous.x && p.y == previous.y) || !(msg.wParam & MK_LBUTTON)) continue;
        // Later moves are compared with the point that Move returns, which need not be the mouse
        // point p.
        previous = stroke.Move(p, KeyDown(VK_SHIFT));
        host->RedrawCanvas();
        host->UpdateBrushCursor(p);
    }
}

void CBrushTool::OnPenDown(UINT, CPoint* point, float pressure)
{
    if (!point) return;
    std::unique_ptr<CPainterStroke> painter = BeginStroke(*point);
    if (!painter) return;
    CPainterToolHost* host = GetPainterToolHost();
    CBrushStroke stroke(*painter, m_brush, m_line != 0, m_keepAlpha != 0);
    stroke.BeginPen(*point, pressure);
    CWnd* canvas = host->GetCanvas();
    if (canvas) canvas->SetCapture();
    host->RedrawCanvas();
    RunPenLoop(stroke, canvas);
    // The capture may have gone to another window during the loop; only the canvas's own is
    // released.
    if (canvas && GetCapture() == canvas->m_hWnd) ReleaseCapture();
    EndStroke(*painter);
}

void CBrushTool::RunPenLoop(CBrushStroke& stroke, CWnd* canvas)
{
    CPainterToolHost* host = GetPainterToolHost();
    MSG msg;
    bool timedOut = false;
    while (NextLoopMessage(msg)) {
        if (EndsStroke(msg.message)) break;
        if (!IsButtonOrMoveMessage(msg.message)) {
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
        // A queued move carries the place where it happened; the cursor may have travelled on
        // since then.
        if (msg.message == WM_MOUSEMOVE) p = CanvasPointOf(msg, canvas);
        // Repeated points are not filtered out as in the mouse loop, so a move message at the same
        // place still passes on a new pressure. The direction lock is off for the pen.
        stroke.Move(p, false);
        host->RedrawCanvas();
        float next = 0.0f;
        // The wait follows the move, so the first move uses the pressure given to BeginPen and
        // each packet counts from the next move on.
        if (!host->WaitTabletPacket(kPacketWaitMs, next)) {
            timedOut = true;
            break;
        }
        stroke.SetPenPressure(next);
    }
    // A pen that stopped sending packets ended the stroke itself: no click dab then.
    stroke.Finish(!timedOut);
}

void CBrushTool::EndStroke(CPainterStroke& painter)
{
    CStrokeHistory::Clear();
    painter.Invalidate();
    GetPainterToolHost()->RedrawCanvas();
    // The brush outlives the stroke, and a pen's pressure state must not carry over into a
    // following mouse stroke.
    m_brush.pressureActive = 0;
}

void CBrushTool::GetMenuItems(CMenuItemList* items)
{
    AddBrushMenuItems(
        items,
        [] {
            // The target is looked up when the item is chosen, not when the menu is built, so a
            // page closed in between gives null and nothing happens.
            if (CBrushOptionsPage* page = CBrushOptionsPage::TargetPage()) page->OnEditBrush();
        },
        [] {
            if (CBrushOptionsPage* page = CBrushOptionsPage::TargetPage()) page->ShowBrushLibrary();
        });
}
