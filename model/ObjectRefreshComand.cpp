/*
 * Records one object's form effect and key set under the object's index, and restores them by the
 * act of reading: Serialize loads straight into the scene's live object. Redo and Undo therefore
 * do the same small job, telling the views and marking the effect dirty, and rely on Serialize
 * having run before them.
 */
#include "model/ObjectRefreshComand.h"

#include "formfx/FormEffect.h"
#include "model/Comandmanger.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"

CObjectRefreshComand::CObjectRefreshComand(CGraphObj* object, int keepRedo) : CComand(ComandType::ObjectRefresh, 0)
{
    m_index = GetScene().IndexOfObject(object);
    GetComandManager().Push(this, keepRedo);
}

void CObjectRefreshComand::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    if (ar.IsStoring()) {
        // Stamped once: a command written again after being read keeps the frame of its first
        // record.
        if (m_recordedAt < 0) m_recordedAt = SceneFrame();
        ar << m_index << m_recordedAt;
    } else {
        ar >> m_index >> m_recordedAt;
    }
    CGraphObj* object = RecordedObject(m_index);
    CFormEffect* effect = object->GetFormEffect();
    if (!effect) throw CArchiveException(CArchiveException::genericException, "object without form effect");
    effect->Serialize(ar);
    object->GetKeySet().Serialize(ar);
    if (ar.IsLoading()) {
        ShowAtCurrentFrame(*object, m_recordedAt, 1);
        CScene& scene = GetScene();
        scene.GetKeySelection().Rebuild(scene.GetTimeLineRoot());
    }
}

void CObjectRefreshComand::Refresh()
{
    CScene& scene = GetScene();
    // An index outside the scene's objects, such as the default -1, does nothing here.
    if (m_index < 0 || m_index >= scene.GetObjectCount()) return;
    // A dirty effect builds its mesh again from the data just read before it is drawn.
    if (CFormEffect* effect = scene.GetObjectAt(m_index)->GetFormEffect()) effect->SetDirty(1);
}

void CObjectRefreshComand::Redo()
{
    GetScene().UpdateAllViews(nullptr, ChangeKind::Objects);
    Refresh();
}

void CObjectRefreshComand::Undo()
{
    GetScene().UpdateAllViews(nullptr, ChangeKind::Objects);
    Refresh();
}
