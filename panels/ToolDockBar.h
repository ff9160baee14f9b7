#pragma once

// The "Tool" bar: a docking control bar (control id 2448, docked on the left) that hosts the
// tool palette. The tool palette issue fills it; until then it is an empty docked bar.

#include "platform/ControlBar.h"

class CToolDockBar : public CControlBar {
public:
    CToolDockBar();
    ~CToolDockBar() override;
    // The visual style of the docking toolkit (kept; the platform draws its own frame).
    void SetDisplayStyle(int style) { m_displayStyle = style; }
    int GetDisplayStyle() const { return m_displayStyle; }

private:
    int m_displayStyle = 0;
};
