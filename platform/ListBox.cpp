/*
 * Reads a list box's selection and texts by asking the window, item by item for the selection and
 * in two steps, length then content, for a text.
 */
#include "platform/ListBox.h"

std::vector<int> CListBox::GetSelItems() const
{
    std::vector<int> items;
    for (int i = 0; i < GetCount(); ++i)
        if (GetSel(i) > 0) items.push_back(i);
    return items;
}

std::string CListBox::GetText(int index) const
{
    const auto length = static_cast<int>(const_cast<CListBox*>(this)->SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index)));
    if (length < 0) return {};
    // LB_GETTEXT also writes a terminating null; the extra byte holds it and the resize below
    // drops it.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const_cast<CListBox*>(this)->SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}
