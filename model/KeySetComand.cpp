/*
 * Records one object's keys together with its index and, when loaded, puts them back into that
 * object and refreshes what it shows.
 */
#include "model/KeySetComand.h"

#include "model/Comandmanger.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"

CKeySetComand::CKeySetComand(int objectIndex, int keepRedo) : CComand(ComandType::KeySet, 0), m_index(objectIndex)
{
    GetComandManager().Push(this, keepRedo);
}

void CKeySetComand::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    if (ar.IsStoring())
        ar << m_index;
    else
        ar >> m_index;
    CScene& scene = GetScene();
    // The index has to be read before the object can be found.
    CGraphObj* object = RecordedObject(m_index);
    object->GetKeySet().Serialize(ar);
    if (ar.IsLoading()) {
        // Capture 0 applies the restored keys to the object; values left from the old keys could
        // otherwise be recorded by the next edit.
        object->SetFrame(scene.GetCurFrame(), 0);
        // The keys were replaced: the timeline's list of selected keys is made again from them.
        scene.GetKeySelection().Rebuild(scene.GetTimeLineRoot());
    }
}

void CKeySetComand::Redo()
{
    GetScene().UpdateAllViews(nullptr, ChangeKind::Objects);
}

void CKeySetComand::Undo()
{
    GetScene().UpdateAllViews(nullptr, ChangeKind::Objects);
}
