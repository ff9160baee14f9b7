#include "formfx/EffectLightRun.h"

#include "formfx/EffectSettingsDlg.h"
#include "formfx/FormEffect.h"
#include "model/ObjectUndo.h"
#include "platform/Wnd.h"

#include <algorithm>

namespace {

bool SameLights(const CLight* a, const CLight* b)
{
    return std::equal(a, a + 3, b, [](const CLight& x, const CLight& y) {
        return x.enabled == y.enabled && x.type == y.type && x.position.x == y.position.x && x.position.y == y.position.y &&
               x.position.z == y.position.z && x.red == y.red && x.green == y.green && x.blue == y.blue;
    });
}

}  // namespace

void CEffectLightRun::Take(CEffectSettingsDlg& page, const CLight lights[3], const CVector3f* eye)
{
    CFormEffect* effect = page.GetEffect();
    // The lights belong to the effect the dialog was opened for; one the page shows since is
    // another (an Undo built the object again).
    if (!effect || !m_lights || effect != m_effect) return;
    const bool eyeMoved = eye && m_eye && (eye->x != m_eye->x || eye->y != m_eye->y || eye->z != m_eye->z);
    if (SameLights(lights, m_lights) && !eyeMoved) return;
    SaveUndoOfSelectedObject();
    std::copy(lights, lights + 3, m_lights);
    if (eye && m_eye) *m_eye = *eye;
    effect->SetDirty(1);
    page.NotifyPage(EFFECTNOTIFY_CHANGED);
    RecordCurrentObjectUndo();
}

INT_PTR CEffectLightRun::Run(CEffectSettingsDlg& page, EyeLightForm form, CLight lights[3], CVector3f* eye)
{
    if (!page.GetEffect() || m_dialog) return -1;
    std::unique_ptr<CEyeLightDialog> dialog = MakeEyeLightDialog(form, lights);
    if (!dialog) return -1;
    const CLight saved[3] = {lights[0], lights[1], lights[2]};
    // An effect without an eye parks the dialog's eye far off its square and greys its bar.
    const CVector3f savedEye = eye ? *eye : CVector3f{-10000.0f, 0.0f, 0.0f};
    if (form == EyeLightForm::Full) {
        dialog->SetLights(lights, savedEye);
        dialog->SetEyeUnused(eye == nullptr);
    }
    dialog->SetTarget(&page);
    m_dialog = dialog.get();
    m_effect = page.GetEffect();
    m_lights = lights;
    m_eye = eye;
    const std::shared_ptr<bool> alive = m_alive;
    const INT_PTR answer = dialog->DoModal();
    // Changes still queued for the page when the dialog ended. Taking the queue runs the loop,
    // where input that came meanwhile (an Undo) may delete the page and this run with it.
    MSG pending;
    while (*alive && page.GetSafeHwnd() && PeekMessage(&pending, page.m_hWnd, WM_LIGHTS_CHANGED, WM_LIGHTS_CHANGED, PM_REMOVE) &&
           *alive)
        OnLightsChanged(page);
    if (!*alive) return answer;
    if (answer != IDOK) Take(page, saved, eye ? &savedEye : nullptr);
    if (!*alive) return answer;
    m_dialog = nullptr;
    m_effect = nullptr;
    m_lights = nullptr;
    m_eye = nullptr;
    return answer;
}

void CEffectLightRun::OnLightsChanged(CEffectSettingsDlg& page)
{
    if (!m_dialog) return;
    CLight lights[3];
    CVector3f eye;
    m_dialog->GetLights(lights, eye);
    Take(page, lights, &eye);
}

bool CEffectLightRun::TakeMessage(CEffectSettingsDlg& page, UINT message, LRESULT* result)
{
    if (message != WM_LIGHTS_CHANGED) return false;
    OnLightsChanged(page);
    if (result) *result = 0;
    return true;
}
