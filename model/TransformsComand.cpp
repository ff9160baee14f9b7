/*
 * Takes and puts back the transform, keys and frame range of chosen objects. One Serialize works
 * both ways: storing reads the live scene objects and loading writes straight into them, which
 * leaves Undo and Redo only the views to refresh. Objects are found by index, so the scene must
 * hold them in the same order when the record is read back.
 */
#include "model/TransformsComand.h"

#include "geometry/ObjectTransform.h"
#include "model/Comandmanger.h"
#include "model/GraphObj.h"
#include "model/ProjectBytes.h"
#include "model/Scene.h"
#include "geometry/Fingerprint.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"

CTransformsComand::CTransformsComand(const std::vector<int>& indices, int keepRedo)
    : CComand(ComandType::Transforms, 0), m_indices(indices)
{
    GetComandManager().Push(this, keepRedo);
}

void CTransformsComand::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    SerializeIndices(ar, m_indices);
    if (ar.IsStoring()) {
        // The frame is fixed at the first store; storing the command again later keeps it.
        if (m_recordedAt < 0) m_recordedAt = SceneFrame();
        ar << m_recordedAt;
    } else {
        ar >> m_recordedAt;
    }
    CScene& scene = GetScene();
    for (int i : m_indices) {
        CGraphObj* object = RecordedObject(i);
        CObjectTransform* transform = object->GetTransform();
        // Every object of the program has a transform; one without could not have been moved.
        CObjectTransform scratch;
        (transform ? *transform : scratch).Serialize(ar);
        SerializeKeysAndRange(ar, *object);
        if (!ar.IsStoring()) ShowAtCurrentFrame(*object, m_recordedAt, 1);
    }
    // The keys were replaced: the timeline's list of selected keys is made again from them.
    if (ar.IsLoading() && !m_indices.empty()) scene.GetKeySelection().Rebuild(scene.GetTimeLineRoot());
}

std::uint64_t CTransformsComand::SavedFingerprint() const
{
    CScene& scene = GetScene();
    std::uint64_t print = 0;
    for (int i : m_indices) {
        const std::uint64_t object = SavedObjectFingerprint(scene, i);
        // The print so far goes into each call, chaining the objects into one value in the order
        // of m_indices.
        print = FingerprintBytes(&object, sizeof object, print);
    }
    // 0 stands for "no fingerprint".
    return print ? print : 1;
}

void CTransformsComand::Redo()
{
    GetScene().UpdateAllViews(nullptr, ChangeKind::Objects);
}

void CTransformsComand::Undo()
{
    GetScene().UpdateAllViews(nullptr, ChangeKind::Objects);
}
