/*
 * Drives a CBrushStroke directly, with no windows or messages, and checks the pixels and counters
 * it leaves in an in-memory painter. A test builds a brush with its stamp, makes a stroke on the
 * painter, opens it with BeginMouse or BeginPen, feeds it Move calls and closes it with Finish.
 * The stroke works on the caller's brush object, so its effect on pressureActive is read from the
 * local brush. The painter keeps the original pixels, which line mode needs for redrawing and the
 * undo test uses as its record.
 */
#include "geometry/ArgbImage.h"
#include "paint/BrushSegment.h"
#include "paint/BrushStroke.h"
#include "paint/PaintBrush.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A painter in memory: canvas and object space are the same, the image starts at (0, 0), and
// the "before" command keeps each pixel the first time it is reported.
class FakePainter : public CBrushPaintTarget {
public:
    // The mask must hold one byte per image pixel, because GetPaintMask hands out a bare pointer
    // without a size. The value 255 leaves the whole image open to paint.
    FakePainter(int w, int h, DWORD fill = 0) : mask(static_cast<std::size_t>(w) * h, 255)
    {
        image.Create({0, 0, w, h});
        image.Fill(fill);
        saved.assign(image.PixelCount(), 0);
        kept.assign(image.PixelCount(), 0);
    }
    CArgbImage* GetPaintImage() override { return &image; }
    const BYTE* GetPaintMask() override { return mask.data(); }
    CFPoint CanvasToObject(const CFPoint& p) override { return p; }
    void ReportBefore(const RECT& r) override
    {
        ++befores;
        ForEach(r, [&](std::size_t i) {
            // Reported rectangles overlap from dab to dab. Saving a pixel a second time would
            // store fresh paint as its original, so the first report wins.
            if (kept[i]) return;
            kept[i] = 1;
            saved[i] = image.pixels[i];
        });
    }
    void ReportAfter(const RECT&) override { ++afters; }
    RECT RestoreBefore() override
    {
        // The kept flags stay set, so repeated restores all go back to the state before the
        // stroke, not to the previous restore.
        for (std::size_t i = 0; i < kept.size(); ++i)
            if (kept[i]) image.pixels[i] = saved[i];
        return {0, 0, image.Width(), image.Height()};
    }
    void SetTextureRect(const RECT& r) override { texture = r; }
    void MarkChanged() override { ++changes; }

    DWORD At(int x, int y) const { return image.pixels[y * image.Width() + x]; }
    // Counts pixels that differ from 0, so the number means "painted" only on a painter filled
    // with 0.
    int Painted() const
    {
        int n = 0;
        for (std::size_t i = 0; i < image.PixelCount(); ++i) n += image.pixels[i] != 0;
        return n;
    }

    CArgbImage image;
    std::vector<BYTE> mask;
    std::vector<DWORD> saved;
    std::vector<BYTE> kept;
    RECT texture{};
    int befores = 0, afters = 0, changes = 0;

private:
    template <typename F>
    void ForEach(const RECT& r, F f)
    {
        // Clips the rectangle to the image, since a dab near an edge can report coordinates
        // outside it and the index would then fall outside the vectors.
        for (LONG y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, image.Height()); ++y)
            for (LONG x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, image.Width()); ++x)
                f(static_cast<std::size_t>(y) * image.Width() + x);
    }
};

// The stamp is built from the brush's fields, so BuildStamp comes after they are set. A test that
// changes the shape later has to build it again.
CPaintBrush SmallBrush(float width = 6.0f)
{
    CPaintBrush brush;
    brush.width = width;
    brush.colour.color = 0xFF000000;
    brush.BuildStamp();
    return brush;
}

}  // namespace

TEST(BrushStroke, AClickPaintsOneDab)
{
    FakePainter painter(20, 20);
    // At width 1 a dab is a single pixel. Its colour is black, but the full alpha makes the value
    // nonzero, so Painted still counts it.
    CPaintBrush brush = SmallBrush(1.0f);
    CBrushStroke stroke(painter, brush, false, false);
    stroke.BeginMouse({4, 5}, false);
    stroke.Finish();
    EXPECT_EQ(painter.Painted(), 1);
    EXPECT_EQ(painter.At(4, 5), 0xFF000000u);
    EXPECT_EQ(painter.befores, 1);
    EXPECT_EQ(painter.afters, 1);
    // The point history is reached through a static call and outlives the stroke, so Finish has to
    // leave it empty for the next one.
    EXPECT_EQ(CStrokeHistory::Points().GetSize(), 0);
}

TEST(BrushStroke, AltFadesInOverTheStartTransition)
{
    FakePainter painter(400, 20);
    CPaintBrush brush = SmallBrush();
    // A transition of 10 adds about 0.01 of pressure per move, so reaching full pressure takes
    // about 100 moves.
    brush.startTransition = 10.0f;
    CBrushStroke stroke(painter, brush, false, false);
    stroke.BeginMouse({10, 10}, true);
    EXPECT_EQ(stroke.Pressure(), 0.0f);
    EXPECT_EQ(brush.pressureActive, 1);
    stroke.Move({12, 10}, false);
    // The first dab, at the press point, is invisible.
    EXPECT_EQ(painter.At(10, 10) >> 24, 0u);
    int moves = 1;
    // The cap of 200 ends the loop if the ramp never completes. The limit of 0.999 and the range
    // of 100 to 101 moves allow for rounding when 0.01 is added up in floats.
    while (stroke.Pressure() < 0.999f && moves < 200) {
        stroke.Move({static_cast<LONG>(12 + moves * 2), 10}, false);
        ++moves;
    }
    EXPECT_GE(moves, 100);
    EXPECT_LE(moves, 101);
    EXPECT_LE(stroke.Pressure(), 1.0f);
    // The late dabs are much more opaque than the early ones.
    EXPECT_GT(painter.At(200, 10) >> 24, 200u);
    // Pixel 16 is reached on the third move, at about 0.03 pressure. Pixel 200 comes near the end
    // of the ramp, at about 0.95. Dabs overlap and build up alpha, so the bounds are loose.
    EXPECT_LT(painter.At(16, 10) >> 24, 60u);
    stroke.Finish();
    EXPECT_EQ(brush.pressureActive, 0);
}

TEST(BrushStroke, CtrlStartsTheEndRampAndCancelsAStartRamp)
{
    FakePainter painter(300, 20);
    CPaintBrush brush = SmallBrush();
    brush.endTransition = 10.0f;
    CBrushStroke stroke(painter, brush, false, false);
    stroke.BeginMouse({5, 10}, true);
    stroke.Move({7, 10}, false);
    EXPECT_LT(stroke.Pressure(), 0.1f);
    // Ctrl drops the unfinished start ramp and puts the pressure at 1, and the end ramp falls from
    // there.
    stroke.PollKeys(true);
    EXPECT_EQ(stroke.Pressure(), 1.0f);
    float last = stroke.Pressure();
    // 150 moves are more than the roughly 100 the ramp needs, so the checks after the loop see
    // where it settles: above zero, at about one step of 0.01. Polling Ctrl again on each pass
    // must not restart the ramp, or the pressure would rise.
    for (int i = 0; i < 150; ++i) {
        stroke.PollKeys(true);
        stroke.Move({static_cast<LONG>(9 + i), 10}, false);
        EXPECT_LE(stroke.Pressure(), last);
        last = stroke.Pressure();
    }
    EXPECT_GT(last, 0.0f);
    EXPECT_LE(last, 0.0101f);
    stroke.Finish();
}

TEST(BrushStroke, AltAndCtrlDoNothingInLineMode)
{
    FakePainter painter(50, 20);
    CPaintBrush brush = SmallBrush();
    // The third constructor argument selects line mode and the fourth selects keep alpha.
    CBrushStroke stroke(painter, brush, true, false);
    stroke.BeginMouse({5, 10}, true);
    EXPECT_EQ(stroke.Pressure(), 1.0f);
    EXPECT_EQ(brush.pressureActive, 0);
    stroke.PollKeys(true);
    EXPECT_EQ(brush.pressureActive, 0);
    stroke.Move({30, 10}, false);
    EXPECT_EQ(stroke.Pressure(), 1.0f);
    stroke.Finish();
}

TEST(BrushStroke, ShiftLocksTheDirection)
{
    struct Case {
        POINT move;
        CBrushStroke::Lock lock;
        POINT forced;
    };
    // The larger axis wins when the other is small: (10, 2) becomes (10, 0). Near-equal axes give
    // a diagonal with equal steps: (10, 9) becomes (9, 9), and (10, -9) becomes (9, -9).
    const Case cases[] = {
        {{10, 2}, CBrushStroke::kHorizontal, {60, 50}},
        {{2, 10}, CBrushStroke::kVertical, {50, 60}},
        {{10, 9}, CBrushStroke::kDiagonal, {59, 59}},
        {{10, -9}, CBrushStroke::kAntiDiagonal, {59, 41}},
    };
    for (const Case& c : cases) {
        FakePainter painter(120, 120);
        CPaintBrush brush = SmallBrush();
        CBrushStroke stroke(painter, brush, false, false);
        stroke.BeginMouse({50, 50}, false);
        const POINT p = stroke.Move({50 + c.move.x, 50 + c.move.y}, true);
        EXPECT_EQ(stroke.GetLock(), c.lock) << c.move.x << "," << c.move.y;
        EXPECT_EQ(p.x, c.forced.x);
        EXPECT_EQ(p.y, c.forced.y);
        // The lock holds while Shift is held, whatever the next move does.
        stroke.Move({p.x + 3, p.y + 20}, true);
        EXPECT_EQ(stroke.GetLock(), c.lock);
        stroke.Move({p.x + 3, p.y + 20}, false);
        EXPECT_EQ(stroke.GetLock(), CBrushStroke::kNoLock);
        stroke.Finish();
    }
}

TEST(BrushStroke, LineModeRedrawsFromThePressPoint)
{
    FakePainter painter(60, 60);
    CPaintBrush brush = SmallBrush(3.0f);
    CBrushStroke stroke(painter, brush, true, false);
    stroke.BeginMouse({5, 10}, false);
    stroke.Move({50, 10}, false);
    EXPECT_NE(painter.At(30, 10), 0u);
    // The new end point makes the stroke call RestoreBefore and draw again from (5, 10), so the
    // pixel at (30, 10) has to return to 0.
    stroke.Move({5, 50}, false);
    // The first line is gone, the second runs from the press point.
    EXPECT_EQ(painter.At(30, 10), 0u);
    EXPECT_NE(painter.At(5, 30), 0u);
    EXPECT_NE(painter.At(5, 10), 0u);
    stroke.Finish();
    EXPECT_EQ(painter.At(30, 10), 0u);
}

TEST(BrushStroke, KeepAlphaLeavesTransparentPixels)
{
    FakePainter painter(60, 20);
    // The right half starts opaque white and the left half fully transparent, and the stroke
    // crosses the border at x = 30.
    for (int y = 0; y < 20; ++y)
        for (int x = 30; x < 60; ++x) painter.image.pixels[y * 60 + x] = 0xFFFFFFFF;
    CPaintBrush brush = SmallBrush(8.0f);
    CBrushStroke stroke(painter, brush, false, true);
    stroke.BeginMouse({2, 10}, false);
    stroke.Move({58, 10}, false);
    stroke.Finish();
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 20; ++y) ASSERT_EQ(painter.At(x, y), 0u) << x << "," << y;
    EXPECT_EQ(painter.At(45, 10) >> 24, 255u);
    // The low byte is blue: white starts at 0xFF, so a value under 0x20 shows that the black paint
    // covered it while alpha stayed at 255.
    EXPECT_LT(painter.At(45, 10) & 0xFF, 0x20u);
}

TEST(BrushStroke, PenPressureChangesSizeAndAlpha)
{
    // Index 0 holds the light stroke and index 1 the full-pressure one.
    int painted[2];
    DWORD centre[2];
    for (int k = 0; k < 2; ++k) {
        FakePainter painter(80, 40);
        CPaintBrush brush = SmallBrush(16.0f);
        CBrushStroke stroke(painter, brush, false, false);
        const float pressure = k == 0 ? 0.3f : 1.0f;
        stroke.BeginPen({10, 20}, pressure);
        stroke.SetPenPressure(pressure);
        stroke.Move({70, 20}, false);
        stroke.Finish();
        painted[k] = painter.Painted();
        centre[k] = painter.At(40, 20) >> 24;
    }
    EXPECT_LT(painted[0], painted[1] * 2 / 3);
    EXPECT_LT(centre[0], centre[1]);
}

TEST(BrushStroke, UndoRectanglesHoldEveryChangedPixel)
{
    // A turned, pressure-scaled dab reaches past half its side: every changed pixel must have
    // been reported to the "before" command first.
    FakePainter painter(200, 200);
    CPaintBrush brush = SmallBrush(30.0f);
    brush.shape = CPaintBrush::kRectangular;
    brush.trackDirection = 1;
    // SmallBrush built the stamp for the old shape, so it is built again for the rectangle.
    brush.BuildStamp();
    CBrushStroke stroke(painter, brush, false, false);
    stroke.BeginPen({40, 40}, 1.0f);
    // The path bends at its points, so dabs are laid at several angles, including ones where a
    // corner reaches furthest.
    const POINT path[] = {{80, 60}, {120, 120}, {100, 160}, {60, 150}};
    for (const POINT& p : path) stroke.Move(p, false);
    stroke.Finish();
    for (std::size_t i = 0; i < painter.image.PixelCount(); ++i)
        if (painter.image.pixels[i] != 0) {
            ASSERT_TRUE(painter.kept[i]) << i % 200 << "," << i / 200;
        }
}
