#pragma once

// The window that receives the brushes chosen in the brush library (WM_NOTIFY code 501, a
// CPaintBrush after the header). Brush pages register themselves while they show and clear the
// registration when they go, if it is still theirs.
//
// The brush library window itself (built above this folder) registers here too, so that the
// brush previews can show it and hand it brushes.

class CPaintBrush;
class CWnd;

void SetBrushLibraryWnd(CWnd* window);
CWnd* GetBrushLibraryWnd();

constexpr unsigned kBrushChosenNotify = 501;

class CBrushLibraryWindow {
public:
    virtual ~CBrushLibraryWindow() = default;
    virtual CWnd* LibraryWindow() = 0;
    // The selected entry takes the brush's settings and keeps its name; a message without one.
    virtual void ReplaceSelected(const CPaintBrush& brush) = 0;
    // Asks for a name and appends a copy of the brush under it.
    virtual void AddBrush(const CPaintBrush& brush) = 0;
};
void SetBrushLibraryWindow(CBrushLibraryWindow* window);
CBrushLibraryWindow* GetBrushLibraryWindow();
