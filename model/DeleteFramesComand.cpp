/*
 * Takes frames out of the scene and puts them back along with the objects this affects. Record
 * must run before the deletion, because its indices count the frames and objects as they were
 * then. Redo shifts the later objects, deletes the vanishing ones and removes the frames; Undo
 * inserts the objects first, so that the shifted indices fit again, and then restores the frames.
 */
#include "model/DeleteFramesComand.h"

#include "model/Comandmanger.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "platform/Archive.h"

void CDeleteFramesComand::Record()
{
    CScene& scene = GetScene();
    CFrameList* frames = scene.GetFrameList();
    if (frames) {
        frames->GetSelectedIndices(m_frames);
        for (int a : m_frames) scene.CollectObjectsAfterFrame(a, m_shifted);
        scene.CollectVanishingObjects(m_vanishing);
        for (int i : m_vanishing) m_borrowedObjects.push_back(scene.GetObjectAt(i));
        RecordAsItStands();
        for (int c : m_frames) {
            m_infos.push_back(frames->GetAt(c)->GetInfo());
            m_palettes.push_back(frames->GetAt(c)->GetPalette());
        }
    }
    // Pushed even without a frame list; m_frames then gains no entries here, and Redo and Undo
    // return at once.
    GetComandManager().Push(this, 0);
}

void CDeleteFramesComand::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    SerializeIndices(ar, m_frames);
    SerializeIndexedObjects(ar, m_vanishing);
    SerializeIndices(ar, m_shifted);
    // The deleted frames' infos and own palettes follow, so that Undo brings the frames back as
    // they were rather than as blank frames.
    if (ar.IsStoring()) {
        for (std::size_t j = 0; j < m_frames.size(); ++j) {
            m_infos[j].Serialize(ar);
            m_palettes[j].Serialize(ar);
        }
        return;
    }
    // No separate count is stored for these two lists: their length is that of m_frames, which
    // must be read first.
    m_infos.assign(m_frames.size(), CFrameInfo());
    m_palettes.assign(m_frames.size(), CPaletteData());
    for (std::size_t j = 0; j < m_frames.size(); ++j) {
        m_infos[j].Serialize(ar);
        m_palettes[j].Serialize(ar);
    }
}

void CDeleteFramesComand::Redo()
{
    CScene& scene = GetScene();
    CFrameList* frames = scene.GetFrameList();
    if (!frames || m_frames.empty()) return;
    // This runs before the deletions, while the indices still match. Each entry moves its object
    // by one frame, so an index listed twice moves it by two.
    for (int i : m_shifted) {
        CGraphObj* o = scene.GetObjectAt(i);
        o->ShiftFrames(-1);
        frames->InvalidateObjectFrames(o);
    }
    std::vector<CGraphObj*> doomed;
    for (int i : m_vanishing) doomed.push_back(scene.GetObjectAt(i));
    // Each deletion renumbers the objects behind it, so the index is looked up again from the
    // pointer.
    for (CGraphObj* o : doomed) scene.DeleteObjectAt(scene.IndexOfObject(o));
    int first = 0, count = 0;
    scene.GetFrameRange(first, count);
    scene.SetFrameRange(first, count - static_cast<int>(m_frames.size()));
    // For frames 2 and 5, removing 2 turns 5 into 4, hence the offset j; m_frames must be
    // ascending.
    for (std::size_t j = 0; j < m_frames.size(); ++j) frames->RemoveFrameAt(m_frames[j] - static_cast<int>(j));
    frames->ShowCurrentAfterDeletion();
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

void CDeleteFramesComand::Undo()
{
    CScene& scene = GetScene();
    CFrameList* frames = scene.GetFrameList();
    if (!frames || m_frames.empty()) return;
    std::vector<CGraphObj*> touched;
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        touched.push_back(m_objects[i].get());
        scene.InsertObject(std::move(m_objects[i]), m_vanishing[i]);
    }
    m_objects.clear();
    for (int i : m_shifted) {
        CGraphObj* o = scene.GetObjectAt(i);
        o->ShiftFrames(1);
        touched.push_back(o);
    }
    int first = 0, count = 0;
    scene.GetFrameRange(first, count);
    scene.SetFrameRange(first, count + static_cast<int>(m_frames.size()));
    frames->SetAllSelected(0);
    for (std::size_t j = 0; j < m_frames.size(); ++j) {
        const int c = m_frames[j];
        // Going up through the original indices needs no offset: with frame 2 back in, index 5 is
        // correct again.
        frames->InsertBlankFrame(c);
        CFrame* frame = frames->GetAt(c);
        if (j < m_infos.size()) frame->SetInfo(m_infos[j]);
        if (j < m_palettes.size()) frame->GetPalette() = m_palettes[j];
        frame->InvalidateAll();
        frame->SetSelected(1);
    }
    // Marked once the frames are back, so that the marks land on the frames the objects are in.
    for (CGraphObj* o : touched) frames->InvalidateObjectFrames(o);
    frames->SetCurrent(m_frames.front());
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}
