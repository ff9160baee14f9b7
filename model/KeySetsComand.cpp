/*
 * Records the keys and frame ranges of a list of objects and, on loading, restores and refreshes
 * them one after another.
 */
#include "model/KeySetsComand.h"

#include "model/Comandmanger.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"

CKeySetsComand::CKeySetsComand(const std::vector<int>& indices, int keepRedo)
    : CComand(ComandType::KeySets, 0), m_indices(indices)
{
    GetComandManager().Push(this, keepRedo);
}

void CKeySetsComand::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    SerializeIndices(ar, m_indices);
    CScene& scene = GetScene();
    // The indices come first in the record, because on loading this loop runs over the list just
    // read.
    for (int i : m_indices) {
        CGraphObj* object = RecordedObject(i);
        SerializeKeysAndRange(ar, *object);
        // Storing changes no object, so nothing needs refreshing.
        if (ar.IsStoring()) continue;
        object->SetFrame(scene.GetCurFrame(), 0);
        scene.GetKeySelection().Rebuild(scene.GetTimeLineRoot());
    }
}

void CKeySetsComand::Redo()
{
    GetScene().UpdateAllViews(nullptr, ChangeKind::Objects);
}

void CKeySetsComand::Undo()
{
    GetScene().UpdateAllViews(nullptr, ChangeKind::Objects);
}
