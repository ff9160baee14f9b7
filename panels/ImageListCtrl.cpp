/*
 * Keeps a list of thumbnails, shows them as a scrolling grid of equal cells, and turns mouse and
 * scroll bar input into a selection, owner notifications or a dragged fill. Painting and hit
 * testing both take their geometry from PictureArea and CellRect, so they agree on scrollPos and
 * on the strip kept for the menu button. Adding or removing pictures, resizing the window and
 * changing the cell size go through UpdateScroll, which pulls scrollPos back into range. Apply,
 * edit, rename, replace and remove are not carried out here: the owner hears of them through
 * Notify or a forwarded WM_COMMAND.
 */
#include "panels/ImageListCtrl.h"

#include "paint/BitmapConvert.h"
#include "paint/FillRender.h"
#include "paint/FillStyle.h"
#include "panels/ColorIconCtrl.h"
#include "panels/CustomControls.h"
#include "platform/Bitmap.h"
#include "platform/DC.h"
#include "platform/Menu.h"
#include "platform/Messages.h"

#include <algorithm>
#include <filesystem>

BOOL RegisterImageListCtrl(HINSTANCE)
{
    WNDCLASS wc;
    wc.lpszClassName = "ImageListCtrl";
    wc.style = CS_PARENTDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    // The constructor turns auto-delete on, so an object made here goes away with its window and
    // needs no other owner.
    wc.pfnCreateObject = []() -> CWnd* { return new CImageListCtrl; };
    return RegisterControlClass(wc);
}

BEGIN_MESSAGE_MAP(CImageListCtrl, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

BOOL CImageListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    WNDCLASS wc;
    // Registers the class on first use, so a grid made by code does not depend on an earlier
    // registration.
    if (!GetClassInfo(nullptr, "ImageListCtrl", &wc)) RegisterImageListCtrl(nullptr);
    return CWnd::CreateEx(0, "ImageListCtrl", "", style | WS_CHILD, rect, parent, id);
}

int CImageListCtrl::OnCreate(LPCREATESTRUCT)
{
    const DWORD style = GetStyle();
    // Without a menu button pictureTop stays 0 and the pictures start at the top edge. With one, a
    // strip 18 pixels high is kept free. This has to be settled before PlaceChildren and
    // UpdateScroll, which both work from pictureTop.
    if (style & ILS_NOMENUBUTTON) ModifyStyle(0, WS_BORDER);
    else pictureTop = kBarWidth;
    scrollBar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(0, 0, kBarWidth, kBarWidth), this, kScrollId);
    menuButton.m_themed = 1;
    menuButton.Create("", WS_CHILD | ((style & ILS_NOMENUBUTTON) ? 0 : WS_VISIBLE), CRect(0, 0, kBarWidth, kBarWidth), this,
                      kMenuButtonId);
    // A copy of the program without its pictures still gets a working (blank) button.
    const std::string picture = GetDataImagePath("IDB_EDIT_BTN_P");
    std::error_code ec;
    if (std::filesystem::is_regular_file(picture, ec)) menuButton.SetButtonInfo({picture, 0, ""});
    menuButton.SetButtonStyle(0x100B, TRUE);
    menuButton.SetCheckStyle(0);
    menuButton.SetCheck(0);
    PlaceChildren();
    UpdateScroll();
    if (style & ILS_TOOLTIPS) AfxSetWindowToolTip(this, "Double Click to appliy it");
    return 0;
}

void CImageListCtrl::PlaceChildren()
{
    CRect rc;
    GetClientRect(&rc);
    // In a client area of 100 x 90 with a menu button, the bar lands at x 82, y 18 and is 72 high.
    // The handle tests let this run while a child window does not exist.
    if (scrollBar.GetSafeHwnd()) scrollBar.MoveWindow(rc.right - kBarWidth, rc.top + pictureTop, kBarWidth, std::max<LONG>(0, rc.Height() - pictureTop));
    if (menuButton.GetSafeHwnd()) menuButton.MoveWindow(rc.right - kBarWidth, rc.top, kBarWidth, kBarWidth);
}

void CImageListCtrl::OnSize(UINT, int, int)
{
    PlaceChildren();
    UpdateScroll();
}

CRect CImageListCtrl::PictureArea() const
{
    CRect rc;
    if (m_hWnd) GetClientRect(&rc);
    // The limits here and on the next line keep the rectangle from turning inside out when the
    // window is smaller than the bar or the strip.
    rc.right = std::max(rc.left, rc.right - kBarWidth);
    rc.top = std::min(rc.bottom, rc.top + pictureTop);
    return rc;
}

// Cells run left to right, then down. With 3 columns, 23 x 23 cells, pictureTop 18 and scrollPos
// 10, index 4 is column 1 of row 1: left 23, top 18 + 23 - 10 = 31.
CRect CImageListCtrl::CellRect(int index) const
{
    const int cols = std::max(1, columns);
    const CRect area = PictureArea();
    const int left = area.left + cellWidth * (index % cols);
    const int top = area.top + cellHeight * (index / cols) - scrollPos;
    return CRect(left, top, left + cellWidth, top + cellHeight);
}

int CImageListCtrl::ItemAt(CPoint p) const
{
    // A cell scrolled partly out of view still has a rectangle reaching into the button strip, so
    // points outside the picture area are refused before the cells are tried.
    if (!PictureArea().PtInRect(p)) return -1;
    for (int i = 0; i < GetCount(); ++i)
        if (CellRect(i).PtInRect(p)) return i;
    return -1;
}

void CImageListCtrl::SetImageSize(int width, int height)
{
    cellWidth = std::max(1, width);
    cellHeight = std::max(1, height);
    // The stored pictures have the old cell size, so the grid is emptied and the caller must
    // insert them again.
    images.clear();
    selection = -1;
    UpdateScroll();
}

int CImageListCtrl::ScrollMax() const
{
    if (images.empty()) return 0;
    // Rounds up to whole rows: 7 pictures in 3 columns give (7 + 2) / 3 = 3 rows, 69 pixels with
    // cells 23 high. This is the height of the content, not the largest scroll position.
    const int rows = (GetCount() + std::max(1, columns) - 1) / std::max(1, columns);
    return rows * cellHeight;
}

bool CImageListCtrl::ScrollArrowsEnabled() const { return PictureArea().Height() < ScrollMax(); }

void CImageListCtrl::ScrollTo(int pos)
{
    const int page = PictureArea().Height();
    // Callers may pass any position. With content 69 high and a page of 50 the range is 0 to 19,
    // so ScrollTo(ScrollMax()) simply means the end.
    scrollPos = std::clamp(pos, 0, std::max(0, ScrollMax() - page));
    UpdateScroll();
    if (m_hWnd) Invalidate(FALSE);
}

void CImageListCtrl::UpdateScroll()
{
    const int page = PictureArea().Height();
    // The content or the window may have shrunk since the last scroll. This is done before the
    // handle test, so the position is right even while there is no bar.
    scrollPos = std::clamp(scrollPos, 0, std::max(0, ScrollMax() - page));
    if (!scrollBar.GetSafeHwnd()) return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    info.nMin = 0;
    // By the Win32 rule the thumb can reach nMax - nPage + 1, one more than the largest scrollPos;
    // the clamp in ScrollTo absorbs the difference.
    info.nMax = ScrollMax();
    info.nPage = static_cast<UINT>(std::max(0, page));
    info.nPos = scrollPos;
    scrollBar.SetScrollInfo(&info, TRUE);
    scrollBar.EnableWindow(ScrollArrowsEnabled());
}

void CImageListCtrl::SetCurSel(int index)
{
    if (images.empty()) selection = -1;
    else selection = std::clamp(index, 0, GetCount() - 1);
    if (m_hWnd) Invalidate(FALSE);
}

void CImageListCtrl::InsertPixels(int index, const CArgbImage& picture)
{
    CArgbImage cell;
    cell.Create(RECT{0, 0, cellWidth, cellHeight});
    // The picture is laid over an opaque white cell, so a smaller one gets a white margin and the
    // stored image has the cell size that the blit in OnPaint copies.
    std::fill(cell.pixels, cell.pixels + cell.PixelCount(), 0xFFFFFFFFu);
    cell.CopyOverlap(picture);
    if (index < 0 || index >= GetCount()) images.push_back(std::move(cell));
    else images.insert(images.begin() + index, std::move(cell));
    // The first picture put into an empty grid becomes the selected one, without a notification.
    if (selection < 0) selection = 0;
    UpdateScroll();
    // Only a negative index brings the new picture into view; an index past the end also appends
    // but leaves the scroll position alone.
    if (index < 0) ScrollTo(ScrollMax());
    if (m_hWnd) Invalidate(FALSE);
}

void CImageListCtrl::ReplacePixels(int index, const CArgbImage& picture)
{
    if (index < 0 || index >= GetCount()) return;
    images[index].CopyOverlap(picture);
    if (m_hWnd) Invalidate(FALSE);
}

void CImageListCtrl::Notify(UINT code)
{
    NMHDR header{};
    SendControlNotify(this, &header, code);
}

void CImageListCtrl::RemoveImage(int index)
{
    if (index < 0 || index >= GetCount()) return;
    // Worked out before the erase, which changes GetCount. Removing the selected picture 4 of 0 to
    // 4 selects 3; removing a selected one further up keeps the number, and the next picture moves
    // into its place.
    const bool lastSelected = index == GetCount() - 1 && selection == index;
    images.erase(images.begin() + index);
    if (lastSelected) selection = index - 1;
    if (images.empty()) selection = -1;
    UpdateScroll();
    if (m_hWnd) Invalidate(FALSE);
    // Sent even when the number stays the same, because a different picture may now stand behind
    // it.
    Notify(ILN_SELCHANGE);
}

void CImageListCtrl::RemoveAll()
{
    images.clear();
    selection = -1;
    UpdateScroll();
    if (m_hWnd) Invalidate(FALSE);
    Notify(ILN_SELCHANGE);
}

void CImageListCtrl::OnPaint()
{
    CPaintDC dc(this);
    const CRect area = PictureArea();
    if (area.IsRectEmpty()) return;
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap canvas;
    // The canvas starts at the client origin rather than at the picture area, so cells can be
    // drawn at their CellRect coordinates unshifted.
    canvas.CreateCompatibleBitmap(&dc, area.right, area.bottom);
    CBitmap* old = mem.SelectObject(&canvas);
    mem.FillSolidRect(&area, GetButtonFaceColor());
    for (int i = 0; i < GetCount(); ++i) {
        CRect cell = CellRect(i);
        CRect visible;
        // Cells wholly out of view are skipped. Those partly in view are drawn whole, and the
        // final blit, limited to the area, cuts off the rest.
        if (!visible.IntersectRect(cell, area)) continue;
        CDC picDc;
        picDc.CreateCompatibleDC(&dc);
        CBitmap pic;
        pic.Attach(CreateBitmapFromPixels(images[i], dc.m_hDC, 1, 0));
        CBitmap* oldPic = picDc.SelectObject(&pic);
        mem.BitBlt(cell.left, cell.top, cellWidth, cellHeight, &picDc, 0, 0, SRCCOPY);
        // GDI cannot delete a bitmap that is still selected into a DC, so the old one goes back
        // before pic is destroyed.
        picDc.SelectObject(oldPic);
        mem.Draw3dRect(&cell, RGB(0xCE, 0xCE, 0xCE), RGB(0xCE, 0xCE, 0xCE));
        CRect inner(cell);
        inner.DeflateRect(1, 1);
        mem.Draw3dRect(&inner, RGB(0xCE, 0xCE, 0xCE), RGB(0xCE, 0xCE, 0xCE));
        inner.DeflateRect(1, 1);
        DrawControlEdge(&mem, inner, i == selection ? kEdgeSunken : kEdgeRaised);
    }
    dc.BitBlt(area.left, area.top, area.Width(), area.Height(), &mem, area.left, area.top, SRCCOPY);
    mem.SelectObject(old);
}

void CImageListCtrl::SelectAt(CPoint point)
{
    const int hit = ItemAt(point);
    // A click beside the cells keeps the selection, yet the owner is still notified below.
    if (hit >= 0) selection = hit;
    Invalidate(FALSE);
    Notify(ILN_SELCHANGE);
}

void CImageListCtrl::OnLButtonDown(UINT, CPoint point)
{
    SelectAt(point);
    if (dragSource)
        if (const CFillStyle* fill = dragSource(this)) {
            // Timers and paints run during the drag, so the loop works on a copy instead of the
            // owner's own fill.
            const CFillStyle copy = *fill;
            DragFill(copy);
        }
}

// Runs a modal drag until the button is released, the right button is pressed or the capture is
// lost. CIM_DROPFILL with wParam 1 asks a window whether it would take the fill; with 0 it
// delivers the fill.
void CImageListCtrl::DragFill(const CFillStyle& fillIn)
{
    CFillStyle fill = fillIn;
    SetCapture();
    const HCURSOR before = ::GetCursor();
    bool moved = false;
    HWND last = nullptr;
    HCURSOR dragIcon = LoadControlCursor(kDragCursor, IDC_HAND);
    const HCURSOR accept = LoadControlCursor(kAcceptCursor, IDC_ARROW);
    MSG msg;
    // Our own loop while the mouse is held: only moves, the left release and a right press
    // matter; paints and timers still run, other input is dropped.
    while (GetCapture() == this) {
        // GetMessage has taken WM_QUIT off the queue, so it is posted again for the outer message
        // loop to end on.
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_PAINT || msg.message == WM_TIMER) {
            ::DispatchMessage(&msg);
            continue;
        }
        if (msg.message == WM_RBUTTONDOWN) break;
        if (msg.message != WM_MOUSEMOVE && msg.message != WM_LBUTTONUP) continue;
        POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        // Mouse messages carry coordinates of the window they were sent to, while WindowFromPoint
        // needs screen ones.
        if (CWnd* from = CWnd::FromHandle(msg.hwnd)) from->ClientToScreen(&p);
        CWnd* under = CWnd::WindowFromPoint(p);
        if (msg.message == WM_MOUSEMOVE) {
            if (!moved) {
                moved = true;
                ::SetCursor(dragIcon);
            }
            // Each newly entered window is asked once, not on every move; the grid and its
            // children are not asked.
            if (!under || under->m_hWnd == last || under == this || IsChild(under)) continue;
            const LRESULT answer = under->SendMessage(CIM_DROPFILL, 1, reinterpret_cast<LPARAM>(&fill));
            if (answer == 1) ::SetCursor(accept);
            else if (answer == 0 || answer == 2) ::SetCursor(dragIcon);
            last = under->m_hWnd;
            continue;
        }
        // The left release.
        if (!moved) break;
        ::SetCursor(before);
        POINT client = p;
        ScreenToClient(&client);
        CRect rc;
        GetClientRect(&rc);
        // Released before the drop is sent, so the receiver handles it with the mouse free.
        ReleaseCapture();
        if (!rc.PtInRect(client) && under) under->SendMessage(CIM_DROPFILL, 0, reinterpret_cast<LPARAM>(&fill));
        break;
    }
    if (moved) ::SetCursor(before);
    if (GetCapture() == this) ReleaseCapture();
}

void CImageListCtrl::OnRButtonDown(UINT, CPoint point)
{
    // Selecting first makes the menu's commands apply to the picture under the pointer.
    SelectAt(point);
    if (!contextMenu) return;
    CMenu menu;
    if (!menu.LoadMenu(contextMenu)) return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    ClientToScreen(&point);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CImageListCtrl::OnLButtonDblClk(UINT, CPoint) { Notify(ILN_APPLY); }

void CImageListCtrl::SetItemTip(const std::string& text)
{
    // The owner's callback can run on every mouse move, so an unchanged text must not set the
    // tooltip anew.
    if (text == itemTip) return;
    itemTip = text;
    AfxSetWindowToolTip(this, text);
}

void CImageListCtrl::OnMouseMove(UINT, CPoint point)
{
    // The callback also gets -1, when the pointer is over no picture.
    if ((GetStyle() & ILS_TOOLTIPS) && tooltipCallback) tooltipCallback(this, ItemAt(point));
}

BOOL CImageListCtrl::OnMouseWheel(UINT, short delta, CPoint)
{
    // One row per wheel message, however large the delta; a positive delta scrolls up.
    ScrollTo(scrollPos + (delta > 0 ? -cellHeight : cellHeight));
    return TRUE;
}

void CImageListCtrl::OnVScroll(UINT code, UINT pos, CScrollBar*)
{
    const int page = PictureArea().Height();
    switch (code) {
    // The grid scrolls by rows: an arrow moves one row, not one pixel of it.
    case SB_LINEUP: ScrollTo(scrollPos - cellHeight); break;
    case SB_LINEDOWN: ScrollTo(scrollPos + cellHeight); break;
    case SB_PAGEUP: ScrollTo(scrollPos - page); break;
    case SB_PAGEDOWN: ScrollTo(scrollPos + page); break;
    case SB_TOP: ScrollTo(0); break;
    case SB_BOTTOM: ScrollTo(ScrollMax()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollTo(static_cast<int>(pos)); break;
    default: break;
    }
}

BOOL CImageListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == BBN_CLICK && header->idFrom == kMenuButtonId) {
        Notify(ILN_EDIT);
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, result);
}

BOOL CImageListCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id == kApplyCmd) {
        Notify(ILN_APPLY);
        return TRUE;
    }
    if (id == kRenameCmd || id == kEditCmd || id == kReplaceCmd || id == kRemoveCmd) {
        // The owner gets the bare command id and reads the affected picture from the selection.
        if (CWnd* target = GetNotifyTarget(this)) target->SendMessage(WM_COMMAND, id, 0);
        return TRUE;
    }
    // Anything else of the grid's menu has no effect.
    (void)lParam;
    return TRUE;
}
