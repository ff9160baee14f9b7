/*
 * Carries values and ranges between dialog variables and slider-edit controls by window messages,
 * skipping a missing dialog or control.
 */
#include "geometry/ValueControl.h"

void DDX_SliderEdit(CDataExchange* dx, int id, float& value)
{
    CWnd* item = dx && dx->m_pDlgWnd ? dx->m_pDlgWnd->GetDlgItem(id) : nullptr;
    if (!item) return;
    item->SendMessage(SLM_VALUE, dx->m_bSaveAndValidate ? 1 : 0, reinterpret_cast<LPARAM>(&value));
}

void DDX_SliderEditInt(CDataExchange* dx, int id, int& value)
{
    float f = static_cast<float>(value);
    DDX_SliderEdit(dx, id, f);
    // Copied back only when saving; the cast drops the fraction, so 2.9 gives 2.
    if (dx && dx->m_bSaveAndValidate) value = static_cast<int>(f);
}

void SetSliderEditRange(CWnd* dialog, int id, int minimum, int maximum)
{
    CWnd* item = dialog ? dialog->GetDlgItem(id) : nullptr;
    if (item) item->SendMessage(SLM_SETRANGE, static_cast<WPARAM>(minimum), static_cast<LPARAM>(maximum));
}
