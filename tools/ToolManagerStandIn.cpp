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

void TrackCanvasBand(RECT& result, UINT, const POINT& start)
{
    CWnd* canvas = GetCanvasWnd();
    HWND hwnd = canvas ? canvas->GetSafeHwnd() : nullptr;
    POINT end = start;
    if (hwnd) ::SetCapture(hwnd);
    MSG msg;
    while (hwnd && ::GetCapture() == hwnd) {
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) break;
        if (msg.message == WM_MOUSEMOVE) end = POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    }
    if (hwnd && ::GetCapture() == hwnd) ::ReleaseCapture();
    result = RECT{start.x, start.y, end.x, end.y};
}

void AddCanvasSizeMenuItemsStandIn(CMenuItemList*) {}
