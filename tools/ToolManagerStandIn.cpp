/*
 * Forwards requests from option pages and drawing tools to the scene, its tool manager and an
 * object's edit handles, keeping no state of its own.
 */
#include "tools/ToolManagerStandIn.h"

#include "model/GraphObj.h"
#include "model/Scene.h"
#include "platform/Messages.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "tools/CanvasWindow.h"
#include "shell/MenuItemList.h"
#include "tools/GraphHandles.h"
#include "tools/Tool.h"
#include "tools/ToolManager.h"

void UpdateCurrentToolFromPage()
{
    GetScene().GetToolManager().UpdateCurrentTool();
}

void TellToolOptionsChanged(int toolId, CGraphObj* object)
{
    if (CTool* tool = GetScene().GetToolManager().FindTool(toolId)) tool->OnOptionsChanged(object);
}

CBezierPath* GetCurvePathEditor(CGraphObj* object)
{
    // The pointer refers to what the handles return by reference, so the caller does not own it.
    return object && object->GetHandles() ? &object->GetHandles()->GetCurveEditor() : nullptr;
}

void DeleteCurveEditorSelection(CGraphObj* object)
{
    if (object && object->GetHandles()) object->GetHandles()->DeleteCurveNode();
}

void BroadcastObjectsChanged()
{
    GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

CGraphObj* HitTestObjectAt(const POINT& point)
{
    // The details of the hit are dropped; only the object is passed on.
    CSceneHitRecord hit;
    return GetScene().HitTestSelection(point, hit);
}



