// A narration recorded in the running program, as a user records one: three frames of 500 ms
// with a shape each, the frame bar's Record sound with the audio page asking for the file, the
// frames played as the recorder's time runs, Stop. ALSA's file plugin stands in for the
// microphone (tone bursts made by ffmpeg) and for the speaker (a file sink), as in the sound
// tests. The recording is the project's sound, kept through Save and Open, and Play plays it
// into the sink with the frames following it.

#include "geometry/ViewTransform.h"
#include "gif/Player.h"
#include "media/tests/AudioTestUtil.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "model/SystemSet.h"
#include "panels/AttributePanel.h"
#include "panels/AudioDlg.h"
#include "panels/FrameBar.h"
#include "media/WaveRecorder.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"
#include "platform/WaveDevice.h"
#include "platform/WinApp.h"
#include "shell/MainFrm.h"
#include "shell/VexaloomApp.h"
#include "shell/tests/ProgramRun.h"
#include "tools/SelectTool.h"
#include "tools/Tool.h"
#include "tools/ToolManager.h"
#include "tools/tests/DrawScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct AudioProgramTest : ::testing::Test {
    CTestFolder folder;
    std::unique_ptr<CVexaloomApp> app;

    void SetUp() override
    {
        ResetProgramState();
        CopyShippedFiles(folder);
    }
    void TearDown() override { StopProgram(app); }
};

// A rectangle of its own colour on the current frame, dragged with the rectangle tool.
bool DrawRectangle(int frame)
{
    int w = 0, h = 0;
    GetScene().GetCanvasSize(w, h);
    const RECT project = GetViewTransform().SceneToViewRect(RECT{0, 0, w, h});
    auto at = [&](int x, int y) {
        return POINT{project.left + x * (project.right - project.left) / 100, project.top + y * (project.bottom - project.top) / 100};
    };
    const DWORD colours[] = {0xFFE04030u, 0xFF30A050u, 0xFF3060E0u};
    PickFaceColour(colours[frame]);
    if (!ChooseTool(373)) return false;
    DragOnCanvas(at(10 + 25 * frame, 25), {at(20 + 25 * frame, 50), at(30 + 25 * frame, 75)});
    return true;
}

// Gives the player back the frame bar's hook the test replaced.
struct RestoreRefreshHook {
    std::function<void(int)> refresh = GetPlayerHooks().refreshFrameBar;
    ~RestoreRefreshHook() { GetPlayerHooks().refreshFrameBar = refresh; }
};

}  // namespace

TEST_F(AudioProgramTest, ANarrationIsRecordedWhileTheFramesPlayAndPlaysBackWithThem)
{
    using namespace audiotest;
    CAlsaDevices& alsa = CAlsaDevices::Get();
    const std::string tones = folder.File("tones.raw");
    if (!MakeFixture(tones, "aevalsrc=0.6*sin(2*PI*440*t)*lt(mod(t\\,0.5)\\,0.3):s=44100:d=3", "-f s16le -ac 2 -ar 44100"))
        GTEST_SKIP() << "ffmpeg makes the microphone's sound";
    alsa.UseMic(ReadBytes(tones));

    ASSERT_TRUE(StartProgram(app));
    CMainFrame* frame = app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(0, 0, 1024, 720);
    PumpWaitingMessages();
    CFrameBar* bar = GetFrameBar();
    ASSERT_NE(bar, nullptr);
    CScene& scene = GetScene();
    CFrameList& frames = *scene.GetFrameList();

    // 1. Three frames, a shape drawn on each, 50 hundredths each.
    bar->SendMessage(WM_COMMAND, ID_FRAME_NEW, 0);
    bar->SendMessage(WM_COMMAND, ID_FRAME_NEW, 0);
    PumpWaitingMessages();
    ASSERT_EQ(frames.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        frames.SetCurrent(i);
        PumpWaitingMessages();
        ASSERT_TRUE(DrawRectangle(i)) << i;
        PumpWaitingMessages();
        CFrameInfo info = frames.GetAt(i)->GetInfo();
        info.delay = 50;
        frames.GetAt(i)->SetInfo(info);
    }
    scene.SelectNone();
    frames.SetCurrent(0);
    PumpWaitingMessages();

    // The project plays in a loop, as a new project does: Stop is pressed once the third frame
    // shows, as a user would press it.
    ASSERT_NE(scene.GetSystemSet().playLoop, 0);
    CAttributePanel* panel = GetAttributePanel();
    ASSERT_NE(panel, nullptr);

    // The frames the player shows: when each came, and how much sound was recorded by then.
    struct Shown {
        int frame;
        DWORD at;
        int recorded;
    };
    std::vector<Shown> shown;
    CPlayerHooks& hooks = GetPlayerHooks();
    const RestoreRefreshHook restore;
    const auto& refresh = restore.refresh;
    hooks.refreshFrameBar = [&](int f) {
        const CAudioDlg* page = panel->GetAudioPage();
        const CWaveRecorder* recorder = page ? page->GetRecorder() : nullptr;
        shown.push_back({f, GetTickCount(), recorder ? recorder->GetTime() : -1});
        if (shown.size() == 3) bar->PostMessage(WM_COMMAND, ID_FRAME_STOP, 0);
        if (refresh) refresh(f);
    };
    // Each frame once in order, and nothing after Stop.
    auto showsEachFrameOnceThenStops = [&](const char* what) {
        ASSERT_EQ(shown.size(), 3u) << what;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(shown[static_cast<std::size_t>(i)].frame, i) << what;
    };

    // 2.-5. Record sound: the page asks for the file, the frames play as the recorder's time
    // runs, Stop completes the file.
    const std::string wave = folder.File("narration.wav");
    ModalAnswer named;
    named.result = IDOK;
    named.files = {folder.File("narration")};
    CModalScript::Push(ModalKind::FileDialog, named);
    bar->SendMessage(WM_COMMAND, ID_FRAME_RECORD_SOUND, 0);
    PumpWaitingMessages();
    showsEachFrameOnceThenStops("recording");
    // The recorder's clock shows the frames: frame i once half a second per frame was recorded.
    // The player may step a millisecond a tick past a recorded time that stands still.
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_GE(shown[i].recorded, 500 * static_cast<int>(i) - 20) << "frame " << i << " came before its sound";
    // Record sound made the audio tool current, whose page is the panel's third.
    const CTool* tool = scene.GetToolManager().GetCurrentTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetId(), CAudioTool::kId);
    EXPECT_EQ(panel->GetPage(), 2);
    ASSERT_NE(panel->GetAudioPage(), nullptr);
    EXPECT_EQ(panel->GetAudioPage()->GetRecorder(), nullptr) << "Stop frees the recording";
    EXPECT_TRUE(panel->GetAudioPage()->IsWindowEnabled());
    EXPECT_EQ(scene.GetAudioFile(), wave);
    std::map<std::string, std::string> probed = Probe(wave);
    EXPECT_EQ(probed["codec_name"], "pcm_s16le");
    EXPECT_EQ(probed["channels"], "2");
    EXPECT_EQ(probed["sample_rate"], "44100");
    // Stop came once a second of sound was recorded, and all of it is in the file.
    EXPECT_GE(std::atof(probed["duration"].c_str()), 0.95);
    // The microphone's tones are in the file, not silence.
    const std::vector<BYTE> bytes = ReadBytes(wave);
    int loudest = 0;
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2)
        loudest = std::max(loudest, std::abs(static_cast<int>(static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8))));
    EXPECT_GT(loudest, 5000);

    // The sound path is saved with the project and comes back with it.
    const std::string project = folder.File("narrated.anb");
    SendCommandWithFile(frame, ID_FILE_SAVE_AS, project);
    scene.SetAudioFile({});
    // The path taken away is a change: Open asks about it first, and No opens the file.
    CModalScript::Push(ModalKind::MessageBox, IDNO);
    SendCommandWithFile(frame, ID_FILE_OPEN, project);
    EXPECT_EQ(GetScene().GetAudioFile(), wave);

    // Play plays the file into the sink, and the frames follow it.
    shown.clear();
    alsa.UseSink();
    bar = GetFrameBar();
    const DWORD pressed = GetTickCount();
    bar->SendMessage(WM_COMMAND, ID_FRAME_PLAY, 0);
    PumpWaitingMessages();
    showsEachFrameOnceThenStops("playing");
    // The sound plays no faster than real time and the frames wait for it: the third comes a
    // second of sound after Play at the earliest.
    if (shown.size() == 3) {
        EXPECT_GE(shown[2].at - pressed, 990u);
    }
    // That second was played into the sink.
    std::error_code ec;
    EXPECT_GE(fs::file_size(alsa.SinkPath(), ec), 44100u * 4 * 9 / 10) << "less than a second reached the sink";
}

// Without a sound input Record sound tells the user at once which input could not be opened and
// why, and plays nothing: the page and the frame bar stay as they were and no file is written.
TEST_F(AudioProgramTest, RecordSoundWithoutAnInputSaysWhyAndPlaysNothing)
{
    SetWaveDeviceNames("", "vexnosuchdevice");
    struct RestoreNames {
        ~RestoreNames() { SetWaveDeviceNames("", ""); }
    } restoreNames;
    ASSERT_TRUE(StartProgram(app));
    CFrameBar* bar = GetFrameBar();
    ASSERT_NE(bar, nullptr);
    bar->SendMessage(WM_COMMAND, ID_FRAME_NEW, 0);
    PumpWaitingMessages();
    // A frame shown would be a play that should not have started; it is stopped at once.
    std::vector<int> shown;
    const RestoreRefreshHook restore;
    GetPlayerHooks().refreshFrameBar = [&](int f) {
        shown.push_back(f);
        bar->PostMessage(WM_COMMAND, ID_FRAME_STOP, 0);
    };

    const std::string wave = folder.File("narration.wav");
    CModalScript::Reset();
    ModalAnswer named;
    named.result = IDOK;
    named.files = {wave};
    CModalScript::Push(ModalKind::FileDialog, named);
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    bar->SendMessage(WM_COMMAND, ID_FRAME_RECORD_SOUND, 0);
    PumpWaitingMessages();

    std::vector<std::string> boxes;
    for (const ModalRecord& r : CModalScript::Records(ModalKind::MessageBox)) boxes.push_back(r.text);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Record sound: The sound input \"vexnosuchdevice\" could not be opened: No such file or directory.");
    EXPECT_TRUE(shown.empty()) << "the frames played";
    CAudioDlg* page = GetAttributePanel()->GetAudioPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsWindowEnabled());
    EXPECT_EQ(page->GetRecorder(), nullptr);
    EXPECT_TRUE(bar->IsButtonEnabled(ID_FRAME_PLAY));
    EXPECT_TRUE(bar->IsButtonEnabled(ID_FRAME_RECORD_SOUND));
    EXPECT_FALSE(app->GetMainFrame()->IsPlaying());
    EXPECT_FALSE(fs::exists(wave));
}
