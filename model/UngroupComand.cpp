/*
 * Records an ungrouping so that it can be undone and done again. SetCompoundIndex and SetCompound
 * have to run while the group still exists, Record once its children are in the scene. Storing
 * writes m_compoundRecord, loading builds m_restored from those bytes, and Undo hands that object
 * to the scene; without one, Undo groups the children anew.
 */
#include "model/UngroupComand.h"

#include "model/Comandmanger.h"
#include "model/GraphObj.h"
#include "model/ObjectEntry.h"
#include "model/Scene.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"

#include <algorithm>

CUngroupComand::~CUngroupComand() = default;

void CUngroupComand::SetCompound(CGraphObj& compound)
{
    CMemFile file;
    {
        // The archive buffers its writes, so it is closed and destroyed in this scope before the
        // file's bytes are taken.
        CArchive ar(&file, CArchive::store, 4096);
        ar << compound.GetTypeName();
        compound.Serialize(ar);
        ar.Close();
    }
    m_compoundRecord = file.Detach();
}

void CUngroupComand::Record(const std::vector<CGraphObj*>& children)
{
    m_indices.clear();
    for (CGraphObj* child : children) m_indices.push_back(GetScene().IndexOfObject(child));
    GetComandManager().Push(this, 0);
}

void CUngroupComand::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    if (ar.IsStoring()) {
        if (m_recordedAt < 0) m_recordedAt = SceneFrame();
        ar << m_compoundIndex << m_recordedAt;
    } else {
        ar >> m_compoundIndex >> m_recordedAt;
    }
    SerializeIndices(ar, m_indices);
    if (ar.IsStoring()) {
        // Tells the reader whether a compound's record follows; the bytes themselves go without a
        // length.
        ar << static_cast<std::int32_t>(m_compoundRecord.empty() ? 0 : 1);
        if (!m_compoundRecord.empty()) ar.Write(m_compoundRecord.data(), static_cast<UINT>(m_compoundRecord.size()));
        return;
    }
    std::int32_t has = 0;
    ar >> has;
    m_restored.reset();
    if (!has) return;
    m_restored = ReadObjectEntry(ar);
}

void CUngroupComand::Redo()
{
    // Done again where it was first done: grouping places the group by what its members show.
    AtFrame(m_recordedAt, [&] {
        CScene& scene = GetScene();
        scene.SelectOnly({m_compoundIndex});
        scene.UngroupCurrent(0);
    });
}

void CUngroupComand::Undo()
{
    // Done again where it was first done: grouping places the group by what its members show.
    AtFrame(m_recordedAt, [&] {
        CScene& scene = GetScene();
        if (m_restored) {
            // The children in the scene give way to the group as it was, holding them.
            std::vector<int> doomed = m_indices;
            std::sort(doomed.begin(), doomed.end());
            // Highest index first, because a deletion moves later objects down: of 2, 3 and 4,
            // deleting 2 first would turn 3 into 2.
            for (auto i = doomed.rbegin(); i != doomed.rend(); ++i)
                if (*i >= 0 && *i < scene.GetObjectCount()) scene.DeleteObjectAt(*i);
            // The move below empties m_restored, so the pointer is kept for the calls after it.
            CGraphObj* compound = m_restored.get();
            scene.SelectNone();
            scene.InsertObject(std::move(m_restored), m_compoundIndex);
            compound->SetSelected(1);
            compound->Invalidate(1);
        } else {
            scene.SelectOnly(m_indices);
            if (CGraphObj* compound = scene.GroupSelected(0)) scene.MoveObjectTo(compound, m_compoundIndex);
        }
    });
    GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}
