/*
 * Exercises the overlay drawing calls, their geometry and colour helpers, and the reporting of
 * file errors. Drawing is checked in two ways: by reading pixels of a small image, or by capturing
 * the line segments a call emits and comparing their ends and number. The render flags, the report
 * sinks and the list of files already reported are shared by the whole process, so tests that
 * change them put them back or reset them.
 */
#include "geometry/OverlayDraw.h"

#include "geometry/BezierPath.h"
#include "geometry/ShapeSet.h"

#include "geometry/RenderFlags.h"
#include "geometry/StatusReport.h"
#include "geometry/StatusText.h"
#include "geometry/tests/GLFixture.h"
#include "platform/Bitmap.h"

#include <algorithm>
#include <cmath>

using OverlayDrawTest = GLFixture;

TEST(RenderFlagsTest, StartClearOnAndOffscreenOff)
{
    // Element 0 is the clear flag and element 1 the offscreen flag. The starting values hold only
    // if nothing earlier in the process changed them, which is why the test ends by restoring
    // both.
    EXPECT_EQ(GetRenderFlags()[0], 1);
    EXPECT_EQ(GetRenderFlags()[1], 0);
    SetOffscreenRenderFlag(1);
    SetRenderClearFlag(0);
    EXPECT_EQ(GetRenderFlags()[1], 1);
    EXPECT_EQ(GetRenderFlags()[0], 0);
    SetOffscreenRenderFlag(0);
    SetRenderClearFlag(1);
}

TEST_F(OverlayDrawTest, FillRectCoversOneRowAboveAndOneColumnRight)
{
    BeginImage(32, 32);
    GLFillRect({10, 10, 20, 20}, 0xFFFF0000, 0);
    const std::vector<DWORD> frame = Frame(32, 32);
    // Starting values outside the image make the checks fail if no pixel was drawn.
    int minX = 99, maxX = -1, minY = 99, maxY = -1;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (frame[static_cast<size_t>(y * 32 + x)] == 0xFFFF0000u) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    // A plain half-open fill would cover 10 to 19 both ways. This one covers columns 10 to 20 and
    // rows 9 to 19.
    EXPECT_EQ(minX, 10);
    EXPECT_EQ(maxX, 20);
    EXPECT_EQ(minY, 9);
    EXPECT_EQ(maxY, 19);
}

TEST_F(OverlayDrawTest, InvertModeInvertsWhatLiesBelow)
{
    BeginCanvas({0, 0, kWidth, kHeight}, 0xFF204060);
    glEnable(GL_BLEND);
    GLFillRect({4, 4, 8, 8}, 0xFFFFFFFF, 1);
    // Each channel becomes 255 minus itself: 0x20 gives 0xDF, 0x40 gives 0xBF and 0x60 gives 0x9F.
    // Inverting a second time brings the old colour back, which is how an overlay can be erased.
    // Alpha is masked out of the comparison.
    EXPECT_EQ(Pixel(5, 5) & 0x00FFFFFF, 0x00DFBF9Fu);
    GLFillRect({4, 4, 8, 8}, 0xFFFFFFFF, 1);
    EXPECT_EQ(Pixel(5, 5) & 0x00FFFFFF, 0x00204060u);
    glDisable(GL_BLEND);
}

TEST_F(OverlayDrawTest, CirclesBelowOnePixelDrawNothing)
{
    BeginImage(16, 16);
    GLDrawCircle(CFPoint(8, 8), 0, 0xFFFFFFFF, 0);
    GLDrawCircle(CFPoint(8, 8), -2, 0xFFFFFFFF, 0);
    const std::vector<DWORD> frame = Frame(16, 16);
    EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), [](DWORD p) { return p == 0; }));
    // The top of this circle is at y = 8.5 - 5 = 3.5, inside pixel row 3. The empty centre shows
    // that just the outline is drawn.
    GLDrawCircle(CFPoint(8.5f, 8.5f), 5, 0xFFFFFFFF, 0);
    EXPECT_EQ(Pixel(8, 3, 16, 16), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(8, 8, 16, 16), 0u);
}

TEST(OverlayHelpersTest, CircleSegmentsAndDashPatterns)
{
    EXPECT_EQ(CircleSegmentCount(100), 32);
    // The offset turns the 16-bit pattern to the right, and bits that fall off come back at the
    // top: 0x0F0F turned by 1 is 0x8787, by 4 it is 0xF0F0. An offset of 20 acts like 4, as 16
    // steps make a full turn.
    EXPECT_EQ(DashPattern(0), 0x0F0F);
    EXPECT_EQ(DashPattern(4), 0xF0F0);
    EXPECT_EQ(DashPattern(20), 0xF0F0);
    EXPECT_EQ(DashPattern(1), 0x8787);
}

TEST(OverlayHelpersTest, ArcChordsStayOnTheCircleAndTakeThePositiveSide)
{
    std::vector<CFPoint> chords;
    const CFPoint c(0, 0);
    // From (10, 0) to (-10, 0): the positive side of that chord is y < 0 in these coordinates.
    FlattenArc(CFPoint(10, 0), CFPoint(-10, 0), c, 10.0f, chords);
    ASSERT_GE(chords.size(), 4u);
    // Points come in pairs, a start and an end for each chord, so the count has to be even.
    ASSERT_EQ(chords.size() % 2, 0u);
    EXPECT_EQ(chords.front(), CFPoint(10, 0));
    EXPECT_EQ(chords.back(), CFPoint(-10, 0));
    for (const CFPoint& p : chords) {
        EXPECT_NEAR(std::hypot(p.x, p.y), 10.0f, 1e-3f);
        // Both halves of the circle join these two ends; no point with positive y shows that the
        // right half was taken.
        EXPECT_LE(p.y, 1e-3f);
    }
    // Points off the circle (a radius of 0) still end.
    chords.clear();
    FlattenArc(CFPoint(10, 0), CFPoint(-10, 0), c, 0.0f, chords);
    EXPECT_FALSE(chords.empty());
}

TEST(OverlayHelpersTest, HsvConversions)
{
    // No valid channel is -1, so an output that was not written can be told from a real 0.
    float r = -1, g = -1, b = -1;
    HsvToRgb(0, 1, 1, r, g, b);
    EXPECT_FLOAT_EQ(r, 1);
    EXPECT_FLOAT_EQ(g, 0);
    EXPECT_FLOAT_EQ(b, 0);
    HsvToRgb(360, 1, 1, r, g, b); // 360 is 0
    EXPECT_FLOAT_EQ(r, 1);
    r = g = b = -1;
    HsvToRgb(400, 1, 1, r, g, b); // beyond 360 the outputs are left alone
    EXPECT_EQ(r, -1);
    // Without saturation the hue does not matter, and the channels equal the value 0.5.
    HsvToRgb(90, 0, 0.5f, r, g, b);
    EXPECT_FLOAT_EQ(g, 0.5f);
    float h, s, v;
    RgbToHsv(0, 0, 1, h, s, v);
    EXPECT_FLOAT_EQ(h, 240);
    EXPECT_FLOAT_EQ(s, 1);
    EXPECT_FLOAT_EQ(v, 1);
    // Red is the largest channel, so the hue is 60 * (0 - 0.5) / 1 = -30, and adding 360 gives
    // 330.
    RgbToHsv(1, 0, 0.5f, h, s, v); // negative hue wraps
    EXPECT_FLOAT_EQ(h, 330);
    // For black the largest channel is 0, so saturation cannot be a ratio to it; both s and h must
    // be 0.
    RgbToHsv(0, 0, 0, h, s, v);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(h, 0);
}

TEST(OverlayHelpersTest, DejaVuSansIsATrueTypeFamily)
{
    // The names are added behind what the list already holds. The search below needs DejaVu Sans
    // to be installed on the machine running the test.
    std::vector<std::string> names{"kept"};
    GetTrueTypeFontNames(names);
    EXPECT_EQ(names.front(), "kept");
    EXPECT_NE(std::find(names.begin(), names.end(), "DejaVu Sans"), names.end());
}

TEST(StatusReportTest, EachFileIsReportedOnceFromAnyThread)
{
    std::vector<std::string> texts;
    std::mutex lock;
    // The sink may be called from any of the threads below, so the lock guards the list.
    SetStatusTextSink([&](const std::string& t) {
        std::lock_guard<std::mutex> g(lock);
        texts.push_back(t);
    });
    // Forgets files reported by earlier tests, which would otherwise silence the reports here.
    ResetFileErrorReports();
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back([] { ReportFileErrorOnce("a.png", "a failed"); });
    for (auto& t : threads) t.join();
    ReportFileErrorOnce("b.png", "b failed");
    // The sink refers to local variables, so it is removed before they go away, and before the
    // ASSERT, which may leave the test early.
    SetStatusTextSink(nullptr);
    ASSERT_EQ(texts.size(), 2u);
    // The order is certain, because b.png is reported after the four threads have been joined.
    EXPECT_EQ(texts[0], "a failed");
    EXPECT_EQ(texts[1], "b failed");
}

// A picture first told of in the status bar (a swatch could not show it) still gets the box that
// an effect reading it owes, once; a box told first silences later status reports.
TEST(StatusReportTest, AStatusReportDoesNotSilenceTheBoxAboutTheSameFile)
{
    std::vector<std::string> status, boxes;
    SetStatusTextSink([&](const std::string& t) { status.push_back(t); });
    const FileErrorBoxSink previous = SetFileErrorBoxSink([&](const std::string& t) { boxes.push_back(t); });
    ResetFileErrorReports();
    // For mask.png the calls give a status text, a box and then nothing; for tile.png a box and
    // then nothing. That makes one status text and two boxes.
    ReportFileErrorOnce("mask.png", "mask.png could not read!");
    ReportFileErrorBoxOnce("mask.png", "mask.png could not read!");
    ReportFileErrorBoxOnce("mask.png", "mask.png could not read!");
    ReportFileErrorBoxOnce("tile.png", "tile.png cound not be load!");
    ReportFileErrorOnce("tile.png", "tile.png could not read!");
    SetFileErrorBoxSink(previous);
    SetStatusTextSink(nullptr);
    ResetFileErrorReports();
    EXPECT_EQ(status, std::vector<std::string>{"mask.png could not read!"});
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(boxes, (std::vector<std::string>{"mask.png could not read!", "tile.png cound not be load!"}));
}

TEST_F(OverlayDrawTest, BezierStripsFollowTheirSegments)
{
    BeginImage(kWidth, kHeight);
    // Two straight segments: along the top, then down the right side.
    const POINT seven[7] = {{2, 2}, {4, 2}, {6, 2}, {8, 2}, {8, 4}, {8, 6}, {8, 8}};
    // Cubic segments share their end points, so n segments take 3n + 1 points: seven points make
    // two segments that meet at (8, 2).
    const Captured two = Capture([&] { GLDrawBezier(seven, 7, 0xFFFFFFFF, 0); });
    ASSERT_FALSE(two.lines.empty());
    EXPECT_EQ(two.lines.front().first, CFPoint(2, 2));
    EXPECT_EQ(two.lines.back().second, CFPoint(8, 8));
    bool passedCorner = false;
    // Some chord has to end exactly on the shared point, or the strip would cut the corner.
    for (const auto& line : two.lines) passedCorner = passedCorner || line.second == CFPoint(8, 2);
    EXPECT_TRUE(passedCorner);
    // One point only starts the strip: nothing is drawn.
    EXPECT_TRUE(Capture([&] { GLDrawBezier(seven, 1, 0xFFFFFFFF, 0); }).lines.empty());
    // A count short of a whole segment never reads past the points.
    EXPECT_TRUE(Capture([&] { GLDrawBezier(seven, 3, 0xFFFFFFFF, 0); }).lines.empty());
    // Inverting switches blending on.
    glDisable(GL_BLEND);
    GLDrawBezier(seven, 4, 0xFFFFFFFF, 1);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    glDisable(GL_BLEND);
}

TEST_F(OverlayDrawTest, ArcsAreDrawnAsSeparateChords)
{
    BeginImage(kWidth, kHeight);
    // The ends (40, 24) and (20, 24) lie 10 to either side of the centre, so they are on the
    // circle and must be hit exactly.
    const Captured arc =
        Capture([&] { GLDrawArc(10.0f, CFPoint(30, 24), 40.0f, 24.0f, 20.0f, 24.0f, 0xFFFFFFFF, 0); });
    ASSERT_GE(arc.lines.size(), 2u);
    EXPECT_EQ(arc.lines.front().first, CFPoint(40, 24));
    EXPECT_EQ(arc.lines.back().second, CFPoint(20, 24));
    BeginImage(256, 256);
    const Captured circle = Capture([&] { GLDrawCircle(CFPoint(128, 128), 100, 0xFFFFFFFF, 0); }, 256);
    // This matches CircleSegmentCount(100): 32 segments, closed, give 32 lines.
    EXPECT_EQ(circle.lines.size(), 32u);
}

namespace {

void AddLine(CShapeSet& set, std::initializer_list<CFPoint> points)
{
    CBezierNodeArray nodes;
    for (const CFPoint& p : points) {
        CPathNode n;
        n.point = p;
        // The control points lie 1 to the left and right of the node, so a tween that moved just
        // the nodes would be noticed.
        n.control1 = p + CFPoint(-1, 0);
        n.control2 = p + CFPoint(1, 0);
        nodes.Add(n);
    }
    CBezierPath path;
    path.SetNodes(nodes);
    set.AddPath(path, 0);
}

} // namespace

TEST(OverlayHelpersTest, TweenOutlinePointsPairsPointsOfTheSameStructure)
{
    CShapeSet from, to, result;
    AddLine(from, {CFPoint(0, 0), CFPoint(10, 0)});
    AddLine(to, {CFPoint(20, 10), CFPoint(30, 30)});
    TweenOutlinePoints(from, to, result, 0.25f);
    ASSERT_EQ(result.GetOutlineCount(), 1);
    const CBezierNodeArray& nodes = *result.GetOutline(0).nodes;
    // A quarter of the way from (0, 0) to (20, 10) is (5, 2.5). The control point goes along: (11,
    // 0) towards (31, 30) gives (16, 7.5).
    EXPECT_EQ(nodes[0].point, CFPoint(5, 2.5f));
    EXPECT_EQ(nodes[1].point, CFPoint(15, 7.5f));
    EXPECT_EQ(nodes[1].control2, CFPoint(16, 7.5f));

    // Another node count: no pairing, a copy of from, and nothing read past the end of to.
    CShapeSet shorter;
    AddLine(shorter, {CFPoint(5, 5)});
    TweenOutlinePoints(from, shorter, result, 0.5f);
    ASSERT_EQ(result.GetOutline(0).GetCount(), 2);
    EXPECT_EQ((*result.GetOutline(0).nodes)[1].point, CFPoint(10, 0));
    CShapeSet two;
    AddLine(two, {CFPoint(0, 0), CFPoint(1, 1)});
    AddLine(two, {CFPoint(0, 0), CFPoint(1, 1)});
    TweenOutlinePoints(from, two, result, 0.5f);
    // The result still held an outline from the call before; a count of 1 shows that it is
    // replaced, not added to.
    EXPECT_EQ(result.GetOutlineCount(), 1);
    EXPECT_EQ((*result.GetOutline(0).nodes)[0].point, CFPoint(0, 0));
}

TEST_F(OverlayDrawTest, DashedOutlines)
{
    BeginImage(kWidth, kHeight);
    const CFPoint triangle[3] = {CFPoint(10, 10), CFPoint(30, 10), CFPoint(20, 30)};
    // Marching: a white and a black pass over the closed outline, which starts at the last point.
    const Captured marching = Capture([&] { GLDrawDashedPolygon(triangle, 3, 1, 4); });
    // Three sides in two passes make six lines, and the closing side from (20, 30) to (10, 10)
    // appears once per pass.
    EXPECT_EQ(marching.lines.size(), 6u);
    EXPECT_EQ(marching.Count(CFPoint(20, 30), CFPoint(10, 10)), 2);
    GLint pattern = 0;
    glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &pattern);
    // The pattern is back to solid and stippling is off, so lines drawn later are not dashed by
    // accident.
    EXPECT_EQ(pattern, 0xFFFF);
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
    // Not marching: one inverting pass. Open polylines skip the closing side.
    EXPECT_EQ(Capture([&] { GLDrawDashedPolygon(triangle, 3, 0, 0); }).lines.size(), 3u);
    const Captured open = Capture([&] { GLDrawDashedPolyline(triangle, 3, 1, 0); });
    // Without the closing side two sides remain, and two passes make four lines.
    EXPECT_EQ(open.lines.size(), 4u);
    EXPECT_EQ(open.Count(CFPoint(20, 30), CFPoint(10, 10)), 0);
    // Empty lists draw nothing.
    EXPECT_TRUE(Capture([&] { GLDrawDashedPolygon(triangle, 0, 1, 0); }).lines.empty());
    EXPECT_TRUE(Capture([&] { GLDrawPolyline(nullptr, 0, 0xFFFFFFFF); }).lines.empty());
    const POINT zigzag[3] = {{1, 1}, {5, 9}, {9, 1}};
    EXPECT_EQ(Capture([&] { GLDrawInvertPolyline(zigzag, 3); }).lines.size(), 2u);
}

TEST(OverlayHelpersTest, Dib32KeepsThePixels)
{
    // Six different colours in a 3 by 2 picture make swapped rows or columns show up.
    const DWORD pixels[6] = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, 0xFFD0E0F0, 0xFF010203};
    HBITMAP handle = CreateDib32(pixels, SIZE{3, 2});
    ASSERT_NE(handle, nullptr);
    CBitmap* bitmap = CBitmap::FromHandle(handle);
    BITMAP info;
    bitmap->GetBitmap(&info);
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    DWORD back[6] = {};
    bitmap->GetBitmapBits(sizeof back, back);
    // Alpha is left out of the comparison, and the index names the pixel that differs.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(back[i] & 0xFFFFFF, pixels[i] & 0xFFFFFF) << i;
    // The handle is deleted after the last use of bitmap, which refers to the same picture.
    DeleteObject(handle);
    EXPECT_EQ(CreateDib32(pixels, SIZE{0, 2}), nullptr);
}
