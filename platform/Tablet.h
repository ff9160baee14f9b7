#pragma once

// The pen tablet: pressure, the pen's end and its buttons, read from the desktop's tablet events
// on the window the tablet was opened for. A program without a tablet works with the mouse alone.
//
// The desktop delivers a tablet event before the mouse press it makes of it, so a sample is
// queued by the time the window's button-down message is handled; WaitPacket answers the newest
// queued one, or waits for one while the desktop's events are processed.

#include "platform/WinTypes.h"

#include <deque>

class CWnd;

struct CTabletSample {
    float x = 0.0f;  // 0..1 across the window
    float y = 0.0f;  // 0..1 down the window
    float orientationAngle = 0.0f;               // radians
    float orientationAxis[3] = {0.0f, 0.0f, 1.0f};
    float pressure = 0.0f;         // 0..1
    float tangentPressure = 0.0f;  // 0..1
    int physicalId = 0;
    int buttons = 0;  // bit 0 the tip, bit 1 the barrel button
    int cursor = 0;   // 2: the eraser end of the pen
};

class CTablet {
public:
    // True when the desktop reports a pen (stylus) device; the window then receives its samples.
    bool Open(CWnd* window, int digitizing);
    // A digitizing context moves no cursor; the desktop's tablet always does, so only the flag
    // is kept.
    bool OpenContext(int digitizing);
    int IsDigitizing() const { return m_digitizing; }
    // Waits up to the timeout for a sample; true when the sample was filled.
    bool WaitPacket(CTabletSample& sample, int timeoutMs);
    // Takes every queued sample; the newest fills the sample. False when none was queued, or
    // when the newest is older than a quarter second (the pen hovered, then the mouse clicked).
    bool ReadPacket(CTabletSample& sample);

    CWnd* GetWindow() const { return m_window; }
    bool IsOpen() const { return m_open; }
    // Called by the windows' widgets for every tablet event, and by tests.
    void QueueSample(const CTabletSample& sample);
    void Close();

private:
    CWnd* m_window = nullptr;
    bool m_open = false;
    int m_digitizing = 0;
    struct Queued {
        CTabletSample sample;
        long long stampMs;
    };
    std::deque<Queued> m_queue;
    class QEventLoop* m_waiting = nullptr;
};

// The one tablet of the process, made on first use.
CTablet* GetTabletInstance();
inline CTablet* GetTabletDevice() { return GetTabletInstance(); }

// Test hooks: pretend that a pen device is (or is not) attached, or ask the desktop again (-1);
// and queue a sample as a tablet event on the opened window would.
void AfxSetTabletPresentForTest(int present);
void AfxInjectTabletSample(const CTabletSample& sample);
// Internal: a window's widget got a tablet event.
void AfxTabletEvent(CWnd* wnd, class QTabletEvent* e, class QWidget* widget);
