// The object image from its decorations: the bounds the stack reaches, the order in which the
// decorations end up stacked, and the stroked picture of fill mode 1.

#include "model/tests/SquarePath.h"
#include "geometry/tests/GLFixture.h"

#include "formfx/Light.h"
#include "geometry/ArgbImage.h"
#include "geometry/BezierPath.h"
#include "geometry/MaskBytes.h"
#include "geometry/ShapeSet.h"
#include "geometry/Vector3f.h"
#include "model/BrushDecoration.h"
#include "model/Curver.h"
#include "model/DecorationSet.h"
#include "model/EdgeDecoration.h"
#include "model/FaceDecoration.h"
#include "model/FrameDecoration.h"
#include "model/Scene.h"
#include "model/ShadowDecoration.h"
#include "model/Star.h"
#include "paint/PaintBrush.h"
#include "paint/DecorationKernels.h"

namespace {

std::unique_ptr<CCurver> Square(float half)
{
    return std::make_unique<CCurver>(SquarePath(half));
}

template <class T>
T* Add(CDecorationSet& set)
{
    auto d = std::make_unique<T>();
    T* raw = d.get();
    raw->softness = 0;
    set.Add(std::move(d));
    return raw;
}

DWORD At(const CArgbImage& image, int x, int y)
{
    return image.pixels[static_cast<std::size_t>(y - image.rect.top) * image.Width() + (x - image.rect.left)];
}

bool AllTransparent(const CArgbImage& image)
{
    for (std::size_t i = 0; i < image.PixelCount(); ++i)
        if (image.pixels[i] >> 24) return false;
    return true;
}

}  // namespace

class ObjectImageTest : public GLFixture {
protected:
    void SetUp() override
    {
        DestroyScene();
        GLFixture::SetUp();
    }
    void TearDown() override
    {
        GLFixture::TearDown();
        DestroyScene();
    }
};

TEST_F(ObjectImageTest, BoundsFollowTheStack)
{
    struct Case {
        const char* name;
        std::function<void(CDecorationSet&)> build;
        RECT grow;  // left, top, right, bottom beyond the outline's bounds
    };
    const Case cases[] = {
        {"face softness 4", [](CDecorationSet& s) { Add<CFaceDecoration>(s)->softness = 4; }, {6, 6, 6, 6}},
        {"face softness 5", [](CDecorationSet& s) { Add<CFaceDecoration>(s)->softness = 5; }, {7, 7, 7, 7}},
        {"one edge of 3", [](CDecorationSet& s) { Add<CEdgeDecoration>(s)->length = 3.0f; }, {5, 5, 5, 5}},
        {"two edges of 3",
         [](CDecorationSet& s) {
             Add<CEdgeDecoration>(s)->length = 3.0f;
             Add<CEdgeDecoration>(s)->length = 3.0f;
         },
         {10, 10, 10, 10}},
        {"offset shadow at 315",
         [](CDecorationSet& s) {
             Add<CFaceDecoration>(s);
             auto* sh = Add<CShadowDecoration>(s);
             sh->type = CShadowDecoration::kOffset;
             sh->direction = 315.0f;
             sh->length = 2.0f;
         },
         {0, 0, 1, 1}},
        {"outer brush",
         [](CDecorationSet& s) {
             auto* b = Add<CBrushDecoration>(s);
             b->type = CBrushDecoration::kOuter;
             b->brush.width = 16.0f;
         },
         {10, 10, 10, 10}},
    };
    for (const Case& c : cases) {
        auto obj = Square(10.0f);
        obj->GetDecorations().DeleteAll();
        const RECT b = obj->GetBounds();
        c.build(obj->GetDecorations());
        const RECT w = obj->GetBounds();
        EXPECT_EQ(b.left - w.left, c.grow.left) << c.name;
        EXPECT_EQ(b.top - w.top, c.grow.top) << c.name;
        EXPECT_EQ(w.right - b.right, c.grow.right) << c.name;
        EXPECT_EQ(w.bottom - b.bottom, c.grow.bottom) << c.name;
    }
}

TEST_F(ObjectImageTest, StacksWithTheFirstOfTheListOnTop)
{
    const DWORD red = 0xFFFF0000, black = 0xFF000000;
    for (bool faceFirst : {true, false}) {
        auto obj = Square(10.0f);
        CDecorationSet& set = obj->GetDecorations();
        set.DeleteAll();
        auto addFace = [&] { Add<CFaceDecoration>(set)->fill.color = red; };
        auto addShadow = [&] {
            auto* sh = Add<CShadowDecoration>(set);
            sh->type = CShadowDecoration::kDrop;
            sh->direction = 315.0f;
            sh->length = 4.0f;
            sh->fill.color = black;
        };
        if (faceFirst) {
            addFace();
            addShadow();
        } else {
            addShadow();
            addFace();
        }
        obj->RenderDecorations();
        const CArgbImage* image = obj->GetImage();
        ASSERT_NE(image, nullptr);
        const RECT b = image->rect;
        const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
        if (faceFirst) {
            EXPECT_EQ(At(*image, cx, cy), red) << "the face lies on top";
            // The face is filled at the shadow's offset; the smeared shadow shows where it doesn't cover.
            int shadow = 0;
            for (std::size_t i = 0; i < image->PixelCount(); ++i) shadow += image->pixels[i] == black;
            EXPECT_GT(shadow, 10) << "the shadow shows beneath the face";
        } else {
            // The face is processed first; the shadow is made from its mask and lies over it.
            EXPECT_EQ(At(*image, cx, cy), black);
        }
    }
}

TEST_F(ObjectImageTest, DecorationsThatAddNothing)
{
    struct Case {
        const char* name;
        std::function<void(CDecorationSet&)> build;
    };
    const Case cases[] = {
        {"empty list with the default transparent background", [](CDecorationSet&) {}},
        {"edge of an unknown type", [](CDecorationSet& s) { Add<CEdgeDecoration>(s)->type = 7; }},
        {"frame of no thickness cutting everything",
         [](CDecorationSet& s) {
             auto* f = Add<CFrameDecoration>(s);
             f->thick = 0;
             f->cut = 1;
             Add<CFaceDecoration>(s)->fill.color = 0xFF00FF00;
         }},
    };
    for (const Case& c : cases) {
        auto obj = Square(10.0f);
        obj->GetDecorations().DeleteAll();
        c.build(obj->GetDecorations());
        obj->RenderDecorations();
        ASSERT_NE(obj->GetImage(), nullptr) << c.name;
        EXPECT_GT(obj->GetImage()->PixelCount(), 0u) << c.name;
        EXPECT_TRUE(AllTransparent(*obj->GetImage())) << c.name;
    }
}

TEST_F(ObjectImageTest, FrameBandLiesInsideTheBounds)
{
    auto obj = Square(20.0f);
    CDecorationSet& set = obj->GetDecorations();
    set.DeleteAll();
    const RECT outline = obj->GetBounds();
    auto* f = Add<CFrameDecoration>(set);
    f->thick = 4;
    f->arc = 0;
    f->cut = 0;
    f->fill.color = 0xFF0000FF;
    obj->RenderDecorations();
    const CArgbImage& image = *obj->GetImage();
    const RECT b = image.rect;
    // Margins of 8 widen the bounds; the band starts 2 pixels in and is 4 wide.
    EXPECT_EQ(b.right - b.left, outline.right - outline.left + 16);
    EXPECT_EQ(At(image, b.left + 1, (b.top + b.bottom) / 2) >> 24, 0u);
    EXPECT_EQ(At(image, b.left + 3, (b.top + b.bottom) / 2), 0xFF0000FFu);
    EXPECT_EQ(At(image, b.left + 8, (b.top + b.bottom) / 2) >> 24, 0u);
}

TEST(MaskSmoothing, BoxBlurAndThreeByThree)
{
    BYTE narrow[10] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    BYTE copy[10];
    std::copy(narrow, narrow + 10, copy);
    SmoothMask3x3(narrow, 2, 5);
    EXPECT_TRUE(std::equal(narrow, narrow + 10, copy));

    BYTE block[9] = {0, 0, 0, 0, 90, 0, 0, 0, 0};
    SmoothMask3x3(block, 3, 3);
    EXPECT_EQ(block[4], 10);

    BYTE row[4] = {200, 200, 200, 200};
    BoxBlurMaskInPlace(row, 4, 1, 1, 0);  // windows of two, the first reaches outside
    EXPECT_EQ(row[0], 100);
    EXPECT_EQ(row[3], 200);
}

TEST(ShadePixel, LightBehindLeavesOnlyTheSpecularTerm)
{
    CLight light;  // colour 0.75 on each channel
    light.position = CVector3f(0.0f, 0.0f, -1.0f);
    const DWORD lit = ShadePixel(CVector3f(0, 0, 0), CVector3f(0, 0, 1), light, 0x80FFFFFF);
    EXPECT_EQ(lit, 0x803C3C3Cu);  // 80 x 0.75 = 60, alpha kept
    light.position = CVector3f(0.0f, 0.0f, 1.0f);  // in front: diffuse 0.75 x 200 + 60
    EXPECT_EQ(ShadePixel(CVector3f(0, 0, 0), CVector3f(0, 0, 1), light, 0xFFC8C8C8), 0xFFD2D2D2u);
}

TEST_F(ObjectImageTest, StrokedObjectMovesItsOutlineOnceAndKeepsItsFill)
{
    auto obj = Square(10.0f);
    obj->SetFillMode(CGraphBase::kFillStroke);
    CFillStyle fill;
    fill.color = 0xFF112233;
    obj->SetFill(fill);
    obj->BuildImage();
    const RECT first = obj->GetBounds();
    EXPECT_EQ(first.left, 0);
    EXPECT_EQ(first.top, 0);
    obj->BuildImage();
    const RECT second = obj->GetBounds();
    EXPECT_EQ(second.left, first.left);
    EXPECT_EQ(second.top, first.top);
    EXPECT_EQ(obj->GetFill().color, 0xFF112233u);
    // The outline stroked through the renderer in the object's fill; the inside stays clear.
    const CArgbImage* image = obj->GetImage();
    ASSERT_NE(image, nullptr);
    const CFRect square = obj->GetWorldShape().GetFloatBounds();
    const int left = static_cast<int>(square.left), top = static_cast<int>(square.top);
    const int midY = static_cast<int>((square.top + square.bottom) / 2);
    // The frame rounds the colour gathered under the dabs by a step at most.
    auto strokeColour = [](DWORD p) {
        return (p >> 24) >= 200 && std::abs(static_cast<int>((p >> 16) & 0xFF) - 0x11) <= 2 &&
               std::abs(static_cast<int>((p >> 8) & 0xFF) - 0x22) <= 2 && std::abs(static_cast<int>(p & 0xFF) - 0x33) <= 2;
    };
    EXPECT_TRUE(strokeColour(At(*image, left, midY)));
    EXPECT_TRUE(strokeColour(At(*image, (left + static_cast<int>(square.right)) / 2, top)));
    EXPECT_EQ(At(*image, (left + static_cast<int>(square.right)) / 2, midY) >> 24, 0u);
}

// A shadow takes the mask of the decoration processed just before it. Beneath a Brush (after it
// in the list) nothing is processed before the shadow, so it is cast by the outline's own fill,
// which for an open curve is the thin curve itself, and the stroke drawn at the shadow's offset
// covers most of it. Above the Brush (before it in the list) the shadow is cast by the stroke.
TEST_F(ObjectImageTest, ShadowBeneathOrAboveABrushStroke)
{
    const DWORD blue = 0xFF0000FF;
    // Pixels where the blue stroke shows strongly.
    auto strokeCount = [](const CArgbImage& image) {
        int n = 0;
        for (std::size_t i = 0; i < image.PixelCount(); ++i) {
            const DWORD p = image.pixels[i];
            n += (p >> 24) > 128 && (p & 0xFF) > 200 && ((p >> 8) & 0xFF) < 40 && ((p >> 16) & 0xFF) < 40;
        }
        return n;
    };
    CBezierPath path;
    path.AddNode(-30.0f, 0.0f);
    path.AddNode(0.0f, -20.0f);
    path.AddNode(30.0f, 10.0f);
    CPaintBrush brush;
    brush.colour.color = 0xFF0000FF;
    for (bool shadowBeneath : {true, false}) {
        CCurver curve(path, 6, &brush);
        CDecorationSet& set = curve.GetDecorations();
        ASSERT_EQ(set.GetCount(), 1);
        ASSERT_EQ(set.GetAt(0)->kind, CDecoration::kBrush);
        auto shadow = std::make_unique<CShadowDecoration>();
        shadow->length = 8.0f;
        shadow->softness = 0;
        if (shadowBeneath) {
            set.Add(std::move(shadow));
        } else {
            set.DeleteAll();
            set.Add(std::move(shadow));
            auto stroke = std::make_unique<CBrushDecoration>();
            stroke->brush = brush;
            set.Add(std::move(stroke));
        }
        auto footprint = [&curve] {
            curve.RenderDecorations();
            int n = 0;
            for (std::size_t i = 0; i < curve.GetImage()->PixelCount(); ++i) n += (curve.GetImage()->pixels[i] >> 24) > 0;
            return n;
        };
        curve.RenderDecorations();
        const int strokeShowing = strokeCount(*curve.GetImage());
        CDecoration* shadowDecoration = set.GetAt(shadowBeneath ? 1 : 0);
        CDecoration* strokeDecoration = set.GetAt(shadowBeneath ? 0 : 1);
        shadowDecoration->show = 0;
        const int strokeAlone = footprint();
        shadowDecoration->show = 1;
        strokeDecoration->show = 0;
        const int shadowAlone = footprint();
        if (shadowBeneath) {
            // The stroke shows; the shadow under it is narrower than the stroke.
            EXPECT_GT(strokeShowing, 150);
            EXPECT_LT(shadowAlone, strokeAlone);
        } else {
            // The stroke's own shadow, wider than the stroke, lies over it.
            EXPECT_LT(strokeShowing, 50);
            EXPECT_GT(shadowAlone, strokeAlone);
        }
    }
}

TEST_F(ObjectImageTest, StarWithFaceEdgeShadowAndFrameLiesWhereTheBoundsSay)
{
    const DWORD red = 0xFFFF0000, blue = 0xFF0000FF, green = 0xFF00C000, black = 0xFF000000;
    CStar star;
    star.SetRadius(40.0f);
    star.SetShape(0.5f, 5, 0.0f, 0.0f, 1);  // the top point at (0, -40)
    CDecorationSet& set = star.GetDecorations();
    set.DeleteAll();
    const RECT outline = star.GetBounds();
    // In list order, so the frame and the shadow are processed first and lie at the bottom.
    Add<CFaceDecoration>(set)->fill.color = red;
    auto* edge = Add<CEdgeDecoration>(set);  // outer, 3 wide
    edge->fill.color = blue;
    auto* frame = Add<CFrameDecoration>(set);  // margins 8, band 8 wide, rounded, cutting
    frame->fill.color = green;
    auto* shadow = Add<CShadowDecoration>(set);
    shadow->type = CShadowDecoration::kDrop;
    shadow->direction = 315.0f;  // towards the bottom right
    shadow->length = 16.0f;      // (11, 11) in whole pixels
    shadow->fill.color = black;
    shadow->softness = 0;

    star.RenderDecorations();
    const CArgbImage* image = star.GetImage();
    ASSERT_NE(image, nullptr);
    const RECT b = star.GetBounds();
    EXPECT_EQ(image->rect.left, b.left);
    EXPECT_EQ(image->rect.top, b.top);
    EXPECT_EQ(image->rect.right, b.right);
    EXPECT_EQ(image->rect.bottom, b.bottom);
    // The shadow's offset moves what is processed after it; the frame's margins surround it all.
    EXPECT_EQ(b.left, outline.left - 8);
    EXPECT_EQ(b.top, outline.top - 8);
    EXPECT_EQ(b.right, outline.right + 11 + 8);
    EXPECT_EQ(b.bottom, outline.bottom + 11 + 8);

    // The face, filled at the shadow's offset, is opaque inside the moved outline.
    for (const POINT p : {POINT{11, 11}, POINT{11, -20}, POINT{-15, 0}, POINT{35, 0}})
        EXPECT_EQ(At(*image, p.x, p.y), red) << p.x << "," << p.y;
    // The edge band just beyond the moved top point.
    EXPECT_EQ(At(*image, 11, -29 - 2), blue);
    EXPECT_EQ(At(*image, 11, -29 - 6) >> 24, 0u);
    // The shadow runs from the outline's own place towards its direction: it shows where the
    // moved face and edge leave it uncovered, at the outline's top point.
    EXPECT_EQ(At(*image, 0, -37), black);
    EXPECT_EQ(At(*image, -10, -37) >> 24, 0u);
    // The frame band: 2 pixels in from the bounds, 8 wide; its rounded corner is cut away.
    const int midY = (b.top + b.bottom) / 2;
    EXPECT_EQ(At(*image, b.left + 1, midY) >> 24, 0u);
    EXPECT_EQ(At(*image, b.left + 3, midY), green);
    EXPECT_EQ(At(*image, b.right - 4, midY), green);
    EXPECT_EQ(At(*image, b.left + 11, midY) >> 24, 0u);
    EXPECT_EQ(At(*image, b.left, b.top) >> 24, 0u);
}
