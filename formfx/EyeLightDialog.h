#pragma once

// The eye and light dialog as the effects see it: three lights (and, in the full form, the eye)
// dragged and switched by the user. While it runs it posts WM_LIGHTS_CHANGED to its target
// after every change; the target reads the lights back with GetLights and applies them. The
// dialog itself is a window of the panels, which install a factory for the effects' pages and
// one process-wide full-form instance for the attribute pages.

#include "formfx/Light.h"
#include "platform/WinUser.h"

#include <functional>
#include <memory>

class CWnd;

// Posted (no arguments) to the dialog's target after each change of a light or of the eye.
constexpr UINT WM_LIGHTS_CHANGED = 1315;

class CEyeLightDialog {
public:
    virtual ~CEyeLightDialog() = default;
    // The window that gets WM_LIGHTS_CHANGED; without one the dialog does not run.
    virtual void SetTarget(CWnd* target) = 0;
    virtual CWnd* GetTarget() const = 0;
    virtual void SetLights(const CLight lights[3], const CVector3f& eye) = 0;
    virtual void GetLights(CLight lights[3], CVector3f& eye) = 0;
    // The full form for an effect without an eye: the eye's bar is greyed, since moving it would
    // change nothing. Called before DoModal.
    virtual void SetEyeUnused(bool unused) = 0;
    // IDOK or another end code; -1 without a target.
    virtual INT_PTR DoModal() = 0;
};

// Which of the two forms a page asks for.
enum class EyeLightForm { Full, LightsOnly };

// Makes a dialog for one run: the full form with the eye, or the lights-only form holding a copy
// of the given lights. Null until the panels installed their factory.
using EyeLightDialogFactory = std::function<std::unique_ptr<CEyeLightDialog>(EyeLightForm form, const CLight lights[3])>;
void SetEyeLightDialogFactory(EyeLightDialogFactory factory);
std::unique_ptr<CEyeLightDialog> MakeEyeLightDialog(EyeLightForm form, const CLight lights[3]);
bool HasEyeLightDialog();
