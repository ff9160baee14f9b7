/*
 * Applies and counts edits that have no undo step. EditWithoutStep runs the full sequence; callers
 * using the two halves themselves must call ChangingWithoutStep before the change and
 * ChangedWithoutStep after it.
 */
#include "model/StepFreeEdit.h"

#include "model/Comandmanger.h"
#include "model/FrameList.h"
#include "model/Scene.h"

#include <atomic>

namespace {
// Indexed by the enum's value, so kStepFreeEditCount must exceed the highest one.
std::atomic<int> g_counts[kStepFreeEditCount];
}

void ChangedWithoutStep(CScene& scene, StepFreeEdit edit, const CGraphObj* object, CSceneObserver* sender, ChangeKind kind)
{
    ++g_counts[static_cast<int>(edit)];
    scene.SetModifiedFlag(1);
    // Without an object no frame is invalidated, but the project is still marked and the views
    // told.
    if (CFrameList* frames = scene.GetFrameList(); frames && object) frames->InvalidateObjectFrames(object);
    scene.UpdateAllViews(sender, kind);
}

void ChangingWithoutStep(const CGraphObj* object)
{
    if (object) GetComandManager().ChangingWithoutStep(object);
}

void EditWithoutStep(CScene& scene, StepFreeEdit edit, CGraphObj& object, const std::function<void()>& change, CSceneObserver* sender,
                     ChangeKind kind)
{
    ChangingWithoutStep(&object);
    change();
    ChangedWithoutStep(scene, edit, &object, sender, kind);
}

void SettingsChangingWithoutStep()
{
    GetComandManager().ChangingSettingsWithoutStep();
}

int CountStepFreeEdits(StepFreeEdit edit) { return g_counts[static_cast<int>(edit)]; }
