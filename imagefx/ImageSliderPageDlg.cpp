#include "imagefx/ImageSliderPageDlg.h"

#include "formfx/EffectSettingsDlg.h"
#include "formfx/SliderField.h"
#include "formfx/SliderFieldExchange.h"
#include "geometry/ValueControl.h"
#include "imagefx/ImageEffect.h"
#include "model/ObjectUndo.h"
#include "paint/FillStyle.h"

// The colour swatch control lives with the panels; a page talks to it through its fill message
// (wParam 1 shows the CFillStyle in lParam, 2 copies the swatch's fill out) and hears of a new
// fill through its WM_NOTIFY code.
constexpr UINT kSwatchFillMessage = 1280;
constexpr UINT kSwatchFillChanged = 35;
// A colour being dragged in the colour window, passed on by the swatch that shows it.
constexpr UINT kSwatchColourTracking = 33;

namespace {
std::vector<CSliderField> FieldsOf(CImageEffect* effect)
{
    auto* source = dynamic_cast<CSliderFieldSource*>(effect);
    return source ? source->GetSliderFields() : std::vector<CSliderField>{};
}

std::vector<CSwatchField> SwatchesOf(CImageEffect* effect)
{
    auto* source = dynamic_cast<CSwatchFieldSource*>(effect);
    return source ? source->GetSwatchFields() : std::vector<CSwatchField>{};
}
} // namespace

void CImageSliderPageDlg::LoadFromEffect()
{
    if (!GetSafeHwnd()) return;
    SetSliderFieldRanges(this, FieldsOf(GetEffect()), m_listsFilled);
    UpdateData(FALSE);
}

void CImageSliderPageDlg::DoDataExchange(CDataExchange* dx)
{
    CImageEffectDlg::DoDataExchange(dx);
    ExchangeSliderFields(dx, FieldsOf(GetEffect()));
    ShowSliderFields(this, FieldsOf(GetEffect()));
    for (const CSwatchField& f : SwatchesOf(GetEffect())) {
        CWnd* swatch = GetDlgItem(f.id);
        if (!swatch) continue;
        CFillStyle fill;
        if (dx->m_bSaveAndValidate) {
            swatch->SendMessage(kSwatchFillMessage, 2, reinterpret_cast<LPARAM>(&fill));
            if (fill.type == CFillStyle::kColor) *f.colour = fill.color;
        } else {
            fill.type = CFillStyle::kColor;
            fill.color = *f.colour;
            swatch->SendMessage(kSwatchFillMessage, 1, reinterpret_cast<LPARAM>(&fill));
        }
    }
}

void CImageSliderPageDlg::ApplyControls()
{
    if (!GetEffect()) return;
    SaveToEffect();
    NMHDR header{};
    header.hwndFrom = GetSafeHwnd();
    header.code = static_cast<UINT>(EFFECTNOTIFY_CHANGED);
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
}

void CImageSliderPageDlg::ApplyControlsWithUndo()
{
    if (!GetEffect()) return;
    SaveUndoOfSelectedObject();
    ApplyControls();
    RecordCurrentObjectUndo();
}

BOOL CImageSliderPageDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    for (const CSliderField& f : FieldsOf(GetEffect())) {
        if (f.id != id) continue;
        if (f.kind == CSliderField::Kind::list) {
            if (code != CBN_SELCHANGE) break;
            ApplyControlsWithUndo();
            return TRUE;
        }
        if (code == CCN_BEGINCHANGE) {
            m_sliderUndo.Begin();
        } else if (code == CCN_CHANGE) {
            m_sliderUndo.Begin();
            ApplyControls();
        } else if (code == CCN_ENDCHANGE) {
            m_sliderUndo.End();
        } else {
            break;
        }
        return TRUE;
    }
    return CImageEffectDlg::OnCommand(wParam, lParam);
}

BOOL CImageSliderPageDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // While a colour is dragged the swatch already shows it: the picture follows each step, as
    // a slider's drag does, and the drag is one undo step that the release closes. (The note
    // names the colour window's picker, not the swatch; the page reads every swatch.)
    if (header && header->code == kSwatchColourTracking && !SwatchesOf(GetEffect()).empty()) {
        m_sliderUndo.Begin();
        ApplyControls();
        return TRUE;
    }
    if (header && header->code == kSwatchFillChanged)
        for (const CSwatchField& f : SwatchesOf(GetEffect()))
            if (static_cast<UINT_PTR>(f.id) == header->idFrom) {
                if (m_sliderUndo.IsOpen()) {
                    ApplyControls();
                    m_sliderUndo.End();
                } else {
                    ApplyControlsWithUndo();
                }
                return TRUE;
            }
    return CImageEffectDlg::OnNotify(wParam, lParam, result);
}
