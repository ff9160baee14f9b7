#include "panels/AdjustFilters.h"

#include "geometry/ValueControl.h"

// Saturation/Hue Adjust.

CPainterFilterDlg* CSaturationHueFilter::CreateDialog()
{
    auto* dialog = new CSaturationHueDlg(this);
    dialog->m_adjust = current.adjust;
    return dialog;
}

void CSaturationHueFilter::Apply()
{
    work = source;
    ImageAdjust adjust = current.adjust;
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
    if (auto* filter = dynamic_cast<CSaturationHueFilter*>(m_filter)) filter->SetPending(HueSaturation{m_adjust});
}

BOOL CSaturationHueDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    OnChanged();
    return CPainterFilterDlg::OnNotify(wParam, lParam, result);
}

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
    if (auto* filter = dynamic_cast<CBrightnessContrastFilter*>(m_filter))
        filter->SetPending(BrightnessContrast{m_brightness, m_contrast});
}

void CBrightnessContrastDlg::OnOK()
{
    UpdateData(TRUE);
    EndDialog(IDOK);
}
