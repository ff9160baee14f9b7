#pragma once

// The edits that change the project without an undo step of their own. Each takes one road,
// ChangedWithoutStep: the project is marked changed, every frame that shows the changed object is
// drawn again (thumbnails included), and the views are told. A new such edit gets a kind here,
// and with it a case in the test that walks them all.

#include "model/ChangeKind.h"

#include <functional>

class CGraphObj;
class CScene;
class CSceneObserver;

enum class StepFreeEdit : int {
    // An effect's settings page: a slider still moving, a value typed, a particle curve, pasted
    // particle attributes, the default attribute set read back.
    EffectSetting = 0,
    // The Transform page's transparency slider while it moves (its undo step comes at its end).
    Transparency = 1,
    // A picture file an object shows changed on disk, and the object was built again from it.
    PictureFile = 2,
    // An object shown or hidden, locked or unlocked from the object list (Save writes both flags).
    ShownOrLocked = 3,
};
constexpr int kStepFreeEditCount = 4;

// The one road: marks the project, marks every frame that shows the object for drawing again and
// tells the views (but the sender) of the change.
void ChangedWithoutStep(CScene& scene, StepFreeEdit edit, const CGraphObj* object, CSceneObserver* sender,
                        ChangeKind kind = ChangeKind::ObjectAttributes);
// Before an edit without an undo step of its own changes an object: the undo history keeps the
// object as it stands, so that the next step, Undo or Redo first records the change as a step
// (CComandmanger::ChangingWithoutStep). Nothing for null.
void ChangingWithoutStep(const CGraphObj* object);
// A whole edit of the user's without an undo step of its own, made in one go: the history keeps
// the object as it stands (ChangingWithoutStep), the change is made, then it takes the road
// above. Told only after the change, the history would have nothing to record it from, and the
// next Undo would throw it away.
void EditWithoutStep(CScene& scene, StepFreeEdit edit, CGraphObj& object, const std::function<void()>& change,
                     CSceneObserver* sender = nullptr, ChangeKind kind = ChangeKind::ObjectAttributes);
// The same before such an edit changes the project's settings.
void SettingsChangingWithoutStep();
// How many edits of the kind took the road in this process.
int CountStepFreeEdits(StepFreeEdit edit);
