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
