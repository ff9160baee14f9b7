#include "panels/ImageListCtrl.h"

#include "paint/BitmapConvert.h"
#include "panels/CustomControls.h"
#include "platform/DC.h"
#include "platform/Menu.h"
#include "platform/WinUser.h"

#include <algorithm>

BOOL RegisterImageListCtrl(HINSTANCE)
{
    WNDCLASS wc;
    wc.lpszClassName = "ImageListCtrl";
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.pfnCreateObject = []() -> CWnd* { return new CImageListCtrl; };
    return RegisterControlClass(wc);
}

BEGIN_MESSAGE_MAP(CImageListCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

void CImageListCtrl::SetImageSize(int width, int height)
{
    m_cellWidth = std::max(1, width);
    m_cellHeight = std::max(1, height);
    m_images.clear();
    m_selection = -1;
    if (m_hWnd) Invalidate(FALSE);
}

void CImageListCtrl::SetCurSel(int index)
{
    if (m_images.empty()) m_selection = -1;
    else m_selection = std::clamp(index, 0, GetCount() - 1);
    if (m_hWnd) Invalidate(FALSE);
}

void CImageListCtrl::InsertImage(int index, const CArgbImage& image)
{
    if (index < 0 || index >= GetCount())
        m_images.push_back(image);
    else
        m_images.insert(m_images.begin() + index, image);
    if (m_selection < 0) m_selection = 0;
    if (m_hWnd) Invalidate(FALSE);
}

void CImageListCtrl::RemoveImage(int index)
{
    if (index < 0 || index >= GetCount()) return;
    m_images.erase(m_images.begin() + index);
    if (m_selection >= GetCount()) m_selection = GetCount() - 1;
    if (m_hWnd) Invalidate(FALSE);
    Notify(ILN_SELCHANGE);
}

void CImageListCtrl::RemoveAll()
{
    m_images.clear();
    m_selection = -1;
    if (m_hWnd) Invalidate(FALSE);
    Notify(ILN_SELCHANGE);
}

void CImageListCtrl::ReplaceImage(int index, const CArgbImage& image)
{
    if (index < 0 || index >= GetCount()) return;
    m_images[static_cast<std::size_t>(index)] = image;
    if (m_hWnd) Invalidate(FALSE);
}

int CImageListCtrl::HitTest(const POINT& point) const
{
    if (point.x < 0 || point.y < 0) return -1;
    const int column = point.x / m_cellWidth, row = point.y / m_cellHeight;
    if (column >= m_columns) return -1;
    const int index = row * m_columns + column;
    return index < GetCount() ? index : -1;
}

void CImageListCtrl::OnSize(UINT, int cx, int)
{
    // As many columns as fit, at least one.
    m_columns = std::max(1, cx / m_cellWidth);
}

void CImageListCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    for (int i = 0; i < GetCount(); ++i) {
        const int left = (i % m_columns) * m_cellWidth, top = (i / m_columns) * m_cellHeight;
        if (top > client.bottom) break;
        DrawArgbToDC(m_images[static_cast<std::size_t>(i)], dc.m_hDC, POINT{left, top});
        const RECT cell{left, top, left + m_cellWidth, top + m_cellHeight};
        DrawControlEdge(&dc, cell, i == m_selection ? kEdgeSunken : kEdgeRaised);
    }
}

void CImageListCtrl::Notify(UINT code)
{
    NMHDR header{};
    SendControlNotify(this, &header, code);
}

void CImageListCtrl::OnLButtonDown(UINT, CPoint point)
{
    const int hit = HitTest(point);
    if (hit >= 0) m_selection = hit;
    Invalidate(FALSE);
    Notify(ILN_SELCHANGE);
}

void CImageListCtrl::OnLButtonDblClk(UINT, CPoint) { Notify(ILN_APPLY); }

void CImageListCtrl::OnRButtonDown(UINT, CPoint point)
{
    const int hit = HitTest(point);
    if (hit >= 0) m_selection = hit;
    Invalidate(FALSE);
    Notify(ILN_SELCHANGE);
    if (!m_contextMenu) return;
    CMenu menu;
    if (!menu.LoadMenu(m_contextMenu)) return;
    if (CMenu* popup = menu.GetSubMenu(0)) {
        ClientToScreen(&point);
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
    }
}

BOOL CImageListCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    if (id == 1738) {
        Notify(ILN_APPLY);
        return TRUE;
    }
    if (id == 1722 || id == 1723 || id == 1542 || id == 1543) {
        if (CWnd* target = GetNotifyTarget(this)) target->SendMessage(WM_COMMAND, id, 0);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}
