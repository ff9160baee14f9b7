/*
 * Asks for an item's length first, so that the buffer holds the text and its terminating zero; a
 * negative length gives an empty string.
 */
#include "platform/ComboBox.h"

std::string CComboBox::GetLBText(int index) const
{
    const int length = GetLBTextLen(index);
    if (length < 0) return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const_cast<CComboBox*>(this)->SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}
