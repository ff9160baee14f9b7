#pragma once

// A window's rectangle (screen coordinates) and visibility, kept as a 20-byte data record named
// after the placement.

#include "platform/WinTypes.h"

#include <string>

class CWnd;

class CWindowPlacement {
public:
    // Takes the window's rectangle on the screen.
    void CaptureRect(CWnd* window);
    // Places the window where the record says (a child window within its parent's client area),
    // shown or hidden as stored; without a record, at the default rectangle when one is given.
    void Restore(CWnd* window, const RECT* defaultRect);
    // Reads the record; true only when it holds exactly 20 bytes.
    bool Load();
    // Writes the record when it has a name and its rectangle was captured, set or loaded.
    void Save() const;
    void SetRect(const RECT& rect);

    std::string name;
    int keepSize = 0;
    RECT rect{};
    int visible = 0;
    bool known = false;  // rectangle captured, set or loaded
};
