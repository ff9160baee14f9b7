#include "model/ModifyObjectComand.h"

#include "model/Comandmanger.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "platform/Archive.h"

CModifyObjectComand::CModifyObjectComand(CGraphObj* object, int keepRedo, int framesAdded)
    : CObjectComand(ComandType::ModifyObject, 0)
{
    Borrow(object);
    m_index = GetScene().IndexOfObject(object);
    m_framesAdded = framesAdded;
    GetComandManager().Push(this, keepRedo);
}

std::unique_ptr<CComand> CModifyObjectComand::RecordPresent() const
{
    CScene& scene = GetScene();
    if (m_index < 0 || m_index >= scene.GetObjectCount()) return nullptr;
    auto present = std::make_unique<CModifyObjectComand>();
    present->Borrow(scene.GetObjectAt(m_index));
    present->m_index = m_index;
    present->m_framesAdded = m_framesAdded;
    return present;
}

void CModifyObjectComand::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    SerializeObject(ar);
    if (ar.IsStoring())
        ar << m_index << m_framesAdded;
    else
        ar >> m_index >> m_framesAdded;
}

void CModifyObjectComand::Undo()
{
    CScene& scene = GetScene();
    std::unique_ptr<CGraphObj> object = TakeObject();
    if (!object || m_index < 0 || m_index >= scene.GetObjectCount()) return;
    CGraphObj* raw = object.get();
    scene.DeleteObjectAt(m_index);
    scene.SelectNone();
    raw->SetSelected(1);
    scene.InsertObject(std::move(object), m_index);
    RemoveAddedFrames(m_framesAdded);
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

void CModifyObjectComand::Redo()
{
    CScene& scene = GetScene();
    std::unique_ptr<CGraphObj> object = TakeObject();
    if (!object || m_index < 0 || m_index >= scene.GetObjectCount()) return;
    CGraphObj* raw = object.get();
    scene.DeleteObjectAt(m_index);
    scene.InsertObject(std::move(object), m_index);
    scene.SelectNone();
    raw->SetSelected(1);
    AppendAddedFrames(m_framesAdded);
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}
