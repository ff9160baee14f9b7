#include "model/GroupComand.h"

#include "model/Comandmanger.h"
#include "model/GraphObj.h"
#include "model/GroupOperations.h"
#include "model/Scene.h"
#include "platform/Archive.h"

namespace {

CGroupOperations g_operations;

// Selects exactly the objects at the indices.
void SelectOnly(CScene& scene, const std::vector<int>& indices)
{
    scene.SelectNone();
    for (int i : indices)
        if (i >= 0 && i < scene.GetObjectCount()) scene.GetObjectAt(i)->SetSelected(1);
}

}  // namespace

void SetGroupOperations(const CGroupOperations& operations)
{
    g_operations = operations;
}

const CGroupOperations& GetGroupOperations()
{
    return g_operations;
}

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
    if (ar.IsStoring())
        ar << m_compoundIndex;
    else
        ar >> m_compoundIndex;
    SerializeIndices(ar, m_indices);
}

void CGroupComand::Redo()
{
    CScene& scene = GetScene();
    SelectOnly(scene, m_indices);
    if (g_operations.groupSelected) g_operations.groupSelected(0);
}

void CGroupComand::Undo()
{
    CScene& scene = GetScene();
    SelectOnly(scene, {m_compoundIndex});
    if (g_operations.ungroupCurrent) g_operations.ungroupCurrent(0);
}
