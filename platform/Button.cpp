#include "platform/Button.h"

void CButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    // The parent draws buttons whose class does not.
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_DRAWITEM, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(item));
}
