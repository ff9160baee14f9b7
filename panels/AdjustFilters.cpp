/*
 * Implements three colour filters and their dialogs. A filter's CreateDialog copies its current
 * parameters into the dialog, whose controls edit that copy; each change goes back through
 * SetPending, and Apply computes the work image from the source image with the current parameters.
 * The slider dialogs move values through DoDataExchange, while the curve dialog keeps four curves
 * and exchanges the one shown with its curve control.
 */
#include "panels/AdjustFilters.h"

#include "geometry/ValueControl.h"
#include "panels/CurverCtrl.h"
#include "platform/ComboBox.h"

#include <cmath>

// Saturation/Hue Adjust.

CPainterFilterDlg* CSaturationHueFilter::CreateDialog()
{
    auto* dialog = new CSaturationHueDlg(this);
    // Seeded before the window exists, because OnInitDialog later writes the members into the
    // controls with UpdateData(FALSE).
    dialog->m_adjust = current.adjust;
    return dialog;
}

void CSaturationHueFilter::Apply()
{
    // Starting again from the source keeps previews from adding up: brightness 10 followed by 20
    // gives the result for 20, not for 30.
    work = source;
    ImageAdjust adjust = current.adjust;
    // The filter changes colours only, so any flip or mirror carried in the adjustment is cleared
    // in the local copy; HueSaturation's comparison leaves these two out as well.
    adjust.flip = adjust.mirror = 0;
    ApplyImageAdjust(work.pixels, SIZE{work.Width(), work.Height()}, adjust);
}

BEGIN_MESSAGE_MAP(CSaturationHueDlg, CPainterFilterDlg)
    ON_CONTROL(CCN_CHANGE, CSaturationHueDlg::IDC_BRIGHTNESS, OnChanged)
    ON_CONTROL(CCN_CHANGE, CSaturationHueDlg::IDC_HUE, OnChanged)
    ON_CONTROL(CCN_CHANGE, CSaturationHueDlg::IDC_SATURATION, OnChanged)
    ON_CONTROL(CCN_CHANGE, CSaturationHueDlg::IDC_CONTRAST, OnChanged)
END_MESSAGE_MAP()

CSaturationHueDlg::CSaturationHueDlg(CSaturationHueFilter* filter) : CPainterFilterDlg(IDD, filter) {}

BOOL CSaturationHueDlg::OnInitDialog()
{
    CPainterFilterDlg::OnInitDialog();
    // The ranges are set before UpdateData(FALSE) fills the controls, so the starting values meet
    // the final limits.
    for (int id : {IDC_BRIGHTNESS, IDC_CONTRAST, IDC_HUE, IDC_SATURATION}) SetSliderEditRange(this, id, -100, 100);
    StartFilter();
    UpdateData(FALSE);
    return TRUE;
}

void CSaturationHueDlg::DoDataExchange(CDataExchange* dx)
{
    CPainterFilterDlg::DoDataExchange(dx);
    DDX_SliderEdit(dx, IDC_BRIGHTNESS, m_adjust.brightness);
    DDX_SliderEdit(dx, IDC_HUE, m_adjust.hue);
    DDX_SliderEdit(dx, IDC_SATURATION, m_adjust.saturation);
    DDX_SliderEdit(dx, IDC_CONTRAST, m_adjust.contrast);
}

void CSaturationHueDlg::OnChanged()
{
    UpdateData(TRUE);
    // The typed SetPending is reached through the cast; if the filter is null or of another type,
    // the new values stay in the dialog.
    if (auto* filter = dynamic_cast<CSaturationHueFilter*>(m_filter)) filter->SetPending(HueSaturation{m_adjust});
}

// Any notification that arrives here, whatever its sender or code, first rereads the sliders and
// updates the pending values, then goes on to the base class.
BOOL CSaturationHueDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    OnChanged();
    return CPainterFilterDlg::OnNotify(wParam, lParam, result);
}

// Takes the last control values into m_adjust and ends the dialog itself, without calling the base
// class's OnOK.
void CSaturationHueDlg::OnOK()
{
    UpdateData(TRUE);
    EndDialog(IDOK);
}

// Brightness/Contrast.

CPainterFilterDlg* CBrightnessContrastFilter::CreateDialog()
{
    auto* dialog = new CBrightnessContrastDlg(this);
    dialog->m_brightness = current.brightness;
    dialog->m_contrast = current.contrast;
    return dialog;
}

void CBrightnessContrastFilter::Apply()
{
    // As in the other filters, each run begins with a fresh copy of the source.
    work = source;
    BrightnessContrastPixels(work.pixels, work.Width(), work.Height(), current);
}

BEGIN_MESSAGE_MAP(CBrightnessContrastDlg, CPainterFilterDlg)
    ON_CONTROL(CCN_CHANGE, CBrightnessContrastDlg::IDC_BRIGHTNESS, OnChanged)
    ON_CONTROL(CCN_CHANGE, CBrightnessContrastDlg::IDC_CONTRAST, OnChanged)
END_MESSAGE_MAP()

CBrightnessContrastDlg::CBrightnessContrastDlg(CBrightnessContrastFilter* filter) : CPainterFilterDlg(IDD, filter) {}

BOOL CBrightnessContrastDlg::OnInitDialog()
{
    CPainterFilterDlg::OnInitDialog();
    SetSliderEditRange(this, IDC_BRIGHTNESS, -100, 100);
    SetSliderEditRange(this, IDC_CONTRAST, -100, 100);
    StartFilter();
    UpdateData(FALSE);
    return TRUE;
}

void CBrightnessContrastDlg::DoDataExchange(CDataExchange* dx)
{
    CPainterFilterDlg::DoDataExchange(dx);
    DDX_SliderEditInt(dx, IDC_BRIGHTNESS, m_brightness);
    DDX_SliderEditInt(dx, IDC_CONTRAST, m_contrast);
}

void CBrightnessContrastDlg::OnChanged()
{
    UpdateData(TRUE);
    // Both values are sent together even if one slider moved, since the pending parameters are
    // replaced as a whole.
    if (auto* filter = dynamic_cast<CBrightnessContrastFilter*>(m_filter))
        filter->SetPending(BrightnessContrast{m_brightness, m_contrast});
}

void CBrightnessContrastDlg::OnOK()
{
    UpdateData(TRUE);
    EndDialog(IDOK);
}

// Curve Adjust.

void SetIdentityCurve(CCurveModel& curve)
{
    const CFPoint ends[2] = {CFPoint(0.0f, 0.0f), CFPoint(255.0f, 255.0f)};
    // Sets the range as well as the end points, which SetRisingDiagonal does not do.
    curve.SetRangeRect(RECT{0, 0, 255, 255});
    curve.SetPoints(ends, 2);
}

CurveSet::CurveSet()
{
    for (CCurveModel& curve : curves) SetIdentityCurve(curve);
}

CPainterFilterDlg* CCurveAdjustFilter::CreateDialog()
{
    auto* dialog = new CCurveAdjustDlg(this);
    dialog->m_curves = current;
    return dialog;
}

void CCurveAdjustFilter::Apply()
{
    work = source;
    // One 256 entry table per curve, in CurveSet order: master, red, green, blue. The curves are
    // evaluated 1024 times in all, however large the image is.
    int tables[4][256];
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 256; ++i) {
            // A smoothed curve can leave its range or give NaN between points: the kernel clamps
            // the table, and NaN counts as 0.
            const float v = current.curves[c].Evaluate(static_cast<float>(i));
            // Clamping comes before the cast because converting a float that int cannot hold is
            // undefined. The limits lie one step outside 0..255, so overshoot is still left to the
            // kernel: 127.9 becomes 127, 300.7 becomes 256 and -8.2 becomes -1. Infinity counts as
            // 0, like NaN.
            tables[c][i] = std::isfinite(v) ? static_cast<int>(std::clamp(std::trunc(v), -1.0f, 256.0f)) : 0;
        }
    const int* const rows[4] = {tables[0], tables[1], tables[2], tables[3]};
    CurveTablePixels(work.pixels, work.Width(), work.Height(), rows);
}

BEGIN_MESSAGE_MAP(CCurveAdjustDlg, CPainterFilterDlg)
    ON_CBN_SELCHANGE(CCurveAdjustDlg::IDC_CHANNEL, OnChannel)
    ON_BN_CLICKED(CCurveAdjustDlg::IDC_RESET, OnReset)
END_MESSAGE_MAP()

CCurveAdjustDlg::CCurveAdjustDlg(CCurveAdjustFilter* filter) : CPainterFilterDlg(IDD, filter) {}

int CCurveAdjustDlg::Channel() const
{
    CWnd* combo = GetDlgItem(IDC_CHANNEL);
    const int index = combo ? static_cast<int>(combo->SendMessage(CB_GETCURSEL, 0, 0)) : 0;
    // CB_GETCURSEL gives -1 when nothing is selected. That, like a missing combo box, falls back
    // to the master curve, so the result can index the four curves directly.
    return index >= 0 && index < 4 ? index : 0;
}

BOOL CCurveAdjustDlg::OnInitDialog()
{
    CPainterFilterDlg::OnInitDialog();
    if (CWnd* combo = GetDlgItem(IDC_CHANNEL)) {
        combo->SendMessage(CB_RESETCONTENT, 0, 0);
        // The position in the list is the curve index that Channel returns, so this order must
        // match CurveSet.
        for (const char* name : {"Red Green Blue", "Red", "Green", "Blue"})
            combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        combo->SendMessage(CB_SETCURSEL, 0, 0);
    }
    ShowCurve();
    StartFilter();
    UpdateData(FALSE);
    return TRUE;
}

namespace {

// Replaces the points only and leaves the range alone, so that UpdateResetButton can compare a
// reset copy with the curve shown.
void SetRisingDiagonal(CCurveModel& curve)
{
    const CFPoint ends[2] = {CFPoint(0.0f, 0.0f), CFPoint(255.0f, 255.0f)};
    curve.SetPoints(ends, 2);
}

}  // namespace

// Must run after the channel or its curve is changed from outside the control; it loads the
// control and then sets the state of the Reset button.
void CCurveAdjustDlg::ShowCurve()
{
    if (auto* control = dynamic_cast<CCurverCtrl*>(GetDlgItem(IDC_CURVE))) {
        control->SetCurve(m_curves.curves[Channel()]);
        control->Invalidate(FALSE);
    }
    UpdateResetButton();
}

// Reset is offered while it would change the channel shown: on the straight diagonal it would do
// nothing the user could see.
void CCurveAdjustDlg::UpdateResetButton()
{
    const CCurveModel& shown = m_curves.curves[Channel()];
    // Copying the shown curve first means that only the replaced points can make the two differ.
    CCurveModel reset(shown);
    SetRisingDiagonal(reset);
    if (CWnd* button = GetDlgItem(IDC_RESET)) button->EnableWindow(!(reset == shown));
}

// Switching channels edits no curve, so nothing is sent to the filter.
void CCurveAdjustDlg::OnChannel()
{
    ShowCurve();
    UpdateData(FALSE);
}

void CCurveAdjustDlg::OnReset()
{
    // Only the channel shown is reset, but the whole set is sent on below.
    SetRisingDiagonal(m_curves.curves[Channel()]);
    ShowCurve();
    if (auto* filter = dynamic_cast<CCurveAdjustFilter*>(m_filter)) filter->SetPending(m_curves);
}

BOOL CCurveAdjustDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Sender and code are both checked; a curve change is fully handled here and does not reach
    // the base class.
    if (header && header->code == CVN_CHANGED && header->idFrom == IDC_CURVE) {
        if (auto* control = dynamic_cast<CCurverCtrl*>(GetDlgItem(IDC_CURVE))) {
            CCurveModel& curve = m_curves.curves[Channel()];
            control->GetCurve(curve);
            // Puts the range back to 0..255 on both axes after the control's curve is copied in,
            // since Apply evaluates it at 0..255 and expects byte values.
            curve.SetRange(0.0f, 255.0f, 0.0f, 255.0f);
        }
        UpdateResetButton();
        if (auto* filter = dynamic_cast<CCurveAdjustFilter*>(m_filter)) filter->SetPending(m_curves);
        return TRUE;
    }
    return CPainterFilterDlg::OnNotify(wParam, lParam, result);
}

// The curves need no collecting here, because each edit has already been stored in m_curves by
// OnNotify or OnReset.
void CCurveAdjustDlg::OnOK()
{
    UpdateData(TRUE);
    EndDialog(IDOK);
}
