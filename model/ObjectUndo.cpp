#include "model/ObjectUndo.h"

#include "model/Comandmanger.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"

void SaveUndoOfSelectedObject()
{
    CScene* scene = FindScene();
    if (CGraphObj* object = scene ? scene->GetCurrentObject() : nullptr) CModifyObjectComand before(object, 0, 0);
}

void RecordCurrentObjectUndo()
{
    CScene* scene = FindScene();
    if (CGraphObj* object = scene ? scene->GetCurrentObject() : nullptr) CModifyObjectComand after(object, 1, 0);
}

bool CObjectUndoPair::IsOpen() const
{
    // An Undo, a Redo or a field's typing taken back may have closed the pair meanwhile: the
    // next change then opens a pair of its own, or it would be made with no before half.
    const CComandmanger* manager = FindComandManager();
    return m_open && manager && manager->GetOpenPairSerial() == m_serial && m_serial != 0;
}

void CObjectUndoPair::Begin()
{
    if (IsOpen()) return;
    SaveUndoOfSelectedObject();
    const CComandmanger* manager = FindComandManager();
    m_serial = manager ? manager->GetOpenPairSerial() : 0;
    m_open = true;
}

void CObjectUndoPair::End()
{
    if (!m_open) return;
    if (IsOpen()) RecordCurrentObjectUndo();
    m_open = false;
    m_serial = 0;
}
