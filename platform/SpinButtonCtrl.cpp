/*
 * Unpacks both limits of the spin range from one reply, upper in the low word.
 */
#include "platform/SpinButtonCtrl.h"

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const
{
    const auto packed = static_cast<DWORD>(const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETRANGE));
    upper = static_cast<short>(LOWORD(packed));
    lower = static_cast<short>(HIWORD(packed));
}
