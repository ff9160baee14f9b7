// The navigator over a real scene and a stand-in canvas window: its thumbnail rectangle, the
// zoom buttons and field, panning by dragging in the thumbnail, its picture, and the profile
// values that keep its place and visibility.

#include "ControlTestSupport.h"

#include "geometry/CanvasWindow.h"
#include "geometry/ViewTransform.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "panels/NavigatorDlg.h"
#include "panels/SliderCtrlEdit.h"
#include "platform/Bitmap.h"
#include "platform/DC.h"
#include "platform/Profile.h"
#include "shell/ShellServices.h"

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

// Fixture with real windows and the program's shared scene and view transform. Each test starts
// from a 200 x 100 canvas at zoom 1 in a 600 x 400 canvas window, with the navigator already
// created. The scroll bar updater is replaced by a counter, so a test can tell whether an action
// refreshed the canvas and with which mode.
class NavigatorTest : public ControlTest {
protected:
    // The order matters: pictures, profile path and updater are in place before the navigator is
    // created, and the old scene is destroyed before the new one gets its size and window.
    void SetUp() override
    {
        ControlTest::SetUp();
        // The two button pictures ship in the program's Data folder.
        namespace fs = std::filesystem;
        const fs::path shipped = fs::path(GetExecutableFolder()).parent_path() / "resources" / "Data";
        fs::create_directories(fs::path(m_folder.Path()) / "Data");
        for (const char* name : {"Navigate11.tga", "Navigatefull.tga"})
            fs::copy_file(shipped / name, fs::path(m_folder.Path()) / "Data" / name);
        GetAppProfile().SetPath(m_folder.File("VLM.ini"));
        SetCanvasScrollBarsUpdater([this](int mode) {
            ++m_scrollUpdates;
            m_lastMode = mode;
        });
        // The view transform is shared by the whole program, so its state is kept here and put
        // back in TearDown.
        m_view = GetViewTransform();
        DestroyScene();
        CScene& scene = GetScene();
        scene.GetProjectSet().canvasWidth = 200;
        scene.GetProjectSet().canvasHeight = 100;
        ASSERT_TRUE(m_canvas.CreateEx(0, "AfxWnd", "Canvas", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, 0));
        scene.Initialize(&m_canvas);
        ASSERT_TRUE(m_main.CreateEx(0, "AfxWnd", "Main", WS_POPUP, 0, 0, 100, 100, nullptr, 0));
        GetViewTransform().SetZoom(1.0f);
        GetViewTransform().SetOrigin(CFPoint(0, 0));
        // Centres the canvas at zoom 1: (600 - 200) / 2 = 200 and (400 - 100) / 2 = 150.
        GetViewTransform().SetOffset(CFPoint(200, 150));
        m_nav = std::make_unique<CNavigatorDlg>();
        ASSERT_TRUE(m_nav->Create(&m_main));
        Pump();
        // Creating the navigator and pumping its messages may already have called the updater; the
        // tests count from zero after that.
        m_scrollUpdates = 0;
    }
    // Takes things down in reverse: the navigator before its parent window, the scene before the
    // canvas window it was initialised with. The updater has to be replaced as well, since the
    // counting one captures this fixture and would outlive it.
    void TearDown() override
    {
        m_nav.reset();
        m_main.DestroyWindow();
        DestroyScene();
        m_canvas.DestroyWindow();
        GetViewTransform() = m_view;
        // Back to the shell's forwarding, as the program runs it.
        SetCanvasScrollBarsUpdater([](int mode) {
            if (const auto& update = GetShellServices().updateCanvasScrollBars) update(mode);
        });
        ControlTest::TearDown();
    }
    // The placeholder in the navigator's client coordinates, the same ones GetThumbRect answers
    // in, so the two can be compared directly.
    CRect Placeholder() const
    {
        CRect s;
        m_nav->GetDlgItem(IDC_NAVIGATOR_THUMB)->GetWindowRect(&s);
        m_nav->ScreenToClient(&s);
        return s;
    }
    // Null when the control is absent or of another class; a caller has to check before using it.
    CSliderCtrlEdit* Zoom() const { return dynamic_cast<CSliderCtrlEdit*>(m_nav->GetDlgItem(IDC_NAVIGATOR_ZOOM)); }
    // Changes the project settings only, without initialising the scene again; the navigator reads
    // the new size at its next calculation.
    static void SetCanvas(int w, int h)
    {
        GetScene().GetProjectSet().canvasWidth = w;
        GetScene().GetProjectSet().canvasHeight = h;
    }

    CWnd m_canvas;
    CWnd m_main;
    std::unique_ptr<CNavigatorDlg> m_nav;
    CViewTransform m_view;
    int m_scrollUpdates = 0;
    // -1 means that the updater has not been called yet.
    int m_lastMode = -1;
};

}  // namespace

TEST_F(NavigatorTest, AWideCanvasFillsThePlaceholdersWidthAndIsCentred)
{
    const CRect s = Placeholder();
    ASSERT_GT(s.Width(), 0);
    EXPECT_FALSE(m_nav->GetDlgItem(IDC_NAVIGATOR_THUMB)->IsWindowVisible()) << "a hidden placeholder takes no clicks";
    // The thumbnail has to fit a square, so the shorter side of the placeholder limits it.
    const int side = std::min(s.Width(), s.Height());
    struct Case {
        int cw, ch, w, h;
    };
    // The longer canvas side takes the whole square and the other follows in proportion: 200 x 100
    // gives half the height, 100 x 300 a third of the width. 50 x 50 fills the square, so small
    // canvases are scaled up too.
    for (const Case& c : {Case{200, 100, side, side / 2}, Case{100, 300, side / 3, side}, Case{50, 50, side, side}}) {
        SetCanvas(c.cw, c.ch);
        const CRect r = m_nav->GetThumbRect();
        EXPECT_EQ(r.Width(), c.w) << c.cw << "x" << c.ch;
        EXPECT_EQ(r.Height(), c.h) << c.cw << "x" << c.ch;
        EXPECT_EQ(r.left, (s.left + s.right) / 2 - c.w / 2);
        EXPECT_EQ(r.top, (s.top + s.bottom) / 2 - c.h / 2);
    }
    SetCanvas(0, 100);
    EXPECT_TRUE(CRect(m_nav->GetThumbRect()).IsRectEmpty()) << "no canvas, no thumbnail";
}

TEST_F(NavigatorTest, ActualSizeAtFullSizeDoesNothingAndOtherwiseResets)
{
    // SetUp left the zoom at 1, so this call has nothing to change.
    m_nav->OnActualSize();
    EXPECT_EQ(m_scrollUpdates, 0) << "not even a repaint through the scroll bars";
    GetViewTransform().SetZoom(2.5f);
    m_nav->OnActualSize();
    EXPECT_EQ(GetViewTransform().GetZoom(), 1.0f);
    EXPECT_EQ(m_scrollUpdates, 1);
    EXPECT_EQ(m_lastMode, 1);
}

TEST_F(NavigatorTest, FullCanvasFitsTheCanvasIntoTheCanvasWindow)
{
    SetCanvas(300, 100);
    m_nav->OnFullCanvas();
    EXPECT_FLOAT_EQ(GetViewTransform().GetZoom(), 2.0f) << "min(400 / 100, 600 / 300)";
    EXPECT_EQ(m_scrollUpdates, 1);
    // The zoom is already 2 here, yet the updater is called again, unlike the actual size button
    // at full size.
    m_nav->OnFullCanvas();
    EXPECT_EQ(m_scrollUpdates, 2) << "also when the zoom stays";
}

TEST_F(NavigatorTest, ATypedZoomIsSetAboutTheCanvasCentreWithinTheFieldsRange)
{
    CSliderCtrlEdit* zoom = Zoom();
    ASSERT_NE(zoom, nullptr);
    zoom->m_field.m_edit.SetFocus();
    // Selects the whole text, so that the typed digits replace the old value and are not added to
    // it.
    zoom->m_field.m_edit.SetSel(0, -1);
    TypeChars(&zoom->m_field.m_edit, "50");
    PressKey(&zoom->m_field.m_edit, VK_RETURN);
    EXPECT_FLOAT_EQ(GetViewTransform().GetZoom(), 0.5f);
    // The zoom's fixed point moves from (0, 0) to the middle of the 200 x 100 canvas.
    EXPECT_EQ(GetViewTransform().GetOrigin(), CFPoint(100, 50));
    EXPECT_GT(m_scrollUpdates, 0);
    EXPECT_TRUE(m_nav->IsWindowVisible()) << "Enter in the field keeps the window";

    zoom->m_field.m_edit.SetSel(0, -1);
    TypeChars(&zoom->m_field.m_edit, "5000");
    PressKey(&zoom->m_field.m_edit, VK_RETURN);
    // The field counts in percent and stops at 1600, so 5000 ends as a zoom of 16.
    EXPECT_FLOAT_EQ(GetViewTransform().GetZoom(), 16.0f);
    // Refresh brings the canvas zoom into the field.
    GetViewTransform().SetZoom(0.25f);
    m_nav->Refresh();
    EXPECT_FLOAT_EQ(zoom->GetPos(), 25.0f);
    EXPECT_FLOAT_EQ(m_nav->GetZoomPercent(), 25.0f);
}

TEST_F(NavigatorTest, DraggingInTheThumbnailPansByTheViewToThumbnailRatio)
{
    // The thumbnail depends on the canvas size and the placeholder, not on the zoom, so this
    // rectangle serves the whole test.
    const CRect r = m_nav->GetThumbRect();
    const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // All of the canvas shows (200 x 100 in 600 x 400): nothing to pan.
    PostMouse(m_nav.get(), WM_LBUTTONDOWN, centre.x, centre.y);
    PostMouse(m_nav.get(), WM_MOUSEMOVE, centre.x + 5, centre.y);
    PostMouse(m_nav.get(), WM_LBUTTONUP, centre.x + 5, centre.y);
    Pump();
    EXPECT_EQ(GetViewTransform().GetOffset(), CFPoint(200, 150));
    EXPECT_EQ(m_scrollUpdates, 0);

    GetViewTransform().SetZoom(8.0f);  // 1600 x 800 in view space
    const CRect v = m_nav->GetVisibleCanvasRect();
    // View pixels for each thumbnail pixel. If the thumbnail were 100 wide, the 1600 wide canvas
    // would give 16, so a mouse step of 1 would pan by 16.
    const float ratio = static_cast<float>(v.Width()) / static_cast<float>(r.Width());
    PostMouse(m_nav.get(), WM_LBUTTONDOWN, centre.x, centre.y);
    PostMouse(m_nav.get(), WM_MOUSEMOVE, centre.x + 1, centre.y);
    PostMouse(m_nav.get(), WM_MOUSEMOVE, centre.x + 1, centre.y - 2);
    // The right press comes while the left drag is still running. The large move after it must
    // change nothing, otherwise the offsets and the count of 2 below would not hold.
    PostMouse(m_nav.get(), WM_RBUTTONDOWN, centre.x + 1, centre.y - 2, MK_RBUTTON);
    PostMouse(m_nav.get(), WM_MOUSEMOVE, centre.x + 30, centre.y + 30);
    Pump();
    // The pan goes by the ratio, to the whole screen pixel: the view keeps the canvas on the
    // pixel grid.
    const CFPoint offset = GetViewTransform().GetOffset();
    // The canvas corner lands at offset + k in the window, because a point p is drawn at (p -
    // origin) * zoom + origin + offset. That sum is what gets rounded, so k is added before
    // rounding and taken off again.
    const CFPoint k = GetViewTransform().GetOrigin() * (1.0f - GetViewTransform().GetZoom());
    // The view moves against the mouse: one pixel to the right lowers x by the ratio, two pixels
    // up raise y by twice the ratio. Each axis moves in one step only, so one rounding per axis is
    // expected.
    EXPECT_FLOAT_EQ(offset.x, std::round(k.x + 200 - ratio) - k.x);
    EXPECT_FLOAT_EQ(offset.y, std::round(k.y + 150 + 2 * ratio) - k.y);
    EXPECT_EQ(m_scrollUpdates, 2) << "the right press ended the drag";
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    // A press beside the thumbnail does nothing.
    PostMouse(m_nav.get(), WM_LBUTTONDOWN, r.right + 1, centre.y);
    PostMouse(m_nav.get(), WM_MOUSEMOVE, r.right + 9, centre.y);
    PostMouse(m_nav.get(), WM_LBUTTONUP, r.right + 9, centre.y);
    Pump();
    EXPECT_EQ(m_scrollUpdates, 2);
}

TEST_F(NavigatorTest, WithoutAThumbnailTheAreaIsWhiteAndTheRedFrameStillShows)
{
    CFrameList* frames = GetScene().GetFrameList();
    ASSERT_NE(frames, nullptr);
    CFrame* frame = frames->GetAt(frames->GetCurrentIndex());
    // Takes the picture away and clears the stale mark too, so the drawing meets a frame that has
    // no thumbnail and does not ask for a new one.
    frame->SetThumbnail(nullptr);
    frame->thumbnailStale = 0;
    // Zoom 4 about the canvas centre and centred: the canvas spans (-100, 0)-(700, 400) in view
    // space, so the 600 x 400 window shows its middle three quarters at full height.
    GetViewTransform().SetZoom(4.0f);
    GetViewTransform().SetOrigin(CFPoint(100, 50));
    GetViewTransform().SetOffset(CFPoint(200, 150));
    EXPECT_EQ(CRect(m_nav->GetVisibleCanvasRect()), CRect(-100, 0, 700, 400));
    const CRect r = m_nav->GetThumbRect();
    CRect client;
    m_nav->GetClientRect(&client);
    CDC dc;
    // Draws into a 32 bit memory bitmap of the client size, so pixels can be read at the same
    // coordinates as the thumbnail rectangle.
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateBitmap(client.Width(), client.Height(), 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    m_nav->DrawNavigator(&dc);
    int red = 0, white = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            // The mask drops the top byte and leaves the three colour bytes that RGB fills.
            const COLORREF c = dc.GetPixel(x, y) & 0xFFFFFF;
            red += c == RGB(255, 0, 0);
            white += c == RGB(255, 255, 255);
        }
    EXPECT_GT(red, 0);
    // The red frame is only an outline, so more than half of the area must stay white.
    EXPECT_GT(white, r.Width() * r.Height() / 2);
    EXPECT_EQ(dc.GetPixel(r.left - 4, r.top - 4) & 0xFFFFFF, GetSysColor(COLOR_BTNFACE) & 0xFFFFFF);
    // The bitmap is declared after the device context and destroyed before it, so it has to be
    // deselected first.
    dc.SelectObject(old);
}

TEST_F(NavigatorTest, ClosingKeepsItHiddenAtTheNextStartAndItsPlaceIsKept)
{
    m_nav->ShowWindow(SW_SHOW);
    EXPECT_EQ(GetAppProfile().GetProfileInt("Navigator", "Visible", -1), 1);
    m_nav->MoveWindow(123, 77, 200, 300);
    // The close message is posted, so it takes effect only in the Pump that follows. Closing hides
    // the window but does not destroy it, which is why DestroyWindow is still called below.
    PostMessage(m_nav->m_hWnd, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_FALSE(m_nav->IsWindowVisible());
    EXPECT_EQ(GetAppProfile().GetProfileInt("Navigator", "Visible", -1), 0);
    m_nav->DestroyWindow();
    // The default of -1 tells a missing entry from a stored one.
    EXPECT_EQ(GetAppProfile().GetProfileInt("Navigator", "Left", -1), 123);
    EXPECT_EQ(GetAppProfile().GetProfileInt("Navigator", "Top", -1), 77);

    // A second navigator reads the same profile file, which stands for the next start of the
    // program.
    auto next = std::make_unique<CNavigatorDlg>();
    ASSERT_TRUE(next->Create(&m_main));
    Pump();
    EXPECT_FALSE(next->IsWindowVisible());
    CRect rc;
    next->GetWindowRect(&rc);
    EXPECT_EQ(rc.left, 123);
    EXPECT_EQ(rc.top, 77);
}
