/*
 * Drives picture buttons inside a real parent dialog, then the theme calls they draw with. The
 * fixture saves two small pictures and shows the parent; a test makes its buttons with Make, sends
 * them mouse messages and pumps the queue so that they are handled. Results are read from two
 * sides: the notifications the parent recorded, and the fields in which a button keeps what it
 * last drew. The theme fallback is a static switch shared by all tests, so the teardown turns it
 * off again.
 */
#include "ControlTestSupport.h"

#include "media/ImageFile.h"
#include "paint/BitmapConvert.h"
#include "panels/BmpBtn.h"
#include "platform/Bitmap.h"
#include "platform/Clock.h"
#include "platform/DC.h"
#include "platform/UxTheme.h"

#include <filesystem>

namespace {

// The dialog number here has to match the one given to m_parent and to its Create call, or the
// parent has no template to be made from.
const char* kScript = R"(
9304 DIALOG 0, 0, 300, 200
STYLE WS_POPUP | WS_CAPTION
CAPTION "Buttons"
FONT 8, "Verdana"
BEGIN
END
)";

class BmpBtnTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        LoadScript(kScript);
        std::filesystem::create_directories(m_folder.Path() + "/Data");
        // 4 x 1: transparent, white, black, mid grey.
        const DWORD pixels[4] = {0x00000000, 0xFFFFFFFF, 0xFF000000, 0xFF808080};
        CImageFile file;
        ASSERT_TRUE(file.Save(GetDataImagePath("Probe"), 0, 0, 4, 1, pixels));
        // Sixteen opaque pixels of a single colour, 4 by 4: with a margin of 1 on each side a
        // button showing it measures 6 by 6, which is why many tests ask for exactly that
        // rectangle.
        const std::vector<DWORD> square(16, 0xFF2060A0);
        ASSERT_TRUE(file.Save(GetDataImagePath("Square"), 0, 0, 4, 4, square.data()));
        ASSERT_TRUE(m_parent.Create(9304));
        m_parent.ShowWindow(SW_SHOW);
        Pump();
    }
    // The parent goes before the base class tears down what it was built on, and the fallback is
    // cleared even if a test left early with it on.
    void TearDown() override
    {
        m_parent.DestroyWindow();
        CUxTheme::SetFallback(false);
        ControlTest::TearDown();
    }
    // A failed assertion in here leaves this helper but not the test that called it. The closing
    // Pump handles whatever creation and the setters queued, so a test starts from a settled
    // button.
    void Make(CBmpBtn& b, UINT id, const RECT& r, DWORD style = 0, const char* picture = "Square")
    {
        ASSERT_TRUE(b.Create("", WS_VISIBLE | style, r, &m_parent, id));
        b.SetButtonStyle(0x100B);
        b.SetButtonInfo({GetDataImagePath(picture), 1, "tip"});
        b.SetCheck(0);
        Pump();
    }
    // Puts the pointer on a point of the window, or far away.
    static void PointAt(CWnd* w, int x, int y)
    {
        // With a window the point is in its client coordinates and is turned into screen ones;
        // with null it is taken as a screen point already.
        POINT p{x, y};
        if (w) w->ClientToScreen(&p);
        SetCursorPos(p.x, p.y);
    }
    CRecorderDialog m_parent{9304};
};

}  // namespace

TEST_F(BmpBtnTest, ALargerButtonShrinksToItsPicture)
{
    CBmpBtn b;
    // Asked for at 40 by 40, far larger than the picture, so the size read below can come from
    // nothing but the button fitting itself: 4 + 2 * 1 = 6.
    Make(b, 701, CRect(10, 10, 50, 50));
    b.RedrawWindow();
    Pump();
    CRect r;
    b.GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 6) << "the 4-pixel picture with its 1-pixel margin";
    EXPECT_EQ(r.Height(), 6);
}

TEST_F(BmpBtnTest, AQuickReleaseClicksAndALongPressHolds)
{
    CBmpBtn b;
    Make(b, 702, CRect(10, 10, 16, 16), BBS_HOLD);
    PointAt(&b, 3, 3);
    Click(&b, 3, 3);
    EXPECT_EQ(m_parent.Notes(702), (std::vector<UINT>{BBN_CLICK}));
    // A period of 0 means that no hold timer is running: the release has to stop it, or a quick
    // click would later turn into a hold.
    EXPECT_EQ(AfxGetTimerPeriod(b.m_hWnd, kHoldTimer), 0u);

    m_parent.events.clear();
    b.SetCheck(0);
    PostMouse(&b, WM_LBUTTONDOWN, 3, 3);
    Pump();
    EXPECT_EQ(AfxGetTimerPeriod(b.m_hWnd, kHoldTimer), 200u);
    // Fires the timer by hand, so the test does not have to wait out the 200 ms.
    AfxFireTimer(b.m_hWnd, kHoldTimer);
    Pump();
    EXPECT_EQ(AfxGetTimerPeriod(b.m_hWnd, kHoldTimer), 0u) << "the hold fires once";
    EXPECT_EQ(b.GetCheck(), 1);
    // The release that ends a hold must add no BBN_CLICK, must leave the check at 1 and must let
    // go of the mouse capture.
    PostMouse(&b, WM_LBUTTONUP, 3, 3);
    Pump();
    EXPECT_EQ(m_parent.Notes(702), (std::vector<UINT>{BBN_HOLD}));
    EXPECT_EQ(b.GetCheck(), 1);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    // Held 300 ms by when the press and the release were made, both read at once (a busy program
    // reads the release before its timer ticks): a hold all the same, told once, and no click.
    m_parent.events.clear();
    b.SetCheck(0);
    // Both stamps lie in the past: the press 1000 ms ago, the release 700 ms ago. Their distance
    // of 300 ms exceeds the 200 ms of the hold timer although no time passes between the two
    // messages.
    const auto made = static_cast<DWORD>(GetTickCount()) - 1000;
    PostInputMessage(b.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3), made);
    PostInputMessage(b.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(3, 3), made + 300);
    Pump();
    EXPECT_EQ(m_parent.Notes(702), (std::vector<UINT>{BBN_HOLD}));
    EXPECT_EQ(b.GetCheck(), 1);
    EXPECT_EQ(AfxGetTimerPeriod(b.m_hWnd, kHoldTimer), 0u);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(BmpBtnTest, ClicksToggleTheCheckLookSunkenThenFlat)
{
    CBmpBtn b;
    Make(b, 703, CRect(10, 10, 16, 16));
    // The pointer is parked far away so that the hover edge (1 in the hover test) cannot stand in
    // for the flat edge 0 expected after the second click.
    PointAt(nullptr, 2000, 2000);
    Click(&b, 3, 3);
    b.RedrawWindow();
    EXPECT_EQ(b.GetCheck(), 1);
    EXPECT_EQ(b.m_drawnEdge, 2);
    EXPECT_EQ(b.m_drawnBitmap, 1);
    Click(&b, 3, 3);
    b.RedrawWindow();
    EXPECT_EQ(b.GetCheck(), 0);
    EXPECT_EQ(b.m_drawnEdge, 0);
    EXPECT_EQ(m_parent.Notes(703), (std::vector<UINT>{BBN_CLICK, BBN_CLICK}));
}

TEST_F(BmpBtnTest, TheHoverEdgeFollowsThePointerAndGoesOnCheckHover)
{
    CBmpBtn a, b;
    Make(a, 704, CRect(10, 10, 16, 16));
    Make(b, 705, CRect(30, 10, 36, 16));
    PointAt(&a, 3, 3);
    PostMouse(&a, WM_MOUSEMOVE, 3, 3, 0);
    Pump();
    EXPECT_EQ(CBmpBtn::GetHotButton(), &a);
    EXPECT_EQ(a.m_hoverEdgeDrawn, 1);
    EXPECT_EQ(a.m_drawnEdge, 1);

    // Button a is sent nothing here: its edge must go because b became the hot button.
    PointAt(&b, 3, 3);
    PostMouse(&b, WM_MOUSEMOVE, 3, 3, 0);
    Pump();
    EXPECT_EQ(CBmpBtn::GetHotButton(), &b);
    EXPECT_EQ(a.m_hoverEdgeDrawn, 0);
    EXPECT_EQ(b.m_hoverEdgeDrawn, 1);

    // No mouse message follows this move, as when the pointer leaves quickly; CheckHover has to
    // find out from the cursor position alone.
    PointAt(nullptr, 2000, 2000);
    b.CheckHover();
    Pump();
    EXPECT_EQ(b.m_hoverEdgeDrawn, 0);
    EXPECT_EQ(b.m_drawnEdge, 0);
}

TEST_F(BmpBtnTest, AnUnreadablePictureIsReportedAndTheButtonStillWorks)
{
    // The answer is queued before SetButtonInfo runs, since that call opens the message box.
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    CBmpBtn b;
    ASSERT_TRUE(b.Create("", WS_VISIBLE, CRect(10, 10, 30, 30), &m_parent, 706));
    b.SetButtonStyle(0x100B);
    const std::string missing = GetDataImagePath("Missing");
    b.SetButtonInfo({missing, 0, ""});
    const auto boxes = CModalScript::Records(ModalKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, missing + " could not read!");
    b.SetCheck(0);
    Click(&b, 3, 3);
    EXPECT_EQ(m_parent.Notes(706), (std::vector<UINT>{BBN_CLICK}));
    EXPECT_EQ(b.GetCheck(), 1);
}

TEST_F(BmpBtnTest, TheDisabledPictureKeepsTheFaceAndShadesTheRest)
{
    CBmpBtn b;
    Make(b, 707, CRect(10, 10, 16, 13), 0, "Probe");
    BITMAP info{};
    ASSERT_TRUE(b.m_bitmapDisabled.GetBitmap(&info));
    ASSERT_EQ(info.bmWidth, 6);
    ASSERT_EQ(info.bmHeight, 3);
    // The 4 by 1 picture gains a margin of 1 on every side, so the bitmap holds 6 * 3 = 18 pixels
    // of four bytes.
    std::vector<DWORD> px(18);
    b.m_bitmapDisabled.GetBitmapBits(18 * 4, px.data());
    const COLORREF face = GetButtonFaceColor(), shadow = GetSysColor(COLOR_BTNSHADOW);
    const auto argb = [](int r, int g, int bl) { return 0xFF000000u | (DWORD(r) << 16) | (DWORD(g) << 8) | DWORD(bl); };
    // Blends from the shadow colour (t = 0) to white (t = 1) and cuts the fraction off. For mid
    // grey t = 128 / 255, so a shadow channel of 100 gives 100 + 0.502 * 155 = 177.8, stored as
    // 177.
    const auto shade = [&](double t) {
        const auto l = [t](int c) { return static_cast<int>(c + t * (255 - c)); };
        return argb(l(GetRValue(shadow)), l(GetGValue(shadow)), l(GetBValue(shadow)));
    };
    const DWORD* row = px.data() + 6;  // the picture's row inside the margin
    EXPECT_EQ(row[1], argb(GetRValue(face), GetGValue(face), GetBValue(face))) << "transparent: the face colour";
    EXPECT_EQ(row[2], argb(255, 255, 255)) << "white stays white";
    EXPECT_EQ(row[3], shade(0)) << "black takes the shadow colour";
    EXPECT_EQ(row[4], shade(128 / 255.0));
}

TEST_F(BmpBtnTest, ThemedDrawingGoesThroughTheStyleUnlessTheFallbackIsOn)
{
    CUxTheme& ux = GetUxTheme();
    CClientDC screen(&m_parent);
    for (bool fallback : {true, false}) {
        SCOPED_TRACE(fallback);
        CUxTheme::SetFallback(fallback);
        CDC mem;
        mem.CreateCompatibleDC(&screen);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&screen, 40, 24);
        CBitmap* old = mem.SelectObject(&bitmap);
        const CRect r(0, 0, 40, 24);
        // A known ground colour, so that any drawing shows as a changed pixel. RGB(1, 2, 3) reads
        // back from the bitmap as 0x010203, and the comparison below masks off the top byte.
        mem.FillSolidRect(&r, RGB(1, 2, 3));
        HTHEME theme = ux.OpenThemeData(m_parent.m_hWnd, L"Button");
        const HRESULT drawn = ux.DrawThemeBackground(theme, mem.m_hDC, BP_PUSHBUTTON, PBS_NORMAL, &r, nullptr);
        RECT content{};
        const HRESULT measured = ux.GetThemeBackgroundContentRect(theme, mem.m_hDC, BP_PUSHBUTTON, PBS_NORMAL, &r, &content);
        const HRESULT parent = ux.DrawThemeParentBackground(m_parent.m_hWnd, mem.m_hDC, &r);
        // The bitmap is destroyed before the device context, being declared after it, so it must
        // not still be selected there.
        mem.SelectObject(old);
        std::vector<DWORD> px(40 * 24);
        bitmap.GetBitmapBits(40 * 24 * 4, px.data());
        const bool changed = std::any_of(px.begin(), px.end(), [](DWORD p) { return (p & 0xFFFFFF) != 0x010203; });
        if (fallback) {
            EXPECT_EQ(theme, nullptr);
            EXPECT_EQ(drawn, E_FAIL);
            EXPECT_EQ(measured, E_FAIL);
            EXPECT_EQ(parent, E_FAIL);
            EXPECT_EQ(ux.CloseThemeData(theme), E_FAIL);
            EXPECT_FALSE(ux.IsThemeBackgroundPartiallyTransparent(theme, BP_PUSHBUTTON, PBS_NORMAL));
            EXPECT_FALSE(changed);
        } else {
            ASSERT_NE(theme, nullptr);
            EXPECT_EQ(drawn, S_OK);
            EXPECT_EQ(measured, S_OK);
            EXPECT_TRUE(changed);
            EXPECT_EQ(ux.CloseThemeData(theme), S_OK);
        }
        // A class name the theme layer does not serve gives a null handle in both modes.
        EXPECT_EQ(ux.OpenThemeData(m_parent.m_hWnd, L"SCROLLBAR"), nullptr);
    }
    // A button with the fallback on gives up themes for good; without it keeps them.
    CUxTheme::SetFallback(true);
    // Each button is made and drawn under the setting it is tested for, and m_themed is read after
    // the drawing.
    CBmpBtn classic;
    Make(classic, 708, CRect(10, 10, 16, 16));
    classic.RedrawWindow();
    EXPECT_EQ(classic.m_themed, 0);
    CUxTheme::SetFallback(false);
    CBmpBtn themed;
    Make(themed, 709, CRect(30, 10, 36, 16));
    themed.RedrawWindow();
    EXPECT_EQ(themed.m_themed, 1);
    EXPECT_EQ(IsButtonThemed(&themed), 1);
}
