#pragma once

// The one canvas window, as tools, panels and worker notifications reach it.

class CWnd;

void SetCanvasWnd(CWnd* canvas);
CWnd* GetCanvasWnd();
