#pragma once

// "ImageListCtrl": the grid of equal-sized thumbnails behind the program's favourite lists. One
// item is selected; a click selects (ILN_SELCHANGE), a double click applies (ILN_APPLY), and the
// right button opens the owner's menu, whose item commands reach the owner.
//
// The least form the decoration favourites need: pictures in rows, selection, the right-click
// menu and its commands. Scrolling, the menu button, tooltips and fill drags come with the
// colour and texture window.

#include "geometry/ArgbImage.h"
#include "platform/MessageMap.h"
#include "platform/Wnd.h"

#include <vector>

constexpr UINT ILN_EDIT = 2050;
constexpr UINT ILN_SELCHANGE = 2060;
constexpr UINT ILN_APPLY = 2070;

class CImageListCtrl : public CWnd {
public:
    CImageListCtrl() = default;

    void SetImageSize(int width, int height);
    int GetCurSel() const { return m_selection; }
    void SetCurSel(int index);
    int GetCount() const { return static_cast<int>(m_images.size()); }
    // Appends (index -1) or inserts a picture of the cell size; the first one becomes selected.
    void InsertImage(int index, const CArgbImage& image);
    void RemoveImage(int index);
    void RemoveAll();
    void ReplaceImage(int index, const CArgbImage& image);
    const CArgbImage& GetImage(int index) const { return m_images[static_cast<std::size_t>(index)]; }
    // The item under a client point, -1 for none.
    int HitTest(const POINT& point) const;

    int m_columns = 3;
    int m_cellWidth = 23;
    int m_cellHeight = 23;
    int m_selection = -1;
    UINT m_contextMenu = 0;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    void Notify(UINT code);

    std::vector<CArgbImage> m_images;
};

BOOL RegisterImageListCtrl(HINSTANCE instance);
