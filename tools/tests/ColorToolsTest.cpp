// The spray gun and the colour absorb tool on a scene: spray ticks posted as the canvas timer,
// one undo step per hold, the stored settings held to what the tool can use, and one pick
// handing its colour to every target at once.

#include "panels/ColorTextureDlg.h"
#include "panels/FavoriteFills.h"
#include "platform/ControlStyles.h"
#include "platform/Profile.h"
#include "platform/ScreenPixel.h"
#include "tools/AbsorbTool.h"
#include "tools/BrushTool.h"
#include "tools/FillTool.h"
#include "tools/GunTool.h"
#include "tools/MenuItemList.h"
#include "tools/tests/PainterToolTestSupport.h"

namespace {

// Adds to the painter fixture a helper that plays a whole hold of the spray gun, and a teardown
// for the shared state these tests touch.
class ColorToolsTest : public PainterToolTest {
protected:
    void TearDown() override
    {
        // The pixel source, the colour window and the favourite fills outlive a single test, so
        // each is reset here; otherwise one test's picks would show up in the next.
        SetScreenPixelSource(nullptr);
        CColorTextureDlg& window = GetColorTextureDlg();
        window.Bind(nullptr);
        if (window.GetSafeHwnd()) window.DestroyWindow();
        ForgetFavoriteFills();
        PainterToolTest::TearDown();
    }
    // Holds the gun's button at (x, y) for the ticks, then releases it.
    void Spray(CGunTool& gun, int x, int y, int ticks)
    {
        // Ticks and release are queued before the press, because the gun takes them from the
        // message queue while its button is held.
        for (int i = 0; i < ticks; ++i) ::PostMessage(m_canvas.m_hWnd, WM_TIMER, CGunTool::kTimerId, 0);
        Post(WM_LBUTTONUP, x, y);
        Press(gun, x, y);
    }
};

}  // namespace

TEST_F(ColorToolsTest, EachHoldOfTheSprayGunIsOneUndoStepAndTicksAloneSpray)
{
    CGunTool gun;
    gun.GetPattern().colour = 0xffff0000u;
    gun.GetPattern().Build(5);
    // The pixels all start at 0, so a sprayed dot of the opaque colour counts as a change.
    CPainter* painter = AddPainter(60, 40, [](int, int) { return 0u; });
    const std::vector<DWORD> blank = Pixels(*painter);

    // The press itself sprays nothing.
    Spray(gun, 30, 20, 0);
    EXPECT_EQ(Changed(blank, Pixels(*painter)), 0);

    // Drops the records made so far, so that the count below covers just the next two holds.
    GetComandManager().Clear();
    Spray(gun, 30, 20, 1);
    const std::vector<DWORD> one = Pixels(*painter);
    const int afterOne = Changed(blank, one);
    EXPECT_GT(afterOne, 0);
    Spray(gun, 30, 20, 6);
    EXPECT_GT(Changed(blank, Pixels(*painter)), afterOne);
    // Two holds leave four records, yet the two undos below lead back to the blank picture: each
    // undo takes back one whole hold.
    EXPECT_EQ(Records(), 4);
    ASSERT_TRUE(GetComandManager().Undo());
    // The first undo removes the six-tick hold alone and leaves the dots of the one-tick hold.
    EXPECT_TRUE(Pixels(*painter) == one);
    ASSERT_TRUE(GetComandManager().Undo());
    EXPECT_TRUE(Pixels(*painter) == blank);

    // Without a painter the status bar says so.
    GetScene().DeleteObjectAt(GetScene().IndexOfObject(painter));
    Spray(gun, 30, 20, 1);
    // The painter was deleted above, so the gun has no target. The text is compared literally, so
    // a change of its wording must be made here too.
    EXPECT_EQ(GetStatusText(), "There is not selected painter object for fill!");
}

TEST_F(ColorToolsTest, StoredGunSettingsAreHeldToWhatTheToolCanUse)
{
    struct Case {
        int storedSize, storedDegree, size, degree;
    };
    // Sizes are held to 0 to 64 and degrees to 5 to 90: 100000 becomes 64, -3 becomes 0, 500
    // becomes 90 and -7 becomes 5. The last case lies within both ranges and must pass unchanged.
    for (const Case c : {Case{100000, 20, 64, 20}, Case{0, 500, 0, 90}, Case{-3, -7, 0, 5}, Case{30, 40, 30, 40}}) {
        GetAppProfile().WriteProfileInt("Paint", "Gun Size", c.storedSize);
        GetAppProfile().WriteProfileInt("Paint", "Gun Degree", c.storedDegree);
        // Each case needs a new gun made after the profile is written, as its pattern is checked
        // straight after construction.
        CGunTool gun;
        EXPECT_EQ(gun.GetPattern().size, c.size) << c.storedSize;
        EXPECT_EQ(gun.GetPattern().degree, c.degree) << c.storedDegree;
        // The order has one entry for each cell of the square: 4096 for size 64, none for size 0.
        EXPECT_EQ(gun.GetPattern().order.size(), static_cast<std::size_t>(c.size * c.size));
    }
}

TEST_F(ColorToolsTest, TheSprayGunsMenuIsOneColourEntry)
{
    CGunTool gun;
    CMenuItemList items;
    gun.GetMenuItems(&items);
    ASSERT_EQ(items.GetSize(), 1);
    EXPECT_EQ(items[0].caption, "Color");
}

TEST_F(ColorToolsTest, OnePickSetsEveryTargetOpaqueAndTheReleaseAddsItToTheLibrary)
{
    ASSERT_TRUE(CreateColorTextureWindow(&m_canvas));
    CBrushTool brush;
    CFillTool fill;
    CGunTool gun;
    CAbsorbTool absorb;
    // The screen shows a colour made of the point; its alpha is not the screen's to give.
    SetScreenPixelSource([](POINT p, DWORD& argb) {
        // Red is the low byte of x and blue the low byte of y: the point (300, 60) gives
        // 0x002c003c. Alpha stays 0, so an opaque result must come from the tool.
        argb = 0x00000000u | static_cast<DWORD>(p.x & 0xff) << 16 | static_cast<DWORD>(p.y & 0xff);
        return true;
    });
    POINT screen{50, 60};
    // The pixel source is asked in screen coordinates, so the expected colour is worked out from
    // the converted point.
    m_canvas.ClientToScreen(&screen);
    // Queued ahead of the press at (30, 60); the colour expected is that of the last point, (50,
    // 60), not of the press.
    Post(WM_MOUSEMOVE, 40, 60, MK_LBUTTON);
    Post(WM_MOUSEMOVE, 50, 60, MK_LBUTTON);
    Post(WM_LBUTTONUP, 50, 60);
    Press(absorb, 30, 60);
    const DWORD picked = 0xff000000u | static_cast<DWORD>(screen.x & 0xff) << 16 | static_cast<DWORD>(screen.y & 0xff);
    EXPECT_EQ(absorb.GetColor(), picked);
    EXPECT_EQ(GetColorTextureDlg().GetFill().color, picked);
    EXPECT_EQ(brush.GetBrush()->colour.color, picked);
    EXPECT_EQ(fill.GetColor(), picked);
    EXPECT_EQ(gun.GetPattern().colour, picked);
    const FavoriteFillList& library = GetFavoriteFills("Color.dat");
    ASSERT_FALSE(library.fills.empty());
    // The new colour is expected at the end of the list.
    EXPECT_EQ(library.fills.back().color, picked);

    // With the targets switched off only the picker and the tool change.
    CAbsorbToolPage::Flags none;
    none.addToLibrary = none.brush = none.fill = none.gun = 0;
    absorb.SetFlags(none);
    // The point lies 20 pixels to the right and 1 below the first pick, so its colour differs in
    // both red and blue.
    Post(WM_MOUSEMOVE, 70, 61, MK_LBUTTON);
    Post(WM_LBUTTONUP, 70, 61);
    Press(absorb, 70, 61);
    EXPECT_NE(absorb.GetColor(), picked);
    EXPECT_EQ(GetColorTextureDlg().GetFill().color, absorb.GetColor());
    // These three must still hold the first pick, although the tool and the colour window have
    // moved on.
    EXPECT_EQ(fill.GetColor(), picked);
    EXPECT_EQ(gun.GetPattern().colour, picked);
    EXPECT_EQ(brush.GetBrush()->colour.color, picked);
}

TEST_F(ColorToolsTest, AClickOnABoxOfTheAbsorbPageMakesTheToolReadItsOptions)
{
    MountPanel();
    CAbsorbTool absorb;
    absorb.Activate();
    CAbsorbToolPage* page = absorb.GetPage();
    ASSERT_NE(page, nullptr);
    using Flags = CAbsorbToolPage::Flags;
    // Pairs a check box with the flag it controls; the pointer to member lets one loop test all
    // four.
    struct Case {
        UINT id;
        int Flags::*flag;
    };
    for (const Case c : {Case{CAbsorbToolPage::kAddToLibraryId, &Flags::addToLibrary}, Case{CAbsorbToolPage::kBrushColourId, &Flags::brush},
                         Case{CAbsorbToolPage::kFillColourId, &Flags::fill}, Case{CAbsorbToolPage::kGunColourId, &Flags::gun}}) {
        SCOPED_TRACE(c.id);
        CWnd* box = page->GetDlgItem(static_cast<int>(c.id));
        ASSERT_NE(box, nullptr);
        // The flag has to start at 1, or the 0 expected after the click would prove nothing.
        ASSERT_EQ(absorb.GetFlags().*c.flag, 1);
        box->SendMessage(BM_SETCHECK, BST_UNCHECKED, 0);
        // BM_SETCHECK changes the box without notifying its parent, so the BN_CLICKED of a real
        // click is sent to the page by hand.
        page->SendMessage(WM_COMMAND, MAKEWPARAM(c.id, BN_CLICKED), reinterpret_cast<LPARAM>(box->m_hWnd));
        EXPECT_EQ(absorb.GetFlags().*c.flag, 0);
    }
    absorb.Deactivate();
}
