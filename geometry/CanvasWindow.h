#pragma once

// The one canvas window, as tools, panels and worker notifications reach it.

#include <functional>

class CWnd;

void SetCanvasWnd(CWnd* canvas);
CWnd* GetCanvasWnd();

// Brings the canvas's scroll bars up to a size or zoom change (the mode as the canvas defines
// it). The shell installs the updater; while none is installed nothing happens.
void SetCanvasScrollBarsUpdater(std::function<void(int mode)> updater);
void UpdateCanvasScrollBars(int mode);
