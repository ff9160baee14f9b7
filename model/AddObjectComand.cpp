/*
 * Undoes an addition by deleting at the recorded z-order index, and redoes it by inserting the
 * recorded object at that index again.
 */
#include "model/AddObjectComand.h"

#include "model/Comandmanger.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "platform/Archive.h"

CAddObjectComand::CAddObjectComand(CGraphObj* object) : CObjectComand(ComandType::AddObject, 1)
{
    Borrow(object);
    // Looked up before Push, which writes the record: set any later, the index would be stored as
    // -1.
    m_index = GetScene().IndexOfObject(object);
    GetComandManager().Push(this, 0);
}

void CAddObjectComand::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    SerializeObject(ar);
    if (ar.IsStoring())
        ar << m_index;
    else
        ar >> m_index;
}

void CAddObjectComand::Redo()
{
    GetScene().InsertObject(TakeObject(), m_index);
    GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

void CAddObjectComand::Undo()
{
    CScene& scene = GetScene();
    // An index outside the scene, such as the default -1, deletes nothing, though the views are
    // still told.
    if (m_index >= 0 && m_index < scene.GetObjectCount()) scene.DeleteObjectAt(m_index);
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}
