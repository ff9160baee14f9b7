#pragma once

// List views ("SysListView32"): report (columns) or icon layout, with image lists; selection
// changes notify the parent with LVN_ITEMCHANGED.

#include "platform/CommCtrl.h"
#include "platform/Wnd.h"

class CImageList;

class CListCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::CreateEx(0, WC_LISTVIEW, "", style | WS_CHILD, rect, parent, id);
    }
    int InsertColumn(int column, const std::string& heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    BOOL DeleteColumn(int column);
    int InsertItem(int index, const std::string& text, int image = -1);
    BOOL SetItemText(int item, int subItem, const std::string& text);
    std::string GetItemText(int item, int subItem) const;
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    // The next item after start (-1: from the first) with the state (LVNI_SELECTED), -1 when none.
    int GetNextItem(int start, UINT flags) const;
    int GetSelectionMark() const;
    int GetSelectedCount() const;
    BOOL SetItemState(int item, UINT state, UINT mask);
    UINT GetItemState(int item, UINT mask) const;
    UINT_PTR GetItemData(int item) const;
    BOOL SetItemData(int item, UINT_PTR data);
    BOOL EnsureVisible(int item, BOOL partialOk);
    CImageList* SetImageList(CImageList* list, int which);
    CImageList* GetImageList(int which) const;
    BOOL SetColumnWidth(int column, int width);
};
