/*
 * Inserts or deletes a run of frames in one step, with the objects made for them. The run is kept
 * as a start, a count and one info shared by all its frames. A new record only lends out pointers
 * to the scene's objects while it is pushed; a record read from an archive owns its objects in
 * m_objects, and Redo moves them into the scene.
 */
#include "model/InsertFramesComand.h"

#include "model/Comandmanger.h"
#include "model/FrameList.h"
#include "model/FrameRenderBatch.h"
#include "model/GraphObj.h"
#include "model/ObjectEntry.h"
#include "model/Scene.h"
#include "platform/Archive.h"

CInsertFramesComand::CInsertFramesComand(int first, int count, const CFrameInfo* info,
                                         const std::vector<CGraphObj*>* objects)
    : CObjectComand(ComandType::InsertFrames, 1)
{
    m_first = first;
    m_count = count;
    if (info) m_info = *info;
    if (objects && !objects->empty()) {
        m_borrowedObjects = *objects;
        m_firstObjectIndex = GetScene().IndexOfObject(objects->front());
    }
    GetComandManager().Push(this, 0);
    // The scene still owns these objects, so the record must not hold on to pointers that a later
    // deletion would leave dangling.
    m_borrowedObjects.clear();
}

void CInsertFramesComand::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    if (ar.IsStoring()) {
        ar << m_first << m_count;
        m_info.Serialize(ar);
        ar << m_firstObjectIndex;
        const bool borrowed = !m_borrowedObjects.empty();
        const std::size_t m = borrowed ? m_borrowedObjects.size() : m_objects.size();
        ar << static_cast<std::int32_t>(m);
        for (std::size_t j = 0; j < m; ++j) WriteObjectEntry(ar, borrowed ? *m_borrowedObjects[j] : *m_objects[j]);
        m_borrowedObjects.clear();
        return;
    }
    ar >> m_first >> m_count;
    m_info.Serialize(ar);
    ar >> m_firstObjectIndex;
    // Each entry holds at least the length byte of its type name.
    const std::size_t m = ar.ReadInt32Count(1);
    m_objects.clear();
    for (std::size_t j = 0; j < m; ++j) m_objects.push_back(ReadObjectEntry(ar));
}

void CInsertFramesComand::Redo()
{
    CScene& scene = GetScene();
    CFrameList* frames = scene.GetFrameList();
    if (!frames) return;
    for (int i = 0; i < m_count; ++i) {
        auto frame = std::make_unique<CFrame>();
        frame->SetInfo(m_info);
        // Every frame goes in at the same index, pushing the earlier ones up; as all carry the
        // same info, their order makes no difference.
        frames->InsertFrame(m_first, std::move(frame), 0);
    }
    frames->RenderStaleFrames();
    if (frames->GetCurrentIndex() >= frames->GetCount()) frames->SetCurrent(frames->GetCount() - 1);
    // Ascending indices rebuild the z-order: three objects with a first index of 5 go to 5, 6 and
    // 7.
    for (std::size_t j = 0; j < m_objects.size(); ++j)
        scene.InsertObject(std::move(m_objects[j]), m_firstObjectIndex + static_cast<int>(j));
    m_objects.clear();
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

void CInsertFramesComand::Undo()
{
    CScene& scene = GetScene();
    CFrameList* frames = scene.GetFrameList();
    if (!frames) return;
    // Only the number of entries in m_objects matters here. Each deletion moves the next object
    // down to the same index, so the index does not advance; the frames below are removed the same
    // way.
    for (std::size_t j = 0; j < m_objects.size(); ++j)
        if (m_firstObjectIndex >= 0 && m_firstObjectIndex < scene.GetObjectCount()) scene.DeleteObjectAt(m_firstObjectIndex);
    {
        // The frames are drawn once the last of them is gone.
        const CFrameRenderBatch batch(frames);
        for (int i = 0; i < m_count; ++i) frames->DeleteFrame(m_first);
    }
    if (frames->GetCurrentIndex() >= frames->GetCount()) frames->SetCurrent(frames->GetCount() - 1);
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}
