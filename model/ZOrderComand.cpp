#include "model/ZOrderComand.h"

#include "model/Comandmanger.h"
#include "model/Scene.h"
#include "platform/Archive.h"

CZOrderComand::CZOrderComand(int oldIndex, int newIndex, int move) : CObjectComand(ComandType::ZOrder, 1)
{
    m_oldIndex = oldIndex;
    m_newIndex = newIndex;
    m_move = move;
    // Bringing the top object to the front (or the bottom one to the back) leaves the project as
    // it was: no step the user would have to undo for nothing.
    if (oldIndex == newIndex) return;
    GetComandManager().Push(this, 0);
}

void CZOrderComand::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    if (ar.IsStoring())
        ar << m_oldIndex << m_newIndex << m_move;
    else
        ar >> m_oldIndex >> m_newIndex >> m_move;
}

void CZOrderComand::Redo()
{
    CScene& scene = GetScene();
    if (m_oldIndex < 0 || m_oldIndex >= scene.GetObjectCount()) return;
    CGraphObj* object = scene.GetObjectAt(m_oldIndex);
    switch (m_move) {
    case 0: scene.BringForward(object); break;
    case 1: scene.SendBackward(object); break;
    case 2: scene.BringToFront(object); break;
    default: scene.SendToBack(object); break;
    }
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

void CZOrderComand::Undo()
{
    CScene& scene = GetScene();
    if (m_newIndex < 0 || m_newIndex >= scene.GetObjectCount()) return;
    scene.MoveObjectTo(scene.GetObjectAt(m_newIndex), m_oldIndex);
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}
