/*
 * Edits three lights and, in the full form, an eye position, on copies that the dialog keeps for
 * its target. A position is held in two parts: the light control keeps the places on its square,
 * while the depths are whole numbers on sliders, and GetLights joins them again. On a change the
 * handlers first read the controls and then post WM_LIGHTS_CHANGED, which carries no data, so the
 * target has to fetch the values with GetLights. One shared dialog and a factory for separate ones
 * are installed at the end.
 */
#include "panels/EyeLightDlg.h"

#include "panels/EditingWindows.h"

#include "geometry/CanvasWindow.h"
#include "panels/AttributePanel.h"
#include "panels/ColorIconCtrl.h"
#include "panels/ColorNotify.h"
#include "panels/CustomControls.h"
#include "panels/FrameBar.h"
#include "panels/LightCtrl.h"
#include "panels/PageDialogs.h"
#include "panels/ShadowEyeCtrl.h"
#include "panels/SliderCtrlBar.h"
#include "tools/ToolPaletteDlg.h"
#include "tools/ToolWindows.h"

#include <algorithm>
#include <array>

namespace {

// The three tables run in parallel: index i names the controls of m_lights[i].
constexpr UINT kLightOn[3] = {CEyeLightDlg::kLight1On, CEyeLightDlg::kLight2On, CEyeLightDlg::kLight3On};
constexpr UINT kLightZ[3] = {CEyeLightDlg::kLight1Z, CEyeLightDlg::kLight2Z, CEyeLightDlg::kLight3Z};
constexpr UINT kLightColour[3] = {CEyeLightDlg::kLight1Colour, CEyeLightDlg::kLight2Colour, CEyeLightDlg::kLight3Colour};

// Channels are limited to 0..1 and cut down, not rounded: 0.5 gives 127.5 and so 127.
DWORD LightColour(const CLight& light)
{
    auto byte = [](float v) { return static_cast<DWORD>(static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return 0xFF000000u | (byte(light.red) << 16) | (byte(light.green) << 8) | byte(light.blue);
}

void SetLightColour(CLight& light, DWORD colour)
{
    // About 1/255, so a byte survives the round trip: 128 becomes roughly 0.50196, which
    // LightColour turns back into 128.
    constexpr float kByte = 0.003921569f;
    light.red = static_cast<float>((colour >> 16) & 0xFF) * kByte;
    light.green = static_cast<float>((colour >> 8) & 0xFF) * kByte;
    light.blue = static_cast<float>(colour & 0xFF) * kByte;
}

}  // namespace

CEyeLightDlg::CEyeLightDlg(CWnd* parent) : CDialog(kFullTemplateId, parent) {}

CEyeLightDlg::CEyeLightDlg(const CLight lights[3]) : CDialog(kLightsOnlyTemplateId, nullptr), m_lightsOnly(1)
{
    // This form has no eye: its marker is parked far off the light square, as the effects that
    // have no eye hand it over.
    m_eye = CVector3f(-10000.0f, 0.0f, 0.0f);
    for (int i = 0; i < 3; ++i) {
        m_lights[i] = lights[i];
        // The slider works in whole units, so the fraction of a depth is dropped: 12.7 becomes 12.
        m_lightZ[i] = static_cast<std::int32_t>(lights[i].position.z);
    }
}

// Taking the target away ends a running modal loop with -1, since there is nobody left to receive
// the lights.
void CEyeLightDlg::SetTarget(CWnd* target)
{
    m_owner = target;
    if (!target && IsModal() && GetSafeHwnd()) EndDialog(-1);
}

// May be called before the window exists; OnInitDialog then shows the stored copies. The target is
// not notified from here.
void CEyeLightDlg::SetLights(const CLight lights[3], const CVector3f& eye)
{
    for (int i = 0; i < 3; ++i) {
        m_lights[i] = lights[i];
        m_lightZ[i] = static_cast<std::int32_t>(lights[i].position.z);
    }
    m_eyeZ = static_cast<std::int32_t>(eye.z);
    m_eye = eye;
    if (GetSafeHwnd()) {
        ShowLights();
        UpdateData(FALSE);
    }
}

void CEyeLightDlg::GetLights(CLight lights[3], CVector3f& eye)
{
    if (GetSafeHwnd())
        if (auto* control = dynamic_cast<CLightCtrl*>(GetDlgItem(static_cast<int>(kLightCtrl)))) control->GetLights(m_lights, m_eye);
    for (int i = 0; i < 3; ++i) {
        lights[i] = m_lights[i];
        // The depth comes from the slider's value, whatever z the light control handed back.
        lights[i].position.z = static_cast<float>(m_lightZ[i]);
    }
    // The lights-only form leaves the caller's eye alone.
    if (m_lightsOnly) return;
    eye = m_eye;
    eye.z = static_cast<float>(m_eyeZ);
}

INT_PTR CEyeLightDlg::DoModal()
{
    if (!m_owner) return -1;
    // Lives until the modal loop has returned, so its effect covers the whole time the dialog is
    // open.
    CEditingWindowsDisabled still;
    return CDialog::DoModal();
}

BOOL CEyeLightDlg::OnInitDialog()
{
    RegisterCustomControls(nullptr);
    CDialog::OnInitDialog();
    for (UINT id : kLightZ)
        if (auto* bar = dynamic_cast<CSliderCtrlBar*>(GetDlgItem(static_cast<int>(id)))) bar->SetRange(1, 10000);
    if (!m_lightsOnly)
        if (auto* bar = dynamic_cast<CSliderCtrlBar*>(GetDlgItem(static_cast<int>(kEyeZ)))) {
            bar->SetRange(1, 10000);
            bar->EnableWindow(m_eyeUnused ? FALSE : TRUE);
            // Its label goes grey with it.
            for (CWnd* child : GetChildren())
                if (child->GetWindowText() == "Eye(Z)") child->EnableWindow(m_eyeUnused ? FALSE : TRUE);
        }
    ShowLights();
    UpdateData(FALSE);
    return TRUE;
}

void CEyeLightDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    // The lights-only form leaves the eye slider out of the exchange.
    if (!m_lightsOnly) DDX_SliderBar(dx, static_cast<int>(kEyeZ), m_eyeZ);
    for (int i = 0; i < 3; ++i) {
        DDX_SliderBar(dx, static_cast<int>(kLightZ[i]), m_lightZ[i]);
        int enabled = m_lights[i].enabled;
        DDX_Check(dx, static_cast<int>(kLightOn[i]), enabled);
        m_lights[i].enabled = enabled;
        DWORD colour = LightColour(m_lights[i]);
        DDX_ColorIconColor(dx, static_cast<int>(kLightColour[i]), colour);
        // Written back only when saving. Doing it on loading too would coarsen the colour merely
        // by showing it: 0.5 would turn into 127/255, about 0.498.
        if (dx->m_bSaveAndValidate) SetLightColour(m_lights[i], colour);
    }
}

// Needs both steps: the exchange covers sliders, check boxes and swatches, but the places on the
// light square come from the control itself.
void CEyeLightDlg::ReadControls()
{
    UpdateData(TRUE);
    if (auto* control = dynamic_cast<CLightCtrl*>(GetDlgItem(static_cast<int>(kLightCtrl)))) control->GetLights(m_lights, m_eye);
}

void CEyeLightDlg::ShowLights()
{
    if (auto* control = dynamic_cast<CLightCtrl*>(GetDlgItem(static_cast<int>(kLightCtrl)))) control->SetLights(m_lights, m_eye);
}

void CEyeLightDlg::PostChange()
{
    // Posted rather than sent, so the target handles it after the current handler has finished.
    // Without a target window nothing happens.
    if (m_owner && m_owner->GetSafeHwnd()) m_owner->PostMessage(WM_LIGHTS_CHANGED, 0, 0);
}

void CEyeLightDlg::OnOK()
{
    // The light control tells nobody about a drag: the places it holds reach the target here,
    // so that a light dragged and then confirmed is not lost.
    ReadControls();
    PostChange();
    CDialog::OnOK();
}

BOOL CEyeLightDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    ReadControls();
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // A colour dragged in the colour window arrives as tracking notes: each applies the lights,
    // as the swatch shows it, rather than only the release.
    if (header && (header->code == SLN_RELEASE || header->code == NM_FILLCHANGE || header->code == SEN_CHANGED ||
                   header->code == LCN_MOVED || header->code == NM_COLORTRACK)) {
        ReadControls();
        PostChange();
        // A new swatch colour has to be passed on to the light control, which draws from its own
        // copy of the lights.
        if (header->code == NM_FILLCHANGE) ShowLights();
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

BOOL CEyeLightDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    // Only clicks on the three light switches are handled here; other commands go to the base
    // class.
    if (HIWORD(static_cast<DWORD>(wParam)) == BN_CLICKED && std::find(std::begin(kLightOn), std::end(kLightOn), id) != std::end(kLightOn)) {
        ReadControls();
        ShowLights();
        PostChange();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CEyeLightDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Steps of a thumb drag are skipped, so the target is told once the thumb is let go and not at
    // each position on the way.
    if (message == WM_HSCROLL && LOWORD(static_cast<DWORD>(wParam)) != SB_THUMBTRACK) {
        ReadControls();
        PostChange();
    }
    return CDialog::OnWndMsg(message, wParam, lParam, result);
}

// Created on the first call and kept until the program ends, so the pointer installed below stays
// valid.
CEyeLightDlg& TheEyeLightDlg()
{
    static CEyeLightDlg dialog;
    return dialog;
}

void InstallEyeLightDialogs()
{
    SetEyeLightDialogFactory([](EyeLightForm form, const CLight lights[3]) -> std::unique_ptr<CEyeLightDialog> {
        // Only this form takes its lights from the factory call; the full form starts without them
        // and gets them through SetLights.
        if (form == EyeLightForm::LightsOnly) return std::make_unique<CEyeLightDlg>(lights);
        auto dialog = std::make_unique<CEyeLightDlg>();
        return dialog;
    });
    SetEyeLightDialog(&TheEyeLightDlg());
}
