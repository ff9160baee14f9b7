// The navigator in the running program, headless: created at start-up, toggled from the View
// menu, and a user's session on a large project: a pan in the thumbnail, a typed zoom, the
// whole-canvas button and another frame in the strip, each followed by the canvas, its scroll
// bars, the status bar and the thumbnail.

#include "geometry/CanvasWindow.h"
#include "geometry/StatusZoom.h"
#include "geometry/ViewTransform.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "panels/CanvasHooks.h"
#include "panels/FrameBar.h"
#include "panels/FrameStrip.h"
#include "panels/NavigatorDlg.h"
#include "panels/SliderCtrlEdit.h"
#include "platform/CmdUI.h"
#include "platform/Profile.h"
#include "platform/ScrollBar.h"
#include "shell/SkarvelDoc.h"
#include "shell/MainFrm.h"
#include "shell/SceneWnd.h"
#include "shell/tests/ProgramRun.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr UINT ID_VIEW_NAVIGATOR_CMD = 1745;

void Post(CWnd* wnd, UINT message, int x, int y, WPARAM flags = MK_LBUTTON)
{
    if (message == WM_LBUTTONUP) flags &= ~static_cast<WPARAM>(MK_LBUTTON);
    PostMessage(wnd->m_hWnd, message, flags, MAKELPARAM(x, y));
}

struct NavigatorAppTest : ::testing::Test {
    CTestFolder folder;
    std::unique_ptr<CVexaloomApp> app;
    CMainFrame* frame = nullptr;
    int refreshes = 0;

    void SetUp() override
    {
        ResetProgramState();
        CopyShippedFiles(folder);
        ASSERT_TRUE(StartProgram(app));
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
        frame->MoveWindow(0, 0, 1100, 760);
        Pump();
        // Counted on the way to the navigator.
        auto& hook = GetCanvasHooks().refreshNavigator;
        ASSERT_TRUE(hook);
        hook = [this, refresh = hook] {
            ++refreshes;
            refresh();
        };
    }
    void TearDown() override
    {
        GetCanvasHooks().refreshNavigator = nullptr;
        StopProgram(app);
    }
    static void Pump() { PumpUntil([] { return false; }, 20); }
    CNavigatorDlg* Navigator() const { return dynamic_cast<CNavigatorDlg*>(app->GetNavigator()); }
    CTestCmdUI State(UINT id) const
    {
        CTestCmdUI ui;
        ui.m_nID = id;
        frame->OnCmdMsg(id, static_cast<int>(CN_UPDATE_COMMAND_UI), &ui, nullptr);
        return ui;
    }
};

}  // namespace

TEST_F(NavigatorAppTest, TheViewMenuTogglesTheNavigatorMadeAtStartUp)
{
    CNavigatorDlg* nav = Navigator();
    ASSERT_NE(nav, nullptr);
    EXPECT_FALSE(nav->IsWindowVisible()) << "the shipped first layout keeps it hidden";
    EXPECT_TRUE(State(ID_VIEW_NAVIGATOR_CMD).m_bEnabled);
    EXPECT_FALSE(State(ID_VIEW_NAVIGATOR_CMD).m_bChecked);
    frame->SendMessage(WM_COMMAND, ID_VIEW_NAVIGATOR_CMD, 0);
    Pump();
    EXPECT_TRUE(nav->IsWindowVisible());
    EXPECT_TRUE(State(ID_VIEW_NAVIGATOR_CMD).m_bChecked);
    EXPECT_EQ(GetAppProfile().GetProfileInt("Navigator", "Visible", -1), 1) << "the next start shows it";
    frame->SendMessage(WM_COMMAND, ID_VIEW_NAVIGATOR_CMD, 0);
    Pump();
    EXPECT_FALSE(nav->IsWindowVisible());
}

TEST_F(NavigatorAppTest, AUsersSessionOnALargeProject)
{
    // The fixture: a 2000 x 1500 project of three frames, saved and opened again.
    CScene& scene = GetScene();
    scene.GetProjectSet().canvasWidth = 2000;
    scene.GetProjectSet().canvasHeight = 1500;
    auto* bar = dynamic_cast<CFrameBar*>(app->GetFrameBar());
    ASSERT_NE(bar, nullptr);
    for (int i = 0; i < 2; ++i) bar->SendMessage(WM_COMMAND, ID_FRAME_NEW, 0);
    const std::string path = folder.File("large.anb");
    ASSERT_TRUE(scene.SaveFile(path));
    // Saved as File > Save leaves it: the new frames are no longer a change to ask about.
    MarkProjectClean();
    ASSERT_NE(app->OpenDocumentFile(path.c_str()), nullptr);
    Pump();
    ASSERT_EQ(scene.GetFrameList()->GetCount(), 3);
    CNavigatorDlg* nav = Navigator();
    ASSERT_NE(nav, nullptr);
    if (!nav->IsWindowVisible()) frame->SendMessage(WM_COMMAND, ID_VIEW_NAVIGATOR_CMD, 0);
    CSceneWnd* canvas = app->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    CViewTransform& view = GetViewTransform();

    // 1. At 100 % only part of the canvas shows: a drag in the thumbnail pans it.
    view.SetZoom(1.0f);
    UpdateCanvasScrollBars(1);
    Pump();
    const CRect r = nav->GetThumbRect();
    ASSERT_FALSE(r.IsRectEmpty());
    const CFPoint before = view.GetOffset();
    const int scrollBefore = canvas->GetScrollPos(SB_HORZ);
    refreshes = 0;
    const POINT c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    Post(nav, WM_LBUTTONDOWN, c.x, c.y);
    Post(nav, WM_MOUSEMOVE, c.x + 4, c.y + 3);
    Post(nav, WM_LBUTTONUP, c.x + 4, c.y + 3);
    Pump();
    EXPECT_LT(view.GetOffset().x, before.x) << "the view moved left: the frame moved right";
    EXPECT_LT(view.GetOffset().y, before.y);
    EXPECT_GT(canvas->GetScrollPos(SB_HORZ), scrollBefore);
    EXPECT_GT(refreshes, 0) << "the scroll bars refreshed the thumbnail";

    // 2. A typed zoom of 50.
    auto* zoom = dynamic_cast<CSliderCtrlEdit*>(nav->GetDlgItem(IDC_NAVIGATOR_ZOOM));
    ASSERT_NE(zoom, nullptr);
    zoom->m_field.m_edit.SetFocus();
    zoom->m_field.m_edit.SetSel(0, -1);
    for (char ch : std::string("50")) PostMessage(zoom->m_field.m_edit.m_hWnd, WM_CHAR, static_cast<unsigned char>(ch), 1);
    PostMessage(zoom->m_field.m_edit.m_hWnd, WM_KEYDOWN, VK_RETURN, 1);
    Pump();
    EXPECT_FLOAT_EQ(view.GetZoom(), 0.5f);
    EXPECT_EQ(frame->GetStatusBar().GetPaneText(1), "Canvas Zoom ( 50% )");
    EXPECT_EQ(view.GetOrigin(), CFPoint(1000, 750));

    // 3. "Visual in full canvas": the canvas fits the canvas window, the scroll bars go.
    CWnd* full = nav->GetDlgItem(IDC_NAVIGATOR_FULL);
    ASSERT_NE(full, nullptr);
    Post(full, WM_LBUTTONDOWN, 4, 4);
    Post(full, WM_LBUTTONUP, 4, 4);
    Pump();
    CRect outer;
    canvas->GetWindowRect(&outer);
    const float fit = std::min(static_cast<float>(outer.Height()) / 1500.0f, static_cast<float>(outer.Width()) / 2000.0f);
    EXPECT_NEAR(view.GetZoom(), fit, 1e-5f);
    EXPECT_EQ(frame->GetStatusBar().GetPaneText(1), FormatCanvasZoom(fit));
    EXPECT_FLOAT_EQ(nav->GetZoomPercent(), view.GetZoom() * 100.0f) << "the field follows";

    // 4. Another frame in the strip: the navigator shows it.
    CFrameStrip* strip = bar->GetFrameStrip();
    ASSERT_NE(strip, nullptr);
    refreshes = 0;
    const RECT cell = strip->GetLayout().Cell(2);
    Post(strip, WM_LBUTTONDOWN, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2 - strip->GetScrollPosition());
    Post(strip, WM_LBUTTONUP, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2 - strip->GetScrollPosition());
    Pump();
    EXPECT_EQ(scene.GetFrameList()->GetCurrentIndex(), 2);
    EXPECT_GT(refreshes, 0);
    EXPECT_NE(scene.GetFrameList()->GetAt(2)->GetThumbnail(), nullptr) << "the thumbnail it draws";

    // 5. A scroll of the canvas refreshes it too.
    view.SetZoom(1.0f);
    UpdateCanvasScrollBars(1);
    Pump();
    refreshes = 0;
    canvas->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 120), 0);
    EXPECT_GT(refreshes, 0);
}
