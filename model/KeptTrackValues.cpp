/*
 * Stashes the values of tracks that have keys and writes them back after other frames have been
 * evaluated. The list holds plain track pointers, so the objects and their tracks have to outlive
 * the keeper.
 */
#include "model/KeptTrackValues.h"

#include "model/GraphObj.h"
#include "model/KeySet.h"
#include "model/KeyTrack.h"
#include "model/Scene.h"

#include <initializer_list>

void CKeptTrackValues::Keep(CGraphObj& object, Tracks tracks)
{
    static constexpr std::initializer_list<int> kPlacement{CKeySet::kPosition, CKeySet::kScale, CKeySet::kRotation};
    static constexpr std::initializer_list<int> kEvaluated{CKeySet::kPosition,     CKeySet::kScale,      CKeySet::kRotation,
                                                           CKeySet::kTransparency, CKeySet::kFormEffect, CKeySet::kImageEffect};
    CKeySet& keys = object.GetKeySet();
    for (int t : tracks == Tracks::kPlacement ? kPlacement : kEvaluated)
        if (CKeyTrack* track = keys.GetTrack(t); track && track->GetKeyCount() > 0)
            if (std::unique_ptr<CKey> stash = track->StashTarget()) m_values.emplace_back(track, std::move(stash));
}

void CKeptTrackValues::PutBack()
{
    // If a track was kept at 5 and again at 7, going backwards restores 7 first and 5 last.
    for (auto it = m_values.rbegin(); it != m_values.rend(); ++it) it->first->RestoreTarget(*it->second);
    m_values.clear();
}

CShownFrameKept::CShownFrameKept(CScene& scene) : m_scene(&scene)
{
    // The objects the frame shown visits (its end frame included, as SetFrame takes it); the
    // scene's image render keeps the placement of the others itself.
    const int frame = scene.GetCurFrame();
    for (int i = 0; i < scene.GetObjectCount(); ++i)
        if (CGraphObj* object = scene.GetObjectAt(i); frame >= object->GetStartFrame() && frame <= object->GetEndFrame())
            m_values.Keep(*object, CKeptTrackValues::Tracks::kEvaluated);
}

void CShownFrameKept::Restore()
{
    if (!m_scene) return;
    // Evaluating sets the track values anew, so it has to come before the kept ones are put back,
    // or it would overwrite them.
    m_scene->UpdateObjectsAtFrame();
    m_values.PutBack();
    // Marks the work as done, so the destructor does nothing after an explicit call.
    m_scene = nullptr;
}
