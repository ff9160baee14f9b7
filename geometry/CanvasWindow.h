#pragma once

// The one canvas window, as tools, panels and worker notifications reach it.

#include <functional>

class CWnd;

void SetCanvasWnd(CWnd* canvas);
CWnd* GetCanvasWnd();

// Repaints the canvas at once (invalidate, erase, update now).
void RedrawCanvas();

// Brings the canvas's scroll bars up to a size or zoom change (the mode as the canvas defines
// it). The shell installs the updater; while none is installed nothing happens.
void SetCanvasScrollBarsUpdater(std::function<void(int mode)> updater);
void UpdateCanvasScrollBars(int mode);

// Brings a canvas window's scroll bars and the view's pan offset in line after a change of
// zoom, pan, project size or window size: recompute 1 takes the scroll positions from the pan
// offset, 0 keeps what the bars hold. The canvas's host installs the fitter when the program
// loads, so that tools zooming and panning a canvas of their own (in tests) fit it the same way;
// while none is installed nothing happens.
using CanvasScrollBarsFitter = void (*)(CWnd* canvas, int recompute);
void SetCanvasScrollBarsFitter(CanvasScrollBarsFitter fitter);
void UpdateCanvasScrollBars(CWnd* canvas, int recompute);
