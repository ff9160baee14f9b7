#include "geometry/CanvasWindow.h"

#include <utility>

namespace {
CWnd* g_canvas = nullptr;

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

void SetCanvasScrollBarsUpdater(std::function<void(int mode)> updater)
{
    ScrollBarsUpdater() = std::move(updater);
}

void UpdateCanvasScrollBars(int mode)
{
    if (const auto& update = ScrollBarsUpdater()) update(mode);
}
