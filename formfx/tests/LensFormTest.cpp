/*
 * Exercises the lens form on three levels: mouse strokes on a canvas, direct calls that deform
 * points or blend and store lens lists, and button clicks on the settings panel. A stroke posts
 * its moves and release first and then hands over the press, after which the tests read the
 * outcome from the form's own lens list. The deform and list tests need no window. The panel test
 * puts its effect on a scene object, because it also follows what the clicks add to the undo
 * stack.
 */
#include "../../model/tests/SceneFixture.h"
#include "formfx/FormEffectRegistry.h"
#include "formfx/LensForm.h"
#include "formfx/MeshGrid.h"
#include "geometry/ViewTransform.h"
#include "model/Comandmanger.h"
#include "panels/CustomControls.h"
#include "platform/Exceptions.h"
#include "platform/Messages.h"
#include "platform/Wnd.h"

#include "EffectTestUtil.h"
#include "LatticeEditFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

CFRect Rect(float l, float t, float r, float b)
{
    CFRect out;
    out.Set(l, t, r, b);
    return out;
}

// Compares without tolerance, which holds because the edges used here are small whole numbers or
// their exact halves.
void ExpectRect(const CFRect& r, float l, float t, float rr, float b)
{
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rr);
    EXPECT_EQ(r.bottom, b);
}

// The canvas shows the scene one to one: window pixels are scene coordinates.
class LensFormTest : public ::testing::Test {
protected:
    // Open installs a change callback that points at the canvas, so form and canvas have to live
    // equally long; both are members of the fixture.
    void SetUp() override
    {
        GetViewTransform().SetIdentity(1);
        form.SetRect(RECT{0, 0, 200, 150});
        ASSERT_TRUE(canvas.Open(form, 300, 200));
    }
    // Close empties the message queue and drops the capture, so no leftover input reaches the next
    // test. The view transform outlives the fixture and is therefore reset here.
    void TearDown() override
    {
        canvas.Close();
        GetViewTransform().SetIdentity(0);
    }
    // The release comes at the last move, or at the press when there are no moves. An answer of 1
    // is required of every stroke.
    void Drag(int x, int y, std::initializer_list<POINT> moves) { EXPECT_EQ(canvas.Stroke(form, MK_LBUTTON, POINT{x, y}, moves), 1); }
    // Hands out the form's own vector, so a test can plant lenses before a stroke. A stroke may
    // append to it, so index it afresh afterwards instead of keeping a reference to an element.
    std::vector<CLensRect>& Lenses() { return form.Lenses().lenses; }

    CLensForm form;
    CTrackingCanvas canvas;
};

TEST_F(LensFormTest, APressOutsideEveryLensCreatesOneThatFollowsTheDrag)
{
    EXPECT_EQ(form.GetType(), 4);
    EXPECT_EQ(form.Grid().H, 25);
    EXPECT_EQ(form.Grid().V, 25);
    Drag(20, 30, {{40, 50}, {60, 70}});
    ASSERT_EQ(Lenses().size(), 1u);
    ExpectRect(Lenses()[0].rect, 20, 30, 60, 70);
    EXPECT_EQ(Lenses()[0].kind, CLensRect::kEnlarge);
    EXPECT_EQ(form.GetSelected(), -1); // creating does not select
    // The stroke consisted of two moves and a release, so not every message may report a change.
    EXPECT_EQ(canvas.changes, 2);

    // Released at the pressed point: a lens of no size that moves no lattice point.
    Drag(150, 100, {{150, 100}});
    ASSERT_EQ(Lenses().size(), 2u);
    ExpectRect(Lenses()[1].rect, 150, 100, 150, 100);
    // A second form holds the empty lens alone, since the first lens would move points. The
    // comparison is exact, and a NaN from dividing by a zero radius would fail it.
    CLensForm alone;
    alone.SetRect(RECT{0, 0, 200, 150});
    alone.Lenses().lenses.push_back(Lenses()[1]);
    EXPECT_EQ(alone.DeformedLattice(), alone.Grid().points);
}

TEST_F(LensFormTest, CrossingTheOppositeEdgeNormalisesAndTheLastPassedEdgeStays)
{
    // Creating: the cursor always sets right and bottom; past the left edge they swap.
    Drag(100, 100, {{120, 120}, {80, 90}});
    // The detour over (120, 120) leaves no trace: the pressed point (100, 100) stays the fixed
    // corner and only the last position counts.
    ExpectRect(Lenses()[0].rect, 80, 90, 100, 100);
    // A corner keeps its index: the top-left corner dragged past the right edge.
    Lenses()[0].rect = Rect(50, 50, 100, 100);
    Drag(50, 50, {{120, 60}});
    // The drag sets left to 120 and top to 60 while right and bottom stay 100; swapping left and
    // right then gives 100 to 120.
    ExpectRect(Lenses()[0].rect, 100, 60, 120, 100);
}

TEST_F(LensFormTest, ACornerResizesUnderAnotherLensAndInsideMovesTheLastOne)
{
    Lenses().resize(2);
    Lenses()[0].rect = Rect(10, 10, 60, 60);
    Lenses()[1].rect = Rect(5, 5, 100, 100);
    // The first lens's corner lies inside the second: the corner wins.
    Drag(60, 60, {{70, 80}});
    ExpectRect(Lenses()[0].rect, 10, 10, 70, 80);
    EXPECT_EQ(form.GetSelected(), 0);
    ExpectRect(Lenses()[1].rect, 5, 5, 100, 100);
    // Inside both: the last of them moves.
    Drag(30, 30, {{35, 40}});
    // The press at (30, 30) is away from all corners, so the whole rectangle shifts by the drag's
    // (5, 10) and keeps its size.
    ExpectRect(Lenses()[1].rect, 10, 15, 105, 110);
    ExpectRect(Lenses()[0].rect, 10, 10, 70, 80);
    EXPECT_EQ(form.GetSelected(), 1);
    // A new lens takes the selected lens's kind.
    Lenses()[1].kind = CLensRect::kShrink;
    // The rectangles end at (70, 80) and (105, 110), so this press lies outside both and creates a
    // lens. Lens 1 is still selected from the previous stroke.
    Drag(150, 150, {{160, 160}});
    EXPECT_EQ(Lenses().back().kind, CLensRect::kShrink);
}

TEST(LensDeformTest, CentreAndEllipseStayAndHalfwayGoesToTwoThirdsOrOneThird)
{
    // Distance counts as a share of the ellipse's radius. (30, 10) is 10 of 20 from the centre, so
    // enlarging puts x at 33.33 and shrinking at 26.67. (20, 15) is halfway along the short axis
    // and goes to y 16.67. (41, 10) is just outside and stays.
    const CFRect r = Rect(0, 0, 40, 20); // a = 20, b = 10, centre (20, 10)
    struct Case {
        CFPoint in;
        int kind;
        CFPoint out;
    } cases[] = {
        {{20, 10}, CLensRect::kEnlarge, {20, 10}},
        {{40, 10}, CLensRect::kEnlarge, {40, 10}},
        {{20, 0}, CLensRect::kShrink, {20, 0}},
        {{30, 10}, CLensRect::kEnlarge, {20 + 20.0f * 2 / 3, 10}},
        {{30, 10}, CLensRect::kShrink, {20 + 20.0f / 3, 10}},
        {{20, 15}, CLensRect::kEnlarge, {20, 10 + 10.0f * 2 / 3}},
        {{41, 10}, CLensRect::kEnlarge, {41, 10}},
    };
    for (const Case& c : cases) {
        std::vector<CFPoint> points{c.in};
        ApplyLens(points, r, c.kind);
        EXPECT_NEAR(points[0].x, c.out.x, 1e-3f) << c.in.x << "," << c.in.y << " kind " << c.kind;
        EXPECT_NEAR(points[0].y, c.out.y, 1e-3f) << c.in.x << "," << c.in.y << " kind " << c.kind;
    }
    // Lenses compound: the second moves what the first moved.
    std::vector<CFPoint> twice{{30, 10}};
    ApplyLens(twice, r, CLensRect::kEnlarge);
    ApplyLens(twice, r, CLensRect::kEnlarge);
    // One pass ends at 33.33; the margin of 0.5 is far more than rounding could add.
    EXPECT_GT(twice[0].x, 20 + 20.0f * 2 / 3 + 0.5f);
}

TEST(LensListTest, KeysMoveRectanglesLinearlyAndPairTheCommonPrefix)
{
    CLensList a, b, t;
    a.lenses.resize(2);
    b.lenses.resize(2);
    a.lenses[0].rect = Rect(0, 0, 10, 10);
    a.lenses[1].rect = Rect(20, 20, 40, 40);
    b.lenses[0].rect = Rect(10, 20, 30, 40);
    b.lenses[1].rect = Rect(0, 0, 20, 20);
    t.lenses.resize(2);
    // Set on the target alone: blending must leave the target's kind as it was.
    t.lenses[0].kind = CLensRect::kShrink;
    t.Tween(a, b, 0.5f);
    ExpectRect(t.lenses[0].rect, 5, 10, 20, 25);
    ExpectRect(t.lenses[1].rect, 10, 10, 30, 30);
    EXPECT_EQ(t.lenses[0].kind, CLensRect::kShrink);
    EXPECT_EQ(a.IsEqual(b), 0);
    b.lenses = a.lenses;
    b.lenses[0].kind = CLensRect::kShrink;
    EXPECT_EQ(a.IsEqual(b), 1); // kinds are not compared

    // Lists of other lengths: a's length, the common prefix blended, a's rectangles past it.
    CLensList one;
    one.lenses.resize(1);
    one.lenses[0].rect = Rect(10, 10, 20, 20);
    t.Tween(a, one, 1.0f);
    ASSERT_EQ(t.lenses.size(), 2u);
    ExpectRect(t.lenses[0].rect, 10, 10, 20, 20);
    ExpectRect(t.lenses[1].rect, 20, 20, 40, 40);
    // The target held two lenses and must shrink to the single one of the first list.
    t.Tween(one, a, 0.0f);
    EXPECT_EQ(t.lenses.size(), 1u);
}

TEST(LensListTest, TheRecordIsFourPlusTwentyBytesALensAndACountPastTheBytesFails)
{
    CLensList list;
    list.lenses.resize(2);
    list.lenses[1].rect = Rect(1, 2, 3, 4);
    list.lenses[1].kind = CLensRect::kShrink;
    const std::vector<BYTE> record = StoreRecord(list);
    // A four-byte count comes first, then 16 bytes of edges and 4 of kind for each lens, 44 bytes
    // here.
    EXPECT_EQ(record.size(), 4u + 20u * 2);
    CLensList read;
    {
        CMemFile file;
        file.Write(record.data(), static_cast<UINT>(record.size()));
        file.Seek(0, CFile::begin);
        CArchive ar(&file, CArchive::load);
        read.Serialize(ar);
    }
    EXPECT_EQ(read.IsEqual(list), 1);
    // IsEqual ignores kinds, so the kind needs its own check.
    EXPECT_EQ(read.lenses[1].kind, CLensRect::kShrink);

    std::vector<BYTE> bad = record;
    // Changes the low byte of the count: three lenses announced, bytes for two.
    bad[0] = 3;
    CMemFile file;
    file.Write(bad.data(), static_cast<UINT>(bad.size()));
    file.Seek(0, CFile::begin);
    CArchive ar(&file, CArchive::load);
    EXPECT_THROW(read.Serialize(ar), CArchiveException);
    EXPECT_EQ(read.lenses.size(), 2u);
}


class LensFormPanelTest : public SceneTest {};

TEST_F(LensFormPanelTest, KindAndDeleteButtonsRecordOneUndoPairAndNotify)
{
    CScene& s = InitializedScene();
    CGraphObj* o = AddSelectedEllipse(s, 0, 10);
    o->SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(4));
    auto* effect = dynamic_cast<CLensForm*>(o->GetFormEffect());
    ASSERT_NE(effect, nullptr);
    effect->Lenses().lenses.resize(3);
    CPanelOnPage<CLensFormPanel> shown;
    ASSERT_TRUE(shown.Open(*effect));
    EXPECT_EQ(shown.panel->GetTemplateId(), 1153);

    // No valid selection: nothing happens.
    GetComandManager().Clear();
    shown.Click(CLensFormPanel::kDeleteSelected);
    shown.Click(CLensFormPanel::kShrink);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 0);
    EXPECT_EQ(shown.page.changed + shown.page.resetKeys, 0);
    EXPECT_EQ(effect->Lenses().lenses.size(), 3u);

    effect->SetSelected(1);
    // Click sends the command straight to the panel and does not move the radio mark as a real
    // click would, so the mark is set first.
    shown.panel->CheckRadioButton(CLensFormPanel::kEnlarge, CLensFormPanel::kShrink, CLensFormPanel::kShrink);
    shown.Click(CLensFormPanel::kShrink);
    EXPECT_EQ(effect->Lenses().lenses[1].kind, CLensRect::kShrink);
    EXPECT_EQ(shown.page.changed, 1);
    // Each effective click adds two entries, so the count goes 2, 4, 6.
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);

    shown.Click(CLensFormPanel::kDeleteSelected);
    EXPECT_EQ(effect->Lenses().lenses.size(), 2u);
    EXPECT_EQ(shown.page.resetKeys, 1);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 4);

    shown.Click(CLensFormPanel::kDeleteAll);
    EXPECT_TRUE(effect->Lenses().lenses.empty());
    EXPECT_EQ(shown.page.resetKeys, 2);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 6);
    ASSERT_EQ(GetComandManager().Undo(), 1);
    // Looked up again through the scene, because undo may have replaced the object or its effect.
    auto* back = dynamic_cast<CLensForm*>(s.GetObjectAt(0)->GetFormEffect());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Lenses().lenses.size(), 2u);
    shown.Close();
}

} // namespace
