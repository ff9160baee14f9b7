// The capture commands and the recording state in the running program: greyed without a display,
// the recording's loop against a screen of our own, and on a private Xvfb screen the pictures of
// a known pattern window taken by F6, F7, F8 and a recording stopped with F9.

#include "geometry/ArgbImage.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "model/SystemSet.h"
#include "panels/CaptureSourceDlg.h"
#include "panels/EditCtrl.h"
#include "platform/Bitmap.h"
#include "platform/Clock.h"
#include "platform/CmdUI.h"
#include "platform/Menu.h"
#include "platform/ModalScript.h"
#include "platform/ScreenCapture.h"
#include "platform/Shell.h"
#include "platform/Sync.h"
#include "shell/AppCommands.h"
#include "shell/MainFrm.h"
#include "shell/ScreenRecording.h"
#include "shell/VexaloomApp.h"
#include "shell/tests/ProgramRun.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>
#include <gif_lib.h>

#include "platform/tests/XTestDesk.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <functional>

namespace {

class FakeScreen : public ICaptureSource {
public:
    FakeScreen() = default;
    // A still screen reports no change after the recording's first picture.
    explicit FakeScreen(bool still) : m_change(false, !still) {}
    std::atomic<DWORD> shows{1};
    std::atomic<int> hooks{0}, mostHooks{0};
    HBITMAP CreateBmp(CAPTUREWND, BOOL) override { return Grab(); }
    HBITMAP CreateBmp(const RECT&, BOOL) override { return Grab(); }
    HBITMAP Desktop(BOOL) override { return Grab(); }
    void SetDynHook() override { mostHooks = std::max(mostHooks.load(), ++hooks); }
    CEvent* GetDynEvent() override { return &m_change; }
    void ReleaseDynHook() override { --hooks; }

private:
    HBITMAP Grab()
    {
        const DWORD p = shows;
        const DWORD pixels[4] = {p, p, p, p};
        return CreateCaptureBitmap(2, 2, pixels);
    }
    CEvent m_change{true, true};  // always changed unless still
};

int ThreadCount()
{
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// The icon's menu as it would show now: its items in order (no separators), which of them are
// enabled, and the default.
struct TrayMenu {
    std::vector<UINT> ids;
    std::vector<bool> enabled;
    UINT defaultItem = 0;
};
TrayMenu TrayMenuOf(const CScreenRecording& recording)
{
    TrayMenu shown;
    CMenu menu;
    CMenu* popup = recording.LoadTrayMenu(menu);
    if (!popup) return shown;
    shown.defaultItem = popup->GetDefaultItem();
    for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
        const UINT id = popup->GetMenuItemID(i);
        if (!id) continue;
        shown.ids.push_back(id);
        shown.enabled.push_back(!(popup->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED));
    }
    return shown;
}

struct CaptureAppTest : ::testing::Test {
    CTestFolder folder;
    std::unique_ptr<CVexaloomApp> app;
    CMainFrame* frame = nullptr;

    void SetUp() override { ResetProgramState(); }
    void TearDown() override
    {
        SetCaptureSource(nullptr);
        StopProgram(app);
    }
    void Start()
    {
        CopyShippedFiles(folder);
        // The recording icon, which only these tests show.
        std::filesystem::copy(std::string(VEXALOOM_SOURCE_DIR) + "/resources/icons", folder.File("icons"),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
        ASSERT_TRUE(StartProgram(app));
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
        PumpUntil([] { return false; }, 30);
        CModalScript::Reset();
    }
    bool Enabled(UINT id) { return Update(id).m_bEnabled; }
    bool Checked(UINT id) { return Update(id).m_bChecked; }
    CTestCmdUI Update(UINT id)
    {
        CTestCmdUI ui;
        ui.m_nID = id;
        frame->OnCmdMsg(id, static_cast<int>(CN_UPDATE_COMMAND_UI), &ui, nullptr);
        return ui;
    }
    void Command(UINT id)
    {
        frame->SendMessage(WM_COMMAND, id, 0);
        PumpWaitingMessages();
    }
    int Objects() { return GetScene().GetObjectCount(); }
    // F11 answered OK: the recording state, with the main window hidden.
    CScreenRecording& EnterRecordState()
    {
        CModalScript::Push(ModalKind::MessageBox, IDOK);
        Command(ID_RECORD_SCREEN);
        CScreenRecording& recording = frame->GetScreenRecording();
        EXPECT_TRUE(recording.InRecordState());
        EXPECT_FALSE(frame->IsWindowVisible());
        return recording;
    }
    // Runs a recording from `begin` (which starts it) to its end while a user thread makes
    // `changes` changes with change(i), i from 1, then calls stop(). Each change waits until the
    // picture of the one before has become a frame: on a loaded machine the capture thread may
    // fall behind, and two changes in one picture are one frame, as they should be. False when a
    // change was not recorded within 20 s. The object count before the recording in `first`.
    bool Record(int changes, const std::function<void(int)>& change, const std::function<void()>& stop,
                const std::function<void()>& begin, int* first)
    {
        static std::atomic<int> seenObjects;
        *first = Objects();
        seenObjects = *first;
        // The frame count as the recording loop's thread sees it, read there by a timer.
        const UINT_PTR counter = SetTimer(frame->GetSafeHwnd(), 0x5EC, 10, [](HWND, UINT, UINT_PTR, DWORD) {
            seenObjects = GetScene().GetObjectCount();
        });
        std::atomic<bool> inStep{true};
        std::thread user([&, start = *first] {
            const auto waitForFrames = [&](int count) {
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (seenObjects < count && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                if (seenObjects < count) inStep = false;
            };
            waitForFrames(start + 1);
            // Each change comes at least 100 ms after the one before, the first one too: on a
            // quick machine the first picture can follow the start of the recording sooner.
            for (int i = 1; i <= changes; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                change(i);
                waitForFrames(start + 1 + i);
            }
            stop();
        });
        begin();
        user.join();
        KillTimer(frame->GetSafeHwnd(), counter);
        return inStep;
    }
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> texts;
        for (const auto& r : CModalScript::Records(ModalKind::MessageBox)) texts.push_back(r.text);
        return texts;
    }
};

TEST_F(CaptureAppTest, WithoutADisplayTheCommandsAreGreyAndDoNothing)
{
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    ::unsetenv("DISPLAY");
    Start();
    for (UINT id : {ID_CAPTURE_DESKTOP, ID_CAPTURE_WINDOW, ID_CAPTURE_REGION, ID_RECORD_SCREEN}) {
        EXPECT_FALSE(Enabled(id)) << id;
        const int before = Objects();
        Command(id);
        EXPECT_EQ(Objects(), before) << id;
    }
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_FALSE(frame->GetScreenRecording().InRecordState());
    if (!saved.empty()) ::setenv("DISPLAY", saved.c_str(), 1);
}

TEST_F(CaptureAppTest, StartCaptureChecksTheSourceAndF9StopsTheRecording)
{
    Start();
    FakeScreen screen;
    SetCaptureSource(&screen);
    CScreenRecording& recording = frame->GetScreenRecording();
    const struct {
        RECT region;
        bool accepted;
    } cases[] = {{{0, 0, 0, 0}, false}, {{10, 10, 11, 11}, false}, {{10, 10, 12, 11}, true}, {{10, 10, 11, 12}, true}};
    for (const auto& c : cases) {
        CModalScript::Reset();
        CModalScript::Push(ModalKind::MessageBox, IDOK);
        recording.SetSource(2, c.region, 0, 1);
        const int before = Objects();
        // Queued before the loop starts: the loop takes them while it records. A double click
        // on the icon during the capture starts no second one; F9 stops it.
        std::thread user;
        if (c.accepted) {
            frame->PostMessage(kRecordTrayMessage, kRecordTrayIcon, WM_LBUTTONDBLCLK);
            const HWND hwnd = frame->GetSafeHwnd();
            user = std::thread([hwnd] {
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                PostMessage(hwnd, CScreenRecording::RecordStopMessage(), 0, 0);
            });
        }
        Command(ID_START_CAPTURE);
        if (user.joinable()) user.join();
        EXPECT_FALSE(recording.IsRecording());
        const std::vector<std::string> boxes = Boxes();
        if (c.accepted) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(Objects(), before + 1);
            EXPECT_EQ(screen.mostHooks, 1);
            EXPECT_TRUE(recording.GetRecorder()->IsStopped());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], "Please First Select Record Source!");
            EXPECT_EQ(Objects(), before);
        }
        PumpWaitingMessages();
    }
    EXPECT_EQ(screen.hooks, 0);
}

TEST_F(CaptureAppTest, ClosingTheWindowDuringARecordingEndsItsThread)
{
    Start();
    FakeScreen screen;
    SetCaptureSource(&screen);
    const int threads = ThreadCount();
    CScreenRecording& recording = frame->GetScreenRecording();
    recording.SetSource(0, RECT{}, 0, 1);
    frame->PostMessage(WM_CLOSE, 0, 0);
    frame->SendMessage(WM_COMMAND, ID_START_CAPTURE, 0);
    MSG close;
    EXPECT_TRUE(PeekMessage(&close, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE));  // still queued for the program
    // The loop left for the close: the recorder is gone, with its thread.
    EXPECT_FALSE(recording.IsRecording());
    EXPECT_EQ(recording.GetRecorder(), nullptr);
    EXPECT_EQ(screen.hooks, 0);
    EXPECT_LE(ThreadCount(), threads);
    EXPECT_GE(Objects(), 1);
}

// On a screen that never changes the loop keeps answering: Stop from the icon's menu, chosen
// after the first picture, ends the recording with that picture as its one frame. The menu
// offers Start (its default) and the source only outside a recording, Stop only inside. The loop asks
// for a picture at most once more before it takes the click, and each ask waits at most
// kPollWaitMs: the stop comes well within a second, however loaded the machine (the time
// itself is recorded, not checked).
TEST_F(CaptureAppTest, StopFromTheIconsMenuEndsARecordingOfAStillScreen)
{
    Start();
    FakeScreen screen(true);
    SetCaptureSource(&screen);
    CScreenRecording& recording = frame->GetScreenRecording();
    recording.SetSource(CScreenRecorder::kRegion, RECT{0, 0, 2, 2}, 0, 1);
    CModalScript::Push(ModalKind::PopupMenu, ID_STOP_CAPTURE);
    const HWND hwnd = frame->GetSafeHwnd();
    // The menu as it is during the recording, looked at from the recording's loop.
    static TrayMenu during;
    static std::atomic<bool> looked;
    static CScreenRecording* watched;
    during = {};
    looked = false;
    watched = &recording;
    const UINT_PTR look = SetTimer(hwnd, 0x5ED, 10, [](HWND, UINT, UINT_PTR, DWORD) {
        if (watched->IsRecording() && !looked) {
            during = TrayMenuOf(*watched);
            looked = true;
        }
    });
    const TrayMenu idle = TrayMenuOf(recording);
    std::chrono::steady_clock::time_point asked;
    int before = 0, pollsAsked = 0;
    EXPECT_TRUE(Record(0, {}, [&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!looked && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        asked = std::chrono::steady_clock::now();
        pollsAsked = recording.GetRecorder()->GetPollCount();
        PostMessage(hwnd, kRecordTrayMessage, kRecordTrayIcon, WM_RBUTTONUP);
    }, [&] { Command(ID_START_CAPTURE); }, &before));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
    RecordProperty("stop_ms", static_cast<int>(took.count()));
    EXPECT_FALSE(recording.IsRecording());
    ASSERT_NE(recording.GetRecorder(), nullptr);
    EXPECT_TRUE(recording.GetRecorder()->IsStopped());
    EXPECT_LE(recording.GetRecorder()->GetPollCount() - pollsAsked, 1);
    static_assert(CScreenRecorder::kPollWaitMs * 2 < 1000);
    KillTimer(hwnd, look);
    ASSERT_TRUE(looked);
    const std::vector<UINT> items{ID_START_CAPTURE, ID_STOP_CAPTURE, ID_SELECT_CAPTURE_SOURCE, ID_RETURN_MAIN_APP};
    const struct {
        const TrayMenu& menu;
        std::vector<bool> enabled;
    } menus[] = {{idle, {true, false, true, true}}, {during, {false, true, false, true}}};
    for (const auto& m : menus) {
        EXPECT_EQ(m.menu.ids, items);
        EXPECT_EQ(m.menu.enabled, m.enabled);
        EXPECT_EQ(m.menu.defaultItem, static_cast<UINT>(ID_START_CAPTURE));
    }
    EXPECT_EQ(Objects(), before + 1);
    EXPECT_EQ(CModalScript::Records(ModalKind::PopupMenu).size(), 1u);
}

// "Select Capture Source" as the user fills it: the desktop choice is there but hidden, the
// window and region choices give kinds 1 and 2, and the interval keeps within 1 to 1000.
TEST_F(CaptureAppTest, TheCaptureSourceDialogGivesTheKindAndKeepsTheInterval)
{
    Start();
    CCaptureSourceDlg defaults;
    EXPECT_EQ(defaults.m_kind, 2);
    EXPECT_EQ(defaults.m_interval, 1);
    const struct {
        int kind;             // what the owner fills in
        int radio;            // the choice the user clicks (0: none)
        const char* typed;    // typed over the interval (null: untouched)
        int wantKind, wantInterval;
    } cases[] = {
        {2, 0, nullptr, 2, 1},
        {2, 851, "5", 1, 5},
        {1, 855, "2000", 2, 1000},
        {0, 851, "0", 1, 1},
    };
    for (const auto& c : cases) {
        CModalScript::Reset();
        ModalAnswer answer;
        answer.result = IDOK;
        bool desktopHidden = false, shownKindChecked = false;
        answer.act = [&](CWnd* dialog) {
            desktopHidden = dialog->GetDlgItem(849) && !(dialog->GetDlgItem(849)->GetStyle() & WS_VISIBLE);
            shownKindChecked = dialog->GetCheckedRadioButton(849, 855) == (c.kind == 0 ? 849 : c.kind == 1 ? 851 : 855);
            if (c.radio) dialog->CheckRadioButton(849, 855, c.radio);
            if (c.typed) {
                auto* field = dynamic_cast<CEditCtrl*>(dialog->GetDlgItem(941));
                ASSERT_NE(field, nullptr);
                field->m_edit.SetFocus();
                field->m_edit.SetSel(0, -1);
                for (const char* ch = c.typed; *ch; ++ch)
                    field->m_edit.SendMessage(WM_CHAR, static_cast<unsigned char>(*ch), 1);
            }
        };
        CModalScript::Push(ModalKind::Dialog, answer);
        CCaptureSourceDlg dialog(frame);
        dialog.m_kind = c.kind;
        ASSERT_EQ(dialog.DoModal(), IDOK) << c.radio;
        EXPECT_TRUE(desktopHidden);
        EXPECT_TRUE(shownKindChecked) << c.kind;
        EXPECT_EQ(dialog.m_kind, c.wantKind) << c.radio;
        EXPECT_EQ(dialog.m_interval, c.wantInterval) << (c.typed ? c.typed : "");
    }
}

// The new user's run of the session on Xvfb, headless with a screen of our own: F6, F11, a
// recording of four changes stopped with F9, the program back through the icon's menu, and a GIF
// in which giflib reads one frame per change after the first picture.
TEST_F(CaptureAppTest, TheNewUsersRunWithAScreenOfOurOwnEndsInAGifOfItsChanges)
{
    Start();
    FakeScreen screen;
    SetCaptureSource(&screen);
    int before = Objects();
    Command(ID_CAPTURE_DESKTOP);
    EXPECT_EQ(Objects(), before + 1);
    EXPECT_TRUE(frame->IsWindowVisible());

    CScreenRecording& recording = EnterRecordState();
    ASSERT_TRUE(recording.InRecordState());
    EXPECT_TRUE(GetNotifyIconTip(frame->GetSafeHwnd(), kRecordTrayIcon, nullptr));

    recording.SetSource(CScreenRecorder::kRegion, RECT{0, 0, 2, 2}, 0, 1);
    const DWORD colours[] = {0x204080, 0xE02020, 0x20C040, 0x2040E0, 0xE0E020};
    screen.shows = colours[0];
    const HWND hwnd = frame->GetSafeHwnd();
    const int changes = 4;
    const auto f9 = [hwnd] { PostMessage(hwnd, CScreenRecording::RecordStopMessage(), 0, 0); };
    EXPECT_TRUE(Record(changes, [&](int i) { screen.shows = colours[i]; }, f9, [&] {
        f9();
        PumpWaitingMessages();
    }, &before));
    EXPECT_FALSE(recording.IsRecording());
    EXPECT_EQ(Objects(), before + 1 + changes);

    CModalScript::Push(ModalKind::PopupMenu, ID_RETURN_MAIN_APP);
    EXPECT_TRUE(ClickNotifyIcon(hwnd, kRecordTrayIcon, 2));
    PumpUntil([&] { return !recording.InRecordState(); }, 2000);
    ASSERT_FALSE(recording.InRecordState());
    EXPECT_TRUE(frame->IsWindowVisible());

    const std::string gif = folder.File("recorded.gif");
    ModalAnswer file;
    file.result = IDOK;
    file.files = {gif};
    CModalScript::Push(ModalKind::FileDialog, file);
    Command(ID_EXPORT_GIF);
    int error = 0;
    GifFileType* read = DGifOpenFileName(gif.c_str(), &error);
    ASSERT_NE(read, nullptr) << error;
    EXPECT_EQ(DGifSlurp(read), GIF_OK);
    EXPECT_EQ(read->ImageCount, 1 + changes);
    DGifCloseFile(read, &error);
}

// ---- on a private Xvfb screen ---------------------------------------------------------------

struct Picture {
    int w = 0, h = 0;
    const DWORD* pixels = nullptr;
};
Picture PictureOf(CGraphObj* obj)
{
    const CArgbImage* image = obj ? obj->GetImage() : nullptr;
    if (!image) return {};
    return {image->Width(), image->Height(), image->pixels};
}
int PatternMisses(const Picture& p, int left, int top, int wx, int wy, int ww, int wh, int seed)
{
    return XTestDesk::PatternMisses(p.pixels, p.w, p.h, left, top, wx, wy, ww, wh, seed);
}

struct CaptureOnXvfb : CaptureAppTest {
    static constexpr int kX = 700, kY = 500, kW = 120, kH = 90;
    void SetUp() override
    {
        if (!std::getenv("VEXALOOM_CAPTURE_CHILD")) GTEST_SKIP() << "run by CaptureAppTest.OnXvfb";
        CaptureAppTest::SetUp();
    }
    CGraphObj* Last() { return Objects() ? GetScene().GetObjectAt(Objects() - 1) : nullptr; }
};

TEST_F(CaptureOnXvfb, SingleShotsAndARecordingStoppedWithF9)
{
    XTestDesk desk;
    ASSERT_TRUE(desk.Attach());
    Start();
    frame->ShowWindow(SW_SHOW);
    PumpUntil([] { return false; }, 200);
    const Window pattern = desk.ShowPattern(kX, kY, kW, kH, 1);

    // F6: the whole screen, the pattern in it, the program's windows out of it and back: a
    // hidden navigator stays hidden, a shown colour and texture window shows again.
    CWnd* navigator = app->GetNavigator();
    if (navigator && navigator->GetSafeHwnd()) navigator->ShowWindow(SW_HIDE);
    if (!Checked(ID_VIEW_COLOR_TEXTURE)) Command(ID_VIEW_COLOR_TEXTURE);
    EXPECT_TRUE(Checked(ID_VIEW_COLOR_TEXTURE));
    int before = Objects();
    Command(ID_CAPTURE_DESKTOP);
    ASSERT_EQ(Objects(), before + 1);
    Picture shot = PictureOf(Last());
    EXPECT_EQ(shot.w, 1280);
    EXPECT_EQ(shot.h, 1024);
    EXPECT_EQ(PatternMisses(shot, 0, 0, kX, kY, kW, kH, 1), 0);
    EXPECT_TRUE(frame->IsWindowVisible());
    if (navigator && navigator->GetSafeHwnd()) {
        EXPECT_FALSE(navigator->IsWindowVisible());
    }
    EXPECT_TRUE(Checked(ID_VIEW_COLOR_TEXTURE));
    {
        // Where the main window's menu bar is, the picture shows what lies under it.
        CRect r;
        frame->GetWindowRect(&r);
        const int cx = std::clamp<int>(r.left + 8, 0, 1279), cy = std::clamp<int>(r.top + 8, 0, 1023);
        HBITMAP now = CreateBmp(RECT{cx, cy, cx + 1, cy + 1}, FALSE);
        DWORD seen = 0;
        CBitmap::FromHandle(now)->GetBitmapBits(4, &seen);
        DeleteObject(now);
        EXPECT_NE(shot.pixels[static_cast<size_t>(cy) * 1280 + cx], seen);
    }

    // F8: a dragged region; Esc gives nothing.
    before = Objects();
    {
        XTestDesk::User user([](Display* d) { XTestDesk::Drag(d, 100, 100, 300, 250); });
        Command(ID_CAPTURE_REGION);
    }
    ASSERT_EQ(Objects(), before + 1);
    EXPECT_EQ(PictureOf(Last()).w, 200);
    EXPECT_EQ(PictureOf(Last()).h, 150);
    {
        XTestDesk::User user([](Display* d) { XTestDesk::Key(d, XK_Escape); });
        Command(ID_CAPTURE_REGION);
    }
    EXPECT_EQ(Objects(), before + 1);
    EXPECT_TRUE(frame->IsWindowVisible());

    // F7: the clicked window.
    {
        XTestDesk::User user([](Display* d) { XTestDesk::Click(d, kX + 10, kY + 10); });
        Command(ID_CAPTURE_WINDOW);
    }
    ASSERT_EQ(Objects(), before + 2);
    shot = PictureOf(Last());
    EXPECT_EQ(shot.w, kW);
    EXPECT_EQ(shot.h, kH);
    EXPECT_EQ(PatternMisses(shot, kX, kY, kX, kY, kW, kH, 1), 0);
    {
        XTestDesk::User user([](Display* d) { XTestDesk::Key(d, XK_Escape); });
        Command(ID_CAPTURE_WINDOW);
    }
    EXPECT_EQ(Objects(), before + 2);
    EXPECT_TRUE(frame->IsWindowVisible());

    // F11: the windows go, the icon's stand-in comes, F9 is ours.
    CScreenRecording& recording = EnterRecordState();
    ASSERT_TRUE(recording.InRecordState());
    EXPECT_TRUE(IsNotifyIconStandInShown(frame->GetSafeHwnd(), kRecordTrayIcon));
    std::string tip;
    EXPECT_TRUE(GetNotifyIconTip(frame->GetSafeHwnd(), kRecordTrayIcon, &tip));
    EXPECT_EQ(tip, "Vexaloom - Record Dynamic Screen");
    EXPECT_FALSE(desk.F9Free());
    // The icon's stand-in shows the recording icon (its red dot), not an empty square.
    auto iconDots = [] {
        HBITMAP corner = CreateBmp(RECT{0, 0, 24, 24}, FALSE);
        DWORD pixels[24 * 24] = {};
        if (corner) CBitmap::FromHandle(corner)->GetBitmapBits(sizeof pixels, pixels);
        if (corner) DeleteObject(corner);
        return static_cast<int>(std::count(std::begin(pixels), std::end(pixels), 0xFFC82828u));
    };
    EXPECT_TRUE(PumpUntil([&] { return iconDots() >= 8; }, 10000)) << iconDots() << " red pixels";

    // The screen as the user sees it now: the program gone, the icon's stand-in at the top left.
    if (const char* shot = std::getenv("VEXALOOM_CAPTURE_SHOT")) {
        HBITMAP screen = CaptureDesktopBmp(TRUE, 0);
        QImage image(1280, 1024, QImage::Format_ARGB32);
        CBitmap::FromHandle(screen)->GetBitmapBits(1280 * 1024 * 4, image.bits());
        DeleteObject(screen);
        image.save(QString::fromStdString(shot));
    }


    // Recordings started with Start Capture, their changes made and F9 pressed on the desktop
    // through a connection of the user's own.
    Display* hand = XOpenDisplay(nullptr);
    ASSERT_NE(hand, nullptr);
    const auto record = [&](int changes, int* first) {
        const bool inStep = Record(
            changes, [&](int i) { desk.SetPatternOn(hand, pattern, kW, kH, 1 + i); },
            [&] { XTestDesk::Key(hand, XK_F9); }, [&] { Command(ID_START_CAPTURE); }, first);
        EXPECT_FALSE(recording.IsRecording());
        return inStep;
    };
    // "Select Capture Source" answered with the kind and the interval; the pick that follows is
    // the user's on a thread of its own.
    const auto selectSource = [&](int radio, const std::function<void(Display*)>& pick) {
        ModalAnswer answer;
        answer.result = IDOK;
        answer.act = [radio](CWnd* dialog) {
            dialog->CheckRadioButton(849, 855, radio);
            if (auto* field = dynamic_cast<CEditCtrl*>(dialog->GetDlgItem(941))) field->SetValue(5);
        };
        CModalScript::Push(ModalKind::Dialog, answer);
        XTestDesk::User user(pick);
        Command(ID_SELECT_CAPTURE_SOURCE);
    };

    // The window the user clicks is recorded as it shows; the pointer, resting on it, is in the
    // pictures only with "Dynamic Capture Screen Mouse" on.
    selectSource(851, [](Display* d) { XTestDesk::Click(d, kX + 10, kY + 10); });
    CSystemSet& settings = GetScene().GetSystemSet();
    for (const int mouse : {0, 1}) {
        settings.captureMouse = mouse;
        int first = 0;
        EXPECT_TRUE(record(0, &first));
        ASSERT_EQ(Objects(), first + 1) << "mouse " << mouse;
        shot = PictureOf(Last());
        EXPECT_EQ(shot.w, kW);
        EXPECT_EQ(shot.h, kH);
        const int misses = PatternMisses(shot, kX, kY, kX, kY, kW, kH, 1);
        if (mouse) EXPECT_GT(misses, 0) << "the pointer is missing";
        else EXPECT_EQ(misses, 0);
    }

    // A recording of a dragged region over the pattern window, interval 5, changed five times
    // at least 100 ms apart and stopped with F9. The recording's clock stands still between the
    // changes and is moved to the time of each change as it is made: the picture showing a change
    // is taken after it, and before the next, so the delays are the measured spacing of the
    // changes, however late the pictures come on a loaded machine.
    std::atomic<ULONGLONG> held{GetTickCount64()};
    recording.SetRecorderClock([&held] { return held.load(); });
    std::vector<ULONGLONG> changedAt{held};
    selectSource(855, [](Display* d) { XTestDesk::Drag(d, kX, kY, kX + kW, kY + kH); });
    XTestDesk::Move(desk.display(), 5, 1000);  // the pointer's picture is recorded too: out of the way
    XSync(desk.display(), False);
    EXPECT_TRUE(Record(
        5,
        [&](int i) {
            held = GetTickCount64();
            changedAt.push_back(held);
            desk.SetPatternOn(hand, pattern, kW, kH, 1 + i);
        },
        [&] { XTestDesk::Key(hand, XK_F9); }, [&] { Command(ID_START_CAPTURE); }, &before))
        << "a change was not recorded within 20 s";
    EXPECT_FALSE(recording.IsRecording());
    recording.SetRecorderClock({});
    XCloseDisplay(hand);
    EXPECT_EQ(Objects(), before + 6);  // the first picture and one per change
    CFrameList& frames = *GetScene().GetFrameList();
    if (Objects() == before + 6 && changedAt.size() == 6) {
        EXPECT_EQ(PictureOf(GetScene().GetObjectAt(before)).w, kW);
        EXPECT_EQ(PictureOf(GetScene().GetObjectAt(before)).h, kH);
        const int first = GetScene().GetObjectAt(before)->GetStartFrame();
        EXPECT_EQ(frames.GetAt(first)->GetInfo().delay, 30);
        // A frame's delay is the time since the picture before it, in hundredths of a second.
        for (int i = 1; i < 6; ++i) {
            const int spacing = static_cast<int>((changedAt[i] - changedAt[i - 1]) / 10);
            EXPECT_GE(spacing, 10) << i;
            EXPECT_NEAR(frames.GetAt(first + i)->GetInfo().delay, spacing, 2) << i;
        }
        EXPECT_EQ(PatternMisses(PictureOf(Last()), kX, kY, kX, kY, kW, kH, 6), 0);
    }

    // A context click opens the menu; Return brings the windows back and lets F9 go.
    CModalScript::Push(ModalKind::PopupMenu, ID_RETURN_MAIN_APP);
    EXPECT_TRUE(ClickNotifyIcon(frame->GetSafeHwnd(), kRecordTrayIcon, 2));
    PumpUntil([&] { return !recording.InRecordState(); }, 2000);
    ASSERT_FALSE(recording.InRecordState());
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_TRUE(desk.F9Free());
    const auto menus = CModalScript::Records(ModalKind::PopupMenu);
    ASSERT_FALSE(menus.empty());
    EXPECT_NE(menus.back().text.find("Return Main Applicatin"), std::string::npos);
}

TEST_F(CaptureAppTest, OnXvfb)
{
    using namespace child_process;
    if (FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
    XvfbServer server;
    if (!server.Start(440, "1280x1024x24")) GTEST_SKIP() << "Xvfb did not start";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const pid_t child = Spawn({self, "--gtest_filter=CaptureOnXvfb.*"},
                              {"DISPLAY=" + server.Name(), "QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + folder.Path(),
                               "VEXALOOM_CAPTURE_CHILD=1", "VEXALOOM_CAPTURE_SHOT=" + folder.File("record-state.png")},
                              folder.File("out.txt"), folder.File("err.txt"));
    ASSERT_GT(child, 0);
    const int code = WaitFor(child, 300000);
    server.Stop();
    auto text = [](const std::string& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string out = text(folder.File("out.txt"));
    EXPECT_EQ(code, 0) << out << text(folder.File("err.txt"));
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
    if (const char* keep = std::getenv("VEXALOOM_KEEP_SCREENSHOT"))
        std::filesystem::copy_file(folder.File("record-state.png"), keep, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
