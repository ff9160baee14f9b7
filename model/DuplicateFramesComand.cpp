#include "model/DuplicateFramesComand.h"

#include "model/Comandmanger.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/FrameRenderBatch.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "platform/Archive.h"

void CDuplicateFramesComand::Record()
{
    if (CFrameList* frames = GetScene().GetFrameList()) frames->GetSelectedIndices(m_indices);
    GetComandManager().Push(this, 0);
}

void CDuplicateFramesComand::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    SerializeIndices(ar, m_indices);
}

void CDuplicateFramesComand::Redo()
{
    CScene& scene = GetScene();
    CFrameList* frames = scene.GetFrameList();
    if (!frames || m_indices.empty()) return;
    const int last = m_indices.back();
    frames->SetAllSelected(0);
    // Every copy goes in right after the last original, pushing the copies made before it
    // forward, so they end up in the order of the originals. The frames are drawn once the last
    // copy is in.
    {
        const CFrameRenderBatch batch(frames);
        for (int i = static_cast<int>(m_indices.size()) - 1; i >= 0; --i) {
            const int source = m_indices[static_cast<std::size_t>(i)];
            // A copy shows as long as its original and is written to a GIF the same way: it takes
            // the original's delay, disposal, transparency and colour count along.
            auto copy = std::make_unique<CFrame>();
            if (source >= 0 && source < frames->GetCount()) copy->SetInfo(frames->GetAt(source)->GetInfo());
            frames->InsertFrame(last + 1, std::move(copy), 1);
            frames->SelectRange(last + 1, last + 1);
            frames->SetCurrent(last + 1);
            scene.DuplicateFrameObjects(last + 1, source);
        }
    }
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

void CDuplicateFramesComand::Undo()
{
    CScene& scene = GetScene();
    CFrameList* frames = scene.GetFrameList();
    if (!frames || m_indices.empty()) return;
    const int last = m_indices.back();
    const int copies = static_cast<int>(m_indices.size());
    // The copies of the objects start in the copied frames, and nothing else does: every other
    // object that started after the last original was moved beyond them. Deleting a frame takes
    // along only the objects that live in it alone, so a copy of an object that spans several
    // frames is deleted here, or it would outlive the undo.
    for (int k = scene.GetObjectCount() - 1; k >= 0; --k) {
        const int start = scene.GetObjectAt(k)->GetStartFrame();
        if (start > last && start <= last + copies) scene.DeleteObjectAt(k);
    }
    frames->SetAllSelected(0);
    {
        // The frames are drawn once the last copy is gone.
        const CFrameRenderBatch batch(frames);
        for (int i = copies - 1; i >= 0; --i) {
            const int original = m_indices[static_cast<std::size_t>(i)];
            if (original < frames->GetCount()) frames->GetAt(original)->SetSelected(1);
            frames->SetCurrent(original);
            frames->DeleteFrame(last + 1);
        }
    }
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}
