#pragma once

// The application windows a dialog keeps still while it runs on top of the edited project: the
// frame bar, the tool palette, the palette's attribute panel and the canvas. The main frame and
// its menus are not among them.

#include <array>

class CWnd;

std::array<CWnd*, 4> EditingWindows();

// Disables the editing windows that are enabled now, and enables them again at the end of the
// scope when they are still the program's.
class CEditingWindowsDisabled {
public:
    CEditingWindowsDisabled();
    ~CEditingWindowsDisabled();
    CEditingWindowsDisabled(const CEditingWindowsDisabled&) = delete;
    CEditingWindowsDisabled& operator=(const CEditingWindowsDisabled&) = delete;

private:
    std::array<CWnd*, 4> m_disabled{};
};
