#include "model/UngroupComand.h"

#include "model/Comandmanger.h"
#include "model/GraphObj.h"
#include "model/GroupOperations.h"
#include "model/Scene.h"
#include "platform/Archive.h"

namespace {

void SelectOnly(CScene& scene, const std::vector<int>& indices)
{
    scene.SelectNone();
    for (int i : indices)
        if (i >= 0 && i < scene.GetObjectCount()) scene.GetObjectAt(i)->SetSelected(1);
}

}  // namespace

void CUngroupComand::Record(const std::vector<CGraphObj*>& children)
{
    m_indices.clear();
    for (CGraphObj* child : children) m_indices.push_back(GetScene().IndexOfObject(child));
    GetComandManager().Push(this, 0);
}

void CUngroupComand::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    if (ar.IsStoring())
        ar << m_compoundIndex;
    else
        ar >> m_compoundIndex;
    SerializeIndices(ar, m_indices);
}

void CUngroupComand::Redo()
{
    CScene& scene = GetScene();
    SelectOnly(scene, {m_compoundIndex});
    if (const auto ungroup = GetGroupOperations().ungroupCurrent) ungroup(0);
}

void CUngroupComand::Undo()
{
    CScene& scene = GetScene();
    SelectOnly(scene, m_indices);
    if (const auto group = GetGroupOperations().groupSelected) group(0);
    scene.UpdateAllViews(nullptr, 4);
}
