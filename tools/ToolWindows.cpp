#include "tools/ToolWindows.h"

namespace {
CToolPaletteDlg* g_palette = nullptr;
CWnd* g_optionsPanel = nullptr;
}  // namespace

void SetToolPaletteWnd(CToolPaletteDlg* palette) { g_palette = palette; }
CToolPaletteDlg* GetToolPaletteWnd() { return g_palette; }
void SetToolOptionsPanel(CWnd* panel) { g_optionsPanel = panel; }
CWnd* GetToolOptionsPanel() { return g_optionsPanel; }
