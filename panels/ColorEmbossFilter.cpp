/*
 * Turns the luminance of a picture into a lit relief over a background fill, and runs the dialog
 * that edits its style. The dialog works on its own copy of the style: changes in the controls are
 * read into it by data exchange and handed to the filter as the pending style. Lights and eye take
 * another way, from the shared eye and light dialog, whose changes arrive as a message while it
 * runs modally on top. Cancelling that inner dialog puts the saved lights and eye back and sends
 * the style once more.
 */
#include "panels/ColorEmbossFilter.h"

#include "formfx/EyeLightDialog.h"
#include "geometry/MaskImage.h"
#include "geometry/ValueControl.h"
#include "paint/FillRender.h"
#include "paint/FilterKernels.h"
#include "paint/SurfaceEffects.h"
#include "panels/ColorIconCtrl.h"
#include "panels/EditingWindows.h"
#include "panels/EyeLightDlg.h"
#include "platform/ComboBox.h"
#include "platform/ModalOwner.h"

#include <cmath>

CColorEmbossDlg* ActiveEmbossDlg = nullptr;

namespace {

bool Near(const CVector3f& a, const CVector3f& b)
{
    // Only x, y and z count; a difference in the fourth component is ignored.
    return std::fabs(a.x - b.x) <= 0.0001f && std::fabs(a.y - b.y) <= 0.0001f && std::fabs(a.z - b.z) <= 0.0001f;
}

void SetLight(CLight& light, int enabled, float x, float y)
{
    light.enabled = enabled;
    light.position = CVector3f{x, y, 1000.0f, 1.0f};
    light.red = light.green = light.blue = 0.5f;
}

}  // namespace

CColorEmbossStyle::CColorEmbossStyle() : CLightingStyle(2)
{
    profile = 0;
    width = 90.0f;
    height = 30.0f;
    eye = CVector3f{0.5f, 0.5f, 100.0f, 1.0f};
    focus = 30.0f;
    specular = 0xffa0a0a0;
    // The two lights that are on face each other across the middle, at y = 0 and y = 1; the third
    // waits switched off at the centre.
    SetLight(lights[0], 1, 0.5f, 0.0f);
    SetLight(lights[1], 1, 0.5f, 1.0f);
    SetLight(lights[2], 0, 0.5f, 0.5f);
}

CColorEmbossStyle& CColorEmbossStyle::operator=(const CColorEmbossStyle& other)
{
    if (this == &other) return *this;
    CLightingStyle::operator=(other);
    background = other.background;
    return *this;
}

bool CColorEmbossStyle::operator==(const CColorEmbossStyle& o) const
{
    // Positions get a tolerance, but width, height, focus and the light colours must match
    // exactly.
    if (profile != o.profile || reserved != o.reserved || width != o.width || height != o.height || !Near(eye, o.eye) ||
        focus != o.focus || specular != o.specular)
        return false;
    for (int i = 0; i < 3; ++i) {
        const CLight &a = lights[i], &b = o.lights[i];
        if (!Near(a.position, b.position) || a.enabled != b.enabled || a.red != b.red || a.green != b.green || a.blue != b.blue)
            return false;
    }
    return background == o.background;
}

CPainterFilterDlg* CColorEmbossFilter::CreateDialog()
{
    auto* dialog = new CColorEmbossDlg(this);
    dialog->m_style = current;
    return dialog;
}

void CColorEmbossFilter::Apply()
{
    // Each run starts again from the source, so repeated previews do not emboss an already
    // embossed picture.
    work = source;
    const int w = work.Width(), h = work.Height();
    if (!work.pixels || w <= 0 || h <= 0) return;
    // The source's luminance is the height; its colours and alpha give way to the background.
    CMaskImage luminance(w, h);
    // The luminance has to be taken before work is cleared below, since work is also the output of
    // the bevel.
    for (std::size_t i = 0, n = work.PixelCount(); i < n; ++i) luminance.bits[i] = static_cast<BYTE>(GreyLevel(work.pixels[i]));
    // Copied only to get a picture of the same size; its pixels are cleared before the background
    // is rendered into it.
    CArgbImage colour = work;
    colour.Fill(0);
    RenderFill(current.background, colour, true);
    work.Fill(0);
    RenderLuminanceBevel(current, colour, luminance, work, &m_blurs);
}

BEGIN_MESSAGE_MAP(CColorEmbossDlg, CPainterFilterDlg)
    ON_CONTROL(CCN_ENDCHANGE, CColorEmbossDlg::IDC_WIDTH, OnCommitted)
    ON_CONTROL(CCN_ENDCHANGE, CColorEmbossDlg::IDC_HEIGHT, OnCommitted)
    ON_CONTROL(CCN_ENDCHANGE, CColorEmbossDlg::IDC_FOCUS, OnCommitted)
    ON_CBN_SELCHANGE(CColorEmbossDlg::IDC_CURVE, OnCommitted)
    ON_BN_CLICKED(CColorEmbossDlg::IDC_LIGHT, OnLight)
END_MESSAGE_MAP()

CColorEmbossDlg::CColorEmbossDlg(CColorEmbossFilter* filter) : CPainterFilterDlg(IDD, filter) {}

CColorEmbossDlg::~CColorEmbossDlg()
{
    if (ActiveEmbossDlg == this) ActiveEmbossDlg = nullptr;
}

INT_PTR CColorEmbossDlg::DoModal()
{
    // Both guards last until the modal run returns, and are undone in reverse order.
    CEditingWindowsDisabled still;
    CModalOwnerUsable usable(*this);
    return CPainterFilterDlg::DoModal();
}

BOOL CColorEmbossDlg::OnInitDialog()
{
    CPainterFilterDlg::OnInitDialog();
    SetSliderEditRange(this, IDC_FOCUS, 1, 100);
    SetSliderEditRange(this, IDC_WIDTH, 1, 99);
    SetSliderEditRange(this, IDC_HEIGHT, 1, 200);
    if (CWnd* combo = GetDlgItem(IDC_CURVE)) {
        combo->SendMessage(CB_RESETCONTENT, 0, 0);
        // The position in the list is the profile number stored in the style, so the order of
        // these names must not change.
        for (const char* name : {"Liner", "Circle Up", "Circle Down", "Smooth"})
            combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        combo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(m_style.profile), 0);
    }
    StartFilter();
    UpdateData(FALSE);
    return TRUE;
}

void CColorEmbossDlg::DoDataExchange(CDataExchange* dx)
{
    CPainterFilterDlg::DoDataExchange(dx);
    DDX_SliderEdit(dx, IDC_WIDTH, m_style.width);
    DDX_SliderEdit(dx, IDC_HEIGHT, m_style.height);
    DDX_SliderEdit(dx, IDC_FOCUS, m_style.focus);
    DDX_ColorIconColor(dx, IDC_SPECULAR, m_style.specular);
    DDX_ColorIconFill(dx, IDC_BACKGROUND, m_style.background);
    if (dx->m_bSaveAndValidate)
        if (CWnd* combo = GetDlgItem(IDC_CURVE)) {
            const int curve = static_cast<int>(combo->SendMessage(CB_GETCURSEL, 0, 0));
            // With no selection CB_GETCURSEL gives -1, and the profile then keeps its former
            // value.
            if (curve >= 0 && curve < 4) m_style.profile = curve;
        }
}

void CColorEmbossDlg::SendPending()
{
    if (auto* filter = dynamic_cast<CColorEmbossFilter*>(m_filter)) filter->SetPending(m_style);
}

void CColorEmbossDlg::OnCommitted()
{
    UpdateData(TRUE);
    SendPending();
}

BOOL CColorEmbossDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Any notification from a child commits the whole dialog, whatever its code; this is how
    // changes of the two swatches get in, as they have no entry in the message map.
    OnCommitted();
    return CPainterFilterDlg::OnNotify(wParam, lParam, result);
}

void CColorEmbossDlg::OnLightsChanged()
{
    TheEyeLightDlg().GetLights(m_style.lights, m_style.eye);
    SendPending();
}

BOOL CColorEmbossDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_LIGHTS_CHANGED) {
        OnLightsChanged();
        if (result) *result = 0;
        return TRUE;
    }
    return CPainterFilterDlg::OnWndMsg(message, wParam, lParam, result);
}

void CColorEmbossDlg::OnLight()
{
    // The inner dialog's changes overwrite m_style while it runs, so cancelling needs these
    // copies.
    CLight saved[3] = {m_style.lights[0], m_style.lights[1], m_style.lights[2]};
    const CVector3f savedEye = m_style.eye;
    ActiveEmbossDlg = this;
    CEyeLightDlg& lights = TheEyeLightDlg();
    lights.SetTarget(this);
    lights.SetLights(m_style.lights, m_style.eye);
    const INT_PTR answer = lights.DoModal();
    lights.SetTarget(nullptr);
    // Without IDOK the old lights and eye return and are sent, which replaces the pending style
    // last tried.
    if (answer != IDOK && ActiveEmbossDlg == this) {
        for (int i = 0; i < 3; ++i) m_style.lights[i] = saved[i];
        m_style.eye = savedEye;
        SendPending();
    }
    ActiveEmbossDlg = nullptr;
}

void CColorEmbossDlg::OnOK()
{
    UpdateData(TRUE);
    EndDialog(IDOK);
}
