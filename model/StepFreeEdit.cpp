#include "model/StepFreeEdit.h"

#include "model/Comandmanger.h"
#include "model/FrameList.h"
#include "model/Scene.h"

#include <atomic>

namespace {
std::atomic<int> g_counts[kStepFreeEditCount];
}

void ChangedWithoutStep(CScene& scene, StepFreeEdit edit, const CGraphObj* object, CSceneObserver* sender, ChangeKind kind)
{
    ++g_counts[static_cast<int>(edit)];
    scene.SetModifiedFlag(1);
    if (CFrameList* frames = scene.GetFrameList(); frames && object) frames->InvalidateObjectFrames(object);
    scene.UpdateAllViews(sender, kind);
}

void ChangingWithoutStep(const CGraphObj* object)
{
    if (object) GetComandManager().ChangingWithoutStep(object);
}

int CountStepFreeEdits(StepFreeEdit edit) { return g_counts[static_cast<int>(edit)]; }
