#pragma once

// Tree views ("SysTreeView32"); selection changes notify the parent with TVN_SELCHANGED. Items
// show the pictures of the normal image list. The right button comes to the window procedure as
// WM_RBUTTONDOWN and WM_RBUTTONUP without moving the selection, and the release notifies the
// parent with NM_RCLICK, then asks for WM_CONTEXTMENU at the point unless the parent answered
// non-zero; the menu key and Shift+F10 ask for WM_CONTEXTMENU at (-1, -1).

#include "platform/CommCtrl.h"
#include "platform/Wnd.h"

class CImageList;

class CTreeCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::CreateEx(0, WC_TREEVIEW, "", style | WS_CHILD, rect, parent, id);
    }
    HTREEITEM InsertItem(const std::string& text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(const std::string& text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetSelectedItem() const;
    BOOL SelectItem(HTREEITEM item);
    BOOL Expand(HTREEITEM item, UINT code);
    std::string GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, const std::string& text);
    UINT_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, UINT_PTR data);
    UINT GetCount() const;
    BOOL ItemHasChildren(HTREEITEM item) const;
    CImageList* SetImageList(CImageList* list, int which);
    CImageList* GetImageList(int which) const;
    // The item's row (or only its text) in client coordinates; FALSE when it is not shown.
    BOOL GetItemRect(HTREEITEM item, RECT* rect, BOOL textOnly) const;
    // The item whose row holds the point (client coordinates); null below the last row.
    HTREEITEM HitTest(POINT point) const;
    // The image indices the item was inserted with (-1 for none); FALSE for no item.
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
};
