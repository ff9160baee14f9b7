/*
 * Edits the adjustments of the picture in a colour swatch while the dialog is open. The controls
 * are bound directly to the picture's own record, so each finished change takes effect at once and
 * is announced to the swatch's notify target. OnInitDialog keeps a copy of the record, and Cancel
 * puts it back and announces again.
 */
#include "panels/ImageAttribDlg.h"

#include "paint/ImageFill.h"
#include "panels/ColorIconCtrl.h"
#include "panels/CustomControls.h"
#include "panels/SliderCtrlEdit.h"
#include "platform/ComboBox.h"

CImageAttribDlg::CImageAttribDlg(CColorIconCtrl* swatch, CWnd* parent) : CDialog(kTemplateId, parent), m_swatch(swatch) {}

// Looked up anew on each call, because the swatch's fill can change; null without a swatch, for
// another fill type or for other content.
CImageFill* CImageAttribDlg::Picture() const
{
    if (!m_swatch || m_swatch->m_fill.type != CFillStyle::kImage) return nullptr;
    return dynamic_cast<CImageFill*>(m_swatch->m_fill.GetContent());
}

BOOL CImageAttribDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (UINT id : {kBrightnessId, kHueId, kSaturationId, kContrastId})
        if (auto* slider = dynamic_cast<CSliderCtrlEdit*>(GetDlgItem(id))) slider->SetRange(-100, 100);
    // The position in this list is the value stored in fillStyle, so the order of the names must
    // not change. A list that already has entries is left alone.
    if (auto* list = static_cast<CComboBox*>(GetDlgItem(kFillStyleId)); list && list->GetCount() == 0)
        for (const char* name : {"Full Screen", "Normal repeat ", "Top to bottom repeat ", "Left bottom to right top repeat",
                                 "Left top to right bottom repeat ", "Center repeat", "Symmtry"})
            list->AddString(name);
    if (CImageFill* picture = Picture()) {
        // Taken before any control can write to the picture. m_hasPicture keeps Cancel from
        // restoring a copy that was never made.
        m_saved = picture->adjust;
        m_hasPicture = true;
    }
    UpdateData(FALSE);
    return TRUE;
}

void CImageAttribDlg::DoDataExchange(CDataExchange* dx)
{
    // A swatch without a picture leaves the controls at their defaults.
    CImageFill* picture = Picture();
    if (!picture) return;
    // A reference and not a copy: UpdateData(TRUE) changes the live picture.
    ImageAdjust& a = picture->adjust;
    DDX_SliderEdit(dx, kBrightnessId, a.brightness);
    DDX_SliderEdit(dx, kHueId, a.hue);
    DDX_SliderEdit(dx, kSaturationId, a.saturation);
    DDX_SliderEdit(dx, kContrastId, a.contrast);
    DDX_Check(dx, kFlipId, a.flip);
    DDX_Check(dx, kMirrorId, a.mirror);
    DDX_CBIndex(dx, kFillStyleId, a.fillStyle);
}

void CImageAttribDlg::Announce()
{
    if (!m_swatch || !m_swatch->GetSafeHwnd()) return;
    // Receivers read the swatch's fill; the whole record is sent so that none reads past it.
    FillNotify record;
    record.hdr = {m_swatch->m_hWnd, static_cast<UINT_PTR>(m_swatch->GetDlgCtrlID()), NM_FILLCHANGE};
    record.type = m_swatch->m_fill.type;
    if (CWnd* to = GetNotifyTarget(m_swatch)) to->SendMessage(WM_NOTIFY, record.hdr.idFrom, reinterpret_cast<LPARAM>(&record));
}

void CImageAttribDlg::ApplyControls()
{
    if (!Picture()) return;
    UpdateData(TRUE);
    // The fill is the swatch's own, already changed through the picture; it goes through SetFill
    // before the announcement, so receivers find the swatch up to date.
    m_swatch->SetFill(m_swatch->m_fill);
    Announce();
}

BOOL CImageAttribDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    const bool slider = id == kBrightnessId || id == kHueId || id == kSaturationId || id == kContrastId;
    // Sliders count only when the edit ends, so dragging one does not reapply the picture at each
    // step.
    if ((slider && code == CCN_ENDCHANGE) || ((id == kFlipId || id == kMirrorId) && code == BN_CLICKED) ||
        (id == kFillStyleId && code == CBN_SELCHANGE)) {
        ApplyControls();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CImageAttribDlg::OnCancel()
{
    if (CImageFill* picture = Picture(); picture && m_hasPicture) {
        // The edits are already in the picture, so closing alone would keep them; receivers are
        // told as well, since they were sent the edited state.
        picture->adjust = m_saved;
        m_swatch->SetFill(m_swatch->m_fill);
        Announce();
    }
    CDialog::OnCancel();
}
