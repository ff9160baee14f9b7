#include "model/ObjectUndo.h"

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

void CObjectUndoPair::Begin()
{
    if (m_open) return;
    SaveUndoOfSelectedObject();
    m_open = true;
}

void CObjectUndoPair::End()
{
    if (!m_open) return;
    RecordCurrentObjectUndo();
    m_open = false;
}
