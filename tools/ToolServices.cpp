#include "tools/ToolServices.h"

#include "geometry/CanvasWindow.h"
#include "model/BrushCursor.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "paint/PaintBrush.h"
#include "paint/SelectionArea.h"
#include "platform/WinUser.h"
#include "tools/FrameSizeTool.h"
#include "tools/GraphHandles.h"
#include "tools/SelectTool.h"
#include "tools/SelectionMoveTool.h"
#include "tools/Tool.h"
#include "tools/ToolManager.h"

#include <GL/gl.h>

#include <memory>

namespace {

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
    void DrawOutline(POINT client, float zoom) override
    {
        CTool* tool = GetCurrentToolResolved();
        CPaintBrush* brush = tool ? tool->GetBrush() : nullptr;
        if (!brush) return;
        // Inverting what lies under it, so that drawing it twice at one place takes it away.
        glEnable(GL_BLEND);
        brush->DrawCursorOutline(static_cast<float>(client.x), static_cast<float>(client.y), 0xFFFFFFFFu, zoom, true);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    void DrawToolOverlays() override { DrawObjectsToolOverlay(); }
};

CToolOverlaySource* g_overlaySource = nullptr;

}  // namespace

void DrawObjectsToolOverlay()
{
    CScene& scene = GetScene();
    CToolManager& manager = scene.GetToolManager();
    if (manager.GetCurrentIndex() < 0) return;
    CTool* tool = manager.GetCurrentTool();
    // The frame size tool shows the current frame's rectangle instead of the objects' handles.
    if (tool && tool->GetId() == CFrameSizeTool::kId) {
        DrawFrameSizeOverlay();
        return;
    }
    for (int i = 0; i < scene.GetObjectCount(); ++i) {
        CGraphObj* object = scene.GetObjectAt(i);
        if (!object->IsVisible() || !scene.IsObjectInFrame(object) || !object->GetHandles()) continue;
        object->GetHandles()->DrawToolOverlay(tool, GetCanvasWnd());
    }
    // The painter selection's marching outline, except while the selection move tool drags the
    // floating pixels: those carry the outline with them. The tool's own drag says so, not the
    // button: a click elsewhere (a thumbnail of the strip) redraws the canvas with the button
    // down, and that drawing would stand without the outline until the next one.
    const auto* mover = dynamic_cast<const CSelectionMoveTool*>(tool);
    const bool movingPixels = mover && mover->IsMoving();
    if (!movingPixels && !scene.GetSelectionArea().IsEmpty()) scene.GetSelectionArea().Draw(1);
}

void InstallToolServices()
{
    if (!g_overlaySource) g_overlaySource = new CToolOverlaySource;
    SetBrushCursorSource(g_overlaySource);
}

void RemoveToolServices()
{
    if (g_overlaySource) {
        CBrushCursorSource* previous = SetBrushCursorSource(nullptr);
        if (previous != g_overlaySource) SetBrushCursorSource(previous);
    }
}
