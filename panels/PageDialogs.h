#pragma once

// The modal dialogs that buttons of the attribute panel's pages open but that belong to other
// windows: the eye and light dialog, the brush editor and the predefined key-frame effects.
// Each page reaches its dialog through the small interface here; the program installs the
// dialog where it is built, and until one is installed the page's button stays disabled.

#include "formfx/EyeLightDialog.h"
#include "platform/WinUser.h"

#include <functional>
#include <memory>

class CGraphObj;
class CPaintBrush;
class CWnd;

// The process-wide eye and light dialog (formfx/EyeLightDialog.h), full form, which the lighting
// pages run.
void SetEyeLightDialog(CEyeLightDialog* dialog);
CEyeLightDialog* GetEyeLightDialog();

// A brush editor made for one run: it edits a copy of the brush given, and GetBrush gives back
// everything but the fill.
class CBrushEditDialog {
public:
    virtual ~CBrushEditDialog() = default;
    virtual void SetBrush(const CPaintBrush& brush) = 0;
    virtual void GetBrush(CPaintBrush& brush) = 0;
    virtual INT_PTR DoModal() = 0;
};
using BrushEditDialogFactory = std::function<std::unique_ptr<CBrushEditDialog>(CWnd* parent)>;
void SetBrushEditDialogFactory(BrushEditDialogFactory factory);
std::unique_ptr<CBrushEditDialog> MakeBrushEditDialog(CWnd* parent);
bool HasBrushEditDialog();

// The predefined key-frame effects: an entrance, a stay and an exit laid on an object from a
// frame on; Apply records its own undo and tells the views.
class CPredefinedEffectsDialog {
public:
    virtual ~CPredefinedEffectsDialog() = default;
    virtual INT_PTR DoModal() = 0;
    virtual void Apply(CGraphObj* object, int firstFrame) = 0;
};
using PredefinedEffectsDialogFactory = std::function<std::unique_ptr<CPredefinedEffectsDialog>(CWnd* parent)>;
void SetPredefinedEffectsDialogFactory(PredefinedEffectsDialogFactory factory);
std::unique_ptr<CPredefinedEffectsDialog> MakePredefinedEffectsDialog(CWnd* parent);
bool HasPredefinedEffectsDialog();
