/*
 * Records several objects with their positions, pushes itself, and on undo or redo swaps the
 * scene's objects at those positions for the recorded ones. Undo and Redo share Replace and then
 * differ in one step: the frames the edit added are removed or appended again.
 */
#include "model/ReplaceObjectsComand.h"

#include "model/Comandmanger.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "platform/Archive.h"

CReplaceObjectsComand::CReplaceObjectsComand(const std::vector<CGraphObj*>& objects, int keepRedo, int framesAdded)
    : CObjectComand(ComandType::ReplaceObjects, 0)
{
    m_framesAdded = framesAdded;
    m_borrowedObjects = objects;
    if (keepRedo)
        RecordAsEditLeftIt();
    else
        RecordAsItStands();
    for (CGraphObj* o : objects) m_indices.push_back(GetScene().IndexOfObject(o));
    GetComandManager().Push(this, keepRedo);
}

void CReplaceObjectsComand::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    SerializeIndexedObjects(ar, m_indices);
    if (ar.IsStoring())
        ar << m_framesAdded;
    else
        ar >> m_framesAdded;
    SerializeAddedFrames(ar, m_framesAdded);
}

void CReplaceObjectsComand::Replace()
{
    CScene& scene = GetScene();
    for (std::size_t i = 0; i < m_indices.size(); ++i) {
        // The indices ascend and each deletion moves the later objects down by one: with 2 and 5
        // recorded, the second is deleted at 5 - 1 = 4.
        const int at = m_indices[i] - static_cast<int>(i);
        if (at >= 0 && at < scene.GetObjectCount()) scene.DeleteObjectAt(at);
    }
    scene.SelectNone();
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        CGraphObj* raw = m_objects[i].get();
        // Inserting in ascending order lands each object on its own index. The move empties the
        // slot, which is why raw is taken first.
        scene.InsertObject(std::move(m_objects[i]), m_indices[i]);
        raw->SetSelected(1);
        if (CFrameList* frames = scene.GetFrameList()) frames->InvalidateObjectFrames(raw);
    }
    m_objects.clear();
}

void CReplaceObjectsComand::Redo()
{
    Replace();
    AppendAddedFrames(m_framesAdded);
    GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

void CReplaceObjectsComand::Undo()
{
    Replace();
    RemoveAddedFrames(m_framesAdded);
    GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}
