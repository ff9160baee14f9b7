/*
 * Replays or reverses the insertion of one frame, identified by its index, together with the
 * object that came with it. The constructor copies the frame's info and palette out of the list,
 * so the frame has to be in place already. Redo puts in the frame before the object and Undo
 * removes them in the opposite order; both then set the current frame and refresh the views.
 */
#include "model/InsertFrameComand.h"

#include "model/Comandmanger.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "platform/Archive.h"

CInsertFrameComand::CInsertFrameComand(int frameIndex, CGraphObj* object) : CObjectComand(ComandType::InsertFrame, 1)
{
    m_frameIndex = frameIndex;
    if (CFrameList* frames = GetScene().GetFrameList(); frames && frameIndex >= 0 && frameIndex < frames->GetCount()) {
        m_info = frames->GetAt(frameIndex)->GetInfo();
        m_palette = frames->GetAt(frameIndex)->GetPalette();
    }
    if (object) {
        Borrow(object);
        // Without an object the index stays -1, which is what Serialize, Redo and Undo test.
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
    // The index has to be read first, since it tells whether an object follows in the record.
    if (m_objectIndex >= 0) SerializeObject(ar);
    // Our addition after the fields of the plain record: the frame's info and own palette.
    m_info.Serialize(ar);
    m_palette.Serialize(ar);
}

void CInsertFrameComand::Redo()
{
    CScene& scene = GetScene();
    CFrameList* frames = scene.GetFrameList();
    if (!frames) return;
    auto frame = std::make_unique<CFrame>();
    frame->SetInfo(m_info);
    frame->GetPalette() = m_palette;
    frames->InsertFrame(m_frameIndex, std::move(frame), 1);
    if (m_objectIndex >= 0) scene.InsertObject(TakeObject(), m_objectIndex);
    frames->SetCurrent(m_frameIndex);
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

void CInsertFrameComand::Undo()
{
    CScene& scene = GetScene();
    CFrameList* frames = scene.GetFrameList();
    if (!frames) return;
    if (m_objectIndex >= 0 && m_objectIndex < scene.GetObjectCount()) scene.DeleteObjectAt(m_objectIndex);
    frames->DeleteFrame(m_frameIndex);
    int current = frames->GetCurrentIndex();
    // With 4 frames left, a current index of 4 is brought down to 3.
    if (current >= frames->GetCount()) current = frames->GetCount() - 1;
    frames->SetCurrent(current);
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}
