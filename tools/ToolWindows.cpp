#include "tools/ToolWindows.h"

#include "geometry/CanvasWindow.h"
#include "model/Scene.h"
#include "shell/SceneWnd.h"

namespace {
CToolPaletteDlg* g_palette = nullptr;
CWnd* g_optionsPanel = nullptr;
}  // namespace

void SetToolPaletteWnd(CToolPaletteDlg* palette) { g_palette = palette; }
CToolPaletteDlg* GetToolPaletteWnd() { return g_palette; }
void SetToolOptionsPanel(CWnd* panel) { g_optionsPanel = panel; }
CWnd* GetToolOptionsPanel() { return g_optionsPanel; }

int BroadcastFromCanvas(ChangeKind kind)
{
    if (auto* canvas = dynamic_cast<CSceneWnd*>(GetCanvasWnd())) return canvas->GetObserver().UpdateOthers(kind);
    return GetScene().UpdateAllViews(nullptr, kind);
}
