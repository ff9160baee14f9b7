#pragma once

// Another program's window on a test's X display: undecorated, painted by the server itself
// with XTestDesk's pattern, and changed by the test as an animation would change it. Xlib stays
// inside the .cpp, so that its macros reach no test file.

#include <cstdint>
#include <memory>
#include <string>

class DeskPatternWindow {
public:
    DeskPatternWindow();
    ~DeskPatternWindow();
    // Shows the window at (x, y) on the display with the pattern of `seed`; false without it.
    bool Show(const std::string& display, int x, int y, int w, int h, int seed);
    void Paint(int seed);
    // Waits until the pointer shows the named cursor (a pick holding the pointer shows its own).
    bool WaitForCursor(const std::string& name, int timeoutMs);
    // The pattern's colour (0xRRGGBB) at the window's own pixel (x, y).
    static std::uint32_t Pattern(int x, int y, int seed);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
