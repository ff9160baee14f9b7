// The preview player driven by an injected tick source and clock: frames are shown when the
// accumulated delays have passed, measured by the clock, a sound's position or a recording's
// time, and playback ends where it started.

#include "gif/Player.h"
#include "media/tests/AudioTestUtil.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/tests/SceneFixture.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Every WaitTick is one millisecond of the fake clock; onTick runs after each.
class CFakeTicks : public CPlayerTicks {
public:
    void Start() override { started = true; }
    void WaitTick(DWORD) override
    {
        now += step;
        ++ticks;
        if (onTick) onTick(ticks);
    }
    ULONGLONG Now() override { return now; }
    void Stop() override { stopped = true; }

    ULONGLONG now = 1000;
    ULONGLONG step = 1;
    int ticks = 0;
    bool started = false;
    bool stopped = false;
    std::function<void(int tick)> onTick;
};

class CFakeSound : public CPlayerSound {
public:
    explicit CFakeSound(DWORD* position, float* startedAt) : m_position(position), m_startedAt(startedAt) {}
    void SetLoop(int, void (*)(void*), void*) override {}
    int Play(const std::string&, float startSeconds) override
    {
        *m_startedAt = startSeconds;
        m_playing = true;
        return 1;
    }
    DWORD GetPosition() const override { return *m_position; }
    bool IsPlaying() const override { return m_playing; }
    void Stop() override { m_playing = false; }

private:
    DWORD* m_position;
    float* m_startedAt;
    bool m_playing = false;
};

class CFakeRecorder : public CPlayerRecorder {
public:
    int Start() override
    {
        started = true;
        return startResult;
    }
    int GetTime() const override { return time; }
    bool started = false;
    int startResult = 1;
    int time = 0;
};

// Records what the owner is told; stops when asked to by the test.
class CRecordingNotify : public CPlayerNotify {
public:
    bool IsStopRequested() override { return stop; }
    bool OnPlayFrame(int index) override
    {
        asked.push_back(index);
        return external;
    }
    bool IsExternalPreview() override { return external; }
    bool stop = false;
    bool external = false;
    std::vector<int> asked;
};

struct Shown {
    int frame;
    ULONGLONG at;  // fake clock, or tick number for position-driven runs
    bool operator==(const Shown& o) const { return frame == o.frame && at == o.at; }
};

class PlayerTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        CScene& scene = InitializedScene();
        scene.GetSystemSet().playLoop = 0;
        GetPlayerHooks() = {};
        GetPlayerHooks().notifyMainWindow = [this](int code) { notified.push_back(code); };
        GetPlayerHooks().refreshFrameBar = [this](int frame) { shown.push_back({frame, useTicks ? ULONGLONG(ticks->ticks) : ticks->now - 1000}); };
    }
    void TearDown() override
    {
        GetPlayerHooks() = {};
        SceneTest::TearDown();
    }

    void SetDelays(const std::vector<int>& delays)
    {
        CFrameList* list = GetScene().GetFrameList();
        list->SetFrameCount(static_cast<int>(delays.size()), 0, 0);
        for (std::size_t i = 0; i < delays.size(); ++i) {
            CFrameInfo info = list->GetAt(static_cast<int>(i))->GetInfo();
            info.delay = delays[i];
            list->GetAt(static_cast<int>(i))->SetInfo(info);
        }
    }

    // Plays from the start frame; returns the fake clock's time spent.
    ULONGLONG Play(int startFrame, const std::string& sound = {}, CPlayerRecorder* recorder = nullptr)
    {
        GetScene().SetCurrentFrame(startFrame, 1);
        CPlayer player(&notify);
        auto fake = std::make_unique<CFakeTicks>();
        ticks = fake.get();
        ticks->step = tickStep;
        ticks->onTick = onTick;
        player.SetTicks(std::move(fake));
        if (makeSound) player.SetSoundFactory(makeSound);
        player.Start();
        const ULONGLONG begin = ticks->now;
        player.Run(sound, recorder);
        EXPECT_TRUE(ticks->stopped);
        tickCount = ticks->ticks;
        return ticks->now - begin;
    }

    CRecordingNotify notify;
    CFakeTicks* ticks = nullptr;  // while Play runs
    ULONGLONG tickStep = 1;       // milliseconds a tick of the fake clock takes
    int tickCount = 0;            // after it
    std::function<void(int)> onTick;
    std::function<std::unique_ptr<CPlayerSound>()> makeSound;
    bool useTicks = false;
    std::vector<int> notified;
    std::vector<Shown> shown;
};

}  // namespace

TEST(PlayerTimeline, StartTimesAreTheAccumulatedDelays)
{
    EXPECT_EQ(BuildTimeline({5, 10, 20}), (std::vector<ULONGLONG>{0, 50, 150, 350}));
    EXPECT_EQ(BuildTimeline({}), (std::vector<ULONGLONG>{0}));
}

TEST_F(PlayerTest, PlaysByTheClockAndReturnsToTheStartFrame)
{
    // A sound that cannot start (missing, or not a wave file) leaves the clock in charge.
    const std::string notWave = m_folder.File("notes.wav");
    std::ofstream(notWave) << "not a RIFF file";
    for (const std::string& sound : {std::string(), m_folder.File("missing.wav"), notWave}) {
        SCOPED_TRACE(sound);
        SetDelays({5, 10, 20});
        shown.clear();
        notify.asked.clear();
        const ULONGLONG spent = Play(1, sound);
        EXPECT_EQ(shown, (std::vector<Shown>{{1, 1}, {2, 100}})) << "frame 1 at the first tick, frame 2 100 ms later";
        EXPECT_EQ(spent, 300u) << "ends when the time reaches the end of the last frame";
        EXPECT_EQ(GetScene().GetCurFrame(), 1);
        EXPECT_EQ(notify.asked.back(), 1) << "the owner is shown the start frame again";
    }
}

TEST_F(PlayerTest, AllZeroDelaysAdvanceOneFramePerTick)
{
    SetDelays({0, 0, 0, 0});
    Play(0);
    EXPECT_EQ(shown, (std::vector<Shown>{{0, 1}, {1, 2}, {2, 3}, {3, 4}}));
}

TEST_F(PlayerTest, TheLoopFlagStartsAgainAtFrameZero)
{
    SetDelays({5, 5});
    GetScene().GetSystemSet().playLoop = 1;
    onTick = [this](int) {
        if (std::count_if(shown.begin(), shown.end(), [](const Shown& s) { return s.frame == 0; }) == 2) notify.stop = true;
    };
    Play(1);
    // 1 at once, the end of the pass at 50 ms, then frame 0 again after T[n] = 100 ms.
    EXPECT_EQ(shown, (std::vector<Shown>{{1, 1}, {0, 51}, {1, 100}, {0, 151}}));
    EXPECT_EQ(GetScene().GetCurFrame(), 1);
}

TEST_F(PlayerTest, StopEndsPlaybackAtTheNextTick)
{
    SetDelays({5, 5, 5});
    onTick = [this](int tick) {
        if (tick == 60) notify.stop = true;
    };
    EXPECT_EQ(Play(0), 60u);
    EXPECT_EQ(shown, (std::vector<Shown>{{0, 1}, {1, 50}}));
    EXPECT_EQ(GetScene().GetCurFrame(), 0);
}

TEST_F(PlayerTest, APostedClickEndsPlaybackAndStaysQueued)
{
    SetDelays({5, 5, 5});
    m_canvas.PostMessage(WM_LBUTTONDOWN, 0, 0);
    Play(0);
    EXPECT_EQ(tickCount, 1);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_LBUTTONDOWN));
}

TEST_F(PlayerTest, TheCanvasPlayerNotifiesTheMainWindowAndThePreviewPlayerDoesNot)
{
    SetDelays({5, 5});
    int playingDuringRun = -1;
    onTick = [&](int) { playingDuringRun = GetScene().IsPlaying(); };
    Play(0);
    EXPECT_EQ(notified, (std::vector<int>{5, 6}));
    EXPECT_EQ(playingDuringRun, 1);
    EXPECT_EQ(GetScene().IsPlaying(), 0);

    notified.clear();
    shown.clear();
    notify.asked.clear();
    notify.external = true;
    Play(0);
    EXPECT_TRUE(notified.empty());
    EXPECT_EQ(playingDuringRun, 0) << "the scene is not put into play mode";
    EXPECT_TRUE(shown.empty()) << "frames go to the callback, not the canvas";
    EXPECT_EQ(notify.asked, (std::vector<int>{0, 1, 0}));
}

TEST_F(PlayerTest, ASoundPacesTheFramesByItsPosition)
{
    // Started at frame 1 (T = 50): the sound starts 0.05 s in, the time is its position plus 50,
    // and a position that stalls moves the time on by 1 per tick.
    SetDelays({5, 10, 20});
    const std::string path = m_folder.File("sound.wav");
    std::ofstream(path) << "played by the fake";
    DWORD position = 0;
    float startedAt = -1;
    makeSound = [&] { return std::make_unique<CFakeSound>(&position, &startedAt); };
    onTick = [&](int tick) {
        if (tick == 2) position = 90;
    };
    useTicks = true;
    Play(1, path);
    EXPECT_FLOAT_EQ(startedAt, 0.05f);
    // Tick 1: 50; tick 2: 140; then 141, 142 ... 150 at tick 12; 350 at tick 212.
    EXPECT_EQ(shown, (std::vector<Shown>{{1, 1}, {2, 12}}));
    EXPECT_EQ(tickCount, 212);
    EXPECT_EQ(GetScene().GetCurFrame(), 1);
}

TEST_F(PlayerTest, ARecorderPlaysFromFrameZeroByItsTime)
{
    SetDelays({5, 10, 20});
    CFakeRecorder recorder;
    onTick = [&](int tick) { recorder.time = 10 * tick; };
    useTicks = true;
    Play(1, {}, &recorder);
    EXPECT_TRUE(recorder.started);
    EXPECT_EQ(shown, (std::vector<Shown>{{0, 1}, {1, 5}, {2, 15}}));
    EXPECT_EQ(tickCount, 35);
    EXPECT_EQ(GetScene().GetCurFrame(), 1);
}

// A recorder never holds the frames back, however long a tick takes (10 ms here): one that
// cannot start leaves the clock in charge of an ordinary play from the current frame, and while
// a running recorder's time stands still the clock carries it on.
TEST_F(PlayerTest, ARecorderNeverSlowsTheFramesBelowTheClock)
{
    struct Case {
        const char* name;
        int startResult;
        int time;
        std::vector<Shown> shown;
        int ticks;
    } cases[] = {
        {"cannot start", 0, -1, {{1, 1}, {2, 10}}, 30},
        {"stands still", 1, 0, {{0, 1}, {1, 5}, {2, 15}}, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetDelays({5, 10, 20});
        shown.clear();
        CFakeRecorder recorder;
        recorder.startResult = c.startResult;
        recorder.time = c.time;
        tickStep = 10;
        useTicks = true;
        Play(1, {}, &recorder);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(tickCount, c.ticks);
        EXPECT_EQ(GetScene().GetCurFrame(), 1);
    }
}

// The real wave player on ALSA's null device: the frames follow the played position.
TEST_F(PlayerTest, AWaveFileOnTheNullDevicePacesTheFrames)
{
    using namespace audiotest;
    const std::string path = m_folder.File("tone.wav");
    ASSERT_TRUE(MakeFixture(path, "sine=frequency=440:sample_rate=44100:duration=2", "-ac 2 -c:a pcm_s16le"));
    CAlsaDevices::Get().UseNull();
    SetDelays({10, 10, 10, 10, 10});
    std::vector<DWORD> positionAtFrame;
    struct CWatchedSound : CPlayerSound {
        std::unique_ptr<CPlayerSound> real = MakeWaveSound();
        DWORD* last;
        explicit CWatchedSound(DWORD* l) : last(l) {}
        void SetLoop(int a, void (*b)(void*), void* c) override { real->SetLoop(a, b, c); }
        int Play(const std::string& p, float s) override { return real->Play(p, s); }
        DWORD GetPosition() const override { return *last = real->GetPosition(); }
        bool IsPlaying() const override { return real->IsPlaying(); }
        void Stop() override { real->Stop(); }
    };
    DWORD last = 0;
    GetPlayerHooks().refreshFrameBar = [&](int) { positionAtFrame.push_back(last); };
    GetScene().SetCurrentFrame(2, 1);
    CPlayer player(&notify);
    player.SetSoundFactory([&] { return std::make_unique<CWatchedSound>(&last); });
    player.Start();
    player.Run(path, nullptr);
    SetWaveDeviceNames("", "");
    // Frames 2, 3 and 4 at the positions 0, 100 and 200 ms (the sound started at 0.2 s); a
    // position that stalls between device periods moves on by 1 per tick, so allow for that.
    ASSERT_EQ(positionAtFrame.size(), 3u);
    EXPECT_LT(positionAtFrame[0], 100u);
    for (int k : {1, 2}) {
        EXPECT_GE(positionAtFrame[k] + 60, 100u * k) << k;
        EXPECT_LE(positionAtFrame[k], 100u * k + 60) << k;
    }
    EXPECT_EQ(GetScene().GetCurFrame(), 2);
}
