#pragma once

// Plays the project's frames in real time: the scene's current frame (or a preview window's
// frame) steps when the frames' accumulated delays have elapsed, measured against a sound's
// playback position when one plays along, against a recording's time while one records, and
// against the steady clock otherwise. Playback runs on the UI thread inside a loop that pumps
// messages; a 1 ms periodic timer only paces that loop.

#include "platform/WinTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CEvent;

// How a player reports to its owner.
class CPlayerNotify {
public:
    virtual ~CPlayerNotify() = default;
    // True ends playback at the next tick.
    virtual bool IsStopRequested() = 0;
    // A frame is due; true when the owner showed it itself.
    virtual bool OnPlayFrame(int index) = 0;
    // True when the player serves a preview window and not the canvas.
    virtual bool IsExternalPreview() = 0;
};

// The notify object of a preview window: frames go to its callback, and its stop test reads the
// window's stopped flag.
class CPlayerFrameNotify : public CPlayerNotify {
public:
    using FrameCallback = void (*)(void* context, int index);
    CPlayerFrameNotify(std::function<bool()> stopTest, void* context, FrameCallback callback)
        : m_stopTest(std::move(stopTest)), m_context(context), m_callback(callback)
    {
    }
    bool IsStopRequested() override { return !m_stopTest || m_stopTest(); }
    bool OnPlayFrame(int index) override
    {
        if (!m_callback) return false;
        m_callback(m_context, index);
        return true;
    }
    bool IsExternalPreview() override { return m_callback != nullptr; }

private:
    std::function<bool()> m_stopTest;
    void* m_context;
    FrameCallback m_callback;
};

// What paces the loop: a tick source and a millisecond clock. The real one is the multimedia
// timer setting an auto-reset event every millisecond and the steady clock; tests inject their
// own.
class CPlayerTicks {
public:
    virtual ~CPlayerTicks() = default;
    virtual void Start() = 0;
    // Waits for the next tick, at most the given time.
    virtual void WaitTick(DWORD maxMs) = 0;
    virtual ULONGLONG Now() = 0;
    virtual void Stop() = 0;
};
std::unique_ptr<CPlayerTicks> MakeTimerTicks();

// A sound that plays along (the wave player's calls); tests use fakes that report positions.
class CPlayerSound {
public:
    virtual ~CPlayerSound() = default;
    // Set before Play: restart at the end, and what runs (on the UI thread) when the end comes.
    virtual void SetLoop(int loop, void (*endCallback)(void*), void* endContext) = 0;
    // 1 when playing.
    virtual int Play(const std::string& path, float startSeconds) = 0;
    // Milliseconds since Play.
    virtual DWORD GetPosition() const = 0;
    virtual bool IsPlaying() const = 0;
    virtual void Stop() = 0;
};
std::unique_ptr<CPlayerSound> MakeWaveSound();

// A recording that runs while the animation plays (the wave recorder's calls).
class CPlayerRecorder {
public:
    virtual ~CPlayerRecorder() = default;
    virtual int Start() = 0;
    // Milliseconds recorded, -1 when not recording.
    virtual int GetTime() const = 0;
};

// What the player does to the program around it; the shell installs the real ones, tests
// record them.
struct CPlayerHooks {
    // Notification 5 (started) and 6 (ended) to the main window.
    std::function<void(int code)> notifyMainWindow;
    // The frame bar shows the frame.
    std::function<void(int frame)> refreshFrameBar;
    // The panels (frame bar, canvas, tool bars) take input or not while a preview plays.
    std::function<void(bool enable)> enablePanels;
};
CPlayerHooks& GetPlayerHooks();

// The start time of every frame and the end of the last, in milliseconds: T[0] = 0 and
// T[i + 1] = T[i] + 10 x delay(i).
std::vector<ULONGLONG> BuildTimeline(const std::vector<int>& delays);

class CPlayer {
public:
    explicit CPlayer(CPlayerNotify* notify);
    ~CPlayer();
    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    // Before Start: the tick source and the sound maker (defaults: the multimedia timer and the
    // wave player).
    void SetTicks(std::unique_ptr<CPlayerTicks> ticks) { m_ticks = std::move(ticks); }
    void SetSoundFactory(std::function<std::unique_ptr<CPlayerSound>()> make) { m_makeSound = std::move(make); }

    // Starts the timer, tells the main window and puts the scene into play mode (not for a
    // preview window). Returns 1.
    int Start();
    // Plays until stopped, the last frame's time passes without the loop flag, or a click or
    // close message waits in the queue. Returns 0.
    int Run(const std::string& soundPath, CPlayerRecorder* recorder);
    void WaitDone();
    void SignalDone();
    bool IsRunning() const { return m_running; }
    int GetStartFrame() const { return m_startFrame; }

private:
    bool EndingMessageWaiting();
    std::unique_ptr<CPlayerSound> StartSound(const std::string& path, float seconds, int loop);
    static void OnSoundEnd(void* context);

    CPlayerNotify* m_notify;
    std::unique_ptr<CPlayerTicks> m_ticks;
    std::function<std::unique_ptr<CPlayerSound>()> m_makeSound;
    std::unique_ptr<CEvent> m_doneEvent;
    int m_startFrame = 0;
    int m_nextFrame = 0;
    bool m_started = false;
    bool m_running = false;
};
