#pragma once

// The dynamic screen recording: a capture thread takes a picture of the desktop, a window or a
// region whenever the screen changed and the interval's tick came, into a ring of 32 slots; the
// UI thread turns every picture that differs from the last one into a Painter object on the next
// frame, with the time between the two pictures as the delay.

#include "platform/ScreenCapture.h"
#include "platform/Sync.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CGraphObj;

class CScreenRecorder {
public:
    enum SourceKind { kDesktop = 0, kWindow = 1, kRegion = 2 };
    static constexpr int kSlots = 32;
    static constexpr int kFirstDelay = 30;   // 1/100 s, the first picture of a recording
    static constexpr DWORD kPollWaitMs = 50;  // Poll's longest wait for a picture

    // Makes a frame of a picture: (bitmap, last object, delay) -> the object now last. The
    // program's is CreatePainterFromBitmap with no undo record; tests count pictures instead.
    // The bitmap stays the recorder's: it is grabbed into again.
    using Converter = std::function<CGraphObj*(HBITMAP bitmap, CGraphObj* last, int delay)>;
    // Milliseconds, never going back: GetTickCount64, or a test's clock, which sets the time
    // each picture is stamped with (the delays) and the interval is held on.
    using Clock = std::function<ULONGLONG()>;

    CScreenRecorder();
    ~CScreenRecorder();
    CScreenRecorder(const CScreenRecorder&) = delete;
    CScreenRecorder& operator=(const CScreenRecorder&) = delete;

    // kind, region (kind 2), window (kind 1), interval in 1/100 s, whether the pointer is drawn.
    void SetSource(int kind, const RECT& region, CAPTUREWND window, int interval, BOOL cursor);
    void SetConverter(Converter converter) { m_converter = std::move(converter); }
    void SetClock(Clock clock) { m_clock = std::move(clock); }

    int Start();
    int Stop();
    bool IsStopped() const { return !m_stop; }
    // Turns the next picture into a frame; waits for it at most kPollWaitMs, so that the loop
    // calling it keeps the program answering on a screen that does not change.
    void Poll();
    bool ConvertSlot(int index);

    CGraphObj* GetLastObject() const { return m_last; }
    // How often the loop asked for a picture: between two asks it answers the user.
    int GetPollCount() const { return m_polls; }

private:
    struct Slot {
        HBITMAP bitmap = nullptr;
        ULONGLONG tick = 0;
    };
    DWORD CaptureThread();
    HBITMAP TakePicture(HBITMAP reuse) const;
    void FreeSlots();
    // Pictures already made into frames, kept for the next grabs to write into (a few at most:
    // the thread is seldom more than one picture ahead of the loop).
    HBITMAP TakeSpare();
    void KeepSpare(HBITMAP bitmap);

    int m_kind = kRegion;
    RECT m_region{};
    CAPTUREWND m_window = 0;
    int m_interval = 1;
    BOOL m_cursor = FALSE;

    std::array<Slot, kSlots> m_slots{};
    std::unique_ptr<CSemaphore> m_filled, m_free;
    int m_read = 0, m_write = 0;
    std::unique_ptr<CEvent> m_stop;
    std::unique_ptr<CThread> m_thread;
    CEvent* m_change = nullptr;

    std::mutex m_spareLock;
    std::vector<HBITMAP> m_spares;

    CGraphObj* m_last = nullptr;
    ULONGLONG m_lastTick = 0;
    bool m_first = true;
    std::atomic<int> m_polls{0};
    Converter m_converter;
    Clock m_clock;
};
