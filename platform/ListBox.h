/*
 * Wraps a list box window in thin calls that send it LB_ messages, so the items, their data and
 * the selection live in the window and the class adds no state of its own.
 */
#pragma once

// List boxes with single or multiple selection ("ListBox" class).

#include "platform/ControlStyles.h"
#include "platform/Wnd.h"

#include <vector>

class CListBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::CreateEx(0, WC_LISTBOX, "", style | WS_CHILD, rect, parent, id);
    }
    int AddString(const std::string& text) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()))); }
    int InsertString(int index, const std::string& text) { return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()))); }
    int DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int GetCount() const { return static_cast<int>(const_cast<CListBox*>(this)->SendMessage(LB_GETCOUNT)); }
    // By the message's contract, -1 (LB_ERR) means that nothing is selected.
    int GetCurSel() const { return static_cast<int>(const_cast<CListBox*>(this)->SendMessage(LB_GETCURSEL)); }
    int SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }
    // Positive when selected, 0 when not and -1 for a bad index, which is why GetSelItems tests
    // for more than 0.
    int GetSel(int index) const { return static_cast<int>(const_cast<CListBox*>(this)->SendMessage(LB_GETSEL, static_cast<WPARAM>(index))); }
    // LB_SETSEL takes the flag first and the index second, unlike the neighbouring messages, which
    // carry the index first.
    int SetSel(int index, BOOL select = TRUE) { return static_cast<int>(SendMessage(LB_SETSEL, select, index)); }
    int GetSelCount() const { return static_cast<int>(const_cast<CListBox*>(this)->SendMessage(LB_GETSELCOUNT)); }
    std::vector<int> GetSelItems() const;
    std::string GetText(int index) const;
    void GetText(int index, std::string& text) const { text = GetText(index); }
    // The result is not narrowed to int as elsewhere, so a pointer stored with SetItemData comes
    // back whole.
    UINT_PTR GetItemData(int index) const { return static_cast<UINT_PTR>(const_cast<CListBox*>(this)->SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index))); }
    int SetItemData(int index, UINT_PTR data) { return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data))); }
};
