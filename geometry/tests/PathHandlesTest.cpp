/*
 * Checks the arithmetic of the handle box: which handle a point hits, how a drag resizes the box,
 * and how a drag around the centre turns it. A drag leaves its result in the box or the angle, and
 * in a matrix that maps old points to new ones, so the tests look at both sides. Handles 0 to 3
 * are the corners from the top left clockwise, 4 turns the box, and 5 to 8 are the top, right,
 * bottom and left edges.
 */
#include "geometry/PathHandles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
CPathHandles Box(float l, float t, float r, float b)
{
    CPathHandles h;
    CFRect box;
    box.Set(l, t, r, b);
    h.SetBox(box);
    return h;
}

void ExpectBox(const CFRect& r, float l, float t, float rt, float b)
{
    EXPECT_FLOAT_EQ(r.left, l);
    EXPECT_FLOAT_EQ(r.top, t);
    EXPECT_FLOAT_EQ(r.right, rt);
    EXPECT_FLOAT_EQ(r.bottom, b);
}

void ExpectMaps(const CPathHandles& h, CFPoint in, float x, float y)
{
    CFPoint out;
    h.MapPoint(in, out);
    EXPECT_NEAR(out.x, x, 1e-3f);
    EXPECT_NEAR(out.y, y, 1e-3f);
}
} // namespace

TEST(PathHandles, HitTesting)
{
    const CAffineMatrix identity;
    // A box 8 wide: handles 0 (0, 0), 5 (4, 0) and 1 (8, 0) lie within 6 pixels of (4, 0).
    CPathHandles h = Box(0, 0, 8, 40);
    struct Case {
        POINT mouse;
        int result, code;
    };
    const Case cases[] = {
        {{4, 1}, 1, 0},    // handles 0, 1 and 5 all cover it: the lowest number wins
        {{7, 40}, 1, 2},   // corner 2 before edge handle 7
        {{23, 20}, 1, 4},  // rotation handle 15 beyond the middle of edge 1-2
        {{4, 30}, 1, -1},  // inside
        {{50, 50}, 0, -1},
    };
    for (const Case& c : cases) {
        PathHandleHit hit;
        // Starts from a code no handle has, so a miss has to write -1 itself.
        hit.code = 99;
        EXPECT_EQ(h.HitTest(identity, c.mouse, hit, 0), c.result) << c.mouse.x << "," << c.mouse.y;
        EXPECT_EQ(hit.code, c.code) << c.mouse.x << "," << c.mouse.y;
        PathHandleHit view;
        EXPECT_EQ(h.HitTestView(c.mouse, view), c.result);
        EXPECT_EQ(view.code, c.code);
    }
    CAffineMatrix twice;
    twice.SetScale({2, 2});
    PathHandleHit hit;
    // The point is in the box's own units, so (8, 40) is still corner 2. Read as an already scaled
    // position it would be the middle of a 16 by 80 box.
    EXPECT_EQ(h.HitTestF(twice, CFPoint(8, 40), hit), 1);
    EXPECT_EQ(hit.code, 2);
}

TEST(PathHandles, ResizeSteps)
{
    CPathHandles sym = Box(0, 0, 100, 100);
    // The opposite side moves as well: 10 to the right makes the width 120, a factor of 1.2 around
    // the centre.
    sym.DragHandle(6, POINT{100, 50}, POINT{110, 50});
    ExpectBox(sym.box, -10, 0, 110, 100);
    ExpectMaps(sym, {100, 0}, 110, 0);  // sx 1.2 about 50
    ExpectMaps(sym, {50, 30}, 50, 30);

    CPathHandles symF = Box(0, 0, 100, 100);
    symF.DragHandleF(6, {100, 50}, {110, 50});
    ExpectBox(symF.box, -10, 0, 110, 100);
    ExpectMaps(symF, {0, 0}, -10, 0);

    CPathHandles one = Box(0, 0, 100, 100);
    one.DragHandleOneSided(6, {100, 50}, {110, 50});
    ExpectBox(one.box, 0, 0, 110, 100);
    ExpectMaps(one, {100, 70}, 110, 70);  // sx 1.1 about x = 0
    ExpectMaps(one, {0, 70}, 0, 70);

    CPathHandles stop = Box(0, 0, 100, 100);
    stop.DragHandleOneSided(8, {0, 50}, {200, 50});
    ExpectBox(stop.box, 0, 0, 100, 100);  // the left side stops at the right one; the box stays
    ExpectMaps(stop, {37, 11}, 37, 11);    // factors 1

    CPathHandles wide = Box(0, 0, 100, 100);
    wide.DragHandleF(6, {100, 50}, {50050, 50});
    // The width would become 100 + 2 * 49950 = 100000, a factor of 1000, but the factor is held at
    // 100.
    EXPECT_FLOAT_EQ(wide.matrix.m[0], 100.0f);

    // A rotated box resizes along its own axes.
    CPathHandles turned = Box(0, 0, 100, 100);
    turned.angle = 90;
    // At 90 degrees the box's x axis points down the screen, so moving down by 10 widens the box.
    turned.DragHandle(6, POINT{0, 0}, POINT{0, 10});
    ExpectBox(turned.box, -10, 0, 110, 100);
}

TEST(PathHandles, Rotation)
{
    CPathHandles r = Box(0, 0, 100, 100);
    // With y pointing down, going from the right of the centre (50, 50) to below it is a turn of
    // +90.
    r.RotateByDrag(POINT{100, 50}, POINT{50, 100}, POINT{0, 0});
    EXPECT_NEAR(r.angle, 90.0f, 1e-3f);
    ExpectMaps(r, {100, 50}, 50, 100);

    // A point on the centre is ignored: angle and matrix stay.
    for (const POINT& from : {POINT{60, 50}, POINT{10, 0}}) {
        CPathHandles c = Box(0, 0, 100, 100);
        c.angle = 7;
        c.matrix.SetTranslate({3, 4});
        const CAffineMatrix before = c.matrix;
        // The offset puts the centre at (60, 50). The first pass starts the drag there and the
        // second ends it there, as neither end gives a direction. The matrix is preset so that a
        // reset to identity would show.
        const POINT to = from.x == 60 ? POINT{80, 80} : POINT{60, 50};
        c.RotateByDrag(from, to, POINT{10, 0});
        c.RotateByDragF(CFPoint(from), CFPoint(to), POINT{10, 0});
        EXPECT_EQ(c.angle, 7.0f);
        EXPECT_EQ(std::memcmp(c.matrix.m, before.m, sizeof before.m), 0);
    }
}
