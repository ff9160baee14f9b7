#include "tools/ToolManagerStandIn.h"

#include "model/GraphObj.h"
#include "model/Scene.h"
#include "platform/Messages.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "tools/CanvasWindow.h"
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

CBezierPath* GetCurvePathEditor(CGraphObj*)
{
    return nullptr;
}

void DeleteCurveEditorSelection(CGraphObj*) {}

void BroadcastObjectsChanged()
{
    GetScene().UpdateAllViews(nullptr, 4);
}

CGraphObj* HitTestObjectAt(const POINT& point)
{
    CScene& scene = GetScene();
    for (int i = scene.GetObjectCount() - 1; i >= 0; --i) {
        CGraphObj* object = scene.GetObjectAt(i);
        if (!object->IsVisible() || object->IsLocked() || !scene.IsObjectInFrame(object)) continue;
        POINT p = point;
        if (object->HitTest(p)) return object;
    }
    return nullptr;
}



void AddCanvasSizeMenuItemsStandIn(CMenuItemList*) {}
