/*
 * Runs the matting cut-out on a small two-colour picture and checks the alpha it writes, the
 * colour sampling and outline filling under it, and the way out on Escape. The caller gives an
 * inner polygon that is surely object and an outer one beyond which all is background; the band
 * between is decided by colour. The progress sink and key query are global hooks, so the test that
 * sets them must clear them again.
 */
#include "imagefx/Matting.h"

#include "geometry/KeyState.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr DWORD kRed = 0xFFE01010;
constexpr DWORD kBlue = 0xFF1010E0;

// Four corners without repeating the first. The right and bottom values are corner points
// themselves, so 2 to 6 spans five pixels, not four.
CPointArray Square(int l, int t, int r, int b)
{
    CPointArray a;
    a.Add(POINT{l, t});
    a.Add(POINT{r, t});
    a.Add(POINT{r, b});
    a.Add(POINT{l, b});
    return a;
}

// Red object in the middle (columns 14..25), blue background, on a 40 x 40 picture.
CArgbImage Picture()
{
    CArgbImage im;
    im.Create(RECT{0, 0, 40, 40});
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) im.pixels[y * 40 + x] = (x >= 14 && x < 26 && y >= 14 && y < 26) ? kRed : kBlue;
    return im;
}

DWORD At(const CArgbImage& im, int x, int y) { return im.pixels[y * im.Width() + x]; }

// Global because the key query is a plain function pointer and cannot carry state.
bool g_escape = false;
short EscapeQuery(int key) { return key == 0x1B && g_escape ? static_cast<short>(0x8000) : 0; }

class EscapeHalfway : public CMattingProgress {
public:
    int height = 0;
    void SetRange(int, int high) override { height = high; }
    void SetPos(int pos) override
    {
        EXPECT_TRUE(IsMattingRunning());
        // Escape goes down midway through the reported range, so the stop comes after work has
        // begun. The test for pos > 0 keeps a range of 0 or 1 from pressing it at the start.
        if (pos == height / 2 && pos > 0) g_escape = true;
    }
    void SetText(const std::string& text) override { EXPECT_EQ(text, "Matting Process,Press [ESC] to Stop Process"); }
};

}  // namespace

TEST(MattingTest, InnerKeepsOuterGoesBandFollowsTheColours)
{
    CArgbImage im = Picture();
    // The red object reaches beyond the inner polygon, so x = 15 is red inside the band and x = 10
    // blue inside it.
    ASSERT_EQ(ExtractByMatting(Square(16, 16, 23, 23), Square(8, 8, 31, 31), im), 1);
    EXPECT_EQ(At(im, 20, 20) >> 24, 254u);  // (255 x 255) >> 8
    EXPECT_EQ(At(im, 2, 2) >> 24, 0u);
    EXPECT_EQ(At(im, 35, 20) >> 24, 0u);
    EXPECT_GE(At(im, 15, 20) >> 24, 240u);  // red band pixel: foreground
    EXPECT_LE(At(im, 10, 20) >> 24, 15u);   // blue band pixel: background
    EXPECT_EQ(At(im, 20, 20) & 0xFFFFFF, kRed & 0xFFFFFF);  // colours stay
}

TEST(MattingTest, NoSamplesGiveGreen)
{
    std::vector<DWORD> labels(100, 0), pixels(100, 0xFFFFFFFF);
    float r = -1, g = -1, b = -1;
    WeightedMeanColor(RECT{0, 0, 10, 10}, labels.data(), 0x00FF0000u, pixels.data(), 10, CFPoint(5, 5), 100.0f, r, g, b);
    EXPECT_EQ(r, 0.0f);
    EXPECT_EQ(g, 255.0f);
    EXPECT_EQ(b, 0.0f);
    // Index 55 is pixel (5, 5), the centre itself: the weight must stay usable at distance zero.
    labels[55] = 0x00FF0000u;
    WeightedMeanColor(RECT{0, 0, 10, 10}, labels.data(), 0x00FF0000u, pixels.data(), 10, CFPoint(5, 5), 100.0f, r, g, b);
    EXPECT_FLOAT_EQ(r, 255.0f);
}

TEST(MattingTest, OutlinePixelsCountAsInside)
{
    std::vector<DWORD> map(100, 0);
    PaintPolygonMap(Square(2, 2, 6, 6), map.data(), 10, 10, 7);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(map[y * 10 + x], (x >= 2 && x <= 6 && y >= 2 && y <= 6) ? 7u : 0u) << x << "," << y;
}

TEST(MattingTest, EscapeLeavesThePictureAsItWas)
{
    EscapeHalfway progress;
    SetMattingProgress(&progress);
    SetPathKeyStateQuery(&EscapeQuery);
    g_escape = false;
    CArgbImage im = Picture();
    const CArgbImage before = im;
    EXPECT_EQ(ExtractByMatting(Square(16, 16, 23, 23), Square(8, 8, 31, 31), im), 0);
    EXPECT_TRUE(im.EqualsBuffer(before));
    EXPECT_FALSE(IsMattingRunning());
    // The sink is a local object, so its pointer must be dropped before the test returns.
    SetPathKeyStateQuery(nullptr);
    SetMattingProgress(nullptr);
    g_escape = false;
}
