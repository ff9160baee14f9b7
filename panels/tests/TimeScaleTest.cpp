/*
 * Checks the ruler's arithmetic first, then its drawing. The conversion, label and spacing
 * functions are compared with fixed values. The drawing test paints a ruler into an in-memory
 * bitmap through RulerImage, then reads back pixels, the tick count and the marker rectangle. It
 * takes its expected positions from FrameToX, so it relies on the conversions tested before it.
 */
#include "ControlTestSupport.h"

#include "panels/TimeScale.h"
#include "platform/Bitmap.h"
#include "platform/DC.h"

TEST(TimeScale, FramesAndPixels)
{
    struct Case {
        int frame, scale, x;
    };
    for (const Case& c : {Case{1, 1, 40}, Case{1, 2, 30}, Case{1, 16, 21}, Case{8, 16, 30}, Case{1, 3, 26}, Case{0, 5, 20}})
        EXPECT_EQ(FrameToX(c.frame, c.scale), c.x) << c.frame << " at " << c.scale;
    struct Back {
        int x, scale, frame;
    };
    // The two conversions do not round-trip at every scale: frame 1 at scale 3 lands on x 26, yet
    // 26 gives frame 0. Left of x 20, where frame 0 sits, the result can be negative.
    for (const Back& c : {Back{26, 3, 0}, Back{39, 1, 0}, Back{40, 1, 1}, Back{0, 1, -1}})
        EXPECT_EQ(XToFrame(c.x, c.scale), c.frame) << c.x << " at " << c.scale;
}

TEST(TimeScale, LabelsAndSpacing)
{
    EXPECT_EQ(TimeScaleLabel(2000), "2k");
    EXPECT_EQ(TimeScaleLabel(3000), "3k");
    EXPECT_EQ(TimeScaleLabel(1000), "1000");
    EXPECT_EQ(TimeScaleLabel(2500), "2500");
    EXPECT_EQ(TimeScaleLabel(-4000), "4k");
    EXPECT_EQ(TimeScaleLabelSpacing(6), 98);
    EXPECT_EQ(TimeScaleLabelSpacing(7), 122);
    EXPECT_EQ(TimeScaleLabelSpacing(16), 122);
}

namespace {

// Draws the ruler into a white bitmap and hands back the DC for reading pixels.
struct RulerImage {
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    RulerImage(int w, int h)
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(w, h, 1, 32, nullptr);
        old = dc.SelectObject(&bitmap);
        const RECT all{0, 0, w, h};
        dc.FillSolidRect(&all, RGB(255, 255, 255));
    }
    // The destructor body runs before the members are destroyed, so the bitmap is deselected
    // before it is deleted.
    ~RulerImage() { dc.SelectObject(old); }
};

}  // namespace

TEST(TimeScale, EmptyBandDrawsTheMarkerAlone)
{
    RulerImage image(200, 40);
    CTimeScale ruler;
    // A band of no width: no frame range to tick.
    ruler.Set(2, 0, FrameToX(3, 2), RECT{0, 0, 0, 40});
    ruler.Draw(&image.dc);
    EXPECT_EQ(ruler.GetLastTickCount(), 0);
    const int x = FrameToX(3, 2);
    // The mask drops the top byte, leaving just the colour to compare.
    EXPECT_EQ(image.dc.GetPixel(x, 20) & 0xFFFFFF, 0u) << "the current-frame line";
    EXPECT_EQ(image.dc.GetPixel(x - 8, 0) & 0xFFFFFF, 0u) << "the marker's black edge";

    CTimeScale wide;
    wide.Set(2, 0, FrameToX(3, 2), RECT{0, 0, 200, 40});
    wide.Draw(&image.dc);
    EXPECT_GT(wide.GetLastTickCount(), 0);
    const RECT m = wide.GetMarkerRect();
    EXPECT_EQ(m.left, x - 8);
    EXPECT_EQ(m.right, x + 8);
    EXPECT_EQ(m.bottom - m.top, 8);
}
