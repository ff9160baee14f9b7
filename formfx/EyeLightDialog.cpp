/*
 * Keeps one process-wide factory in a function-local static, so it exists from its first use, and
 * yields null while that factory is empty.
 */
#include "formfx/EyeLightDialog.h"

namespace {

EyeLightDialogFactory& Factory()
{
    static EyeLightDialogFactory factory;
    return factory;
}

}  // namespace

void SetEyeLightDialogFactory(EyeLightDialogFactory factory) { Factory() = std::move(factory); }
bool HasEyeLightDialog() { return static_cast<bool>(Factory()); }
std::unique_ptr<CEyeLightDialog> MakeEyeLightDialog(EyeLightForm form, const CLight lights[3])
{
    return Factory() ? Factory()(form, lights) : nullptr;
}
