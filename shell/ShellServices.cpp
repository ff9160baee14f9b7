#include "shell/ShellServices.h"

#include "geometry/CanvasWindow.h"

CShellServices& GetShellServices()
{
    static CShellServices services;
    return services;
}

namespace {

// Code below the shell (a restored project setting) reaches the scroll bars through the canvas
// window's updater, which asks whatever the shell's table holds at the time.
const bool g_scrollBarsForwarded = [] {
    SetCanvasScrollBarsUpdater([](int mode) {
        if (const auto& update = GetShellServices().updateCanvasScrollBars) update(mode);
    });
    return true;
}();

}  // namespace
