// The Fill tool and the Magic wand on painters of the scene: one undo pair per click, the page's
// settings at once and after a restart, the wand's region as the selection on plain and rotated
// painters.

#include "geometry/AffineMatrix.h"
#include "panels/ColorNotify.h"
#include "platform/Profile.h"
#include "tools/FillTool.h"
#include "tools/MenuItemList.h"
#include "tools/PaintColorPages.h"
#include "tools/ToolWindows.h"
#include "tools/tests/PainterToolTestSupport.h"

#include "geometry/ValueControl.h"

namespace {

constexpr DWORD kBlue = 0xff0000ffu;
constexpr DWORD kRed = 0xffff0000u;
constexpr DWORD kGreen = 0xff00ff00u;

class FillToolsTest : public PainterToolTest {
protected:
    // A 40 x 30 blue painter at the scene origin with red rectangles.
    CPainter* Painter(const std::vector<RECT>& reds)
    {
        return AddPainter(40, 30, [reds](int x, int y) {
            for (const RECT& r : reds)
                if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return kRed;
            return kBlue;
        });
    }
    static CPainter* Current() { return dynamic_cast<CPainter*>(GetScene().GetCurrentObject()); }
    // The selection holds exactly the pixels of the rectangles (scene = image coordinates).
    static void ExpectSelection(const std::vector<RECT>& rects)
    {
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                bool in = false;
                for (const RECT& r : rects) in = in || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
                ASSERT_EQ(Selected(x, y), in) << x << "," << y;
            }
    }
};

}  // namespace

TEST_F(FillToolsTest, AFillClickIsOneUndoPairAndAMissingPainterIsReported)
{
    CFillTool tool;
    tool.SetColor(kGreen);
    tool.SetTolerance(0);
    CPainter* painter = Painter({RECT{10, 10, 20, 20}});
    const std::vector<DWORD> before = Pixels(*painter);
    Press(tool, 2, 2);
    EXPECT_EQ(Pixel(*painter, 0, 0), kGreen);
    EXPECT_EQ(Pixel(*painter, 39, 29), kGreen);
    EXPECT_EQ(Pixel(*painter, 15, 15), kRed);
    EXPECT_EQ(Records(), 2);
    const std::vector<DWORD> after = Pixels(*painter);
    ASSERT_TRUE(GetComandManager().Undo());
    EXPECT_TRUE(Pixels(*Current()) == before);
    ASSERT_TRUE(GetComandManager().Redo());
    EXPECT_TRUE(Pixels(*Current()) == after);

    // A seed outside the image changes nothing, and takes no step.
    GetComandManager().Clear();
    Press(tool, 200, 150);
    EXPECT_TRUE(Pixels(*Current()) == after);
    EXPECT_EQ(Records(), 0);

    // Without a painter the status bar says so and nothing is recorded.
    GetScene().DeleteObjectAt(GetScene().IndexOfObject(Current()));
    GetComandManager().Clear();
    Press(tool, 2, 2);
    EXPECT_EQ(GetStatusText(), "There is not selected painter object!");
    EXPECT_EQ(Records(), 0);
}

TEST_F(FillToolsTest, TheFillLandsOnlyInTheSelection)
{
    CFillTool tool;
    tool.SetColor(kGreen);
    tool.SetTolerance(0);
    CPainter* painter = Painter({});
    SelectRect(RECT{0, 0, 20, 30});
    const PresentedCanvas before = PaintCanvas();
    Press(tool, 5, 5);
    painter = Current();
    EXPECT_EQ(Pixel(*painter, 5, 5), kGreen);
    EXPECT_EQ(Pixel(*painter, 19, 29), kGreen);
    EXPECT_EQ(Pixel(*painter, 25, 5), kBlue);

    // The next paint of the canvas shows it.
    const PresentedCanvas after = PaintCanvas();
    ASSERT_GT(after.width, 30);
    EXPECT_EQ(after.At(10, 15) & 0xffffffu, kGreen & 0xffffffu) << std::hex << after.At(10, 15);
    EXPECT_EQ(after.At(30, 15), before.At(30, 15));
}

TEST_F(FillToolsTest, ThePagesToleranceAndColourTakeEffectAtOnceAndSurviveARestart)
{
    MountPanel();
    {
        CFillTool tool;
        tool.SetTolerance(36);
        tool.Activate();
        CFillToolPage* page = tool.GetPage();
        ASSERT_NE(page, nullptr);
        // The slider reports the new tolerance through its edit field's change notification.
        page->SetTolerance(255);
        page->SetColor(kGreen);
        CWnd* slider = page->GetDlgItem(CFillToolPage::kToleranceId);
        ASSERT_NE(slider, nullptr);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(CFillToolPage::kToleranceId, CCN_CHANGE),
                          reinterpret_cast<LPARAM>(slider->m_hWnd));
        EXPECT_EQ(tool.GetTolerance(), 255);
        EXPECT_EQ(tool.GetColor(), kGreen);
        // Tolerance 255 runs over the red rectangle too.
        CPainter* painter = Painter({RECT{10, 10, 20, 20}});
        Press(tool, 2, 2);
        EXPECT_EQ(Pixel(*Current(), 15, 15), kGreen);
        (void)painter;
        tool.Deactivate();
    }
    CFillTool again;
    EXPECT_EQ(again.GetTolerance(), 255);
    EXPECT_EQ(again.GetColor(), kGreen);

    // The wand's tolerance likewise.
    {
        CMagicWandTool wand;
        wand.Activate();
        CMagicWandToolPage* page = wand.GetPage();
        ASSERT_NE(page, nullptr);
        page->SetTolerance(7);
        CWnd* slider = page->GetDlgItem(CMagicWandToolPage::kToleranceId);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(CMagicWandToolPage::kToleranceId, CCN_CHANGE),
                          reinterpret_cast<LPARAM>(slider->m_hWnd));
        EXPECT_EQ(wand.GetTolerance(), 7);
        wand.Deactivate();
    }
    EXPECT_EQ(CMagicWandTool().GetTolerance(), 7);
}

TEST_F(FillToolsTest, TheFillToolsMenuIsOneColourEntry)
{
    CFillTool tool;
    CMenuItemList items;
    tool.GetMenuItems(&items);
    ASSERT_EQ(items.GetSize(), 1);
    EXPECT_EQ(items[0].caption, "Color");
    EXPECT_TRUE(static_cast<bool>(items[0].onCommand));
}

TEST_F(FillToolsTest, TheWandSelectsTheRegionPixelForPixelAndShiftAddsTheNext)
{
    CMagicWandTool wand;
    wand.SetTolerance(0);
    const RECT a{5, 5, 15, 12}, b{0, 18, 10, 30};  // b touches the image border
    Painter({a, b});
    Press(wand, 8, 8);
    ExpectSelection({a});
    EXPECT_EQ(Records(), 2);
    EXPECT_EQ(CSelectionArea::GetAnimate(), 1);

    // Shift adds the region at the border, traced whole; without Shift it replaces.
    Shift(true);
    Press(wand, 1, 29);
    Shift(false);
    ExpectSelection({a, b});
    Press(wand, 9, 20);
    ExpectSelection({b});
}

TEST_F(FillToolsTest, OnARotatedPainterTheWandFollowsTheRegionAndUndoRedoTakeOneStepEach)
{
    CMagicWandTool wand;
    wand.SetTolerance(0);
    CPainter* painter = Painter({RECT{10, 5, 30, 25}});
    CObjectTransform* t = painter->GetTransform();
    t->anchor = CFPoint(0.0f, 0.0f);
    t->angle = 30.0f;
    t->position = CFPoint(100.0f, 80.0f);
    CAffineMatrix m;
    t->GetMatrix(m);
    const RECT image = painter->GetImageRect();
    const auto at = [&](float x, float y) {
        const CFPoint p = m.MapPointValue(CFPoint(static_cast<float>(image.left) + x, static_cast<float>(image.top) + y));
        return POINT{static_cast<int>(p.x), static_cast<int>(p.y)};
    };
    const POINT centre = at(20.0f, 15.0f);
    Press(wand, centre.x, centre.y);
    EXPECT_TRUE(Selected(at(12.0f, 7.0f).x, at(12.0f, 7.0f).y));
    EXPECT_TRUE(Selected(at(28.0f, 23.0f).x, at(28.0f, 23.0f).y));
    EXPECT_FALSE(Selected(at(5.0f, 15.0f).x, at(5.0f, 15.0f).y));
    EXPECT_FALSE(Selected(at(35.0f, 15.0f).x, at(35.0f, 15.0f).y));
    EXPECT_EQ(Records(), 2);

    // A click outside the image: the selection is cleared, still one pair.
    Press(wand, centre.x + 200, centre.y);
    EXPECT_TRUE(Area().GetPolygons().empty());
    EXPECT_EQ(Records(), 4);

    ASSERT_TRUE(GetComandManager().Undo());
    EXPECT_TRUE(Selected(centre.x, centre.y));
    ASSERT_TRUE(GetComandManager().Undo());
    EXPECT_FALSE(Selected(centre.x, centre.y));
    EXPECT_FALSE(GetComandManager().CanUndo());
    ASSERT_TRUE(GetComandManager().Redo());
    EXPECT_TRUE(Selected(centre.x, centre.y));
    ASSERT_TRUE(GetComandManager().Redo());
    EXPECT_FALSE(Selected(centre.x, centre.y));
    EXPECT_FALSE(GetComandManager().CanRedo());

    // Untransformed, Undo and Redo are one step as well.
    t->angle = 0.0f;
    GetComandManager().Clear();
    Press(wand, 100, 80);
    const bool selected = !Area().GetPolygons().empty();
    EXPECT_TRUE(selected);
    ASSERT_TRUE(GetComandManager().Undo());
    EXPECT_FALSE(GetComandManager().CanUndo());
    ASSERT_TRUE(GetComandManager().Redo());
    EXPECT_FALSE(GetComandManager().CanRedo());
}
