/*
 * Deletes a group of objects and reinserts them where they were. Record notes indices and objects
 * before anything is deleted, and both directions rely on the indices being in ascending order.
 */
#include "model/DeleteObjectsComand.h"

#include "model/Comandmanger.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "platform/Archive.h"

void CDeleteObjectsComand::Record(const std::vector<int>& indices)
{
    CScene& scene = GetScene();
    m_indices = indices;
    m_borrowedObjects.clear();
    for (int i : m_indices) m_borrowedObjects.push_back(scene.GetObjectAt(i));
    RecordAsItStands();
    GetComandManager().Push(this, 0);
}

void CDeleteObjectsComand::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    SerializeIndexedObjects(ar, m_indices);
}

void CDeleteObjectsComand::Redo()
{
    CScene& scene = GetScene();
    // Ascending indices: every deletion moves the later ones down by one.
    for (std::size_t i = 0; i < m_indices.size(); ++i) {
        // Indices 1 and 4 become 1 and 3, since the first deletion has moved the second object.
        const int at = m_indices[i] - static_cast<int>(i);
        if (at >= 0 && at < scene.GetObjectCount()) scene.DeleteObjectAt(at);
    }
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

void CDeleteObjectsComand::Undo()
{
    CScene& scene = GetScene();
    scene.SelectNone();
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        CGraphObj* raw = m_objects[i].get();
        // Lowest index first, each object lands at its old place without an offset.
        scene.InsertObject(std::move(m_objects[i]), m_indices[i]);
        raw->SetSelected(1);
    }
    m_objects.clear();
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}
