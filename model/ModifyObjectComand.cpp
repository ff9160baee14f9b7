/*
 * Swaps a recorded object into the scene to undo or redo an edit, along with the frames the edit
 * appended. The object is found by its scene index, so the object order must be the same as when
 * the snapshot was taken. The same recording steps serve pushed commands and the unpushed
 * snapshots from PresentOf.
 */
#include "model/ModifyObjectComand.h"

#include "model/Comandmanger.h"
#include "model/GraphObj.h"
#include "model/FrameList.h"
#include "model/ProjectBytes.h"
#include "model/Scene.h"
#include "geometry/Fingerprint.h"
#include "paint/SelectionArea.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"

CModifyObjectComand::CModifyObjectComand(CGraphObj* object, int keepRedo, int framesAdded)
    : CObjectComand(ComandType::ModifyObject, 0)
{
    Borrow(object);
    if (keepRedo)
        RecordAsEditLeftIt();
    else
        RecordAsItStands();
    // Index and frame count are set before Push, so the manager receives a complete record.
    m_index = GetScene().IndexOfObject(object);
    m_framesAdded = framesAdded;
    GetComandManager().Push(this, keepRedo);
}

std::unique_ptr<CComand> CModifyObjectComand::PresentOf(int index, int framesAdded, Present use)
{
    CScene& scene = GetScene();
    if (index < 0 || index >= scene.GetObjectCount()) return nullptr;
    // The default constructor does not push, so the caller alone owns this snapshot.
    auto present = std::make_unique<CModifyObjectComand>();
    present->Borrow(scene.GetObjectAt(index));
    if (use == Present::kAsItStands)
        present->RecordAsItStands();
    else
        present->RecordAsEditLeftIt();
    present->m_index = index;
    present->m_framesAdded = framesAdded;
    return present;
}

std::unique_ptr<CComand> CModifyObjectComand::RecordPresent(Present use) const
{
    return PresentOf(m_index, m_framesAdded, use);
}

std::uint64_t CModifyObjectComand::SavedFingerprint() const
{
    CScene& scene = GetScene();
    // Each part is hashed with the previous result as its seed, so the parts and their order both
    // count.
    std::uint64_t print = SavedObjectFingerprint(scene, m_index);
    const CFrameList* frames = scene.GetFrameList();
    const std::int64_t count = frames ? frames->GetCount() : 0;
    print = FingerprintBytes(&count, sizeof count, print);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        scene.GetSelectionArea().Serialize(ar);
        // The archive is closed before Detach takes the bytes, so that nothing it still buffers is
        // left out.
        ar.Close();
    }
    const std::vector<BYTE> outline = file.Detach();
    print = FingerprintBytes(outline.data(), outline.size(), print);
    // 0 stands for "no fingerprint".
    return print ? print : 1;
}

void CModifyObjectComand::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    SerializeObject(ar);
    if (ar.IsStoring())
        ar << m_index << m_framesAdded;
    else
        ar >> m_index >> m_framesAdded;
    // Must come last: on reading, the count it is given has just been loaded.
    SerializeAddedFrames(ar, m_framesAdded);
}

void CModifyObjectComand::Undo()
{
    CScene& scene = GetScene();
    std::unique_ptr<CGraphObj> object = TakeObject();
    if (!object || m_index < 0 || m_index >= scene.GetObjectCount()) return;
    // The raw pointer is kept because object is null once it has been moved into the scene.
    CGraphObj* raw = object.get();
    // Deleting first keeps the position: with A, B, C and index 1, A, C remain, and the insertion
    // gives A, B, C with the recorded B.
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
    // Clearing the selection has to come before selecting the object, or it would be deselected
    // again.
    scene.SelectNone();
    raw->SetSelected(1);
    AppendAddedFrames(m_framesAdded);
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}
