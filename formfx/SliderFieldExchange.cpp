/*
 * Walks the field list in three separate passes: ranges and texts, values, visibility. The kind of
 * a field decides which of its pointers is used, so that pointer must be set and its effect alive
 * during the exchange.
 */
#include "formfx/SliderFieldExchange.h"

#include "geometry/ValueControl.h"
#include "platform/ComboBox.h"

void SetSliderFieldRanges(CWnd* page, const std::vector<CSliderField>& fields, bool& listsFilled)
{
    for (const CSliderField& f : fields) {
        if (f.kind != CSliderField::Kind::list) {
            SetSliderEditRange(page, f.id, f.minimum, f.maximum);
            continue;
        }
        auto* combo = static_cast<CComboBox*>(page->GetDlgItem(f.id));
        if (!combo || listsFilled) continue;
        combo->ResetContent();
        for (const std::string& text : f.items) combo->AddString(text);
        // Set only once a list was really filled, so a missing control is tried again.
        listsFilled = true;
    }
}

void ExchangeSliderFields(CDataExchange* dx, const std::vector<CSliderField>& fields)
{
    for (const CSliderField& f : fields) {
        switch (f.kind) {
        case CSliderField::Kind::slider: DDX_SliderEdit(dx, f.id, *f.value); break;
        case CSliderField::Kind::sliderInt: DDX_SliderEditInt(dx, f.id, *f.intValue); break;
        case CSliderField::Kind::list: {
            // Goes through a local: with 7 stored and three texts nothing is selected, saving
            // reads -1, and the 7 survives.
            int index = *f.intValue;
            DDX_CBIndex(dx, f.id, index);
            if (dx->m_bSaveAndValidate && index >= 0) *f.intValue = index;
            break;
        }
        }
    }
}

void ShowSliderFields(CWnd* page, const std::vector<CSliderField>& fields)
{
    for (const CSliderField& f : fields)
        if (CWnd* item = page->GetDlgItem(f.id)) item->ShowWindow(f.visible ? SW_SHOW : SW_HIDE);
}
