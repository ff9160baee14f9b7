/*
 * Holds two window pointers in globals without owning them; each is null until set, and setting
 * replaces it.
 */
#include "paint/BrushLibraryWnd.h"

namespace {
CWnd* g_target = nullptr;
CBrushLibraryWindow* g_library = nullptr;
}

void SetBrushLibraryWnd(CWnd* window) { g_target = window; }
CWnd* GetBrushLibraryWnd() { return g_target; }
void SetBrushLibraryWindow(CBrushLibraryWindow* window) { g_library = window; }
CBrushLibraryWindow* GetBrushLibraryWindow() { return g_library; }
