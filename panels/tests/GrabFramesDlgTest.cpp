// "Grab Frames " run as a user would: the file dialog that opens with it, the player, and
// Extract adding painters on consecutive frames, equal to the movie's frames.

#include "geometry/ArgbImage.h"
#include "geometry/ValueControl.h"
#include "media/MovieFileReading.h"
#include "media/tests/MovieTestUtil.h"
#include "model/tests/SceneFixture.h"
#include "paint/Painter.h"
#include "panels/GrabFramesDlg.h"
#include "panels/MciVideoPlayer.h"
#include "platform/ControlStyles.h"
#include "platform/DC.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/Profile.h"
#include "platform/ToolBar.h"
#include "platform/WinUser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using movietest::MakeTestMovie;
using movietest::TestFrame;

namespace {

std::vector<CPainter*> Painters(CScene& s)
{
    std::vector<CPainter*> out;
    for (int i = 0; i < s.GetObjectCount(); ++i)
        if (auto* p = dynamic_cast<CPainter*>(s.GetObjectAt(i))) out.push_back(p);
    return out;
}

std::vector<DWORD> PixelsOf(CPainter* p)
{
    const CArgbImage* image = p->GetImage();
    return std::vector<DWORD>(image->pixels, image->pixels + static_cast<std::size_t>(image->Width()) * image->Height());
}

bool ButtonEnabled(CGrabFramesDlg* d, UINT command)
{
    CToolBar& bar = d->GetToolBar();
    const int index = bar.CommandToIndex(command);
    return index >= 0 && !(bar.GetButtonStyle(index) & TBBS_DISABLED);
}

// Runs the dialog with the file dialog answered by `movie` and `act` as the user.
void RunDialog(const std::string& movie, const std::function<void(CGrabFramesDlg*)>& act)
{
    ModalAnswer file;
    file.result = IDOK;
    file.files = {movie};
    CModalScript::Push(ModalKind::FileDialog, file);
    ModalAnswer run;
    run.result = IDCANCEL;
    run.act = [&](CWnd* w) { act(dynamic_cast<CGrabFramesDlg*>(w)); };
    CModalScript::Push(ModalKind::Dialog, run);
    CGrabFramesDlg dialog;
    dialog.DoModal();
}

}  // namespace

class GrabFramesDlgTest : public SceneTest {};

// The same steps with both players: a QuickTime movie drawn by the dialog, an AVI in the video
// window.
TEST_F(GrabFramesDlgTest, ExtractAddsPaintersOfTheMarkedFrames)
{
    const struct {
        const char* name;
        std::string args;
        bool videoWindow;
    } kinds[] = {{"clip.mov", "-c:v png", false}, {"clip.avi", "-c:v rawvideo -pix_fmt bgr24", true}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        CModalScript::Reset();
        // Each kind from the first run's choices: closing the dialog keeps the last ones.
        GetAppProfile().WriteProfileInt("Vedeo Capture", "FrameFormat", 0);
        GetAppProfile().WriteProfileInt("Vedeo Capture", "Scale", 1000);
        DestroyScene();
        CScene& s = InitializedScene();
        const std::string movie = MakeTestMovie(m_folder.Path(), kind.name, 100, 64, 48, 25, kind.args);
        std::string time;
        bool playEnabledAfterStop = false, stopEnabledAfterStop = true;
        RunDialog(movie, [&](CGrabFramesDlg* d) {
            ASSERT_NE(d, nullptr);
            ASSERT_NE(d->GetSource(), nullptr);
            EXPECT_TRUE(d->GetDlgItem(IDOK)->IsWindowEnabled());
            EXPECT_EQ(dynamic_cast<CMciVideoPlayer*>(d->GetSource()) != nullptr, kind.videoWindow);
            EXPECT_EQ(d->m_width, 64);
            EXPECT_EQ(d->GetDlgItemText(CGrabFramesDlg::IDC_TIME), "00:00 / 00:04");
            // Frames as the time format, every fifth from frame 90: only 90 and 95 exist.
            d->SendMessage(WM_COMMAND, CGrabFramesDlg::IDC_FRAMES, 0);
            time = d->GetDlgItemText(CGrabFramesDlg::IDC_TIME);
            d->GetSource()->SeekFrame(90);
            d->m_interval = 5;
            d->m_count = 8;
            d->UpdateData(FALSE);
            d->SendMessage(WM_COMMAND, IDOK, 0);
            // A second series, of an area reaching past the video, at half size.
            d->GetSource()->SeekFrame(10);
            d->m_left = 40;
            d->m_top = 20;
            d->m_width = 40;
            d->m_height = 40;
            d->m_count = 1;
            d->m_scale = 0.5f;
            d->UpdateData(FALSE);
            d->SendMessage(WM_COMMAND, MAKELONG(CGrabFramesDlg::IDC_WIDTH, CCN_ENDCHANGE), 0);
            d->SendMessage(WM_COMMAND, IDOK, 0);
            // Play, and the player's word that it stopped sets the buttons back.
            d->SendMessage(WM_COMMAND, CGrabFramesDlg::ID_PLAY, 0);
            EXPECT_FALSE(ButtonEnabled(d, CGrabFramesDlg::ID_PLAY));
            d->SendMessage(kMovieModeMessage, 0, kind.videoWindow ? kMovieModeStopped : kMovieModeEnded);
            playEnabledAfterStop = ButtonEnabled(d, CGrabFramesDlg::ID_PLAY);
            stopEnabledAfterStop = ButtonEnabled(d, CGrabFramesDlg::ID_STOP);
        });
        EXPECT_EQ(time, "0 / 100");
        EXPECT_TRUE(playEnabledAfterStop);
        EXPECT_FALSE(stopEnabledAfterStop);
        const std::vector<CPainter*> p = Painters(s);
        ASSERT_EQ(p.size(), 3u);
        EXPECT_EQ(PixelsOf(p[0]), TestFrame(90, 64, 48));
        EXPECT_EQ(PixelsOf(p[1]), TestFrame(95, 64, 48));
        EXPECT_EQ(p[0]->GetStartFrame() + 1, p[1]->GetStartFrame());
        // 24 x 28 clipped, halved.
        EXPECT_EQ(p[2]->GetImage()->Width(), 12);
        EXPECT_EQ(p[2]->GetImage()->Height(), 14);
        CModalScript::Reset();
    }
}

namespace {

// Where the picture shows on the window that draws it, in that window's coordinates: the
// non-black run across its middle row and down its middle column (the background is black).
RECT PictureOn(CWnd* surface)
{
    PumpWaitingMessages();
    // Painted now, as the screen would show it: the dialog of a test is never on a screen.
    surface->InvalidateRect(nullptr, FALSE);
    surface->SendMessage(WM_PAINT, 0, 0);
    RECT client;
    surface->GetClientRect(&client);
    CClientDC dc(surface);
    const auto lit = [&](int x, int y) {
        const COLORREF c = dc.GetPixel(x, y);
        return GetRValue(c) + GetGValue(c) + GetBValue(c) > 60;
    };
    RECT r{client.right, client.bottom, -1, -1};
    for (int x = 0; x < client.right; ++x)
        if (lit(x, client.bottom / 2)) r.left = std::min<LONG>(r.left, x), r.right = std::max<LONG>(r.right, x + 1);
    for (int y = 0; y < client.bottom; ++y)
        if (lit(client.right / 2, y)) r.top = std::min<LONG>(r.top, y), r.bottom = std::max<LONG>(r.bottom, y + 1);
    return r;
}

// The pixels of the area's red mark on the window as it shows now.
int RedOn(CWnd* surface)
{
    RECT client;
    surface->GetClientRect(&client);
    CClientDC dc(surface);
    int red = 0;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) {
            const COLORREF c = dc.GetPixel(x, y);
            if (GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60) ++red;
        }
    return red;
}

// An area dragged with the mouse on the window, from `from` to `to` in its coordinates.
void DragOn(CWnd* surface, POINT from, POINT to)
{
    ::PostMessage(surface->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    ::PostMessage(surface->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    ::SendMessage(surface->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
}

}  // namespace

// The picture keeps the place and shape it was first drawn with whatever the player's buttons
// did since, and an area dragged on it marks the video pixels under it: the picture, its mark
// and the mapping of a dragged area follow one rectangle. With both players.
TEST_F(GrabFramesDlgTest, ThePictureAndTheDraggedAreaStayTogetherAfterEveryButton)
{
    const struct {
        const char* name;
        std::string args;
        bool videoWindow;
    } kinds[] = {{"clip.mov", "-c:v png", false}, {"clip.avi", "-c:v rawvideo -pix_fmt bgr24", true}};
    using G = CGrabFramesDlg;
    const struct {
        const char* name;
        std::vector<UINT> commands;  // 0: until a few frames have played
    } steps[] = {
        {"opened", {}},
        {"playing", {G::ID_PLAY, 0}},
        {"Stop", {G::ID_STOP}},
        {"Play, Stop", {G::ID_PLAY, 0, G::ID_STOP}},
        {"First frame", {G::ID_FIRST}},
        {"Play, Pause, Stop", {G::ID_PLAY, 0, G::ID_PAUSE, G::ID_STOP}},
        {"Last frame", {G::ID_LAST}},
        {"Previous frame", {G::ID_PREVIOUS}},
        {"Play to the end", {G::ID_PLAY}},
        {"First frame again", {G::ID_FIRST}},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        CModalScript::Reset();
        DestroyScene();
        InitializedScene();
        const std::string movie = MakeTestMovie(m_folder.Path(), kind.name, 12, 64, 48, 50, kind.args);
        RunDialog(movie, [&](CGrabFramesDlg* d) {
            ASSERT_NE(d->GetSource(), nullptr);
            CMovieSource* source = d->GetSource();
            auto* player = dynamic_cast<CMciVideoPlayer*>(source);
            ASSERT_EQ(player != nullptr, kind.videoWindow);
            // The video window draws its picture itself; the dialog draws the other on its preview.
            CWnd* surface = player ? CWnd::FromHandle(player->GetWindow()) : d->GetDlgItem(G::IDC_PREVIEW + 1);
            ASSERT_NE(surface, nullptr);
            RECT preview;
            d->GetDlgItem(G::IDC_PREVIEW + 1)->GetWindowRect(&preview);
            d->ScreenToClient(&preview);
            // The picture in the dialog's coordinates.
            const auto shown = [&] {
                RECT r = PictureOn(surface);
                surface->MapWindowPoints(d, &r);
                return r;
            };
            const RECT first = shown();
            // 64 x 48 in the preview: its height fills it, its width is narrower, centred.
            EXPECT_NEAR(static_cast<double>(first.right - first.left) / (first.bottom - first.top), 64.0 / 48.0, 0.03);
            EXPECT_GT(first.left, preview.left + 10);
            EXPECT_LT(first.right, preview.right - 10);
            for (const auto& step : steps) {
                SCOPED_TRACE(step.name);
                for (UINT command : step.commands) {
                    if (command) d->SendMessage(WM_COMMAND, command, 0);
                    else EXPECT_TRUE(PumpUntil([&] { return source->GetPositionFrames() >= 3; }, 20000));
                }
                if (step.name == std::string("Play to the end")) {
                    EXPECT_TRUE(PumpUntil([&] { return ButtonEnabled(d, G::ID_PLAY); }, 20000)) << "the player never said it stopped";
                    EXPECT_GE(source->GetPositionFrames(), 10);
                }
                const RECT now = shown();
                // The area's mark shows at every step, while the movie plays too: the dialog's
                // timer draws it over the video window, the preview paints it with the picture.
                d->SendMessage(WM_TIMER, G::kTimerId, 0);
                EXPECT_GT(RedOn(surface), 40) << "no red mark of the area";
                EXPECT_NEAR(now.left, first.left, 1);
                EXPECT_NEAR(now.right, first.right, 1);
                EXPECT_NEAR(now.top, first.top, 1);
                EXPECT_NEAR(now.bottom, first.bottom, 1);
                // Dragged over the middle of the picture as it shows: the middle of the video.
                RECT onSurface = PictureOn(surface);
                const LONG w = onSurface.right - onSurface.left, h = onSurface.bottom - onSurface.top;
                DragOn(surface, POINT{onSurface.left + w / 4, onSurface.top + h / 4},
                       POINT{onSurface.left + 3 * w / 4, onSurface.top + 3 * h / 4});
                EXPECT_NEAR(d->m_left, 16, 1);
                EXPECT_NEAR(d->m_top, 12, 1);
                EXPECT_NEAR(d->m_width, 32, 1);
                EXPECT_NEAR(d->m_height, 24, 1);
                // And over the whole of it: the whole video.
                DragOn(surface, POINT{onSurface.left, onSurface.top}, POINT{onSurface.right, onSurface.bottom});
                EXPECT_EQ(d->m_left, 0);
                EXPECT_EQ(d->m_top, 0);
                EXPECT_NEAR(d->m_width, 64, 1);
                EXPECT_NEAR(d->m_height, 48, 1);
                // The drags left the picture where it was.
                const RECT dragged = shown();
                EXPECT_NEAR(dragged.left, first.left, 1);
                EXPECT_NEAR(dragged.right, first.right, 1);
                EXPECT_NEAR(dragged.top, first.top, 1);
                EXPECT_NEAR(dragged.bottom, first.bottom, 1);
            }
        });
        CModalScript::Reset();
    }
}

// The player's tool bar: eight picture buttons in the order the user knows, each with its tooltip,
// and a click on a picture runs its command.
TEST_F(GrabFramesDlgTest, ToolBarPicturesRunThePlayerCommands)
{
    CModalScript::Reset();
    std::filesystem::copy(std::string(VEXALOOM_SOURCE_RESOURCES) + "/bitmaps", m_folder.File("bitmaps"),
                          std::filesystem::copy_options::recursive);
    InitializedScene();
    const std::string avi = MakeTestMovie(m_folder.Path(), "clip.avi", 30, 32, 24, 25);
    // The second file dialog, the one Open video file brings up, is cancelled.
    ModalAnswer cancel;
    cancel.result = IDCANCEL;
    CModalScript::Push(ModalKind::FileDialog, cancel);
    using Check = bool (*)(CGrabFramesDlg*, CMciVideoPlayer*);
    const struct {
        UINT command;
        const char* tip;
        Check after;  // what the click leaves; in table order, each from the one before
    } kButtons[] = {
        {CGrabFramesDlg::ID_OPEN, "Open video file",
         [](CGrabFramesDlg* d, CMciVideoPlayer*) {
             return CModalScript::Records(ModalKind::FileDialog).size() == 2 && d->GetSource() != nullptr;
         }},
        {CGrabFramesDlg::ID_PLAY, "Play",
         [](CGrabFramesDlg* d, CMciVideoPlayer* p) {
             return p->IsPlaying() && !ButtonEnabled(d, CGrabFramesDlg::ID_PLAY) && ButtonEnabled(d, CGrabFramesDlg::ID_STOP);
         }},
        {CGrabFramesDlg::ID_PAUSE, "Pause", [](CGrabFramesDlg*, CMciVideoPlayer* p) { return p->IsPaused(); }},
        {CGrabFramesDlg::ID_STOP, "Stop",
         [](CGrabFramesDlg* d, CMciVideoPlayer* p) {
             return !p->IsPlaying() && ButtonEnabled(d, CGrabFramesDlg::ID_PLAY) && !ButtonEnabled(d, CGrabFramesDlg::ID_STOP);
         }},
        {CGrabFramesDlg::ID_FIRST, "First frame", [](CGrabFramesDlg*, CMciVideoPlayer* p) { return p->GetPositionFrames() == 0; }},
        {CGrabFramesDlg::ID_PREVIOUS, "Prvious frame",
         [](CGrabFramesDlg*, CMciVideoPlayer* p) { return p->GetPositionFrames() == 0; }},
        {CGrabFramesDlg::ID_NEXT, "Next frame", [](CGrabFramesDlg*, CMciVideoPlayer* p) { return p->GetPositionFrames() == 1; }},
        {CGrabFramesDlg::ID_LAST, "Last frame",
         [](CGrabFramesDlg* d, CMciVideoPlayer*) {
             const LRESULT maximum = d->SendDlgItemMessage(CGrabFramesDlg::IDC_SLIDER, TBM_GETRANGEMAX);
             return maximum > 0 && d->SendDlgItemMessage(CGrabFramesDlg::IDC_SLIDER, TBM_GETPOS) == maximum;
         }},
    };
    RunDialog(avi, [&](CGrabFramesDlg* d) {
        CToolBar& bar = d->GetToolBar();
        ASSERT_EQ(bar.GetCount(), static_cast<int>(std::size(kButtons)));
        EXPECT_EQ(bar.GetButtonSize(), CSize(24, 24));
        for (int i = 0; i < bar.GetCount(); ++i) {
            SCOPED_TRACE(kButtons[i].tip);
            EXPECT_EQ(bar.GetItemID(i), kButtons[i].command);
            EXPECT_EQ(bar.GetButtonPictureSize(i), CSize(16, 16));
            EXPECT_EQ(bar.GetButtonToolTip(i), kButtons[i].tip);
            EXPECT_EQ(CGrabFramesDlg::ToolTipText(kButtons[i].command), kButtons[i].tip);
            bar.ClickButton(i);
            // The player seeks and decodes on a thread of its own: a loaded machine takes a
            // while to get there.
            EXPECT_TRUE(PumpUntil([&] {
                auto* player = dynamic_cast<CMciVideoPlayer*>(d->GetSource());
                return player && kButtons[i].after(d, player);
            }, 20000));
        }
        // An extraction turns the bar off while it reads, and on again afterwards.
        d->SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(bar.IsWindowEnabled());
    });
    CModalScript::Reset();
}

// The step buttons follow the position a command leaves at once, not the player's next word of
// it: a pause soon after Play stands on a later frame the player has not told of yet, and First
// frame must still take the user back from there.
TEST_F(GrabFramesDlgTest, StepButtonsFollowThePositionACommandLeaves)
{
    CModalScript::Reset();
    InitializedScene();
    const std::string avi = MakeTestMovie(m_folder.Path(), "clip.avi", 30, 32, 24, 25);
    RunDialog(avi, [&](CGrabFramesDlg* d) {
        auto* player = dynamic_cast<CMciVideoPlayer*>(d->GetSource());
        ASSERT_NE(player, nullptr);
        CToolBar& bar = d->GetToolBar();
        // A click on a picture posts its command: it runs at the next message, if the picture
        // was on when clicked.
        const auto click = [&](UINT command) {
            bar.ClickButton(bar.CommandToIndex(command));
            PumpWaitingMessages();
        };
        const auto command = [&](UINT id) { d->SendMessage(WM_COMMAND, id, 0); };
        // The player has told of frame 0: nothing to go back to.
        ASSERT_TRUE(PumpUntil([&] { return !ButtonEnabled(d, CGrabFramesDlg::ID_FIRST); }, 20000));
        command(CGrabFramesDlg::ID_PLAY);
        // The playing thread moves on while no message is handled, as on a busy machine.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (player->GetPositionFrames() == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        command(CGrabFramesDlg::ID_PAUSE);
        ASSERT_GT(player->GetPositionFrames(), 0);
        EXPECT_TRUE(ButtonEnabled(d, CGrabFramesDlg::ID_FIRST));
        EXPECT_TRUE(ButtonEnabled(d, CGrabFramesDlg::ID_PREVIOUS));
        click(CGrabFramesDlg::ID_FIRST);
        EXPECT_EQ(player->GetPositionFrames(), 0);
        EXPECT_FALSE(ButtonEnabled(d, CGrabFramesDlg::ID_FIRST));
        EXPECT_FALSE(ButtonEnabled(d, CGrabFramesDlg::ID_PREVIOUS));
        EXPECT_TRUE(ButtonEnabled(d, CGrabFramesDlg::ID_NEXT));
        click(CGrabFramesDlg::ID_LAST);
        EXPECT_EQ(player->GetPositionFrames(), 29);
        EXPECT_TRUE(ButtonEnabled(d, CGrabFramesDlg::ID_FIRST));
        EXPECT_TRUE(ButtonEnabled(d, CGrabFramesDlg::ID_PREVIOUS));
    });
    CModalScript::Reset();
}

TEST_F(GrabFramesDlgTest, ReadsCannotNestAndEscapeKeepsWhatWasRead)
{
    CModalScript::Reset();
    CScene& s = InitializedScene();
    const std::string avi = MakeTestMovie(m_folder.Path(), "clip.avi", 30, 32, 24, 25);
    RunDialog(avi, [&](CGrabFramesDlg* d) {
        d->SendMessage(WM_COMMAND, CGrabFramesDlg::IDC_FRAMES, 0);
        d->m_interval = 1;
        d->m_count = 6;
        d->UpdateData(FALSE);
        // Posted during the read below: dispatched between two frames, it must not start a
        // read of its own inside this one, nor open another file.
        d->PostMessage(WM_COMMAND, IDOK, 0);
        d->PostMessage(WM_COMMAND, CGrabFramesDlg::ID_OPEN, 0);
        d->SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_FALSE(d->IsReading());
        EXPECT_TRUE(d->GetDlgItem(IDOK)->IsWindowEnabled());
        // Escape held: the frame read stays, the rest is dropped.
        SetKeyStateOverride(VK_ESCAPE, true);
        d->SendMessage(WM_COMMAND, IDOK, 0);
        ClearKeyStateOverrides();
    });
    EXPECT_EQ(Painters(s).size(), 7u);
    // The only file dialog was the one the dialog opens with.
    EXPECT_EQ(CModalScript::Records(ModalKind::FileDialog).size(), 1u);
    CModalScript::Reset();
}

// A clip saved as .mp4 is played and grabbed as the QuickTime movies are, its frames those
// FFmpeg decodes; a movie cut short gives the frames it holds and says how many were taken.
TEST_F(GrabFramesDlgTest, AClipByItsContentAndAMovieCutShort)
{
    const auto grab = [this](const std::string& movie, int count, std::vector<std::string>& boxes) {
        CModalScript::Reset();
        GetAppProfile().WriteProfileInt("Vedeo Capture", "Scale", 1000);
        DestroyScene();
        CScene& s = InitializedScene();
        bool decoded = false;
        for (int i = 0; i < 2; ++i) CModalScript::Push(ModalKind::MessageBox, IDOK);
        RunDialog(movie, [&](CGrabFramesDlg* d) {
            ASSERT_NE(d, nullptr);
            ASSERT_NE(d->GetSource(), nullptr);
            decoded = dynamic_cast<CMciVideoPlayer*>(d->GetSource()) == nullptr;
            d->SendMessage(WM_COMMAND, CGrabFramesDlg::IDC_FRAMES, 0);
            d->GetSource()->SeekFrame(0);
            d->m_interval = 1;
            d->m_count = count;
            d->UpdateData(FALSE);
            d->SendMessage(WM_COMMAND, IDOK, 0);
        });
        boxes.clear();
        for (const auto& r : CModalScript::Records(ModalKind::MessageBox)) boxes.push_back(r.text);
        CModalScript::Reset();
        EXPECT_EQ(decoded, !movie.ends_with(".avi"));
        return Painters(s);
    };

    const std::string clip = m_folder.File("clip.mp4");
    movietest::RunCommand("ffmpeg -nostdin -v error -f lavfi -i testsrc=size=64x48:rate=15 -t 1 -y \"" + clip + "\" 2>/dev/null");
    ASSERT_TRUE(std::filesystem::exists(clip));
    std::vector<std::string> boxes;
    const std::vector<CPainter*> taken = grab(clip, 8, boxes);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_EQ(taken.size(), 8u);
    const std::vector<BYTE> judge = movietest::FfmpegFrames(clip, "bgra");
    ASSERT_GE(judge.size(), 8u * 64 * 48 * 4);
    for (std::size_t k = 0; k < taken.size(); ++k) {
        const std::vector<DWORD> ours = PixelsOf(taken[k]);
        ASSERT_EQ(ours.size(), 64u * 48u);
        EXPECT_LE(movietest::MaxDifference(reinterpret_cast<const BYTE*>(ours.data()), judge.data() + k * 64 * 48 * 4, 64 * 48 * 4), 2)
            << "frame " << k;
    }

    // 30 frames cut at the 40,000th byte.
    const std::string whole = m_folder.File("test.avi");
    movietest::RunCommand("ffmpeg -nostdin -v error -f lavfi -i testsrc=size=320x240:rate=15 -t 2 -y \"" + whole + "\" 2>/dev/null");
    const std::string cut = m_folder.File("trunc.avi");
    ASSERT_EQ(movietest::RunCommand("head -c 40000 \"" + whole + "\" > \"" + cut + "\" && echo ok"), "ok\n");
    const int readable = std::atoi(movietest::ProbeVideo(cut, "nb_read_frames", true).c_str());
    ASSERT_GT(readable, 0);
    ASSERT_LT(readable, 30);
    const std::vector<CPainter*> held = grab(cut, 30, boxes);
    EXPECT_EQ(held.size(), static_cast<std::size_t>(readable));
    EXPECT_EQ(boxes, std::vector<std::string>{DamagedFileText(cut, MovieCutNote(readable, 30)) + "\n" + std::to_string(readable) +
                                               " of the 30 frames asked for could be taken."});
}

TEST_F(GrabFramesDlgTest, UnknownEndingsAreRefused)
{
    CModalScript::Reset();
    InitializedScene();
    const std::string wmv = m_folder.File("x.wmv");
    { std::ofstream(wmv) << "x"; }
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    RunDialog(wmv, [&](CGrabFramesDlg* d) {
        EXPECT_EQ(d->GetSource(), nullptr);
        EXPECT_EQ(d->GetDlgItemText(CGrabFramesDlg::IDC_FILE), "");
        // No movie to read frames from: Extract would do nothing.
        EXPECT_FALSE(d->GetDlgItem(IDOK)->IsWindowEnabled());
    });
    const auto boxes = CModalScript::Records(ModalKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The file format is not supportted!\n" + wmv + ": " + MovieKindsReason());
    CModalScript::Reset();
}

// The choices come back at the next opening, the scale in thousandths. The interval keeps its
// fraction (half a second would otherwise come back as 0 and Extract repeat one frame); a whole
// interval is written as the whole number it always was.
TEST_F(GrabFramesDlgTest, ChoicesRoundTripThroughTheProfile)
{
    CProfile& profile = GetAppProfile();
    profile.WriteProfileInt("Vedeo Capture", "FrameFormat", 1);
    profile.WriteProfileInt("Vedeo Capture", "Frames", 12);
    profile.WriteProfileInt("Vedeo Capture", "Step", 3);
    profile.WriteProfileInt("Vedeo Capture", "Scale", 1500);
    {
        CGrabFramesDlg dialog;
        EXPECT_EQ(dialog.m_timeFormat, 1);
        EXPECT_EQ(dialog.m_count, 12);
        EXPECT_DOUBLE_EQ(dialog.m_interval, 3.0);
        EXPECT_FLOAT_EQ(dialog.m_scale, 1.5f);
        dialog.m_timeFormat = 0;
        dialog.m_count = 5;
        dialog.m_interval = 0.5;
        dialog.m_scale = 0.25f;
    }
    EXPECT_EQ(profile.GetProfileInt("Vedeo Capture", "FrameFormat", -1), 0);
    EXPECT_EQ(profile.GetProfileInt("Vedeo Capture", "Frames", -1), 5);
    EXPECT_EQ(profile.GetProfileInt("Vedeo Capture", "Scale", -1), 250);
    for (const double interval : {0.5, 2.0}) {
        {
            CGrabFramesDlg dialog;
            dialog.m_interval = interval;
        }
        CGrabFramesDlg reopened;
        EXPECT_DOUBLE_EQ(reopened.m_interval, interval);
    }
    EXPECT_EQ(profile.GetProfileInt("Vedeo Capture", "Step", -1), 2);
}
