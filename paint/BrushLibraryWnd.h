#pragma once

// The window that receives the brushes chosen in the brush library (WM_NOTIFY code 501, a
// CPaintBrush after the header). Brush pages register themselves while they show and clear the
// registration when they go, if it is still theirs.

class CWnd;

void SetBrushLibraryWnd(CWnd* window);
CWnd* GetBrushLibraryWnd();
