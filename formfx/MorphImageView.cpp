/*
 * Paints a bitmap with feature lines over it and passes mouse input on to the line editor. The
 * zoom lives in the editor and the scroll position in the view, which hands that position to the
 * editor before a press or a drawing so that lines and picture shift together. The scroll bars are
 * lent by the parent: the view writes their range and page, while OnScroll reads the position back
 * from the bar. Without both a bitmap and an editor, Paint draws nothing.
 */
#include "formfx/MorphImageView.h"

#include "formfx/FeatureLineEditor.h"
#include "geometry/IdleRender.h"
#include "model/ObjectRefreshComand.h"
#include "model/Scene.h"
#include "platform/Bitmap.h"
#include "platform/Brush.h"
#include "platform/DC.h"

#include <algorithm>

namespace {
constexpr float kMinZoom = 0.25f;
constexpr float kMaxZoom = 4.0f;
constexpr int kSmoothStretch = 4; // HALFTONE
} // namespace

void PushObjectRefreshUndo(int keepRedo)
{
    CScene* scene = FindScene();
    // The entry is a local that is gone at the end of the statement, so constructing it is what
    // records the state; callers must place the call exactly before or after their edit.
    if (CGraphObj* object = scene ? scene->GetCurrentObject() : nullptr) CObjectRefreshComand entry(object, keepRedo);
}

// OnEraseBkgnd answers TRUE without erasing: Paint covers the whole client area from an offscreen
// bitmap, and a separate erase would flicker.
BEGIN_MESSAGE_MAP(CMorphImageView, CDialog)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_MESSAGE(kFeatureLineHitMessage, OnHitNotify)
END_MESSAGE_MAP()

void CMorphImageView::SetEditor(CFeatureLineEditor* editor)
{
    m_editor = editor;
    // The bars can be set up only when the bitmap is already known, because UpdateScrollBar
    // returns early without one. Callers therefore use SetBitmap before SetEditor.
    if (GetSafeHwnd() && m_editor) {
        UpdateScrollBars();
        m_editor->SetScrollOffset(GetScrollPosition());
    }
}

void CMorphImageView::SetBitmap(HBITMAP bitmap, SIZE size)
{
    m_bitmap = bitmap;
    m_bitmapSize = size;
}

SIZE CMorphImageView::DrawnSize() const
{
    const float z = m_editor ? m_editor->GetZoom() : 1.0f;
    // Fractions are cut off: a picture 101 wide at zoom 0.25 is drawn 25 wide.
    return SIZE{static_cast<LONG>(static_cast<float>(m_bitmapSize.cx) * z),
                static_cast<LONG>(static_cast<float>(m_bitmapSize.cy) * z)};
}

void CMorphImageView::SetZoom(float z)
{
    z = std::clamp(z, kMinZoom, kMaxZoom);
    if (m_editor) {
        // The scroll position counts drawn pixels, so it grows with the zoom to keep the same part
        // of the picture at the top left: position 100 at zoom 1 becomes 200 at zoom 2. The old
        // zoom must be read before SetZoom overwrites it.
        const float f = m_editor->GetZoom() != 0.0f ? z / m_editor->GetZoom() : 1.0f;
        m_scrollX = static_cast<int>(static_cast<float>(m_scrollX) * f);
        m_scrollY = static_cast<int>(static_cast<float>(m_scrollY) * f);
        m_editor->SetZoom(z);
    }
    // The scaled position may lie past the new range, so the bars clamp it before the editor
    // receives it.
    UpdateScrollBars();
    if (m_editor) m_editor->SetScrollOffset(GetScrollPosition());
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CMorphImageView::OnScroll(int bar)
{
    CScrollBar* scroll = bar == kHorizontal ? m_hBar : m_vBar;
    if (!scroll || !scroll->GetSafeHwnd()) return;
    (bar == kHorizontal ? m_scrollX : m_scrollY) = scroll->GetScrollPos();
    if (m_editor) m_editor->SetScrollOffset(GetScrollPosition());
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CMorphImageView::UpdateScrollBar(int bar)
{
    CScrollBar* scroll = bar == kHorizontal ? m_hBar : m_vBar;
    if (!m_bitmap || !m_editor || !scroll || !scroll->GetSafeHwnd() || !GetSafeHwnd()) return;
    RECT client{};
    GetClientRect(&client);
    const SIZE drawn = DrawnSize();
    const int extent = bar == kHorizontal ? drawn.cx : drawn.cy;
    const int page = bar == kHorizontal ? client.right - client.left : client.bottom - client.top;
    int& position = bar == kHorizontal ? m_scrollX : m_scrollY;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    // The range includes both ends, which is why the last position is extent - page + 1: an extent
    // of 400 with a page of 150 stops at 251.
    info.nMax = extent;
    info.nPage = static_cast<UINT>(std::max(page, 0));
    scroll->SetScrollInfo(&info, TRUE);
    if (page < extent) {
        scroll->EnableWindow(TRUE);
    } else {
        scroll->EnableWindow(FALSE);
        // A picture that fits is shown from its edge; an old position would leave it shifted with
        // a disabled bar.
        position = 0;
    }
    // No further than the bar's thumb can go, so that the bar and the pictures agree after a
    // zoom.
    position = std::clamp(position, 0, LastScrollPosition(extent, page));
    scroll->SetScrollPos(position, TRUE);
}

void CMorphImageView::UpdateScrollBars()
{
    UpdateScrollBar(kHorizontal);
    UpdateScrollBar(kVertical);
}

void CMorphImageView::Paint(CDC* dc)
{
    if (!dc || !m_bitmap || !m_editor) return;
    RECT client{};
    GetClientRect(&client);
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    // A collapsed view has no area to make an offscreen bitmap for.
    if (w <= 0 || h <= 0) return;
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap offscreen;
    offscreen.CreateCompatibleBitmap(dc, w, h);
    CBitmap* oldTarget = memory.SelectObject(&offscreen);
    CBrush white(RGB(255, 255, 255));
    memory.FillRect(&client, &white);
    CDC picture;
    picture.CreateCompatibleDC(dc);
    CBitmap* oldPicture = picture.SelectObject(CBitmap::FromHandle(m_bitmap));
    const SIZE drawn = DrawnSize();
    memory.SetStretchBltMode(kSmoothStretch);
    // The whole picture is stretched with its origin moved by minus the scroll position, and the
    // memory bitmap clips the rest. At position 30 the drawn column 30 lands on client column 0.
    memory.StretchBlt(-m_scrollX, -m_scrollY, drawn.cx, drawn.cy, &picture, 0, 0, m_bitmapSize.cx, m_bitmapSize.cy,
                      SRCCOPY);
    picture.SelectObject(oldPicture);
    m_editor->SetScrollOffset(GetScrollPosition());
    m_editor->DrawGDI(&memory);
    dc->BitBlt(0, 0, w, h, &memory, 0, 0, SRCCOPY);
    // The offscreen bitmap is destroyed before the DC, as it was declared later, so it must be out
    // of the DC by then.
    memory.SelectObject(oldTarget);
}

void CMorphImageView::Redraw()
{
    if (!GetSafeHwnd()) return;
    // Painting happens in the paint message; ask for one now.
    Invalidate(FALSE);
    UpdateWindow();
}

void CMorphImageView::OnPaint()
{
    CPaintDC dc(this);
    Paint(&dc);
}

void CMorphImageView::OnLButtonDown(UINT flags, CPoint point)
{
    // Idle rendering is off while the press is handled, and the previous setting is put back at
    // the end rather than simply switched on.
    const int idle = IsIdleRendering();
    SetIdleRendering(0);
    CScene* scene = FindScene();
    if (m_editor && scene && scene->GetCurrentObject()) {
        PushObjectRefreshUndo(0);
        m_editor->SetScrollOffset(GetScrollPosition());
        m_editor->OnLButtonDownView(flags, this, point.x, point.y);
        PushObjectRefreshUndo(1);
    }
    CDialog::OnLButtonDown(flags, point);
    SetIdleRendering(idle);
}

void CMorphImageView::OnMouseMove(UINT flags, CPoint point)
{
    // Moves matter to the editor here only in the delete state.
    if (m_editor && m_editor->GetState() == kFeatureDeletePoints) m_editor->OnMouseMoveView(point.x, point.y);
    CDialog::OnMouseMove(flags, point);
}

BOOL CMorphImageView::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    if (m_editor) {
        POINT p{};
        ::GetCursorPos(&p);
        ScreenToClient(&p);
        if (m_editor->SetCursorAt(p)) return TRUE;
    }
    return CDialog::OnSetCursor(wnd, hitTest, message);
}

void CMorphImageView::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    UpdateScrollBars();
}
