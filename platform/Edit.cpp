#include "platform/Edit.h"

void CEdit::GetSel(int& start, int& end) const
{
    const auto packed = static_cast<DWORD>(const_cast<CEdit*>(this)->SendMessage(EM_GETSEL));
    start = LOWORD(packed);
    end = HIWORD(packed);
}
