/*
 * Keeps one process-wide canvas pointer and two installable scroll bar callbacks, so callers can
 * repaint or refit without knowing the canvas class; each action does nothing until its pointer or
 * callback is set.
 */
#include "geometry/CanvasWindow.h"

#include "platform/Wnd.h"

#include <utility>

namespace {
CWnd* g_canvas = nullptr;
CanvasScrollBarsFitter g_scrollBarsFitter = nullptr;

// Allocated on first use and never destroyed, so it is usable during static initialisation and at
// exit.
std::function<void(int)>& ScrollBarsUpdater()
{
    static auto* updater = new std::function<void(int)>;
    return *updater;
}
}

void SetCanvasWnd(CWnd* canvas)
{
    g_canvas = canvas;
}

CWnd* GetCanvasWnd()
{
    return g_canvas;
}

void RedrawCanvas()
{
    if (CWnd* canvas = GetCanvasWnd(); canvas && canvas->GetSafeHwnd())
        canvas->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void SetCanvasScrollBarsUpdater(std::function<void(int mode)> updater)
{
    ScrollBarsUpdater() = std::move(updater);
}

void UpdateCanvasScrollBars(int mode)
{
    if (const auto& update = ScrollBarsUpdater()) update(mode);
}

void SetCanvasScrollBarsFitter(CanvasScrollBarsFitter fitter)
{
    g_scrollBarsFitter = fitter;
}

void UpdateCanvasScrollBars(CWnd* canvas, int recompute)
{
    if (g_scrollBarsFitter) g_scrollBarsFitter(canvas, recompute);
}
