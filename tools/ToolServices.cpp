#include "tools/ToolServices.h"

#include "model/BrushCursor.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "shell/CanvasNeighboursStandIn.h"
#include "shell/CanvasToolPort.h"
#include "tools/CanvasWindow.h"
#include "tools/GraphHandles.h"
#include "tools/SelectTool.h"
#include "tools/Tool.h"
#include "tools/ToolGroup.h"
#include "tools/ToolManager.h"

#include <map>
#include <memory>

namespace {

class CManagerToolPort;

// One editing tool as the canvas sees it.
class CToolAdapter : public CCanvasTool {
public:
    CToolAdapter(CTool* tool, CManagerToolPort& port) : m_tool(tool), m_port(port) {}
    int GetId() override { return m_tool->GetId(); }
    int GetSubToolCount() override { return m_tool->GetSubToolCount(); }
    CCanvasTool* GetCurrentSubTool() override;
    void OnLButtonDown(UINT flags, CPoint* point) override { m_tool->OnLButtonDown(flags, point); }
    void OnPenDown(UINT flags, CPoint* point, float pressure) override { m_tool->OnPenDown(flags, point, pressure); }
    void OnPenAltDown(UINT flags, CPoint* point) override { m_tool->OnPenAltDown(flags, point); }
    BOOL OnSetCursor(CWnd* canvas, CPoint* point) override { return m_tool->OnSetCursor(canvas, point); }
    BOOL OnMouseMove(CWnd* canvas, CPoint* point) override { return m_tool->OnMouseMove(canvas, point); }
    void GetMenuItems(CMenuItemList* items) override { m_tool->GetMenuItems(items); }
    void SetMenuPoint(const CPoint& point) override { m_tool->SetMenuPoint(point); }

private:
    CTool* m_tool;
    CManagerToolPort& m_port;
};

class CManagerToolPort : public CCanvasToolPort {
public:
    CCanvasTool* Wrap(CTool* tool)
    {
        if (!tool) return nullptr;
        auto& adapter = m_adapters[tool];
        if (!adapter) adapter = std::make_unique<CToolAdapter>(tool, *this);
        return adapter.get();
    }
    CCanvasTool* GetCurrentTool() override
    {
        CToolManager& manager = GetScene().GetToolManager();
        return manager.GetCurrentIndex() < 0 ? nullptr : Wrap(manager.GetCurrentTool());
    }
    CCanvasTool* FindTool(int id) override { return Wrap(GetScene().GetToolManager().FindTool(id)); }
    void SelectToolById(int id) override
    {
        CToolManager& manager = GetScene().GetToolManager();
        const int code = manager.IndexOfTool(id);
        if (code >= 0) manager.SelectTool(code);
    }

private:
    // An adapter only holds its tool's address, so one left from deleted tools is harmless.
    std::map<CTool*, std::unique_ptr<CToolAdapter>> m_adapters;
};

CCanvasTool* CToolAdapter::GetCurrentSubTool()
{
    auto* group = dynamic_cast<CToolGroup*>(m_tool);
    return group ? m_port.Wrap(group->GetCurrentSubToolPtr()) : nullptr;
}

// What the scene's paint asks of the tools.
class CToolOverlaySource : public CBrushCursorSource {
public:
    int CurrentToolId() const override
    {
        CTool* tool = GetCurrentToolResolved();
        return tool ? tool->GetId() : 0;
    }
    bool HasBrush() const override
    {
        CTool* tool = GetCurrentToolResolved();
        return tool && tool->GetBrush();
    }
    void DrawOutline(POINT, float) override {}
    void DrawToolOverlays() override { DrawObjectsToolOverlay(); }
};

CManagerToolPort* g_port = nullptr;
CToolOverlaySource* g_overlaySource = nullptr;

}  // namespace

void DrawObjectsToolOverlay()
{
    CScene& scene = GetScene();
    CToolManager& manager = scene.GetToolManager();
    if (manager.GetCurrentIndex() < 0) return;
    CTool* tool = manager.GetCurrentTool();
    for (int i = 0; i < scene.GetObjectCount(); ++i) {
        CGraphObj* object = scene.GetObjectAt(i);
        if (!object->IsVisible() || !scene.IsObjectInFrame(object) || !object->GetHandles()) continue;
        object->GetHandles()->DrawToolOverlay(tool, GetCanvasWnd());
    }
}

void InstallToolServices()
{
    if (!g_port) g_port = new CManagerToolPort;
    if (!g_overlaySource) g_overlaySource = new CToolOverlaySource;
    SetCanvasToolPort(g_port);
    SetBrushCursorSource(g_overlaySource);
    CCanvasNeighbours& neighbours = GetCanvasNeighbours();
    neighbours.setupSelectionHandles = [] { GetScene().SetupSelectionHandles(); };
    neighbours.showObjectRectInStatus = [](CGraphObj* object) { ShowObjectRectInStatus(object); };
}

void RemoveToolServices()
{
    if (GetCanvasToolPort() == g_port) SetCanvasToolPort(nullptr);
    if (g_overlaySource) {
        CBrushCursorSource* previous = SetBrushCursorSource(nullptr);
        if (previous != g_overlaySource) SetBrushCursorSource(previous);
    }
    CCanvasNeighbours& neighbours = GetCanvasNeighbours();
    neighbours.setupSelectionHandles = nullptr;
    neighbours.showObjectRectInStatus = nullptr;
}
