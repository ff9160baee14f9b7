#pragma once

// The screen of a test's X display, read in the test's own process: a session takes a shot every
// few hundred milliseconds while it waits for the screen to settle, and a grab through the X
// connection costs a few milliseconds where a separate screenshot program and its PNG file cost a
// tenth of a second of each core. Xlib stays inside the .cpp, so that its macros reach no test file.

#include <QImage>

#include <memory>
#include <string>

class DeskScreen {
public:
    DeskScreen();
    ~DeskScreen();
    DeskScreen(const DeskScreen&) = delete;
    DeskScreen& operator=(const DeskScreen&) = delete;

    // The part (x, y, w, h) of the root window of `display` (all of it when w or h is 0), as
    // RGB32; a null image when the display can't be read.
    QImage Grab(const std::string& display, int x = 0, int y = 0, int w = 0, int h = 0);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
