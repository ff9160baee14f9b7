#pragma once

// The show: the window glides from its start place to its end place, the frames play for the
// set number of passes, and the closing picture grows out of the centre of its place. Every
// step is paced by ticks (normally 1 ms; a tick is one completed wait for the tick event, or its
// 150 ms time-out), and the queue is looked at between steps. What the show does to the window,
// the queue, the sound and the timer goes through CPlayerHost, so that tests can count ticks.

#include "platform/WinTypes.h"

class CPackageImages;

class CPlayerHost {
public:
    virtual ~CPlayerHost() = default;
    // One tick: waits for the tick event, at most 150 ms.
    virtual void WaitTick() = 0;
    // Looks at the queue without taking an ending message (close, quit, a left click on the
    // window or its frame): true when one waits. Other messages are taken and dispatched, all of
    // them or only the first.
    virtual bool EndingMessageWaiting(bool firstOnly) = 0;
    virtual void ShowWindow() = 0;
    // Moves (and sizes) the window, repainting; show also shows and updates it.
    virtual void MoveWindow(int x, int y, int width, int height, bool show) = 0;
    // Draws the display index on the window's device context.
    virtual void Paint() = 0;
    virtual void StartSound() = 0;
    virtual void StopSound() = 0;
    virtual void StopTimer() = 0;
    virtual void GetScreenSize(int& width, int& height) = 0;
};

// The top-left corner of a window of the size at a place: 1 left, 2 right, 3 top, 4 bottom,
// 5 left top, 6 left bottom, 7 right top, 8 right bottom, 9 centre (halves toward zero).
POINT ScreenPosForCode(int code, int width, int height, int screenWidth, int screenHeight);
// The place a stored code stands for: 0 ("Random") one of 1 to 9 drawn from the value, a code
// outside 0 to 9 the centre.
int ResolvePositionCode(int code, int random);

// The line from one point to another as the line digitiser walks it: one point per pixel along
// the longer axis, beginning with the start and without the end.
class CGlidePath {
public:
    CGlidePath(POINT from, POINT to);
    int GetCount() const { return m_count; }
    // The next point; false after the last.
    bool Next(POINT& point);

private:
    POINT m_point;
    int m_dx, m_dy, m_xStep, m_yStep, m_error, m_count, m_done = 0;
    bool m_horizontal;
};

class CPackagePlayer {
public:
    // Runs the whole show; returns when the closing picture is complete or an ending message
    // came. Start and end codes must already be resolved (1 to 9).
    void PlayAnimation(CPlayerHost& host, CPackageImages& images);
    void GlideInWindow(CPlayerHost& host, CPackageImages& images);
    // False when an ending message cut the frames short.
    bool PlayFrames(CPlayerHost& host, CPackageImages& images);
    void GrowClosingWindow(CPlayerHost& host, CPackageImages& images);

    int loopCount = 1;
    int firstFrame = 0;
    int ticks = 0;  // ticks counted by the show so far
};
