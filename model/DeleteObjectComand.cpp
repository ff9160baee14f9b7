/*
 * Deletes one object by its list index and puts it back at the same place. The constructor takes
 * the index and the object's record while the scene still holds it, so it must run before the
 * deletion.
 */
#include "model/DeleteObjectComand.h"

#include "model/Comandmanger.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "platform/Archive.h"

CDeleteObjectComand::CDeleteObjectComand(CGraphObj* object) : CObjectComand(ComandType::DeleteObject, 1)
{
    Borrow(object);
    RecordAsItStands();
    m_index = GetScene().IndexOfObject(object);
    GetComandManager().Push(this, 0);
}

void CDeleteObjectComand::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    SerializeObject(ar);
    if (ar.IsStoring())
        ar << m_index;
    else
        ar >> m_index;
}

void CDeleteObjectComand::Redo()
{
    CScene& scene = GetScene();
    if (m_index >= 0 && m_index < scene.GetObjectCount()) scene.DeleteObjectAt(m_index);
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

void CDeleteObjectComand::Undo()
{
    CScene& scene = GetScene();
    std::unique_ptr<CGraphObj> object = TakeObject();
    if (!object) return;
    // The raw pointer is taken before the move empties object, because the selection below still
    // needs it.
    CGraphObj* raw = object.get();
    scene.InsertObject(std::move(object), m_index);
    scene.SelectNone();
    raw->SetSelected(1);
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}
