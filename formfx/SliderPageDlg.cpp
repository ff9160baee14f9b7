#include "formfx/SliderPageDlg.h"

#include "formfx/FormEffect.h"
#include "geometry/ValueControl.h"
#include "platform/ComboBox.h"

std::vector<CSliderField> CSliderPageDlg::Fields() const
{
    auto* source = dynamic_cast<CSliderFieldSource*>(GetEffect());
    return source ? source->GetSliderFields() : std::vector<CSliderField>{};
}

void CSliderPageDlg::UpdateFromEffect()
{
    if (!GetSafeHwnd()) return;
    for (const CSliderField& f : Fields()) {
        if (f.kind != CSliderField::Kind::list) {
            SetSliderEditRange(this, f.id, f.minimum, f.maximum);
            continue;
        }
        auto* combo = static_cast<CComboBox*>(GetDlgItem(f.id));
        if (!combo || m_listsFilled) continue;
        combo->ResetContent();
        for (const std::string& text : f.items) combo->AddString(text);
        m_listsFilled = true;
    }
    UpdateData(FALSE);
}

void CSliderPageDlg::DoDataExchange(CDataExchange* dx)
{
    CEffectSettingsDlg::DoDataExchange(dx);
    if (!GetEffect()) return;
    for (const CSliderField& f : Fields()) {
        switch (f.kind) {
        case CSliderField::Kind::slider: DDX_SliderEdit(dx, f.id, *f.value); break;
        case CSliderField::Kind::sliderInt: DDX_SliderEditInt(dx, f.id, *f.intValue); break;
        case CSliderField::Kind::list: {
            // A stored index the list does not hold shows no choice and stays as it is.
            int index = *f.intValue;
            DDX_CBIndex(dx, f.id, index);
            if (dx->m_bSaveAndValidate && index >= 0) *f.intValue = index;
            break;
        }
        }
    }
    // What shows may depend on what was just read (Fly's strip count on its direction).
    for (const CSliderField& f : Fields())
        if (CWnd* item = GetDlgItem(f.id)) item->ShowWindow(f.visible ? SW_SHOW : SW_HIDE);
}

BOOL CSliderPageDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    for (const CSliderField& f : Fields()) {
        if (f.id != id) continue;
        if (f.kind == CSliderField::Kind::list) {
            if (code != CBN_SELCHANGE) break;
            ApplyControlsWithUndo();
            return TRUE;
        }
        if (HandleSliderNotification(code, kSliderBegin | kSliderChange | kSliderEnd)) return TRUE;
        break;
    }
    return CEffectSettingsDlg::OnCommand(wParam, lParam);
}
