/*
 * Lets the canvas reach the scene's tools through the port interface. Each CTool is wrapped in an
 * adapter that forwards calls to it, and the scene port looks tools up anew in the current scene
 * on every request. A port set with SetCanvasToolPort takes the place of the scene port until null
 * is set again.
 */
#include "shell/CanvasToolPort.h"

#include "model/Scene.h"
#include "tools/Tool.h"
#include "tools/ToolGroup.h"
#include "tools/ToolManager.h"

#include <memory>
#include <unordered_map>

namespace {

class CToolAdapter : public CCanvasTool {
public:
    explicit CToolAdapter(CTool* tool) : m_tool(tool) {}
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
};

// The scene's tool manager, as the canvas sees it.
class CSceneToolPort : public CCanvasToolPort {
public:
    CCanvasTool* Adapt(CTool* tool)
    {
        if (!tool) return nullptr;
        // One adapter is kept per tool, so asking twice for a tool gives the same pointer. Because
        // the map holds unique_ptrs, growing it does not move the adapters already handed out.
        auto& slot = m_adapters[tool];
        if (!slot) slot = std::make_unique<CToolAdapter>(tool);
        return slot.get();
    }
    CCanvasTool* GetCurrentTool() override
    {
        CScene* scene = FindScene();
        if (!scene) return nullptr;
        // No tool is current before the palette picked one (or after its tools went away).
        CToolManager& manager = scene->GetToolManager();
        return manager.GetCurrentIndex() < 0 ? nullptr : Adapt(manager.GetCurrentTool());
    }
    CCanvasTool* FindTool(int id) override
    {
        CScene* scene = FindScene();
        return scene ? Adapt(scene->GetToolManager().FindTool(id)) : nullptr;
    }
    void SelectToolById(int id) override
    {
        CScene* scene = FindScene();
        if (!scene) return;
        CToolManager& manager = scene->GetToolManager();
        const int code = manager.IndexOfTool(id);
        // A negative code means the manager has no such tool, and the current one stays.
        if (code >= 0) manager.SelectTool(code);
    }

private:
    std::unordered_map<CTool*, std::unique_ptr<CToolAdapter>> m_adapters;
};

CSceneToolPort& ScenePort()
{
    static CSceneToolPort port;
    return port;
}

CCanvasToolPort* g_port = nullptr;

// Defined down here because it needs ScenePort: the sub-tool is wrapped through the same map as
// top-level tools. A tool that is not a CToolGroup gives null.
CCanvasTool* CToolAdapter::GetCurrentSubTool()
{
    auto* group = dynamic_cast<CToolGroup*>(m_tool);
    return group ? ScenePort().Adapt(group->GetCurrentSubToolPtr()) : nullptr;
}

} // namespace

CCanvasToolPort* SetCanvasToolPort(CCanvasToolPort* port)
{
    // Returns null if no port was set, so passing the result back later restores the earlier state
    // either way. The port is not owned and must outlive its use here.
    CCanvasToolPort* old = g_port;
    g_port = port;
    return old;
}

CCanvasToolPort* GetCanvasToolPort() { return g_port ? g_port : &ScenePort(); }
