// Feature lines and their sets: storage, comparison, blending, selection, hit tests, zoom, and
// the mouse editing in the image views and on the canvas, driven by posted messages.

#include "formfx/FeatureLineEditor.h"
#include "formfx/tests/EffectTestUtil.h"
#include "formfx/tests/FeatureLineTestUtil.h"
#include "geometry/ScopedFileBuild.h"
#include "platform/Archive.h"
#include "platform/Bitmap.h"
#include "platform/DC.h"
#include "platform/MemFile.h"
#include "platform/Messages.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {


// Copies the line's own point array into a std::vector, so that its size compares directly with an
// unsigned count.
std::vector<CFPoint> Points(const CFeatureLine& line) { return {line.points.begin(), line.points.end()}; }

// Each axis may differ by less than 1e-4, which takes up the float rounding left by scaling,
// blending and mapping at the coordinates used here, up to a few hundred.
bool Near(const CFPoint& a, const CFPoint& b) { return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f; }

// Reads a stored record back through a memory file. Nothing is caught here, so an exception from
// Serialize reaches the caller; the test of damaged counts depends on that.
void LoadInto(CFeatureLineEditor& set, const std::vector<BYTE>& bytes)
{
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    // Writing leaves the file position at the end; without the seek the archive would find nothing
    // to read.
    file.Seek(0, CFile::begin);
    CArchive ar(&file, CArchive::load);
    set.Serialize(ar);
}

// A listener that logs what it hears.
class CLog : public CFeatureLineListener {
public:
    // Kept in the order of the calls, so a test can check the latest one with back() or that none
    // came at all.
    std::vector<std::string> events;
    // A miss carries point -1, so -100 can still be told apart from a call that named no point.
    int closedIndex = -100;
    void OnHoverPoint() override { events.push_back("hover"); }
    void OnDeleteSelection() override { events.push_back("delete"); }
    void OnPointInserted(CFeatureLineEditor&, const CFeatureLineHit&) override { events.push_back("inserted"); }
    void OnClosedChanged(CFeatureLineEditor&, const CFeatureLineHit& hit, int32_t) override
    {
        // This is the index at the time of the click. Opening a closed line renumbers its points,
        // so it need not match the selection afterwards.
        closedIndex = hit.point;
        events.push_back("closed");
    }
    void OnMaskChanged(int32_t, int32_t) override { events.push_back("mask"); }
    void OnLineGrown(CFeatureLineEditor&) override { events.push_back("grown"); }
    void OnLineDone() override { events.push_back("done"); }
};

} // namespace

TEST(FeatureLineTest, StoredLayoutAndOldBuilds)
{
    CFeatureLineEditor set;
    set.SetObjectRect(RECT{1, 2, 3, 4});
    AddLine(set, {{1, 2}, {3, 4}}, 1, 1);
    const std::vector<BYTE> bytes = StoreRecord(set);
    // zoom, offset, rectangle, count = 32 bytes; the line 12 + 2 x 8.
    EXPECT_EQ(bytes.size(), 32u + 12u + 16u);

    // A build-20 line has no mask field: closed, count, points.
    std::vector<BYTE> old(bytes.begin(), bytes.begin() + 32);
    // The closed flag, then a count of one point. The 32 header bytes copied above still say one
    // line, which is what follows them.
    const int32_t fields[] = {1, 1};
    old.insert(old.end(), reinterpret_cast<const BYTE*>(fields), reinterpret_cast<const BYTE*>(fields) + 8);
    const float xy[] = {5.0f, 6.0f};
    old.insert(old.end(), reinterpret_cast<const BYTE*>(xy), reinterpret_cast<const BYTE*>(xy) + 8);
    CFeatureLineEditor loaded;
    {
        // The block confines build 20 to this one load. The record read further down is in the
        // current layout, with a mask, and would be misread under the old build.
        CScopedFileBuild build(20);
        LoadInto(loaded, old);
    }
    ASSERT_EQ(loaded.GetLineArray().size(), 1u);
    EXPECT_EQ(loaded.GetLineArray()[0]->mask, 0);
    EXPECT_EQ(loaded.GetLineArray()[0]->closed, 1);
    EXPECT_TRUE(Near(loaded.GetLineArray()[0]->points[0], {5, 6}));

    CFeatureLineEditor again;
    LoadInto(again, bytes);
    EXPECT_TRUE(again.IsEqual(set));
    // The rectangle went in as 1, 2, 3, 4, so its bottom comes back as 4.
    EXPECT_EQ(again.GetObjectRect().bottom, 4);
}

TEST(FeatureLineTest, DamagedCountsFailTheLoadAndKeepTheSet)
{
    CFeatureLineEditor source;
    AddLine(source, {{1, 2}, {3, 4}});
    const std::vector<BYTE> good = StoreRecord(source);
    // Offset 28 is the last integer of the 32-byte header, the line count. Offset 40 is 32 + 8,
    // the last integer of the 12-byte line header, the point count. A count of 3 is only one too
    // many: 16 bytes of points follow, where three would need 24.
    struct Case {
        const char* name;
        size_t offset;
        int32_t value;
    } cases[] = {{"negative line count", 28, -1}, {"line count past the end", 28, 1000},
                 {"negative point count", 40, -5}, {"point count past the end", 40, 3}};
    for (const Case& c : cases) {
        std::vector<BYTE> bytes = good;
        // Copied as bytes, so the patch needs no aligned integer inside the byte buffer.
        std::memcpy(bytes.data() + c.offset, &c.value, 4);
        CFeatureLineEditor target;
        // Three points against the two in the record: a load that replaced the line before failing
        // would show up in the point count below.
        AddLine(target, {{9, 9}, {8, 8}, {7, 7}});
        EXPECT_THROW(LoadInto(target, bytes), CArchiveException) << c.name;
        ASSERT_EQ(target.GetLineArray().size(), 1u) << c.name;
        EXPECT_EQ(target.GetLineArray()[0]->points.GetSize(), 3) << c.name;
    }
}

TEST(FeatureLineTest, EqualityAndInterpolation)
{
    CFeatureLine a, b;
    a.points.Add({0, 0});
    b.points.Add({0.002f, 0});
    // Points count as equal up to 0.002 apart on an axis; the 0.0021 tried next is already a
    // difference.
    EXPECT_EQ(a.IsEqual(b), 1);
    b.points[0].x = 0.0021f;
    EXPECT_EQ(a.IsEqual(b), 0);

    a.closed = 1;
    a.points[0] = {10, 20};
    b.closed = 0;
    b.points[0] = {30, 60};
    // One output serves all three blends. Each must replace the points of the one before, since
    // index 0 is read every time.
    CFeatureLine out;
    out.Interpolate(a, b, 0.0f);
    EXPECT_TRUE(Near(out.points[0], {10, 20}));
    EXPECT_EQ(out.closed, 1);
    out.Interpolate(a, b, 1.0f);
    EXPECT_TRUE(Near(out.points[0], {30, 60}));
    // The points are now those of b, but the closed flag still comes from a. It is not blended and
    // does not switch over at the far end.
    EXPECT_EQ(out.closed, 1);
    out.Interpolate(a, b, 0.5f);
    // Halfway between (10, 20) and (30, 60): 10 + 20 / 2 = 20 and 20 + 40 / 2 = 40.
    EXPECT_TRUE(Near(out.points[0], {20, 40}));
}

TEST(FeatureLineTest, DeleteSelectedAndSelect)
{
    // The set keeps a pointer to this array and does not own it. Declared first, it is destroyed
    // after the set.
    CLinePointRefArray selection;
    CFeatureLineEditor set;
    set.SetSelection(&selection);
    AddLine(set, {{0, 0}, {10, 0}});
    AddLine(set, {{0, 10}, {10, 10}, {20, 10}});
    AddLine(set, {{0, 20}, {10, 20}});
    set.Select(0, -1, 0);
    set.Select(1, 0, 0);
    set.Select(1, 1, 0);
    set.DeleteSelected();
    ASSERT_EQ(set.GetLineArray().size(), 2u);
    EXPECT_EQ(Points(*set.GetLineArray()[0]).size(), 1u); // a line left with one point stays
    EXPECT_TRUE(Near(set.GetLineArray()[0]->points[0], {20, 10}));
    EXPECT_TRUE(Near(set.GetLineArray()[1]->points[0], {0, 20}));

    set.ClearSelection();
    set.Select(1, 1, 0);
    // Point 1 is already selected. Taking the whole line must not list it twice: it keeps its
    // place and only point 0 is appended.
    set.Select(1, -1, 1);
    EXPECT_EQ(selection.size(), 2u);
    EXPECT_EQ(selection[0], (CLinePointRef{1, 1}));
    EXPECT_EQ(selection[1], (CLinePointRef{1, 0}));
    // The box spans just the selected points, (0, 20) and (10, 20), with no margin added.
    EXPECT_FLOAT_EQ(set.GetBox().box.left, 0.0f);
    EXPECT_FLOAT_EQ(set.GetBox().box.right, 10.0f);
    EXPECT_FLOAT_EQ(set.GetBox().box.top, 20.0f);

    // Pairs that name nothing are skipped.
    selection.push_back({7, 0});
    selection.push_back({0, 9});
    set.DeleteSelected();
    EXPECT_EQ(set.GetLineArray().size(), 1u);
}

TEST(FeatureLineTest, HitTests)
{
    CLinePointRefArray selection;
    CFeatureLineEditor set;
    set.SetSelection(&selection);
    AddLine(set, {{100, 100}, {200, 100}, {200, 200}}); // open
    AddLine(set, {{300, 100}, {400, 100}, {400, 200}}, 1); // closed
    // A point's reach is not symmetric: 3 to the left or above hits, 3 to the right or below does
    // not. A segment does not answer close to its ends, so (104.5, 100) misses although it lies on
    // the line. A closing segment bears the index of the last point, here 2, and (350, 150) is its
    // middle.
    struct Case {
        const char* name;
        CFPoint p;
        int kind, line, point;
    } cases[] = {
        {"3 left", {97, 100}, kFeatureHitPoint, 0, 0},
        {"3 above", {100, 97}, kFeatureHitPoint, 0, 0},
        {"3 right", {103, 100}, kFeatureHitNone, -1, -1},
        {"3 below", {100, 103}, kFeatureHitNone, -1, -1},
        {"segment middle", {150, 100.5f}, kFeatureHitSegment, 0, 0},
        {"near a segment end", {104.5f, 100}, kFeatureHitNone, -1, -1},
        {"open line has no closing segment", {150, 150}, kFeatureHitNone, -1, -1},
        {"closed line has one", {350, 150}, kFeatureHitSegment, 1, 2},
    };
    for (const Case& c : cases) {
        CFeatureLineHit hit;
        set.HitTest(c.p, hit);
        EXPECT_EQ(hit.kind, c.kind) << c.name;
        EXPECT_EQ(hit.line, c.line) << c.name;
        EXPECT_EQ(hit.point, c.point) << c.name;
    }
    CFeatureLineHit hit;
    set.HitTest({150, 100.5f}, hit);
    // For a segment hit, point2 is the nearest place on the segment: (150, 100.5) drops straight
    // down to (150, 100).
    EXPECT_TRUE(Near(hit.point2, {150, 100}));

    // Canvas mode on a turned object: the click on screen finds the point where it is drawn.
    CObjectTransform turned;
    turned.angle = 30.0f;
    turned.position = CFPoint(500, 500);
    set.SetTransform(turned);
    set.SetCanvasMode(1);
    // With false the transform maps from edit to screen coordinates, with true back again.
    const CFPoint screen = turned.MapFPoint({200, 100}, false);
    // The step of 3 is taken on the screen, where the object is turned by 30 degrees, and only
    // then mapped back. HitTest expects an edit position even in canvas mode and does the mapping
    // to the screen itself.
    set.HitTest(turned.MapFPoint({screen.x - 3.0f, screen.y}, true), hit);
    EXPECT_EQ(hit.kind, kFeatureHitPoint);
    EXPECT_EQ(hit.point, 1);
    // The screen position taken as an edit position would be mapped twice: no hit.
    set.HitTest(screen, hit);
    EXPECT_NE(hit.kind, kFeatureHitPoint);
}

TEST(FeatureLineTest, ZoomAndUnitMaps)
{
    CFeatureLineEditor set;
    AddLine(set, {{10, 20}, {30, 40}}, 1, 1);
    set.SetZoom(2.0f);
    // The zoom is applied to the stored points themselves, so (30, 40) becomes (60, 80). GetLines
    // divides it out again.
    EXPECT_TRUE(Near(set.GetLineArray()[0]->points[1], {60, 80}));
    CFeatureLineArray out;
    set.GetLines(out);
    EXPECT_TRUE(Near(out[0]->points[0], {10, 20}));
    EXPECT_TRUE(Near(out[0]->points[1], {30, 40}));
    EXPECT_EQ(out[0]->mask, 1);
    set.GetLinesOffset(out, POINT{5, 6});
    EXPECT_TRUE(Near(out[0]->points[0], {15, 26}));
    // The offset is added after the zoom is divided out, 10 + 5 and 20 + 6. The mask flag is
    // dropped on this path, while GetLines keeps it.
    EXPECT_EQ(out[0]->mask, 0);

    const RECT r{10, 20, 110, 220};
    set.MapToUnit(r);
    // The maps work on the zoomed points: (20, 40) in a rectangle 100 wide and 200 high from (10,
    // 20) gives 10 / 100 and 20 / 200.
    EXPECT_TRUE(Near(set.GetLineArray()[0]->points[0], {0.1f, 0.1f}));
    set.MapFromUnit(r);
    EXPECT_TRUE(Near(set.GetLineArray()[0]->points[0], {20, 40}));
    EXPECT_TRUE(Near(set.GetLineArray()[0]->points[1], {60, 80}));
}

TEST(FeatureLineTest, TweenOfDifferentStructureKeepsTheFirstSet)
{
    CFeatureLineEditor a, b, out;
    AddLine(a, {{0, 0}, {10, 0}});
    AddLine(b, {{0, 0}, {10, 0}, {20, 0}});
    out.Tween(a, b, 0.5f);
    // Two points cannot be paired with three, so nothing is blended and the output is a copy of
    // the first set.
    EXPECT_EQ(out.IsEqual(a), 1);
    EXPECT_EQ(a.IsEqual(b), 0);
    CFeatureLineEditor c;
    AddLine(c, {{10, 10}, {30, 10}});
    out.Tween(a, c, 0.5f);
    // The same output set is used again and must be overwritten: x is halfway from 10 to 30, y
    // halfway from 0 to 10.
    EXPECT_TRUE(Near(out.GetLineArray()[0]->points[1], {20, 5}));
}

// The mouse editing, with messages posted to a real window before each handler runs.
class FeatureLineMouseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetMessageQueue();
        ASSERT_TRUE(window.CreateEx(0, "AfxWnd", "view", WS_OVERLAPPED, 0, 0, 300, 300, nullptr, 0));
        // Messages left by creating the window are handled now, so the tracking loops find only
        // the input a test posts.
        PumpWaitingMessages();
        set.SetSelection(&selection);
        set.SetListener(&log);
    }
    // This also runs when an ASSERT has cut a test short, so a capture or a Tab key left down does
    // not reach the next test.
    void TearDown() override
    {
        ::ReleaseCapture();
        ClearKeyStateOverrides();
        window.DestroyWindow();
        ResetMessageQueue();
    }
    // Only queues the message. A handler reads it from its own loop, so the whole gesture has to
    // be posted, in order, before the handler is called.
    void Post(UINT message, int x, int y, WPARAM flags = 0)
    {
        ::PostMessage(window.m_hWnd, message, flags, MAKELPARAM(x, y));
    }

    CWnd window;
    CLinePointRefArray selection;
    CFeatureLineEditor set;
    CLog log;
};

TEST_F(FeatureLineMouseTest, NewLinesEndAndClose)
{
    // Ctrl on the ending right click reverses the default, and the two defaults are opposite: the
    // view closes a new line, the canvas leaves it open.
    struct Case {
        const char* name;
        bool canvas;
        WPARAM endFlags;
        int closed;
    } cases[] = {{"view, right click", false, 0, 1},
                 {"view, ctrl right click", false, MK_CONTROL, 0},
                 {"canvas, right click", true, 0, 0},
                 {"canvas, ctrl right click", true, MK_CONTROL, 1}};
    for (const Case& c : cases) {
        set.GetLineArray().clear();
        Post(WM_MOUSEMOVE, 50, 10);
        Post(WM_LBUTTONDOWN, 50, 10);
        Post(WM_MOUSEMOVE, 50, 50);
        Post(WM_LBUTTONDOWN, 50, 50);
        Post(WM_LBUTTONDOWN, 50, 50); // a duplicate point
        // Ctrl is read from this message's flags, not from a key state. The click itself adds no
        // point.
        Post(WM_RBUTTONDOWN, 50, 50, c.endFlags);
        if (c.canvas)
            set.TrackNewLineCanvas(0, &window, 10, 10);
        else
            set.TrackNewLineView(0, &window, 10, 10);
        ASSERT_EQ(set.GetLineArray().size(), 1u) << c.name;
        const CFeatureLine& line = *set.GetLineArray()[0];
        EXPECT_EQ(line.closed, c.closed) << c.name;
        // The start (10, 10) handed to the call, then (50, 10) and (50, 50). The second press at
        // (50, 50) repeats the last point and is dropped.
        ASSERT_EQ(line.points.GetSize(), 3) << c.name;
        EXPECT_TRUE(Near(line.points[2], {50, 50})) << c.name;
        EXPECT_TRUE(selection.empty()) << c.name;
    }
    // A right click right after the start leaves one point: the line goes.
    set.GetLineArray().clear();
    log.events.clear();
    Post(WM_RBUTTONDOWN, 10, 10);
    set.TrackNewLineView(0, &window, 10, 10);
    EXPECT_TRUE(set.GetLineArray().empty());
    // The listener hears that the line is done even when the line was discarded.
    EXPECT_EQ(log.events.back(), "done");
}

TEST_F(FeatureLineMouseTest, ModifyState)
{
    set.SetState(kFeatureModifyLines);
    AddLine(set, {{100, 100}, {150, 100}, {200, 150}, {150, 200}, {100, 150}}, 1);
    AddLine(set, {{10, 250}, {50, 250}});

    // Tab-click on point 3 opens the line with that point first.
    SetKeyStateOverride(VK_TAB, true);
    // The release is queued before the press is handled, so the drag that a press on a point
    // starts ends at once without moving anything.
    Post(WM_LBUTTONUP, 150, 200);
    set.OnLButtonDownView(0, &window, 150, 200);
    // Released here, or the following clicks would count as Tab-clicks too.
    SetKeyStateOverride(VK_TAB, false);
    const CFeatureLine& line = *set.GetLineArray()[0];
    EXPECT_EQ(line.closed, 0);
    // The points are rotated, not reordered: new point i is old point (3 + i) % 5, which gives 3,
    // 4, 0, 1, 2.
    const std::vector<CFPoint> expected = {{150, 200}, {100, 150}, {100, 100}, {150, 100}, {200, 150}};
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Near(line.points[i], expected[static_cast<size_t>(i)])) << i;
    EXPECT_EQ(log.closedIndex, 3);
    ASSERT_EQ(selection.size(), 1u);
    // The listener was given the old index 3, while the selection names the same point by its new
    // index 0.
    EXPECT_EQ(selection[0], (CLinePointRef{0, 0}));

    // Shift selects the whole line; Ctrl-Shift adds another.
    Post(WM_LBUTTONUP, 10, 250);
    set.OnLButtonDownView(MK_SHIFT, &window, 10, 250);
    EXPECT_EQ(selection.size(), 2u);
    Post(WM_LBUTTONUP, 100, 100);
    set.OnLButtonDownView(MK_SHIFT | MK_CONTROL, &window, 100, 100);
    EXPECT_EQ(selection.size(), 7u);

    // A right press during a drag ends it; the points stay where the drag left them.
    Post(WM_MOUSEMOVE, 20, 260);
    Post(WM_RBUTTONDOWN, 20, 260);
    Post(WM_MOUSEMOVE, 90, 290); // after the end: not a drag any more
    // Seven points are selected, but a plain press on one moves that one alone: it goes by (10,
    // 10), and its neighbour stays at (50, 250).
    set.OnLButtonDownView(0, &window, 10, 250);
    EXPECT_TRUE(Near(set.GetLineArray()[1]->points[0], {20, 260}));
    EXPECT_TRUE(Near(set.GetLineArray()[1]->points[1], {50, 250}));
    // Clears the late mouse move, which the next drag would otherwise take as its own.
    PumpWaitingMessages();

    // A box drag over several selected points: moving the inside moves them all.
    set.ClearSelection();
    set.Select(1, -1, 1);
    // The points are (20, 260) and (50, 250), so the centre is (35, 255).
    const CFRect box = set.GetBox().box;
    const int cx = static_cast<int>((box.left + box.right) / 2);
    const int cy = static_cast<int>((box.top + box.bottom) / 2);
    Post(WM_MOUSEMOVE, cx + 5, cy + 7);
    Post(WM_LBUTTONUP, cx + 5, cy + 7);
    // Handle -1 means the inside of the box. The drag of (5, 7) carries (50, 250) to (55, 257).
    set.DragBoxView(-1, &window, cx, cy);
    EXPECT_TRUE(Near(set.GetLineArray()[1]->points[1], {55, 257}));
    // A handle resizes about the box centre.
    const CFPoint before = set.GetLineArray()[1]->points[1];
    Post(WM_MOUSEMOVE, static_cast<int>(set.GetBox().box.right) + 10, cy + 7);
    Post(WM_LBUTTONUP, 0, 0);
    // Handle 6 is gripped at the middle of the right side; the box moved down by 7 just before,
    // hence cy + 7. Point 1 lies on that side, so widening must raise its x.
    set.DragBoxView(6, &window, static_cast<int>(set.GetBox().box.right), cy + 7);
    EXPECT_GT(set.GetLineArray()[1]->points[1].x, before.x);
}

TEST_F(FeatureLineMouseTest, DeleteStateAndCursors)
{
    set.SetState(kFeatureDeletePoints);
    AddLine(set, {{100, 100}, {150, 100}});
    // A press on empty ground neither selects nor reports anything.
    set.OnLButtonDownView(0, &window, 10, 10);
    EXPECT_TRUE(selection.empty());
    EXPECT_TRUE(log.events.empty());
    set.OnLButtonDownView(0, &window, 150, 100);
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ(selection[0], (CLinePointRef{0, 1}));
    // A hit selects the point and then tells the listener. This listener only logs, so the pair
    // can still be read.
    EXPECT_EQ(log.events.back(), "delete");

    // Over empty ground the delete state sets a cursor of its own, and the new-line state does
    // not.
    EXPECT_EQ(set.SetCursorAt(POINT{1, 1}), 1);
    set.SetState(kFeatureNewLines);
    EXPECT_EQ(set.SetCursorAt(POINT{1, 1}), 0);
    set.SetState(kFeatureModifyLines);
    EXPECT_EQ(set.SetCursorAt(POINT{100, 100}), 1);
}

TEST(FeatureLineDrawTest, GdiLinesPointsAndHandles)
{
    // Declared before the DC that it is selected into, so the DC is destroyed first; GDI does not
    // delete a bitmap that is still selected.
    CBitmap bitmap;
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    bitmap.CreateCompatibleBitmap(&screen, 100, 100);
    dc.SelectObject(&bitmap);
    const RECT all{0, 0, 100, 100};
    CBrush black(RGB(0, 0, 0));
    dc.FillRect(&all, &black);

    CLinePointRefArray selection;
    CFeatureLineEditor set;
    set.SetSelection(&selection);
    AddLine(set, {{10, 10}, {60, 10}});
    AddLine(set, {{10, 50}, {60, 50}}, 0, 1);
    set.Select(1, 1, 0);
    set.DrawGDI(&dc);
    EXPECT_EQ(dc.GetPixel(30, 10), RGB(0, 255, 0));  // an ordinary line
    EXPECT_EQ(dc.GetPixel(30, 50), RGB(255, 0, 0));  // a mask line
    EXPECT_EQ(dc.GetPixel(7, 7), RGB(0, 255, 0));    // a point's frame
    EXPECT_EQ(dc.GetPixel(9, 9), RGB(0, 0, 0));      // inside it, not selected
    // The selected point is at (60, 50). This pixel lies one row above the mask line, so its red
    // comes from the fill and not from the line, which is red as well.
    EXPECT_EQ(dc.GetPixel(59, 49), RGB(255, 0, 0));  // a selected point's fill

    // Wiped first, because the handles are drawn in the same red as the mask line and the selected
    // point.
    dc.FillRect(&all, &black);
    DrawRectHandlesGDI(RECT{20, 20, 80, 60}, &dc);
    EXPECT_EQ(dc.GetPixel(40, 20), RGB(255, 0, 0));  // the outline
    EXPECT_EQ(dc.GetPixel(50 - 2, 60 + 2), RGB(255, 0, 0)); // the bottom middle handle's corner
    EXPECT_EQ(dc.GetPixel(80 + 2, 40 + 1), RGB(255, 0, 0));  // the right middle handle's side
    // The middle of the rectangle stays black: only the outline and the handles are drawn.
    EXPECT_EQ(dc.GetPixel(50, 40), RGB(0, 0, 0));
}
