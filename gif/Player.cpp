/*
 * Runs the animation in a loop on the calling thread: each pass waits for a tick, works out the
 * play time t and shows the next frame once t reaches that frame's start in the timeline. The time
 * comes from the sound's position, the recorder or the clock. m_nextFrame carries the loop's
 * progress, and OnSoundEnd can set it back to 0. Start notes the scene's current frame, which Run
 * puts back at the end; Run calls Start itself when that has not happened yet.
 */
#include "gif/Player.h"

#include "media/WavePlayer.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "platform/Messages.h"
#include "platform/PlaybackLoop.h"
#include "platform/Sync.h"
#include "platform/TimerClock.h"
#include "platform/WinUser.h"

#include <algorithm>
#include <sys/stat.h>

namespace {

// Longest wait for one tick: without ticks the loop still looks at the stop request and the
// message queue about every 150 ms.
constexpr DWORD kTickWaitMs = 150;

class CTimerTicks : public CPlayerTicks {
public:
    void Start() override
    {
        // Auto-reset, so ticks that arrive while a frame is being drawn merge into one instead of
        // queuing up.
        m_tick = std::make_unique<CEvent>(false, false);
        m_timer.Start(m_tick.get());
    }
    void WaitTick(DWORD maxMs) override
    {
        if (m_tick) WaitForSingleObject(m_tick.get(), maxMs);
    }
    // The timers' clock: a test that holds it plays the frames by the time its steps stand for.
    ULONGLONG Now() override { return TimerClockNow(); }
    void Stop() override { m_timer.Stop(); }

private:
    // The timer goes before the event it sets.
    std::unique_ptr<CEvent> m_tick;
    CTickTimer m_timer;
};

class CWaveSound : public CPlayerSound {
public:
    void SetLoop(int loop, void (*endCallback)(void*), void* endContext) override
    {
        m_player.m_loop = loop;
        m_player.m_endCallback = endCallback;
        m_player.m_endContext = endContext;
    }
    int Play(const std::string& path, float startSeconds) override { return m_player.Play(path, startSeconds); }
    DWORD GetPosition() const override { return m_player.GetPosition(); }
    bool IsPlaying() const override { return m_player.IsPlaying(); }
    void Stop() override { m_player.Stop(); }

private:
    CWavePlayer m_player;
};

bool FileExists(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::unique_ptr<CPlayerTicks> MakeTimerTicks() { return std::make_unique<CTimerTicks>(); }
std::unique_ptr<CPlayerSound> MakeWaveSound() { return std::make_unique<CWaveSound>(); }

CPlayerHooks& GetPlayerHooks()
{
    static CPlayerHooks hooks;
    return hooks;
}

std::vector<ULONGLONG> BuildTimeline(const std::vector<int>& delays)
{
    std::vector<ULONGLONG> t(delays.size() + 1, 0);
    // A negative delay counts as 0, so the times never run backwards; 10ull keeps the product in
    // 64 bits. Delays {10, 5} give {0, 100, 150}.
    for (std::size_t i = 0; i < delays.size(); ++i) t[i + 1] = t[i] + 10ull * static_cast<ULONGLONG>(std::max(0, delays[i]));
    return t;
}

CPlayer::CPlayer(CPlayerNotify* notify) : m_notify(notify), m_makeSound(MakeWaveSound) {}

CPlayer::~CPlayer()
{
    if (m_ticks) m_ticks->Stop();
}

int CPlayer::Start()
{
    // Made only now, so that a source given through SetTicks takes precedence.
    if (!m_ticks) m_ticks = MakeTimerTicks();
    m_ticks->Start();
    const bool external = m_notify && m_notify->IsExternalPreview();
    if (!external && GetPlayerHooks().notifyMainWindow) GetPlayerHooks().notifyMainWindow(5);
    CScene& scene = GetScene();
    m_startFrame = scene.GetCurFrame();
    // Manual reset: once playback has ended every later wait returns at once.
    m_doneEvent = std::make_unique<CEvent>(false, true);
    // Paired with EndObjectPlayback at the end of Run, under the same external test.
    if (!external) scene.BeginObjectPlayback(m_startFrame);
    m_started = true;
    return 1;
}

void CPlayer::OnSoundEnd(void* context) { static_cast<CPlayer*>(context)->m_nextFrame = 0; }

std::unique_ptr<CPlayerSound> CPlayer::StartSound(const std::string& path, float seconds, int loop)
{
    if (!m_makeSound) return nullptr;
    std::unique_ptr<CPlayerSound> sound = m_makeSound();
    if (!sound) return nullptr;
    // The sound keeps a pointer to this player for its end callback, so it must not outlive the
    // player; Run holds it in a local and releases it before returning.
    sound->SetLoop(loop, &CPlayer::OnSoundEnd, this);
    if (sound->Play(path, seconds) != 1) return nullptr; // paced by the clock instead
    return sound;
}

// A click or a close message ends playback and stays queued for its window; anything else is
// handled here, which is how Stop reaches the owner while the loop runs.
bool CPlayer::EndingMessageWaiting() { return PumpUntilPlaybackEnds(); }

int CPlayer::Run(const std::string& soundPath, CPlayerRecorder* recorder)
{
    if (!m_started) Start();
    m_running = true;
    CScene& scene = GetScene();
    CFrameList* list = scene.GetFrameList();
    const int n = list ? list->GetCount() : 0;
    std::vector<int> delays(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) delays[static_cast<std::size_t>(k)] = list->GetAt(k)->GetInfo().delay;
    // T has n + 1 entries, so index n, the end of the last frame, is valid and even an empty list
    // gives T[0] = 0.
    const std::vector<ULONGLONG> T = BuildTimeline(delays);
    int s = std::clamp(m_startFrame, 0, n);
    const bool external = m_notify && m_notify->IsExternalPreview();
    auto loopFlag = [&scene] { return scene.GetSystemSet().playLoop != 0; };

    std::unique_ptr<CPlayerSound> sound;
    if (FileExists(soundPath))
        sound = StartSound(soundPath, static_cast<float>(T[static_cast<std::size_t>(s)]) / 1000.0f, loopFlag() ? 1 : 0);

    // c is the play time at which the sound or the clock began, and their elapsed time is added to
    // it. With delays {10, 5} and start frame 1, c is 100, and 30 ms later t is 130.
    ULONGLONG c = T[static_cast<std::size_t>(s)];
    ULONGLONG t0 = m_ticks->Now();
    ULONGLONG t = c;
    long long lastPosition = -1;
    // When the recorded time last moved, by the clock.
    ULONGLONG positionAt = t0;
    if (sound) {
        lastPosition = sound->GetPosition();
        t = c + static_cast<ULONGLONG>(lastPosition);
    } else if (recorder && !recorder->Start()) {
        // A recorder that cannot start records nothing: the frames go by the clock.
        recorder = nullptr;
    } else if (recorder) {
        lastPosition = std::max(0, recorder->GetTime());
        t = static_cast<ULONGLONG>(lastPosition);
        // The recorded time counts from zero, so the frames start at the first one too.
        s = 0;
    }
    m_nextFrame = s;
    bool looped = false;

    while (m_nextFrame <= n) {
        m_ticks->WaitTick(kTickWaitMs);
        if (sound && sound->IsPlaying()) {
            const long long p = sound->GetPosition();
            // The reported position can stand still between two passes; t then creeps on by 1 ms a
            // pass until it moves again. With c = 100, positions 40, 40, 42 give 140, 141, 142.
            t = p != lastPosition ? c + static_cast<ULONGLONG>(p) : t + 1;
            lastPosition = p;
        } else if (recorder && !looped) {
            // The recorded time moves a buffer at a time; in between, and while the input
            // stalls, the clock carries it on, so that the frames never wait on the recorder
            // however long a frame takes to show.
            const long long p = std::max(0, recorder->GetTime());
            if (p != lastPosition) positionAt = m_ticks->Now();
            t = static_cast<ULONGLONG>(p) + (m_ticks->Now() - positionAt);
            lastPosition = p;
        } else {
            t = c + (m_ticks->Now() - t0);
        }
        if (!m_notify || m_notify->IsStopRequested()) break;
        const int i = std::clamp(m_nextFrame, 0, n);
        // At most one frame is shown per pass, so late frames are caught up one by one and not
        // skipped. At i = n nothing is shown: reaching T[n] only moves m_nextFrame to n + 1, which
        // ends the loop or starts the next round.
        if (t >= T[static_cast<std::size_t>(i)]) {
            if (i < n && !m_notify->OnPlayFrame(i)) {
                scene.PlayFrame(i);
                if (GetPlayerHooks().refreshFrameBar) GetPlayerHooks().refreshFrameBar(i);
            }
            m_nextFrame = i + 1;
        }
        if (EndingMessageWaiting()) break;
        // The flag is read again on each pass, so switching looping on or off takes effect during
        // playback.
        if (loopFlag() && m_nextFrame > n) {
            if (sound) {
                sound->Stop();
                sound = StartSound(soundPath, 0.0f, 1);
                if (sound) {
                    lastPosition = sound->GetPosition();
                    t = static_cast<ULONGLONG>(lastPosition);
                }
            }
            if (!sound) {
                t0 = m_ticks->Now();
                t = 0;
            }
            // The new round counts from 0, not from the start frame. looped retires the recorder's
            // time, which does not start over with the frames.
            c = 0;
            m_nextFrame = 0;
            looped = true;
        }
    }

    if (sound) sound->Stop();
    sound.reset();
    if (!external) {
        scene.EndObjectPlayback();
        if (GetPlayerHooks().notifyMainWindow) GetPlayerHooks().notifyMainWindow(6);
    }
    m_ticks->Stop();
    if (m_doneEvent) m_doneEvent->SetEvent();
    scene.SetCurrentFrame(m_startFrame, 1);
    if (m_notify) m_notify->OnPlayFrame(m_startFrame);
    scene.UpdateObjectsAtFrame();
    m_running = false;
    return 0;
}

void CPlayer::WaitDone()
{
    // Skipped while Run is active: a wait made from inside its loop would block the thread that
    // has to set the event.
    if (m_doneEvent && !m_running) WaitForSingleObject(m_doneEvent.get(), INFINITE);
}

void CPlayer::SignalDone()
{
    if (m_doneEvent) m_doneEvent->SetEvent();
}
