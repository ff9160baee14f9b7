#include "paint/BrushLibraryWnd.h"

namespace {
CWnd* g_target = nullptr;
}

void SetBrushLibraryWnd(CWnd* window) { g_target = window; }
CWnd* GetBrushLibraryWnd() { return g_target; }
