// "Grab Frames " run as a user would: the file dialog that opens with it, the player, and
// Extract adding painters on consecutive frames, equal to the movie's frames.

#include "geometry/ArgbImage.h"
#include "geometry/ValueControl.h"
#include "media/tests/MovieTestUtil.h"
#include "model/tests/SceneFixture.h"
#include "paint/Painter.h"
#include "panels/GrabFramesDlg.h"
#include "panels/MciVideoPlayer.h"
#include "platform/ControlStyles.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/Profile.h"
#include "platform/ToolBar.h"
#include "platform/WinUser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
            PumpWaitingMessages();
            auto* player = dynamic_cast<CMciVideoPlayer*>(d->GetSource());
            ASSERT_NE(player, nullptr);
            EXPECT_TRUE(kButtons[i].after(d, player));
        }
        // An extraction turns the bar off while it reads, and on again afterwards.
        d->SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(bar.IsWindowEnabled());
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
    });
    const auto boxes = CModalScript::Records(ModalKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The file format is not supportted!");
    CModalScript::Reset();
}

// The choices come back at the next opening: the interval kept whole, the scale in thousandths.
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
        dialog.m_interval = 2.7;
        dialog.m_scale = 0.25f;
    }
    EXPECT_EQ(profile.GetProfileInt("Vedeo Capture", "FrameFormat", -1), 0);
    EXPECT_EQ(profile.GetProfileInt("Vedeo Capture", "Frames", -1), 5);
    EXPECT_EQ(profile.GetProfileInt("Vedeo Capture", "Step", -1), 2);
    EXPECT_EQ(profile.GetProfileInt("Vedeo Capture", "Scale", -1), 250);
}
