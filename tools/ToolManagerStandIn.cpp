#include "tools/ToolManagerStandIn.h"

#include "model/GraphObj.h"
#include "model/Scene.h"
#include "platform/Wnd.h"

void UpdateCurrentToolFromPage() {}

void TellToolOptionsChanged(int, CGraphObj*) {}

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

namespace {
const CBezierPath* g_rubberBandPath = nullptr;
}

void ShowRubberBandPath(const CBezierPath* path)
{
    g_rubberBandPath = path;
    if (CWnd* canvas = GetScene().GetCanvas(); canvas && canvas->GetSafeHwnd()) canvas->InvalidateRect(nullptr, FALSE);
}

void ShowStrokePolyline(const std::vector<POINT>*)
{
    if (CWnd* canvas = GetScene().GetCanvas(); canvas && canvas->GetSafeHwnd()) canvas->InvalidateRect(nullptr, FALSE);
}
