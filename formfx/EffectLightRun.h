#pragma once

// One run of the eye and light dialog from an effect's settings page, over lights the effect
// holds (and its eye, in the full form). The page is the dialog's target and hands its
// WM_LIGHTS_CHANGED here: each change reaches the effect as one undo step, and an end other
// than OK puts back what was in force when the dialog opened, as one more step.

#include "formfx/EyeLightDialog.h"

#include <memory>

class CEffectSettingsDlg;
class CFormEffect;

class CEffectLightRun {
public:
    CEffectLightRun() = default;
    ~CEffectLightRun() { *m_alive = false; }
    CEffectLightRun(const CEffectLightRun&) = delete;
    CEffectLightRun& operator=(const CEffectLightRun&) = delete;

    // The dialog's end code; -1 when no dialog is installed or the page shows no effect.
    INT_PTR Run(CEffectSettingsDlg& page, EyeLightForm form, CLight lights[3], CVector3f* eye);
    // The page's WM_LIGHTS_CHANGED: the lights from the running dialog into the effect.
    void OnLightsChanged(CEffectSettingsDlg& page);
    // For the page's OnWndMsg: true, with the message handled, when it was WM_LIGHTS_CHANGED.
    bool TakeMessage(CEffectSettingsDlg& page, UINT message, LRESULT* result);
    bool IsRunning() const { return m_dialog != nullptr; }

private:
    void Take(CEffectSettingsDlg& page, const CLight lights[3], const CVector3f* eye);

    // Cleared when the run (and the page that holds it) is deleted: what comes after the dialog
    // lets the loop run, and an Undo there rebuilds the object, its effect and the page.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    CFormEffect* m_effect = nullptr;
    CEyeLightDialog* m_dialog = nullptr;
    CLight* m_lights = nullptr;
    CVector3f* m_eye = nullptr;
};
