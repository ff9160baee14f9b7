/*
 * Wraps a combo box window: the calls turn into CB_ messages to the control, which holds the items
 * and the selection, so the class adds no state of its own.
 */
#pragma once

// Drop-down and drop-list combo boxes ("ComboBox" class).

#include "platform/ControlStyles.h"
#include "platform/Wnd.h"

class CComboBox : public CWnd {
public:
    // WS_CHILD is added here, so the caller need not give it.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::CreateEx(0, WC_COMBOBOX, "", style | WS_CHILD, rect, parent, id);
    }
    // SendMessage returns only once the message is handled, so the pointer to the characters need
    // not last longer than the call.
    int AddString(const std::string& text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()))); }
    int InsertString(int index, const std::string& text) { return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()))); }
    int DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    // SendMessage is not const, hence the cast here and in the other reading methods.
    int GetCount() const { return static_cast<int>(const_cast<CComboBox*>(this)->SendMessage(CB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(const_cast<CComboBox*>(this)->SendMessage(CB_GETCURSEL)); }
    int SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
    std::string GetLBText(int index) const;
    void GetLBText(int index, std::string& text) const { text = GetLBText(index); }
    // The length leaves out the terminating zero; GetLBText takes a negative one as a failure.
    int GetLBTextLen(int index) const { return static_cast<int>(const_cast<CComboBox*>(this)->SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index))); }
    // A start of -1 turns into the largest WPARAM, which in the Windows message means a search
    // from the top.
    int FindString(int start, const std::string& text) const { return static_cast<int>(const_cast<CComboBox*>(this)->SendMessage(CB_FINDSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text.c_str()))); }
    int FindStringExact(int start, const std::string& text) const { return static_cast<int>(const_cast<CComboBox*>(this)->SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text.c_str()))); }
    int SelectString(int start, const std::string& text) { return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text.c_str()))); }
    UINT_PTR GetItemData(int index) const { return static_cast<UINT_PTR>(const_cast<CComboBox*>(this)->SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index))); }
    // The number passes through at full pointer width; nothing here frees what it may point to.
    int SetItemData(int index, UINT_PTR data) { return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data))); }
};
