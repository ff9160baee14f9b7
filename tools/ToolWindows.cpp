/*
 * Keeps three registrations that stay null until their setters run, and sends canvas changes out
 * through the observer that the installed lookup finds.
 */
#include "tools/ToolWindows.h"

#include "geometry/CanvasWindow.h"
#include "model/Scene.h"
#include "model/SceneObserver.h"

namespace {
CToolPaletteDlg* g_palette = nullptr;
CWnd* g_optionsPanel = nullptr;
CanvasObserverLookup g_canvasObserver = nullptr;
}  // namespace

void SetToolPaletteWnd(CToolPaletteDlg* palette) { g_palette = palette; }
CToolPaletteDlg* GetToolPaletteWnd() { return g_palette; }
void SetToolOptionsPanel(CWnd* panel) { g_optionsPanel = panel; }
CWnd* GetToolOptionsPanel() { return g_optionsPanel; }

void SetCanvasObserverLookup(CanvasObserverLookup lookup) { g_canvasObserver = lookup; }

int BroadcastFromCanvas(ChangeKind kind)
{
    // Without a lookup, or when it returns null, the scene broadcasts instead, with a null sender.
    if (CSceneObserver* observer = g_canvasObserver ? g_canvasObserver(GetCanvasWnd()) : nullptr)
        return observer->UpdateOthers(kind);
    return GetScene().UpdateAllViews(nullptr, kind);
}
