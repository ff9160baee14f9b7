/*
 * Samples screen pixels while the mouse is dragged and passes each colour on to the painting
 * tools. A press starts a message loop of its own that runs until the button comes up; PickAt
 * handles each point and keeps the latest colour in m_colour. The options page feeds its choices
 * into m_flags through a callback, which has to be detached before the tool goes away.
 */
#include "tools/AbsorbTool.h"

#include "model/Scene.h"
#include "paint/FillStyle.h"
#include "paint/PaintBrush.h"
#include "panels/ColorTextureDlg.h"
#include "platform/Messages.h"
#include "platform/ScreenPixel.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "tools/BrushTool.h"
#include "tools/CanvasDragLoop.h"
#include "tools/FillTool.h"
#include "tools/GunTool.h"
#include "tools/PainterToolHost.h"
#include "tools/ShapeDrag.h"

CAbsorbTool::CAbsorbTool() : CTool(kPaletteId)
{
    SetupToolButton(kIconName);
}

CAbsorbTool::~CAbsorbTool()
{
    // The callback holds a raw pointer to this tool, so a page that is still mounted must lose it
    // first.
    if (CAbsorbToolPage* page = GetPage()) page->onChanged = nullptr;
}

CAbsorbToolPage* CAbsorbTool::GetPage()
{
    return dynamic_cast<CAbsorbToolPage*>(GetOptionsPanel());
}

void CAbsorbTool::Activate()
{
    CreateOptionsPanel();
}

CWnd* CAbsorbTool::CreateOptionsPanel()
{
    if (CAbsorbToolPage* old = GetPage()) old->onChanged = nullptr;
    auto made = std::make_unique<CAbsorbToolPage>();
    CAbsorbToolPage* page = made.get();
    if (!MountOptionsPage(std::move(made))) return nullptr;
    // Values go in before the callback is attached, so filling the page does not call back into
    // the tool.
    page->SetFlags(m_flags);
    page->SetColor(m_colour);
    page->onChanged = [this] { OnOptionsChanged(GetScene().GetCurrentObject()); };
    return page;
}

void CAbsorbTool::OnOptionsChanged(CGraphObj*)
{
    CAbsorbToolPage* page = GetPage();
    if (!page || !page->GetSafeHwnd()) return;
    m_flags = page->GetFlags();
}

BOOL CAbsorbTool::OnSetCursor(CWnd*, CPoint*)
{
    return SetToolCursor(kCursorId);
}

void CAbsorbTool::OnPenDown(UINT flags, CPoint* point, float)
{
    OnLButtonDown(flags, point);
}

void CAbsorbTool::PickAt(POINT screenPoint)
{
    DWORD picked = 0;
    if (!GetScreenPixel(screenPoint, picked)) return;
    // The top byte is forced to 0xff: 0x00336699 becomes 0xff336699.
    m_colour = picked | 0xff000000u;
    CFillStyle fill;
    fill.type = CFillStyle::kColor;
    fill.color = m_colour;
    SetPickerFill(fill);
    if (m_flags.brush)
        if (CPaintBrush* brush = GetBrushToolBrush()) {
            brush->colour = fill;
            brush->BuildStamp();
            GetPainterToolHost()->RedrawCanvas();
        }
    if (m_flags.fill)
        if (DWORD* colour = GetFillToolColor()) *colour = m_colour;
    if (m_flags.gun)
        if (DWORD* colour = GetGunToolColor()) *colour = m_colour;
    if (CAbsorbToolPage* page = GetPage()) page->SetColor(m_colour);
}

void CAbsorbTool::OnLButtonDown(UINT, CPoint*)
{
    CWnd* canvas = GetPainterToolHost()->GetCanvas();
    HWND hwnd = canvas ? canvas->GetSafeHwnd() : nullptr;
    if (hwnd) ::SetCapture(hwnd);
    MSG msg;
    while (NextCaptureMessage(msg, hwnd)) {
        if (!IsButtonOrMoveMessage(msg.message)) {
            // Document input is dropped during the drag, while other messages are still
            // dispatched.
            if (IsDocumentInput(msg.message)) continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            continue;
        }
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONDOWN) {
            // The coordinates are relative to the window that got the message and can be negative:
            // 5 pixels above it gives y = -5, which the signed macros keep.
            POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            if (CWnd* from = CWnd::FromHandle(msg.hwnd)) from->ClientToScreen(&p);
            PickAt(p);
            continue;
        }
        if (msg.message == WM_LBUTTONUP) {
            if (m_flags.addToLibrary) GetColorTextureDlg().AddCurrentColorToLibrary(m_colour);
            break;
        }
    }
    // Another window may have taken the capture meanwhile, and it must keep it.
    if (hwnd && ::GetCapture() == hwnd) ::ReleaseCapture();
}
