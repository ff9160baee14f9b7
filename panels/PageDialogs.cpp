/*
 * Keeps process-wide hooks through which pages reach dialogs built elsewhere: one shared dialog
 * pointer and two factories that make a new dialog per call.
 */
#include "panels/PageDialogs.h"

namespace {

CEyeLightDialog* g_eyeLight = nullptr;
BrushEditDialogFactory g_brushEdit;
PredefinedEffectsDialogFactory g_predefined;

}  // namespace

// The pointer is not owned or deleted here, so the dialog must outlive its use.
void SetEyeLightDialog(CEyeLightDialog* dialog) { g_eyeLight = dialog; }
CEyeLightDialog* GetEyeLightDialog() { return g_eyeLight; }

void SetBrushEditDialogFactory(BrushEditDialogFactory factory) { g_brushEdit = std::move(factory); }
bool HasBrushEditDialog() { return static_cast<bool>(g_brushEdit); }
std::unique_ptr<CBrushEditDialog> MakeBrushEditDialog(CWnd* parent)
{
    // Null until a factory is installed, so callers must check.
    return g_brushEdit ? g_brushEdit(parent) : nullptr;
}

void SetPredefinedEffectsDialogFactory(PredefinedEffectsDialogFactory factory) { g_predefined = std::move(factory); }
bool HasPredefinedEffectsDialog() { return static_cast<bool>(g_predefined); }
std::unique_ptr<CPredefinedEffectsDialog> MakePredefinedEffectsDialog(CWnd* parent)
{
    return g_predefined ? g_predefined(parent) : nullptr;
}
