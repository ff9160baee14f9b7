#include "model/InsertFrameComand.h"

#include "model/Comandmanger.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "platform/Archive.h"

CInsertFrameComand::CInsertFrameComand(int frameIndex, CGraphObj* object) : CObjectComand(3, 1)
{
    m_frameIndex = frameIndex;
    if (object) {
        Borrow(object);
        m_objectIndex = GetScene().IndexOfObject(object);
    }
    GetComandManager().Push(this, 0);
}

void CInsertFrameComand::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    if (ar.IsStoring())
        ar << m_frameIndex << m_objectIndex;
    else
        ar >> m_frameIndex >> m_objectIndex;
    if (m_objectIndex >= 0) SerializeObject(ar);
}

void CInsertFrameComand::Redo()
{
    CScene& scene = GetScene();
    CFrameList* frames = scene.GetFrameList();
    if (!frames) return;
    frames->InsertFrame(m_frameIndex, std::make_unique<CFrame>(), 1);
    if (m_objectIndex >= 0) scene.InsertObject(TakeObject(), m_objectIndex);
    frames->SetCurrent(m_frameIndex);
    scene.UpdateAllViews(nullptr, 4);
}

void CInsertFrameComand::Undo()
{
    CScene& scene = GetScene();
    CFrameList* frames = scene.GetFrameList();
    if (!frames) return;
    if (m_objectIndex >= 0 && m_objectIndex < scene.GetObjectCount()) scene.DeleteObjectAt(m_objectIndex);
    frames->DeleteFrame(m_frameIndex);
    int current = frames->GetCurrentIndex();
    if (current >= frames->GetCount()) current = frames->GetCount() - 1;
    frames->SetCurrent(current);
    scene.UpdateAllViews(nullptr, 4);
}
