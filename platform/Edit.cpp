/*
 * Splits an edit's packed selection into two positions, and decides which key presses a focused
 * text field keeps from the accelerators.
 */
#include "platform/Edit.h"

void CEdit::GetSel(int& start, int& end) const
{
    const auto packed = static_cast<DWORD>(const_cast<CEdit*>(this)->SendMessage(EM_GETSEL));
    start = LOWORD(packed);
    end = HIWORD(packed);
}

bool EditUsesKey(UINT message, WPARAM key, bool control)
{
    if (message != WM_KEYDOWN) return false;  // WM_SYSKEYDOWN: Alt is held
    // Function key codes are consecutive, so VK_F1 + 23 is F24, the last one.
    if ((key >= static_cast<WPARAM>(VK_F1) && key <= static_cast<WPARAM>(VK_F1 + 23)) || key == VK_ESCAPE) return false;
    if (!control) return true;
    switch (key) {
    case 'A': case 'C': case 'V': case 'X': case 'Z': case 'Y':
    case VK_LEFT: case VK_RIGHT: case VK_HOME: case VK_END: case VK_DELETE: case VK_BACK: case VK_INSERT:
        return true;
    default:
        return false;
    }
}
