/*
 * Tests the form whose lattice points the user moves by hand, from mouse strokes and editor calls
 * through stored records and the count panel to the overlays read back as pixels. The editors hold
 * points of their own: a test that edits one directly calls OnGridChanged to bring the edit to the
 * lattice, and Point then reads the lattice. The rectangle and the counts are set before any edit.
 * The profile counts, the rubber band tracker and the view transform are shared between tests, so
 * a test that changes them sets them again at its end.
 */
#include "formfx/FormEffectRegistry.h"
#include "formfx/GridForm.h"
#include "formfx/LensForm.h"
#include "formfx/MeshGrid.h"
#include "geometry/CanvasRubberBand.h"
#include "geometry/ValueControl.h"
#include "geometry/ViewTransform.h"
#include "geometry/tests/GLFixture.h"
#include "panels/BmpBtn.h"
#include "panels/CustomControls.h"
#include "panels/EditCtrl.h"
#include "panels/GridFormPanel.h"
#include "platform/Exceptions.h"
#include "platform/Messages.h"
#include "platform/Profile.h"
#include "platform/WinApp.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "tools/CanvasRubberBand.h"

#include "EffectTestUtil.h"
#include "LatticeEditFixture.h"

#include <gtest/gtest.h>

namespace {

// With 5 columns and 4 rows the rest points fall on whole pixels: x at 0, 25, 50, 75 and 100, y at
// 0, 20, 40 and 60. Many expected values below rest on this.
constexpr RECT kRect{0, 0, 100, 60};

std::vector<CFPoint> RestLattice(const RECT& rect, int h, int v)
{
    // The expected lattice is built without a form. The points lie row by row, so with h = 5 index
    // 6 is row 1, column 1 and index 7 is row 1, column 2.
    std::vector<CFPoint> rest;
    BuildDefaultLattice(rect, h, v, true, rest);
    return rest;
}


class GridFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The rectangle comes before the counts so that the rest lattice is laid over it; the
        // fixed counts keep the tests independent of the profile.
        form.SetRect(kRect);
        form.EnsureGridCount(5, 4);
        ASSERT_TRUE(canvas.Open(form, 200, 150));
    }
    void TearDown() override { canvas.Close(); }
    // A press at (x, y), moves to each point, the release at the last.
    void Stroke(int x, int y, std::initializer_list<POINT> moves, UINT flags = MK_LBUTTON)
    {
        EXPECT_EQ(canvas.Stroke(form, flags, POINT{x, y}, moves), 1);
    }
    // Reads the lattice and not an editor, so a check through it also proves that the edit got
    // that far. Row 1, column 2 is index 1 * 5 + 2 = 7.
    CFPoint Point(int row, int column) const { return form.Grid().points[static_cast<size_t>(row * form.Grid().H + column)]; }

    CGridForm form;
    CTrackingCanvas canvas;
};

TEST_F(GridFormTest, ARestLatticeOverTheRectangleWithBothEditorsInStep)
{
    EXPECT_EQ(form.GetType(), 1);
    EXPECT_EQ(form.GetName(), "Grid Form");
    EXPECT_EQ(form.GetEditMode(), 1);
    EXPECT_EQ(form.Grid().points, RestLattice(kRect, 5, 4));
    int h = 0, v = 0;
    EXPECT_EQ(form.PointEditor().GetPoints(h, v), form.Grid().points);
    EXPECT_EQ(form.ShapeEditor().GetPoints(h, v), form.Grid().points);
    // The pivot starts at the centre of the 100 x 60 rectangle.
    EXPECT_EQ(form.PointEditor().GetPivot().x, 50);
    EXPECT_EQ(form.PointEditor().GetPivot().y, 30);
    // Counts come from the panel alone: a grid size changes nothing.
    form.SetGridSize(2.0f);
    EXPECT_EQ(form.Grid().H, 5);
}

TEST_F(GridFormTest, DraggingAPointMovesItAndTheLatticeFollows)
{
    // This point rests at (50, 20), so the cast to int loses nothing and the press lands exactly
    // on it. The two moves are measured from the press, which makes 10 and 4 in all and not the
    // sum of both offsets.
    const CFPoint p = Point(1, 2);
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    Stroke(x, y, {{x + 5, y + 2}, {x + 10, y + 4}});
    EXPECT_NEAR(Point(1, 2).x, p.x + 10.0f, 1e-4f);
    EXPECT_NEAR(Point(1, 2).y, p.y + 4.0f, 1e-4f);
    EXPECT_TRUE(form.PointEditor().At(1, 2).selected);
    // The unselected neighbour must keep its exact rest position, so this comparison has no
    // tolerance.
    EXPECT_EQ(Point(1, 1), RestLattice(kRect, 5, 4)[6]);
    EXPECT_EQ(canvas.changes, 3); // the selection and each move
    EXPECT_TRUE(form.IsDirty());
}

TEST_F(GridFormTest, ScaleAndRotateTurnTheSelectionAboutThePivot)
{
    CGridPointEditor& editor = form.PointEditor();
    const POINT pivot = editor.GetPivot();
    const CFPoint c(static_cast<float>(pivot.x), static_cast<float>(pivot.y));
    // Two points are selected beforehand, at (25, 20) and (100, 60). The stroke presses on the
    // first, and a press on a point that is already selected must keep the other one selected too.
    editor.SelectHit(1, 1);
    editor.SelectHit(3, 4);
    const CFPoint a = editor.At(1, 1).position, b = editor.At(3, 4).position;
    const POINT press{static_cast<int>(a.x), static_cast<int>(a.y)};
    form.SetTransformMode(CGridPointEditor::kScale);
    // Each step scales by the ratio of the distances from the pivot: in all, from the pressed
    // point's distance to 20 pixels.
    Stroke(press.x, press.y, {{pivot.x + 10, pivot.y}, {pivot.x + 20, pivot.y}});
    // The ratios of the single steps multiply, so the middle distance of 10 cancels out. The press
    // lies about 26.93 from the pivot, so s is about 0.743 and the far point goes from (100, 60)
    // to about (87.1, 52.3).
    const float s = 20.0f / (CFPoint(static_cast<float>(press.x), static_cast<float>(press.y)) - c).Length();
    EXPECT_NEAR(Point(3, 4).x, c.x + (b - c).x * s, 1e-2f);
    EXPECT_NEAR(Point(3, 4).y, c.y + (b - c).y * s, 1e-2f);
    EXPECT_NEAR(Point(1, 1).x, c.x + (a - c).x * s, 1e-2f);
    EXPECT_EQ(Point(1, 2), RestLattice(kRect, 5, 4)[7]);

    // A quarter turn in two steps of 45 degrees turns the selection by 90.
    const CFPoint before = Point(3, 4);
    // The pointer goes from right of the pivot to its lower right and then straight below it. With
    // y pointing down this carries (x, y) to (-y, x). The far point ends near (27.7, 67.1), below
    // the rectangle's bottom edge at 60, so the form's editor must not clamp here.
    editor.RotateSelected(POINT{pivot.x + 20, pivot.y}, POINT{pivot.x + 20, pivot.y + 20});
    editor.RotateSelected(POINT{pivot.x + 20, pivot.y + 20}, POINT{pivot.x, pivot.y + 20});
    form.OnGridChanged();
    const CFPoint d = before - c, turned = Point(3, 4) - c;
    EXPECT_NEAR(turned.x, -d.y, 0.05f);
    EXPECT_NEAR(turned.y, d.x, 0.05f);

    // With the pointer on the pivot scaling and rotating do nothing.
    const std::vector<CFPoint> kept = form.Grid().points;
    // Starting on the pivot gives a distance of 0 to divide by, and ending on it gives no angle.
    // Both calls must leave the points exactly as they are, which is checked on the editor itself.
    editor.ScaleSelected(pivot, POINT{pivot.x + 30, pivot.y});
    editor.RotateSelected(POINT{pivot.x + 30, pivot.y}, pivot);
    int h = 0, v = 0;
    EXPECT_EQ(editor.GetPoints(h, v), kept);
}

TEST_F(GridFormTest, HitTestsOfPointsPivotAndRectangle)
{
    const CGridPointEditor& editor = form.PointEditor();
    const CFPoint p = editor.At(1, 1).position;
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    const POINT pivot = editor.GetPivot();
    // A handle's hit box runs from 6 pixels before the point to 5 after it, so an offset of +6
    // already misses. The pivot is hit at its own position but no longer 3 pixels beside it. (150,
    // 150) lies outside the rectangle.
    struct Case {
        POINT at;
        int zone;
    } cases[] = {
        {{x - 6, y - 6}, CGridPointEditor::kZonePoint}, {{x + 5, y + 5}, CGridPointEditor::kZonePoint},
        {{x + 6, y}, CGridPointEditor::kZoneInside},    {{x, y + 6}, CGridPointEditor::kZoneInside},
        {pivot, CGridPointEditor::kZonePivot},          {{pivot.x + 3, pivot.y}, CGridPointEditor::kZoneInside},
        {{150, 150}, CGridPointEditor::kZoneNone},
    };
    for (const Case& c : cases) {
        int row = 0, column = 0;
        EXPECT_EQ(editor.HitTest(c.at, row, column), c.zone) << c.at.x << "," << c.at.y;
        if (c.zone == CGridPointEditor::kZonePoint) {
            EXPECT_EQ(row, 1);
            EXPECT_EQ(column, 1);
        }
    }
}

// The tracker is a plain function pointer and cannot capture anything, so the band it is to report
// is handed over in this global.
RECT g_band{};
void FakeBand(RECT& out, int, POINT) { out = g_band; }

TEST_F(GridFormTest, AClickAwayFromPointsRubberBandsAndCtrlExtends)
{
    CGridPointEditor& editor = form.PointEditor();
    // Counts the selected points of the whole lattice, so that points selected by mistake are
    // noticed as well as the expected ones.
    const auto selected = [&] {
        int n = 0;
        for (int j = 0; j < editor.Rows(); ++j)
            for (int i = 0; i < editor.Columns(); ++i) n += editor.At(j, i).selected;
        return n;
    };
    // The replacement answers at once instead of following the mouse. It stays installed for the
    // whole process until the real tracker is set again at the end of the test.
    SetCanvasRubberBandTracker(&FakeBand);
    // Dragged up and left: the band is normalised.
    g_band = RECT{30, 30, 0, 0};
    // Selected first so that the plain click has something to clear: the count of 4 below leaves
    // no room for this point. The press at (40, 40) is 10 pixels from the nearest point and so
    // hits none.
    editor.SelectHit(3, 4);
    EXPECT_EQ(form.TrackPreview(MK_LBUTTON, &canvas.window, 40, 40), 1);
    EXPECT_TRUE(editor.At(0, 0).selected && editor.At(0, 1).selected && editor.At(1, 0).selected && editor.At(1, 1).selected);
    EXPECT_EQ(selected(), 4);
    // With Ctrl the earlier selection stays.
    g_band = RECT{45, 35, 55, 45};
    EXPECT_EQ(form.TrackPreview(MK_LBUTTON | MK_CONTROL, &canvas.window, 40, 40), 1);
    EXPECT_TRUE(editor.At(2, 2).selected);
    EXPECT_EQ(selected(), 5);
    SetCanvasRubberBandTracker(&TrackCanvasRubberBand);
}

TEST_F(GridFormTest, SelectionModesTakeARowAColumnOrBoth)
{
    struct Case {
        // With 5 columns and 4 rows a row has 5 points and a column 4. Both together give 5 + 4 -
        // 1 = 8, because the point that was hit belongs to each.
        int mode, selected;
    } cases[] = {{0, 1}, {1, 5}, {2, 4}, {3, 8}};
    for (const Case& c : cases) {
        // Each case works on a copy, so neither the form nor the next case sees its selection or
        // mode.
        CGridPointEditor editor = form.PointEditor();
        editor.ClearSelection();
        editor.SetSelectionMode(c.mode);
        editor.SelectHit(2, 3);
        int selected = 0;
        for (int j = 0; j < editor.Rows(); ++j)
            for (int i = 0; i < editor.Columns(); ++i) selected += editor.At(j, i).selected;
        EXPECT_EQ(selected, c.selected) << c.mode;
    }
}

TEST_F(GridFormTest, TheBorderRuleFixesCornersAndSlidesEdgesAndClampingKeepsPointsInside)
{
    CGridPointEditor editor;
    editor.SetRect(kRect);
    editor.SetPoints(form.Grid().points.data(), 5, 4);
    editor.SetBorderRule(1);
    // The argument says whether clamping is off, so 0 turns it on.
    editor.SetClampingOff(0);
    // Copied before anything is selected, so it serves both as the record of the old positions and
    // as a clean start for the free editor below.
    const CGridPointEditor before = editor;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 5; ++i) editor.At(j, i).selected = 1;
    editor.MoveSelected(POINT{0, 0}, POINT{5, 5});
    EXPECT_EQ(editor.At(0, 0).position, before.At(0, 0).position);
    EXPECT_EQ(editor.At(3, 4).position, before.At(3, 4).position);
    EXPECT_EQ(editor.At(0, 2).position.y, before.At(0, 2).position.y); // top edge: along x only
    EXPECT_NE(editor.At(0, 2).position.x, before.At(0, 2).position.x);
    EXPECT_EQ(editor.At(2, 0).position.x, before.At(2, 0).position.x); // left edge: along y only
    EXPECT_EQ(editor.At(1, 1).position, before.At(1, 1).position + CFPoint(5.0f, 5.0f));
    // Clamped into the rectangle; the free editor lets points out.
    editor.MoveSelected(POINT{0, 0}, POINT{500, 500});
    // The move of 500 would put the point far outside, and both coordinates stop at the
    // rectangle's right and bottom edges.
    EXPECT_EQ(editor.At(1, 1).position, CFPoint(100.0f, 60.0f));
    CGridPointEditor free = before;
    free.SetClampingOff(1);
    free.SetBorderRule(0);
    free.SelectHit(1, 1);
    free.MoveSelected(POINT{0, 0}, POINT{500, 500});
    EXPECT_GT(free.At(1, 1).position.x, 100.0f);
}

TEST_F(GridFormTest, SetPointsKeepsTheSelectionOnlyForTheSameDimensions)
{
    CGridPointEditor editor = form.PointEditor();
    editor.SelectHit(1, 1);
    editor.SetPoints(form.Grid().points.data(), 5, 4);
    EXPECT_TRUE(editor.At(1, 1).selected);
    // 4 x 5 has the same 20 points as 5 x 4, so an editor that compared only the number of points
    // would wrongly keep the selection.
    const std::vector<CFPoint> other = RestLattice(kRect, 4, 5);
    editor.SetPoints(other.data(), 4, 5);
    EXPECT_EQ(editor.Rows(), 5);
    EXPECT_FALSE(editor.At(1, 1).selected);
}

TEST_F(GridFormTest, EqualityIgnoresSelectionAndTweenKeepsTheCommonPart)
{
    CGridPointEditor a = form.PointEditor(), b = form.PointEditor();
    b.SelectHit(0, 0);
    EXPECT_EQ(a.IsEqual(b), 1);
    // IsEqual allows a small difference in a coordinate: 0.0009 still counts as equal, while the
    // 0.0029 reached after the second step does not.
    b.At(2, 2).position.x += 0.0009f;
    EXPECT_EQ(a.IsEqual(b), 1);
    b.At(2, 2).position.x += 0.002f;
    EXPECT_EQ(a.IsEqual(b), 0);

    // Editors of other dimensions: unequal; the blend covers the rows and columns both have.
    CGridPointEditor small;
    const std::vector<CFPoint> other = RestLattice(RECT{10, 10, 50, 50}, 4, 4);
    small.SetPoints(other.data(), 4, 4);
    EXPECT_EQ(a.IsEqual(small), 0);
    CGridPointEditor t;
    // The result takes its dimensions from the first editor. The second has only columns 0 to 3,
    // so column 4 has nothing to blend with and keeps the first editor's positions.
    t.Tween(a, small, 0.5f);
    ASSERT_EQ(t.Rows(), 4);
    ASSERT_EQ(t.Columns(), 5);
    EXPECT_NEAR(t.At(1, 1).position.x, (a.At(1, 1).position.x + small.At(1, 1).position.x) * 0.5f, 1e-4f);
    EXPECT_NEAR(t.At(1, 1).position.y, (a.At(1, 1).position.y + small.At(1, 1).position.y) * 0.5f, 1e-4f);
    EXPECT_EQ(t.At(1, 4).position, a.At(1, 4).position);
}

TEST_F(GridFormTest, KeyValuesCompareTweenAndSurviveTheirRecord)
{
    // Create gives a key value of the same kind and Copy fills it, so this key keeps the lattice
    // at rest while the form is edited further.
    std::unique_ptr<CEffectParams> key = form.GetParams().Create();
    key->Copy(form.GetParams());
    EXPECT_EQ(key->IsEqual(form.GetParams()), 1);
    form.PointEditor().SelectHit(1, 2);
    form.PointEditor().MoveSelected(POINT{0, 0}, POINT{8, 0});
    form.OnGridChanged();
    EXPECT_EQ(key->IsEqual(form.GetParams()), 0);
    std::unique_ptr<CEffectParams> moved = form.GetParams().Create();
    moved->Copy(form.GetParams());

    // Blends into the form's live parameters: a quarter of the 8 pixel move is 2, so the point
    // goes from 50 to 52. The point editor has to follow, or the next drag would start from old
    // positions.
    form.GetParams().Tween(*key, *moved, 0.25f);
    EXPECT_NEAR(Point(1, 2).x, RestLattice(kRect, 5, 4)[7].x + 2.0f, 1e-4f);
    EXPECT_NEAR(form.PointEditor().At(1, 2).position.x, Point(1, 2).x, 1e-4f);

    const std::vector<BYTE> record = StoreRecord(*moved);
    std::unique_ptr<CEffectParams> read = form.GetParams().Create();
    {
        CMemFile file;
        file.Write(record.data(), static_cast<UINT>(record.size()));
        // Writing leaves the position at the end of the file, so it has to go back to the start
        // before the archive reads.
        file.Seek(0, CFile::begin);
        CArchive ar(&file, CArchive::load);
        read->Serialize(ar);
    }
    EXPECT_EQ(read->IsEqual(*moved), 1);
    // Comparing the bytes is stricter than IsEqual and also covers what that comparison ignores.
    EXPECT_EQ(StoreRecord(*read), record);
}

TEST_F(GridFormTest, TheEditorRecordChecksItsCounts)
{
    CGridPointEditor empty;
    const std::vector<BYTE> none = StoreRecord(empty);
    // This makes 48 bytes. The last four hold the row count of 0, so the counts begin at byte 44,
    // the offset used for the damaged record below.
    EXPECT_EQ(none.size(), 6u * 4 + 4u * 4 + 4 + 4); // no column count after zero rows
    // Starts from a filled editor, so the 0 rows afterwards must come from the record.
    CGridPointEditor read = form.PointEditor();
    {
        CMemFile file;
        file.Write(none.data(), static_cast<UINT>(none.size()));
        file.Seek(0, CFile::begin);
        CArchive ar(&file, CArchive::load);
        read.Serialize(ar);
    }
    EXPECT_EQ(read.Rows(), 0);

    // Counts past the bytes left fail the read and leave the editor as it was.
    std::vector<BYTE> bad = StoreRecord(form.PointEditor());
    const size_t counts = 6 * 4 + 4 * 4 + 4;
    // The low byte comes first, so the row count of 4 turns into 0x7FFF = 32767, far more than the
    // bytes that follow can hold. The check has to come before the editor is touched, or the
    // failed read would leave it half changed.
    bad[counts] = 0xFF;
    bad[counts + 1] = 0x7F;
    CGridPointEditor target = form.PointEditor();
    CMemFile file;
    file.Write(bad.data(), static_cast<UINT>(bad.size()));
    file.Seek(0, CFile::begin);
    CArchive ar(&file, CArchive::load);
    EXPECT_THROW(target.Serialize(ar), CArchiveException);
    EXPECT_EQ(target.Rows(), 4);
}

TEST_F(GridFormTest, AResizeKeepsTheHandlesOnTheirLatticePositions)
{
    form.PointEditor().SelectHit(1, 1);
    form.PointEditor().MoveSelected(POINT{0, 0}, POINT{6, 3});
    form.OnGridChanged();
    const CFPoint p = Point(1, 1);
    // The width doubles and the height halves, so the moved point goes from (31, 23) to (62,
    // 11.5).
    form.SetRect(RECT{0, 0, 200, 30});
    EXPECT_NEAR(Point(1, 1).x, p.x * 2.0f, 1e-3f);
    EXPECT_NEAR(Point(1, 1).y, p.y * 0.5f, 1e-3f);
    EXPECT_NEAR(form.PointEditor().At(1, 1).position.x, Point(1, 1).x, 1e-3f);
    // The move was made on the point editor alone, so the shape editor's point was still at its
    // rest height of 20 and now lies at 10, not at 11.5.
    EXPECT_NEAR(form.ShapeEditor().At(1, 1).position.y, RestLattice(kRect, 5, 4)[6].y * 0.5f, 1e-3f);
    EXPECT_EQ(form.PointEditor().GetPivot().x, 100);
}

// Every draw sets the object's picture rectangle again: the lattice and both editors' points
// keep their bits, or the saved project changes with no edit (and an Undo then gives back a
// project that differs from the one the step found). A point 3 steps of a float below 128, on
// a rectangle whose corner is -128, rounds when carried by its distance from the corner.
TEST(GridFormRectTest, TheSameRectangleAgainKeepsTheLatticeAndBothEditorsToTheBit)
{
    const RECT rect{-128, -128, 128, 128};
    CGridForm form;
    form.SetRect(rect);
    form.EnsureGridCount(5, 4);
    int h = 0, v = 0;
    std::vector<CFPoint> points = form.ShapeEditor().GetPoints(h, v);
    ASSERT_EQ(points.size(), 20u);
    // Floats just below 128 lie 2^-17 apart, and this one is three such steps down. Its distance
    // from the corner at -128 is just under 256, where the spacing is 2^-16, so three half steps
    // cannot be held exactly and the sum would come back changed.
    points[4].x = 127.99997711181640625f;
    points[9].y = -127.99997711181640625f;
    form.ShapeEditor().SetPoints(points.data(), h, v);
    form.OnGridChanged();
    // The stored bytes are compared because IsEqual would let a change this small pass.
    const std::vector<BYTE> record = StoreEffect(form);
    for (int k = 0; k < 3; ++k) form.SetRect(rect);
    EXPECT_EQ(StoreEffect(form), record);
}

class GridFormPanelTest : public GridFormTest {
protected:
    void SetUp() override
    {
        // The base fixture runs first because the panel opens on the form it prepares; TearDown
        // goes in the opposite order.
        GridFormTest::SetUp();
        ASSERT_TRUE(shown.Open(form));
        panel = shown.panel;
    }
    void TearDown() override
    {
        shown.Close();
        GridFormTest::TearDown();
    }
    // Types the counts and leaves the fields, as the user commits them.
    void CommitCounts(int h, int v)
    {
        panel->m_h = h;
        panel->m_v = v;
        // FALSE copies the members into the fields. The end notice of the columns field alone then
        // commits both counts.
        panel->UpdateData(FALSE);
        panel->SendMessage(WM_COMMAND, MAKEWPARAM(CGridFormPanel::kColumns, CCN_ENDCHANGE), 0);
    }

    CPanelOnPage<CGridFormPanel> shown;
    CGridFormPanel* panel = nullptr;
};

TEST_F(GridFormPanelTest, NewCountsLayARestLatticeOnceAndTheSameCountsKeepTheKeys)
{
    EXPECT_EQ(panel->GetTemplateId(), 564);
    EXPECT_EQ(panel->ToolList().GetItemCount(), 4);
    for (int id : {CGridFormPanel::kColumns, CGridFormPanel::kRows}) {
        auto* field = dynamic_cast<CEditCtrl*>(panel->GetDlgItem(id));
        ASSERT_NE(field, nullptr);
        double lo = 0, hi = 0;
        field->GetRange(&lo, &hi);
        // The same limits, 4 and 20, apply when the counts are read from the profile.
        EXPECT_EQ(lo, 4.0);
        EXPECT_EQ(hi, 20.0);
    }
    CommitCounts(6, 8);
    EXPECT_EQ(form.Grid().H, 6);
    EXPECT_EQ(form.Grid().V, 8);
    EXPECT_EQ(form.Grid().points, RestLattice(kRect, 6, 8));
    EXPECT_EQ(shown.page.resetKeys, 1);
    EXPECT_EQ(GetAppProfile().GetProfileInt("Grid Form", "H Count", 0), 6);
    EXPECT_EQ(GetAppProfile().GetProfileInt("Grid Form", "V Count", 0), 8);
    int h = 0, v = 0;
    CGridForm fresh;
    // A new form takes its counts from the profile, so this shows that the commit reached it.
    fresh.GetGridCount(h, v);
    EXPECT_EQ(h, 6);
    EXPECT_EQ(v, 8);

    // The same counts again (the field re-sends its end notice on losing the focus): the
    // deformation and the keys stay; the profile is written all the same.
    form.PointEditor().SelectHit(2, 2);
    form.PointEditor().MoveSelected(POINT{0, 0}, POINT{4, 4});
    form.OnGridChanged();
    const std::vector<CFPoint> deformed = form.Grid().points;
    // Puts a different number in the profile, so that the 6 read afterwards proves that the commit
    // wrote it again although the lattice did not change.
    GetAppProfile().WriteProfileInt("Grid Form", "H Count", 10);
    CommitCounts(6, 8);
    EXPECT_EQ(form.Grid().points, deformed);
    EXPECT_EQ(shown.page.resetKeys, 1);
    EXPECT_EQ(GetAppProfile().GetProfileInt("Grid Form", "H Count", 0), 6);
    // Later forms read these entries, so the test leaves 10 in both.
    GetAppProfile().WriteProfileInt("Grid Form", "H Count", 10);
    GetAppProfile().WriteProfileInt("Grid Form", "V Count", 10);
}

TEST_F(GridFormPanelTest, ToolsSetTheTransformAndRemoveAllChangesRestores)
{
    // A click on the option list's pictures: the list sets the bound value and tells the panel.
    for (const int mode : {CGridPointEditor::kScale, CGridPointEditor::kRotate, CGridPointEditor::kMove}) {
        CBmpBtn& picture = panel->ToolList().Button(mode);
        picture.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
        picture.SendMessage(WM_LBUTTONUP, 0, At(5, 5));
        // The check waits until posted messages have been handled, so a notice that is queued and
        // not sent directly has also arrived.
        PumpWaitingMessages();
        EXPECT_EQ(form.GetTransformMode(), mode);
        EXPECT_EQ(picture.GetCheck(), 1) << mode;
    }

    form.PointEditor().SelectHit(2, 2);
    form.PointEditor().MoveSelected(POINT{0, 0}, POINT{4, 4});
    form.OnGridChanged();
    shown.Click(CGridFormPanel::kRemoveAll);
    EXPECT_EQ(form.Grid().points, RestLattice(kRect, 5, 4));
    int h = 0, v = 0;
    EXPECT_EQ(form.PointEditor().GetPoints(h, v), form.Grid().points);
    EXPECT_EQ(shown.page.changed, 1);
    // Removing the changes counts as one edit and keeps the keys, unlike new counts, which reset
    // them.
    EXPECT_EQ(shown.page.resetKeys, 0);
}

TEST(GridFormProfileTest, CountsOutsideTheFieldsRangeAreClamped)
{
    struct Case {
        int stored, read;
    } cases[] = {{0, 4}, {3, 4}, {12, 12}, {999, 20}};
    for (const Case& c : cases) {
        GetAppProfile().WriteProfileInt("Grid Form", "H Count", c.stored);
        GetAppProfile().WriteProfileInt("Grid Form", "V Count", c.stored);
        int32_t h = 0, v = 0;
        GetGridFormCountProfile(h, v);
        EXPECT_EQ(h, c.read) << c.stored;
        EXPECT_EQ(v, c.read) << c.stored;
    }
    GetAppProfile().WriteProfileInt("Grid Form", "H Count", 10);
    GetAppProfile().WriteProfileInt("Grid Form", "V Count", 10);
}

TEST(GridFormRegistryTest, RegisteredAsGridFormInTheTwoDimensionalCategory)
{
    std::unique_ptr<CFormEffect> effect = CFormEffectRegistry::Instance().CreateEffect(1);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetName(), "Grid Form");
    EXPECT_NE(dynamic_cast<CGridForm*>(effect.get()), nullptr);
}

} // namespace

// ---- the edit overlays, read back ----

namespace {

using EditOverlayDrawTest = GLFixture;

// Pixels of the colour within radius r (a square) of (cx, cy).
int CountColour(const std::vector<DWORD>& frame, int width, int cx, int cy, int r, DWORD colour)
{
    int n = 0;
    const int height = static_cast<int>(frame.size()) / width;
    // The square is cut off at the image's borders, so a centre near an edge reads nothing outside
    // the vector. A radius of 2 looks at up to 5 x 5 = 25 pixels, and a blended shade does not
    // count.
    for (int y = std::max(0, cy - r); y <= std::min(height - 1, cy + r); ++y)
        for (int x = std::max(0, cx - r); x <= std::min(width - 1, cx + r); ++x)
            n += frame[static_cast<size_t>(y * width + x)] == colour ? 1 : 0;
    return n;
}

// The top byte is alpha, so only fully opaque pixels match.
constexpr DWORD kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00;

TEST_F(EditOverlayDrawTest, GridFormDrawsHandlesCurvesAndThePivot)
{
    // With the identity transform the form's coordinates are the pixel positions probed below. The
    // transform is shared, so the test switches this off again at the end.
    GetViewTransform().SetIdentity(1);
    CGridForm form;
    form.SetRect(RECT{10, 10, 50, 40});
    form.EnsureGridCount(4, 4); // columns at 10, 23, 36, 50; rows at 10, 20, 30, 40
    form.PointEditor().SelectHit(0, 0);
    BeginImage(kWidth, kHeight);
    form.DrawEditOverlay();
    const std::vector<DWORD> frame = Frame();
    EXPECT_GE(CountColour(frame, kWidth, 10, 10, 2, kRed), 9) << "the selected handle is filled";
    EXPECT_GE(CountColour(frame, kWidth, 50, 40, 4, kBlue), 8) << "the other handles are outlined";
    // x = 30 lies between the columns at 23 and 36, so the curve is probed there and not a
    // handle's outline.
    EXPECT_GE(CountColour(frame, kWidth, 30, 10, 1, kBlue), 1) << "a row curve runs through the lattice row";
    EXPECT_GE(CountColour(frame, kWidth, 10, 25, 1, kBlue), 1) << "a column curve runs through the lattice column";
    // The pivot is at (30, 25), the centre of the rectangle; its cross is probed 5 pixels up and
    // to either side.
    EXPECT_GE(CountColour(frame, kWidth, 30 - 5, 25 - 5, 1, kRed), 1) << "the pivot's cross";
    EXPECT_GE(CountColour(frame, kWidth, 30 + 5, 25 - 5, 1, kRed), 1) << "the pivot's cross";
    EXPECT_EQ(CountColour(frame, kWidth, 60, 5, 3, kBlue) + CountColour(frame, kWidth, 60, 5, 3, kRed), 0);

    // The handle cursor over a handle and the pivot, the arrow elsewhere.
    CWnd* none = nullptr;
    // Loading the same cursor resource again returns the same shared handle, so comparing handles
    // is enough to tell which cursor is set.
    const HCURSOR handle = ::LoadCursor(AfxGetInstanceHandle(), 112);
    ASSERT_NE(handle, nullptr);
    form.OnSetCursor(none, POINT{12, 11});
    EXPECT_EQ(::GetCursor(), handle);
    form.OnSetCursor(none, POINT{30, 25});
    EXPECT_EQ(::GetCursor(), handle);
    form.OnSetCursor(none, POINT{60, 5});
    EXPECT_NE(::GetCursor(), handle);
    GetViewTransform().SetIdentity(0);
}

TEST_F(EditOverlayDrawTest, LensFormDrawsTheSelectedLensRedAndTheOthersGreen)
{
    GetViewTransform().SetIdentity(1);
    CLensForm form;
    form.SetRect(RECT{0, 0, 60, 40});
    auto& lenses = form.Lenses().lenses;
    lenses.resize(2);
    lenses[0].rect.Set(5.0f, 5.0f, 25.0f, 20.0f);
    lenses[1].rect.Set(35.0f, 10.0f, 55.0f, 40.0f);
    // The lenses must exist before one is selected. Selecting the first makes it the red one.
    form.SetSelected(0);
    BeginImage(kWidth, kHeight);
    form.DrawEditOverlay();
    const std::vector<DWORD> frame = Frame();
    EXPECT_GE(CountColour(frame, kWidth, 15, 5, 1, kRed), 1);
    EXPECT_GE(CountColour(frame, kWidth, 5, 5, 2, kRed), 3) << "a corner box";
    // The same edge that is red must show no green, so the selected lens is not drawn in both
    // colours.
    EXPECT_EQ(CountColour(frame, kWidth, 15, 5, 2, kGreen), 0);
    EXPECT_GE(CountColour(frame, kWidth, 45, 10, 1, kGreen), 1);
    // This spot is inside the form's rectangle but below the first lens and left of the second, so
    // nothing may be drawn there.
    EXPECT_EQ(CountColour(frame, kWidth, 15, 30, 3, kRed) + CountColour(frame, kWidth, 15, 30, 3, kGreen), 0);

    // Over a corner, inside and elsewhere: the sizing and moving cursors, else the create-lens one.
    CWnd* none = nullptr;
    const HCURSOR create = ::LoadCursor(AfxGetInstanceHandle(), 245);
    ASSERT_NE(create, nullptr);
    // (5, 5) is the first lens's upper left corner and (15, 12) lies inside it. (30, 30) falls
    // between the lenses, which end at x = 25 and begin at x = 35.
    form.OnSetCursor(none, POINT{5, 5});
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_SIZENWSE));
    form.OnSetCursor(none, POINT{15, 12});
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_SIZEALL));
    form.OnSetCursor(none, POINT{30, 30});
    EXPECT_EQ(::GetCursor(), create);
    GetViewTransform().SetIdentity(0);
}

} // namespace
