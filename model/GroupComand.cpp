#include "model/GroupComand.h"

#include "model/Comandmanger.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "platform/Archive.h"

void CGroupComand::CollectSelected(CScene& scene)
{
    m_indices.clear();
    for (int i = 0; i < scene.GetObjectCount(); ++i) {
        const CGraphObj* o = scene.GetObjectAt(i);
        if (o->IsSelected() && o->IsVisible() && !o->IsLocked()) m_indices.push_back(i);
    }
}

void CGroupComand::Record(CGraphObj* compound)
{
    m_compoundIndex = GetScene().IndexOfObject(compound);
    GetComandManager().Push(this, 0);
}

void CGroupComand::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    if (ar.IsStoring()) {
        if (m_recordedAt < 0) m_recordedAt = SceneFrame();
        ar << m_compoundIndex << m_recordedAt;
    } else {
        ar >> m_compoundIndex >> m_recordedAt;
    }
    SerializeIndices(ar, m_indices);
}

void CGroupComand::Redo()
{
    // Done again where it was first done: grouping places the group by what its members show.
    AtFrame(m_recordedAt, [&] {
        CScene& scene = GetScene();
        scene.SelectOnly(m_indices);
        // The group takes its first keys at that frame, as the grouping gave them, not at the
        // frame shown now.
        if (CGraphObj* compound = scene.GroupSelected(0)) compound->SetFrame(scene.GetCurFrame(), 1);
    });
}

void CGroupComand::Undo()
{
    // Done again where it was first done: grouping places the group by what its members show.
    AtFrame(m_recordedAt, [&] {
        CScene& scene = GetScene();
        scene.SelectOnly({m_compoundIndex});
        const int n = scene.GetObjectCount();
        scene.UngroupCurrent(0);
        // Ungrouping puts the children where the compound stood, on top; they go back to the places
        // they had before grouping, so that Redo finds them at the recorded indices. Taken in
        // ascending order, each lands below the children still to be moved.
        const int taken = scene.GetObjectCount() - n + 1;
        if (taken != static_cast<int>(m_indices.size()) || m_compoundIndex < 0) return;
        std::vector<CGraphObj*> children;
        for (int k = 0; k < taken; ++k) children.push_back(scene.GetObjectAt(m_compoundIndex + k));
        for (int k = 0; k < taken; ++k) scene.MoveObjectTo(children[static_cast<std::size_t>(k)], m_indices[static_cast<std::size_t>(k)]);
    });
    GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}
