#pragma once

// The windows of a test's X display as a window-listing program reads them, asked in the test's
// own process: a session looks for its dialogs and menus several times a second while it waits,
// and a listing program started for each look (and one more for each window's title) costs the
// loaded cores more than the session's own work. Xlib stays inside the .cpp, so that its macros
// reach no test file.

#include <memory>
#include <string>
#include <vector>

class DeskWindows {
public:
    DeskWindows();
    ~DeskWindows();
    DeskWindows(const DeskWindows&) = delete;
    DeskWindows& operator=(const DeskWindows&) = delete;

    // The viewable windows of `display` (of process `pid` only, by the _NET_WM_PID they carry,
    // when it is above 0), as decimal ids in the order the search of xdotool lists them: each
    // window's children bottom to top, then their children in turn.
    std::vector<std::string> Viewable(const std::string& display, long pid = 0);
    // The window's title (_NET_WM_NAME, else WM_NAME); empty when it has none or is gone.
    std::string Name(const std::string& display, const std::string& window);
    // Whether the window bypasses the window manager (override-redirect): a menu, a popup list
    // or a tooltip. False when it is gone.
    bool IsPopup(const std::string& display, const std::string& window);
    // The process the window belongs to by its _NET_WM_PID; 0 when it names none.
    long Pid(const std::string& display, const std::string& window);

    struct Box {
        int x = 0, y = 0, w = 0, h = 0;
    };
    // The window's place on the screen and its size; all 0 when it is gone. `asXdotool` gives
    // the place as xdotool's getwindowgeometry does, which for a window inside another (framed
    // by a window manager) adds the window's offset in its frame once more; without it the
    // place is the window's own upper-left corner, as xwininfo reads it.
    Box Geometry(const std::string& display, const std::string& window, bool asXdotool);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
