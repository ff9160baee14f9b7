#pragma once

// Pictures of the screen for the capture commands and the screen recorder, taken from the X
// server: the desktop, a window the user clicks, a region the user drags, and a given window or
// rectangle. Every picture is a new 32-bit bitmap (opaque 0xFFRRGGBB) that the caller deletes
// with DeleteObject; null when nothing was captured. Without an X display nothing is captured.
//
// Under Wayland only XWayland's windows can be seen.

#include "platform/GdiObject.h"
#include "platform/WinTypes.h"

class CEvent;

// An X window as the capture calls name it (the client window the user picked).
using CAPTUREWND = unsigned long;

// Capture needs no switch of the system's security here: always 1 (may go on).
inline int CheckUacForCapture() { return 1; }

// True when an X display can be reached or a capture source stands in for the screen (the
// capture commands are greyed otherwise).
bool CaptureDisplayAvailable();
// Closes this thread's connection to the display (tests, before their server goes away).
void CloseCaptureDisplay();

// The whole screen; with cursor set the pointer's picture is drawn at its place.
//
// The grabs of the whole screen, a window or a rectangle take `reuse` over: a picture of the area's
// size is written in place and returned, anything else is deleted and a new picture made. A
// recording hands back the picture it has turned into a frame, so that grabbing the screen 100
// times a second does not make (and fault in) a new picture of several megabytes each time.
HBITMAP CaptureDesktopBmp(BOOL cursor, int reserved, HBITMAP reuse = nullptr);
// Waits for the user to click a window (crosshair pointer, the pointer grabbed) and takes it as
// it shows on the screen. Esc or the right button gives null.
HBITMAP CaptureWindowBmp(int reserved);
// Waits for the user to drag a region (a rubber band follows the pointer) and takes it. Esc
// gives null.
HBITMAP CaptureRegionBmp(BOOL cursor, int reserved);
// The window's area on the screen, or a screen rectangle (clipped to the screen).
HBITMAP CreateBmp(CAPTUREWND window, BOOL cursor, HBITMAP reuse = nullptr);
HBITMAP CreateBmp(const RECT& rect, BOOL cursor, HBITMAP reuse = nullptr);

// The two picks alone: the window the user clicks (0 on Esc), the rectangle the user drags
// (false on Esc, the rectangle then empty).
CAPTUREWND RecordWindow();
BOOL PickRecordRegion(RECT* rect);
// True while the picked window still exists.
BOOL IsCaptureWindow(CAPTUREWND window);

// F9 pressed in any program posts the registered message "Record_Stop" to the window: the key
// alone is grabbed, with and without Num Lock and Caps Lock. False when another program holds
// F9 already (nothing is grabbed then). Released by ReleaseRecordKeyboardHook and at exit.
BOOL SetRecordKeyboardHook(HWND window);
void ReleaseRecordKeyboardHook();

// The change hook of a recording: GetDynEvent's auto-reset event is set whenever something on
// the screen changed (every 10 ms when the server cannot report changes). Null before SetDynHook.
void SetDynHook();
CEvent* GetDynEvent();
void ReleaseDynHook();

// The grab of a rectangle reads the screen through shared memory when the server offers it;
// false forces the plain image request (benchmarks compare the two).
void SetCaptureSharedMemory(bool use);

// Stands in for the screen (tests of the recorder with no X server). Null restores the screen.
class ICaptureSource {
public:
    virtual ~ICaptureSource() = default;
    virtual HBITMAP CreateBmp(CAPTUREWND window, BOOL cursor) = 0;
    virtual HBITMAP CreateBmp(const RECT& rect, BOOL cursor) = 0;
    virtual HBITMAP Desktop(BOOL cursor) = 0;
    virtual void SetDynHook() = 0;
    virtual CEvent* GetDynEvent() = 0;
    virtual void ReleaseDynHook() = 0;
};
void SetCaptureSource(ICaptureSource* source);

// A new opaque 32-bit bitmap from top-down 0x??RRGGBB pixels (also for capture sources).
HBITMAP CreateCaptureBitmap(int width, int height, const DWORD* pixels);
