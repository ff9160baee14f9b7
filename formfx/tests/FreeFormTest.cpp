/*
 * Checks a lattice deformation at three levels: the brush tools called directly on the lattice,
 * the edit loop run on a window with posted input, and the tool panel driven through its controls.
 * Results are read from the lattice points, stored row by row, and mostly compared with a lattice
 * laid afresh or with a copy taken before the tool ran. The active tool, its sub-tools and the
 * brush lie outside the form, so the loop, the panel and a newly made form share them. Grid size
 * and sub-tool choices also go to the application profile, and tests that write them put them
 * back.
 */
#include "../../model/tests/SceneFixture.h"
#include "formfx/DeformToolState.h"
#include "formfx/FinePatchMesh.h"
#include "formfx/FormEffectRegistry.h"
#include "formfx/FreeForm.h"
#include "formfx/LatticeDeform.h"
#include "geometry/ScopedFileBuild.h"
#include "panels/BmpBtn.h"
#include "panels/CustomControls.h"
#include "panels/DeformToolPanel.h"
#include "panels/SliderCtrlEdit.h"
#include "paint/SampleSegmentSpaced.h"
#include "geometry/ValueControl.h"
#include "platform/Clock.h"
#include "platform/DC.h"
#include "platform/Menu.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/Profile.h"
#include "platform/Wnd.h"

#include "EffectTestUtil.h"
#include "LatticeEditFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// At the default spacing of 4 this gives 25 by 15 cells.
constexpr RECT kRect{0, 0, 100, 60};

float Distance(const CFPoint& a, const CFPoint& b) { return (a - b).Length(); }

// The deform tool, its sub-tools, size and strength are shared by the whole run: every test
// starts from Enlarge at the default size and strength.
class FreeFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDeformTool(static_cast<int>(DeformTool::Enlarge));
        // The sub-tool is remembered for each tool separately, so resetting the active tool alone
        // would leave the others as an earlier test set them.
        for (int tool = 0; tool < kDeformToolCount; ++tool) SetDeformSubToolOf(tool, 0);
        DeformBrush() = CDeformBrush{};
        form.SetRect(kRect);
    }
    void TearDown() override
    {
        SetDeformTool(static_cast<int>(DeformTool::Enlarge));
        DeformBrush() = CDeformBrush{};
    }

    // An interior point of the lattice and its index.
    size_t Interior() const { return static_cast<size_t>(form.Grid().H * 8 + 12); }
    // The undeformed lattice at the form's present point counts, so it still fits after a change
    // of grid size. It is a valid reference only while the form's rectangle is kRect.
    std::vector<CFPoint> Rest() const
    {
        std::vector<CFPoint> rest;
        BuildDefaultLattice(kRect, form.Grid().H, form.Grid().V, false, rest);
        return rest;
    }
    bool IsBorder(size_t k) const
    {
        // Points are stored row by row, so with 26 in a row index 220 is column 12, row 8.
        const int i = static_cast<int>(k) % form.Grid().H, j = static_cast<int>(k) / form.Grid().H;
        return i == 0 || j == 0 || i == form.Grid().H - 1 || j == form.Grid().V - 1;
    }

    CFreeForm form;
};

TEST_F(FreeFormTest, TheLatticeFollowsTheGridSizeAndAResizeCarriesTheDeformation)
{
    EXPECT_EQ(form.GetGridSize(), 4.0f);
    // One point more than the cells: 100 / 4 + 1 = 26 across and 60 / 4 + 1 = 16 down.
    EXPECT_EQ(form.Grid().H, 26);
    EXPECT_EQ(form.Grid().V, 16);
    form.SetGridSize(64.0f);
    // A spacing of 64 fits at most twice into either side, yet four points remain each way: the
    // counts do not fall lower.
    EXPECT_EQ(form.Grid().H, 4);
    EXPECT_EQ(form.Grid().V, 4);

    form.SetGridSize(4.0f);
    const CFPoint c = form.Grid().points[Interior()];
    form.ApplyTimerTool(c);
    // The neighbour is watched, because the point at the centre of Enlarge is at distance zero and
    // does not move.
    const CFPoint moved = form.Grid().points[Interior() + 1];
    form.SetRect(RECT{0, 0, 200, 30});
    // The width doubles and the height halves, so the moved point must scale by the same factors,
    // deformation included.
    EXPECT_NEAR(form.Grid().points[Interior() + 1].x, moved.x * 2.0f, 1e-3f);
    EXPECT_NEAR(form.Grid().points[Interior() + 1].y, moved.y * 0.5f, 1e-3f);
    EXPECT_EQ(form.Grid().H, 26); // the lattice is carried, not laid anew
}

TEST_F(FreeFormTest, SoftFalloffIsOneAtTheCentreAndZeroAtTheEdgeWithFlatEnds)
{
    const float R = 40.0f, h = 1e-2f;
    EXPECT_FLOAT_EQ(SoftFalloff(0.0f, R), 1.0f);
    EXPECT_NEAR(SoftFalloff(R, R), 0.0f, 1e-6f);
    // The difference quotient over a step of 0.01 stands for the slope. It has to vanish at both
    // ends, so that the effect has neither a peak at the centre nor a crease at the rim.
    EXPECT_NEAR((SoftFalloff(h, R) - SoftFalloff(0.0f, R)) / h, 0.0f, 1e-3f);
    EXPECT_NEAR((SoftFalloff(R, R) - SoftFalloff(R - h, R)) / h, 0.0f, 1e-3f);
    for (float d = 0.0f; d < R; d += 1.0f) EXPECT_GT(SoftFalloff(d, R), SoftFalloff(d + 1.0f, R));
}

TEST_F(FreeFormTest, ADragStepLongerThanHalfTheToolActsAsExactlyHalf)
{
    const CFPoint from = form.Grid().points[Interior()];
    // Both drags work on copies of the same lattice, so that only the length of the step differs.
    CMeshGrid far = form.Grid(), half = form.Grid();
    DragGrid(far, form.GetBrush(), from, from + CFPoint(90.0f, 0.0f));
    // Half the default tool size of 50 is 25. The comparison below is exact, so the step of 90 has
    // to be shortened to precisely this one.
    DragGrid(half, form.GetBrush(), from, from + CFPoint(25.0f, 0.0f));
    ASSERT_EQ(far.points.size(), half.points.size());
    for (size_t k = 0; k < far.points.size(); ++k) EXPECT_EQ(far.points[k], half.points[k]) << k;
    // At strength 25 the point under the cursor goes the whole way.
    EXPECT_NEAR(Distance(half.points[Interior()], from + CFPoint(25.0f, 0.0f)), 0.0f, 1e-4f);
}

TEST_F(FreeFormTest, OnlyDragAndOffsetKeepTheOuterRing)
{
    const std::vector<CFPoint> rest = Rest();
    const CFPoint corner = rest[0];
    for (int tool = 0; tool <= static_cast<int>(DeformTool::Resume); ++tool) {
        SCOPED_TRACE(tool);
        form.ResetGrid();
        // Resume has nothing to do on a lattice at rest, so one corner is pushed out first. The
        // ten steps below must not bring it all the way back, or the ring would count as unmoved.
        if (tool == static_cast<int>(DeformTool::Resume)) form.Grid().points[0] += CFPoint(3.0f, 3.0f);
        SetDeformTool(tool);
        // Both are passed by reference and carry the state of a stroke from one move to the next;
        // they start afresh for each tool.
        float angle0 = 0.0f, carry = 0.0f;
        // Strokes and ticks along the top edge, where the ring is in reach.
        for (int step = 0; step < 10; ++step) {
            const CFPoint at = corner + CFPoint(static_cast<float>(step) * 4.0f, 2.0f);
            // Some tools act on moves and others on timer ticks. Both calls are made for each
            // tool, so the loop need not know which kind it has.
            form.ApplyMoveTool(at, at + CFPoint(4.0f, 3.0f), angle0, step == 0, carry);
            form.ApplyTimerTool(at);
        }
        bool ringMoved = false, innerMoved = false;
        // The conditional picks the flag itself, not its value, so each point marks either the
        // ring or the inside as moved.
        for (size_t k = 0; k < rest.size(); ++k)
            (IsBorder(k) ? ringMoved : innerMoved) |= Distance(form.Grid().points[k], rest[k]) > 1e-4f;
        const bool keepsRing = tool == static_cast<int>(DeformTool::Drag) || tool == static_cast<int>(DeformTool::Offset);
        EXPECT_EQ(ringMoved, !keepsRing);
        if (tool != static_cast<int>(DeformTool::Resume)) EXPECT_TRUE(innerMoved);
    }
}

TEST_F(FreeFormTest, EnlargeSubToolsActOnOneAxis)
{
    const std::vector<CFPoint> rest = Rest();
    // Half a pixel off the lattice, so no row or column runs through the centre. A point in line
    // with it would show no movement on one axis even if both were scaled.
    const CFPoint c = rest[Interior()] + CFPoint(0.5f, 0.5f);
    for (int sub : {1, 2}) {
        form.ResetGrid();
        SetDeformSubToolOf(static_cast<int>(DeformTool::Enlarge), sub);
        form.ApplyTimerTool(c);
        bool otherMoved = false, ownMoved = false;
        for (size_t k = 0; k < rest.size(); ++k) {
            // Compared with exactly zero: an axis that the sub-tool leaves alone must not change
            // even by rounding. Sub-tool 1 may move x only, sub-tool 2 y only.
            const CFPoint d = form.Grid().points[k] - rest[k];
            (sub == 1 ? ownMoved : otherMoved) |= d.x != 0.0f;
            (sub == 1 ? otherMoved : ownMoved) |= d.y != 0.0f;
        }
        EXPECT_TRUE(ownMoved) << sub;
        EXPECT_FALSE(otherMoved) << sub;
    }
}

TEST_F(FreeFormTest, StrengthZeroChangesNothingAndTwentyFiveGivesThePartsRates)
{
    const std::vector<CFPoint> rest = Rest();
    const CFPoint p = rest[Interior()];
    form.SetStrength(0.0f);
    for (int tool = 0; tool <= static_cast<int>(DeformTool::Resume); ++tool) {
        SetDeformTool(tool);
        float angle0 = 0.0f, carry = 0.0f;
        form.ApplyMoveTool(p, p + CFPoint(6.0f, 2.0f), angle0, true, carry);
        form.ApplyTimerTool(p + CFPoint(1.0f, 1.0f));
        // The lattice is not reset between the tools, so a change made by one would also fail
        // those after it.
        EXPECT_EQ(form.Grid().points, rest) << tool;
    }

    form.SetStrength(25.0f);
    const CFPoint c = p - CFPoint(5.0f, 0.0f); // p lies inside the inner radius
    // What one tick does at strength 25 to a point 5 to the right of the centre. Enlarge takes it
    // to 5.25 and Shrink to 4.75; Clockwise turns it to about (4.998, 0.131). A positive angle
    // looks clockwise because y grows downwards.
    struct Rate {
        DeformTool tool;
        float scale, degrees;
    } rates[] = {{DeformTool::Enlarge, 1.05f, 0.0f},
                 {DeformTool::Shrink, 0.95f, 0.0f},
                 {DeformTool::AntiClockwise, 1.0f, -1.5f},
                 {DeformTool::Clockwise, 1.0f, 1.5f}};
    for (const Rate& r : rates) {
        // Each rate is that of a single tick from rest, so the tick before has to be undone.
        form.ResetGrid();
        SetDeformTool(static_cast<int>(r.tool));
        form.ApplyTimerTool(c);
        const CFPoint d = form.Grid().points[Interior()] - c;
        // Degrees to radians, since 57.29578 is 180 / pi.
        const float t = r.degrees / 57.29578f;
        const CFPoint expected = CFPoint(5.0f * std::cos(t), 5.0f * std::sin(t)) * r.scale;
        EXPECT_NEAR(d.x, expected.x, 1e-4f) << static_cast<int>(r.tool);
        EXPECT_NEAR(d.y, expected.y, 1e-4f) << static_cast<int>(r.tool);
    }
}

TEST_F(FreeFormTest, ResumeBringsEveryPointInsideTheCircleToRest)
{
    const std::vector<CFPoint> rest = Rest();
    const CFPoint c = rest[Interior()];
    for (int tick = 0; tick < 20; ++tick) form.ApplyTimerTool(c);
    // Makes sure there is a deformation to take back; otherwise the final check would pass without
    // Resume doing anything.
    ASSERT_NE(form.Grid().points, rest);
    SetDeformTool(static_cast<int>(DeformTool::Resume));
    // Resume closes the gap gradually, so many ticks are needed to come within the 1e-3 asked
    // below.
    for (int tick = 0; tick < 800; ++tick) form.ApplyTimerTool(c);
    // The reach is half the tool size, 25 here. Points now outside it are passed over, since
    // Resume at this centre need not have brought them back.
    for (size_t k = 0; k < rest.size(); ++k)
        if (Distance(form.Grid().points[k], c) < form.GetToolSize() * 0.5f)
            EXPECT_NEAR(Distance(form.Grid().points[k], rest[k]), 0.0f, 1e-3f) << k;
}

TEST_F(FreeFormTest, StrokeDirectionFromAShortHistoryAndTheSampler)
{
    std::vector<CFPoint> history{CFPoint(10.0f, 10.0f)};
    // The 33 is an arbitrary marker that shows whether the previous angle was left alone or used.
    float A = 0.0f, A0 = 33.0f;
    EstimateStrokeAngle(history, A, A0, CFPoint(10.0f, 10.0f), CFPoint(20.0f, 10.0f));
    // The direction is (10, 10) - (20, 10) = (-10, 0), hence 180 degrees.
    EXPECT_NEAR(A, 180.0f, 1e-3f); // from the current position back to the pressed one
    EXPECT_EQ(A0, 33.0f);
    EstimateStrokeAngle(history, A, A0, CFPoint(10.0f, 10.0f), CFPoint(10.0f, 10.0f));
    // Without any movement there is no direction, so the previous angle, 33, is handed on.
    EXPECT_EQ(A, A0);
    // Angles run from 0 up to 360 with y downwards, so straight up is 270 and not -90.
    EXPECT_NEAR(VectorAngleDegrees(CFPoint(0.0f, -1.0f)), 270.0f, 1e-3f);

    // Spaced samples run on across segments.
    std::vector<CFPoint> samples;
    // The distance walked since the last sample. The first segment leaves 4 - 3 = 1, so in the
    // second the next sample comes after 2 more, at 6, then at 9, with 1 left over. The empty
    // third segment changes nothing.
    float carry = 0.0f;
    SampleSegmentSpaced(CFPoint(0, 0), CFPoint(4, 0), 3.0f, samples, carry);
    SampleSegmentSpaced(CFPoint(4, 0), CFPoint(10, 0), 3.0f, samples, carry);
    SampleSegmentSpaced(CFPoint(10, 0), CFPoint(10, 0), 3.0f, samples, carry);
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_FLOAT_EQ(samples[0].x, 3.0f);
    EXPECT_FLOAT_EQ(samples[1].x, 6.0f);
    EXPECT_FLOAT_EQ(samples[2].x, 9.0f);
    EXPECT_FLOAT_EQ(carry, 1.0f);
}

TEST_F(FreeFormTest, SmallGridSizesBuildTheFineMeshAndTheProfileIsClamped)
{
    // The default spacing of 4 gives the fine mesh, while 5 already gives the plain one.
    EXPECT_NE(dynamic_cast<CFinePatchMesh*>(form.CreateMesh().get()), nullptr);
    form.SetGridSize(5.0f);
    auto plain = form.CreateMesh();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(dynamic_cast<CFinePatchMesh*>(plain.get()), nullptr);

    // The profile outlasts this test, so the value found is kept and written back at the end. The
    // loop uses EXPECT, which does not return early and skip that.
    const int saved = GetAppProfile().GetProfileInt("FFD", "GridSize", 4);
    // Stored sizes are limited to 2 at the low end and 64 at the high end; 8 lies between and
    // passes unchanged.
    for (auto [stored, expected] : {std::pair{0, 2.0f}, {999, 64.0f}, {8, 8.0f}}) {
        GetAppProfile().WriteProfileInt("FFD", "GridSize", stored);
        // The size is read while a form is being made, so a new one is needed for each stored
        // value.
        EXPECT_EQ(CFreeForm().GetGridSize(), expected) << stored;
    }
    GetAppProfile().WriteProfileInt("FFD", "GridSize", saved);
}

// The record keeps the three floats that builds 67 on put after the lattice, but they are the
// tool's defaults whatever the tool stands at, and reading them leaves the tool as it is.
TEST_F(FreeFormTest, TheRecordKeepsThePlaceOfTheToolButNeitherFollowsNorSetsIt)
{
    // A deformed point, so that the loads below have more to bring back than a lattice at rest.
    form.Grid().points[Interior()] += CFPoint(3.0f, -2.0f);
    const std::vector<BYTE> plain = StoreEffect(form);
    // Despite the name this value is the whole tool size: GetToolSize returns the same 120 further
    // down.
    form.SetToolRadius(120.0f);
    form.SetStrength(60.0f);
    const std::vector<BYTE> bytes = StoreEffect(form);
    EXPECT_TRUE(bytes == plain) << "the tool's size or strength reached the record";
    // The tail is found by stepping 12 bytes back from the end, so the record has to be longer
    // than that.
    ASSERT_GT(bytes.size(), 12u);
    float tail[3];
    std::memcpy(tail, bytes.data() + bytes.size() - sizeof tail, sizeof tail);
    EXPECT_EQ(tail[0], 50.0f);
    EXPECT_EQ(tail[1], 10.0f);
    EXPECT_EQ(tail[2], 25.0f);

    // A file of a build that kept the tool there (here 200, 20, 80) reads its lattice and leaves
    // the tool at what the user set; so does one of build 66, which has no such floats.
    std::vector<BYTE> kept = bytes;
    // None of these equals the defaults or the values set above, so a load that took over the
    // file's tool would show.
    const float written[3] = {200.0f, 20.0f, 80.0f};
    std::memcpy(kept.data() + kept.size() - sizeof written, written, sizeof written);
    // A build 66 record is the same one without its last three floats, 12 bytes.
    const std::vector<BYTE> build66(bytes.begin(), bytes.end() - 12);
    const struct {
        const char* name;
        int build;
        // References to the two vectors above, which stay alive for the whole loop.
        const std::vector<BYTE>& record;
    } files[] = {{"build 67 with a tool", kFreeFormToolBuild, kept}, {"build 66", kFreeFormToolBuild - 1, build66}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        CScopedFileBuild build(f.build);
        CFreeForm loaded;
        LoadEffect(loaded, f.record);
        EXPECT_EQ(loaded.Grid().points, form.Grid().points);
        // The loaded form is new but reports 120 and 60, because the brush belongs to the run and
        // not to a form.
        EXPECT_EQ(loaded.GetToolSize(), 120.0f);
        EXPECT_FLOAT_EQ(loaded.GetInnerRadius(), 16.0f);
        EXPECT_EQ(loaded.GetStrength(), 60.0f);
    }
}

// The edit loop on a real window with posted input.
class FreeFormLoopTest : public FreeFormTest {
protected:
    void SetUp() override
    {
        // The base part lays the lattice and resets the shared tool, which must be done before the
        // window opens on the form.
        FreeFormTest::SetUp();
        ASSERT_TRUE(canvas.Open(form, 200, 150));
    }
    void TearDown() override
    {
        // The window goes first, while the form it shows is still in its normal state.
        canvas.Close();
        FreeFormTest::TearDown();
    }

    CTrackingCanvas canvas;
};

TEST_F(FreeFormLoopTest, ADragStrokeMovesThePointUnderThePressAndKeepsElevenPositions)
{
    SetDeformTool(static_cast<int>(DeformTool::Drag));
    const CFPoint p = form.Grid().points[Interior()];
    const int x = static_cast<int>(std::lround(p.x)), y = static_cast<int>(std::lround(p.y));
    // Mouse messages carry whole pixels. The point is put exactly on the pressed pixel, so that it
    // is the centre of the brush and travels the full 20 pixels.
    form.Grid().points[Interior()] = CFPoint(static_cast<float>(x), static_cast<float>(y));
    std::vector<POINT> moves;
    for (int k = 1; k <= 20; ++k) moves.push_back(POINT{x + k, y});
    EXPECT_EQ(canvas.Stroke(form, MK_LBUTTON, POINT{x, y}, moves), 1);
    // The press and its twenty moves are more than the history holds, so older positions have to
    // be dropped along the way.
    EXPECT_EQ(DeformStrokeHistory().size(), kStrokeHistoryLength);
    EXPECT_NEAR(form.Grid().points[Interior()].x, static_cast<float>(x + 20), 1e-3f);
    EXPECT_EQ(canvas.changes, 21); // every move and the end
}

// A canvas whose press runs the stroke, as the editor's canvas does: the stroke is tracked while
// the press is handled, so it knows when the press was made.
class CPressCanvas : public CWnd {
public:
    explicit CPressCanvas(CFreeForm& form) : m_form(form) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_LBUTTONDOWN) return CWnd::WindowProc(message, wParam, lParam);
        // Runs the whole stroke: the call returns only when its own message loop has ended.
        m_form.TrackPreview(static_cast<UINT>(wParam), this, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    }

private:
    // Not owned; the form has to outlive the window.
    CFreeForm& m_form;
};

TEST_F(FreeFormTest, AHeldEnlargeSwellsByTheTimeHeldWhenItsReleaseIsReadBeforeAnyTick)
{
    ResetMessageQueue();
    CPressCanvas canvas(form);
    ASSERT_TRUE(canvas.CreateEx(0, "AfxWnd", "canvas", WS_OVERLAPPED, 0, 0, 200, 150, nullptr, 0));
    PumpWaitingMessages();
    const CFPoint centre = form.Grid().points[Interior()];
    const int x = static_cast<int>(std::lround(centre.x)), y = static_cast<int>(std::lround(centre.y));
    // A second in the past, so that both the press and the release are stamped earlier than the
    // moment they are read.
    const auto made = static_cast<DWORD>(GetTickCount()) - 1000;
    const struct {
        const char* name;
        DWORD held;
        bool swells;
    } cases[] = {{"a press held 300 ms, read with its release", 300, true}, {"a click shorter than a tick", 10, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.SetRect(kRect);
        // Taken anew for each case, so the second press is measured from the lattice it starts
        // with, whatever the first one did.
        const std::vector<CFPoint> rest = form.Grid().points;
        PostInputMessage(canvas.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y), made);
        // Queued together with the press, so no tick can come between them. The 300 ms must
        // therefore be worked out from the times on the two messages.
        PostInputMessage(canvas.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y), made + c.held);
        PumpWaitingMessages();
        // The stroke captures the mouse while it runs and must have let go of it by the time the
        // press has been handled.
        EXPECT_EQ(::GetCapture(), nullptr);
        // Enlarge pushes the lattice away from the press.
        float moved = 0.0f;
        for (size_t k = 0; k < rest.size(); ++k) moved = std::max(moved, Distance(rest[k], form.Grid().points[k]));
        if (c.swells) EXPECT_GT(moved, 0.5f);
        else EXPECT_EQ(moved, 0.0f);
    }
    canvas.DestroyWindow();
    ResetMessageQueue();
}

TEST_F(FreeFormLoopTest, AShiftDragSizesTheToolAndThePanelShowsIt)
{
    SetDeformTool(static_cast<int>(DeformTool::Drag));
    CPanelOnPage<CDeformToolPanel> shown;
    ASSERT_TRUE(shown.Open(form));
    // The pressed point lies on the circle: the centre is 35 pixels up and left of it.
    const POINT press{100, 100};
    // The pressed point fixes the centre: 50 * 0.7071 is 35 in whole pixels, so the centre is (65,
    // 65). The last move lies (180, 240) from it, a distance of 300. Sizing returns 0, where a
    // stroke that deforms returns 1.
    EXPECT_EQ(canvas.Stroke(form, MK_LBUTTON | MK_SHIFT, press, {press, {65 + 180, 65 + 240}}), 0);
    EXPECT_FLOAT_EQ(form.GetToolSize(), 300.0f);
    // The inner radius follows the size in proportion: 40 at 300 here, as 16 at 120.
    EXPECT_FLOAT_EQ(form.GetInnerRadius(), 40.0f);
    auto* slider = dynamic_cast<CSliderCtrlEdit*>(shown.panel->GetDlgItem(CDeformToolPanel::kToolSize));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetPos(), 300.0f);
    EXPECT_EQ(canvas.changes, 3); // before the drag and per move

    // A size beyond the slider's 500 stays the tool's and the panel's own value.
    SetDeformTool(static_cast<int>(DeformTool::ToolSize));
    // With the size now 300 the centre lies 212 up and left of the press, so the move to (500,
    // 600) makes a size of about 939, well above 500.
    EXPECT_EQ(canvas.Stroke(form, MK_LBUTTON, press, {press, {500, 600}}), 0) << "Shift is not needed with the tool-size tool";
    EXPECT_GT(form.GetToolSize(), 500.0f);
    EXPECT_EQ(CDeformToolPanel::SharedToolSize(), form.GetToolSize());
    shown.Close();
}

// While Shift-dragging the size the circle shows at its new size over the canvas, which every
// change draws again (as the program's canvas does, over whatever circle was drawn on it).
TEST_F(FreeFormLoopTest, AShiftDragShowsTheToolCircleAtItsNewSize)
{
    SetDeformTool(static_cast<int>(DeformTool::Drag));
    CWnd& window = canvas.window;
    // The fill also paints over the circle. It is then forgotten, so that the next drawing does
    // not try to take away a circle that is no longer on the window.
    form.SetChangeCallback([&window] {
        CClientDC dc(&window);
        dc.FillSolidRect(0, 0, 200, 150, RGB(0, 0, 0));
        ForgetToolCircle();
    });
    // Pressed at (100, 100) with the default size 50: the centre is at (65, 65); dragged to a
    // radius of 50.
    const POINT press{100, 100};
    EXPECT_EQ(canvas.Stroke(form, MK_LBUTTON | MK_SHIFT, press, {press, {65 + 30, 65 + 40}}), 0);
    // The offset (30, 40) has length 50, so the drag ends at the size it began with, and the pixel
    // checks below can use round numbers.
    EXPECT_FLOAT_EQ(form.GetToolSize(), 50.0f);
    CClientDC dc(&window);
    // Searches a square of 5 by 5 pixels, because rounding may put the circle a pixel or so away
    // from its exact place.
    const auto litNear = [&dc](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (dc.GetPixel(x + dx, y + dy) != RGB(0, 0, 0)) return true;
        return false;
    };
    EXPECT_TRUE(litNear(65 + 50, 65)) << "no circle right of the centre";
    EXPECT_TRUE(litNear(65, 65 + 50)) << "no circle below the centre";
    EXPECT_FALSE(litNear(65, 65)) << "the centre is inside the circle";
    // The circle stays on the window after the stroke, so it is taken down before the window
    // closes.
    HideToolCircle();
}

class DeformToolPanelTest : public FreeFormTest {
protected:
    void SetUp() override
    {
        FreeFormTest::SetUp();
        ASSERT_TRUE(shown.Open(form));
        // Points into the page that is open now. It goes stale on Close and has to be fetched
        // again after each Open.
        panel = shown.panel;
    }
    void TearDown() override
    {
        shown.Close();
        FreeFormTest::TearDown();
    }
    void Click(int id) { shown.Click(id); }
    // A press and release on the tool's picture button; with hold the press is held past the
    // button's 200 ms first.
    void Press(int tool, bool hold = false)
    {
        CBmpBtn* button = panel->ToolButton(tool);
        ASSERT_NE(button, nullptr);
        // The real cursor is moved as well, so that its position agrees with the coordinates in
        // the messages.
        POINT over{5, 5};
        button->ClientToScreen(&over);
        ::SetCursorPos(over.x, over.y);
        button->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
        if (hold) {
            // Fires the button's hold timer directly, so the test does not have to wait the 200
            // ms.
            AfxFireTimer(button->m_hWnd, kHoldTimer);
            PumpWaitingMessages();
        }
        button->SendMessage(WM_LBUTTONUP, 0, At(5, 5));
        PumpWaitingMessages();
    }
    void SetGridSlider(float value)
    {
        // The message carries the address of a local float, so it must be sent and not posted: the
        // value is gone once this method returns.
        panel->GetDlgItem(CDeformToolPanel::kGridSize)->SendMessage(SLM_VALUE, 0, reinterpret_cast<LPARAM>(&value));
        // The change notification is sent by hand, and it is what makes the panel read the slider.
        panel->SendMessage(WM_COMMAND, MAKEWPARAM(CDeformToolPanel::kGridSize, CCN_CHANGE), 0);
    }
    int Checked(int tool) const { return panel->ToolButton(tool)->GetCheck(); }

    CPanelOnPage<CDeformToolPanel> shown;
    CDeformToolPanel* panel = nullptr;
};

TEST_F(DeformToolPanelTest, TheTenButtonsSitInTwoRowsAndTheCheckedOneStaysChecked)
{
    for (int k = 0; k < kDeformToolCount; ++k) {
        RECT r{};
        panel->GetDlgItem(CDeformToolPanel::kToolButtons[k])->GetWindowRect(&r);
        // GetWindowRect gives screen coordinates, while the expected places are relative to the
        // panel.
        panel->ScreenToClient(&r);
        // Five buttons to a row, each 28 wide. Button 7 is in column 2 of the second row, so its
        // left edge is 2 * 28 + 39 = 95 and its top 38.
        EXPECT_EQ(r.left, (k % 5) * 28 + 39) << k;
        EXPECT_EQ(r.top, k < 5 ? 10 : 38) << k;
        EXPECT_EQ(r.right - r.left, 28) << k;
        EXPECT_NE(panel->ToolButton(k)->m_picture.pixels, nullptr) << "no picture on button " << k;
    }
    // Tool 2 is Enlarge, which SetUp has made the current one.
    EXPECT_EQ(Checked(2), 1);
    Press(0); // Drag
    EXPECT_EQ(GetDeformTool(), 0);
    EXPECT_EQ(Checked(0), 1);
    EXPECT_EQ(Checked(2), 0);
    // Pressing the checked button again must not clear it: one tool stays chosen.
    Press(0);
    EXPECT_EQ(GetDeformTool(), 0);
    EXPECT_EQ(Checked(0), 1);
}

// Held down, Enlarge becomes the tool and opens its three sub-tools with the current one checked,
// in every panel made; a plain tool held only becomes the tool.
TEST_F(DeformToolPanelTest, HoldingEnlargeOpensItsThreeSubToolsWithTheCurrentOneChecked)
{
    // Leaves Enlarge first, so that the hold has to make it the tool again.
    Press(0);
    for (int made = 0; made < 3; ++made) {
        CModalScript::Reset();
        // The scripted answer 0 closes the popup without choosing anything, so the first sub-tool
        // stays current in each round.
        CModalScript::Push(ModalKind::PopupMenu, 0);
        Press(2, true);
        EXPECT_EQ(GetDeformTool(), 2);
        const auto menus = CModalScript::Records(ModalKind::PopupMenu);
        ASSERT_EQ(menus.size(), 1u) << made;
        EXPECT_EQ(menus[0].text, "Normal Enlarge|Horizonal Enlarge|Vertical Enlarge");
        CMenu menu;
        // The popup has come and gone by now, so the menu is built once more to read its check
        // marks.
        panel->BuildSubToolMenu(2, menu);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ((menu.GetMenuState(CDeformToolPanel::kFirstSubToolCommand + i, MF_BYCOMMAND) & MF_CHECKED) != 0, i == 0) << i;
        menu.DestroyMenu();
        shown.Close();
        ASSERT_TRUE(shown.Open(form));
        panel = shown.panel;
    }
    CModalScript::Reset();
    Press(5, true);
    EXPECT_EQ(GetDeformTool(), 5);
    // Tool 5 has no sub-tools: holding it selects it like a click and opens no menu, so no answer
    // was scripted.
    EXPECT_TRUE(CModalScript::Records(ModalKind::PopupMenu).empty());
}

TEST_F(DeformToolPanelTest, AnotherGridSizeDiscardsTheDeformationOnceAndResetSendsAChange)
{
    const int saved = GetAppProfile().GetProfileInt("FFD", "GridSize", 4);
    form.ApplyTimerTool(form.Grid().points[Interior()]);
    SetGridSlider(8.0f);
    EXPECT_EQ(form.GetGridSize(), 8.0f);
    EXPECT_EQ(form.Grid().H, 13);
    EXPECT_EQ(form.Grid().points, Rest());
    EXPECT_EQ(shown.page.resetKeys, 1);
    EXPECT_EQ(GetAppProfile().GetProfileInt("FFD", "GridSize", 0), 8);
    EXPECT_EQ(CFreeForm().GetGridSize(), 8.0f);
    SetGridSlider(8.0f);
    // Setting the size it already has is no change, so the lattice is not laid again and no second
    // reset is reported.
    EXPECT_EQ(shown.page.resetKeys, 1);

    form.ApplyTimerTool(form.Grid().points[Interior()]);
    ASSERT_NE(form.Grid().points, Rest());
    Click(CDeformToolPanel::kReset);
    EXPECT_EQ(form.Grid().points, Rest());
    // Reset reports an ordinary change, while a new grid size went through the page's other count,
    // resetKeys.
    EXPECT_EQ(shown.page.changed, 1);
    GetAppProfile().WriteProfileInt("FFD", "GridSize", saved);
}

TEST_F(DeformToolPanelTest, VerticalEnlargeShowsItsPictureAndCaptionAndActsOnYOnly)
{
    CModalScript::Reset();
    // Chooses the third entry of the popup when it opens.
    CModalScript::Push(ModalKind::PopupMenu, CDeformToolPanel::kFirstSubToolCommand + 2);
    // The pixels are copied now, since the button's picture is replaced by the choice and a kept
    // pointer would not hold the old one.
    const std::vector<DWORD> normal(panel->ToolButton(2)->m_picture.pixels,
                                    panel->ToolButton(2)->m_picture.pixels + panel->ToolButton(2)->m_picture.PixelCount());
    Press(2, true);
    // Lets the chosen command arrive, in case it is still waiting in the queue, before the
    // sub-tool is read.
    PumpWaitingMessages();
    EXPECT_EQ(GetDeformSubTool(), 2);
    EXPECT_EQ(panel->GetDlgItem(351)->GetWindowText(), "Vertical Enlarge");
    const CArgbImage& shown = panel->ToolButton(2)->m_picture;
    EXPECT_NE(std::vector<DWORD>(shown.pixels, shown.pixels + shown.PixelCount()), normal) << "the button kept its picture";
    EXPECT_EQ(GetAppProfile().GetProfileInt("Deform", "Deform Tool 351", 0), 2);
    const std::vector<CFPoint> rest = Rest();
    form.ApplyTimerTool(rest[Interior()] + CFPoint(0.5f, 0.5f));
    // The x values must match exactly. The check after the loop makes sure that the tick moved
    // something, which can then only be y.
    for (size_t k = 0; k < rest.size(); ++k) EXPECT_EQ(form.Grid().points[k].x, rest[k].x) << k;
    EXPECT_NE(form.Grid().points, rest);
    // Chooses the first entry again. The vertical choice was written to the profile as well and
    // would otherwise outlast this test.
    panel->SendMessage(WM_COMMAND, CDeformToolPanel::kFirstSubToolCommand, 0);
}

} // namespace
