#pragma once

// A window's rectangle (screen coordinates) and visibility, kept as a 20-byte data record named
// after the placement.

#include "platform/WinTypes.h"

#include <string>

class CWindowPlacement {
public:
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
