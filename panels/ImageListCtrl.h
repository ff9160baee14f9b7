#pragma once

// "ImageListCtrl": the scrolling grid of thumbnails behind the favourite lists. It keeps one
// selected item, scrolls by rows, offers a menu button above its scroll bar and a context menu
// chosen by its owner, and can be the source of a drag that drops a fill on a fill swatch.

#include "geometry/ArgbImage.h"
#include "panels/BmpBtn.h"
#include "platform/ScrollBar.h"
#include "platform/Wnd.h"

#include <functional>
#include <vector>

class CFillStyle;

constexpr UINT ILN_EDIT = 2050;
constexpr UINT ILN_SELCHANGE = 2060;
constexpr UINT ILN_APPLY = 2070;
constexpr DWORD ILS_TOOLTIPS = 0x0001;
constexpr DWORD ILS_NOMENUBUTTON = 0x0010;

class CImageListCtrl : public CWnd {
public:
    static constexpr UINT kScrollId = 1000;
    static constexpr UINT kMenuButtonId = 1001;
    static constexpr UINT kDragCursor = 123;    // a fill being dragged
    static constexpr UINT kAcceptCursor = 185;  // over a window that takes the fill
    static constexpr int kBarWidth = 18;
    static constexpr UINT kRenameCmd = 1722;
    static constexpr UINT kEditCmd = 1723;
    static constexpr UINT kReplaceCmd = 1542;
    static constexpr UINT kRemoveCmd = 1543;
    static constexpr UINT kApplyCmd = 1738;

    using TooltipCallback = std::function<void(CImageListCtrl*, int item)>;
    using DragSourceCallback = std::function<const CFillStyle*(CImageListCtrl*)>;

    // Every grid frees itself with its window, also one made by code (make it with new).
    CImageListCtrl() { SetAutoDelete(true); }
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Cells are at least 1 x 1.
    void SetImageSize(int width, int height);
    int GetCurSel() const { return selection; }
    void SetCurSel(int index);
    void InsertPixels(int index, const CArgbImage& picture);
    void RemoveImage(int index);
    void RemoveAll();
    void ReplacePixels(int index, const CArgbImage& picture);
    int GetCount() const { return static_cast<int>(images.size()); }

    // Geometry.
    CRect PictureArea() const;
    CRect CellRect(int index) const;  // shifted by the scroll position
    int ItemAt(CPoint p) const;
    int ScrollMax() const;
    int ScrollPos() const { return scrollPos; }
    void ScrollTo(int pos);
    bool ScrollArrowsEnabled() const;
    // The tooltip text the owner's callback set for the item under the pointer.
    void SetItemTip(const std::string& text);
    const std::string& ItemTip() const { return itemTip; }

    int columns = 3;
    int cellWidth = 23;
    int cellHeight = 23;
    int selection = -1;
    TooltipCallback tooltipCallback;
    DragSourceCallback dragSource;
    UINT contextMenu = 0;
    std::vector<CArgbImage> images;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    void PlaceChildren();
    void UpdateScroll();
    void Notify(UINT code);
    void SelectAt(CPoint point);
    void DragFill(const CFillStyle& fill);

    int scrollPos = 0;
    int pictureTop = 0;
    std::string itemTip;
    CScrollBar scrollBar;
    CBmpBtn menuButton;
};

BOOL RegisterImageListCtrl(HINSTANCE instance);
