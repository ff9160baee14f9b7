/*
 * Turns mouse drags on a rotated box into affine steps. A hit test names the handle, the owner
 * passes that code with the old and new mouse positions to a drag method, and the method updates
 * the box or angle and leaves the step in the matrix. Resizing works in the box's own unrotated
 * axes: the mouse movement is turned back by the angle, the sides move, and the size ratios become
 * scale factors. Multiply appends, so in a chain of products the leftmost transform reaches the
 * point first.
 */
#include "geometry/PathHandles.h"

#include "geometry/GeometryRoutines.h"
#include "geometry/ViewTransform.h"

#include <algorithm>
#include <cmath>

namespace {

CAffineMatrix Translate(const CFPoint& t)
{
    CAffineMatrix m;
    m.SetTranslate(t);
    return m;
}

CAffineMatrix Rotate(float degrees)
{
    CAffineMatrix m;
    m.SetRotate(degrees);
    return m;
}

// m = [space x] step [x inverse(space)].
CAffineMatrix Conjugate(const CAffineMatrix& step, const CAffineMatrix* space)
{
    // With a space given, a point is carried into the box's space, changed there and carried back,
    // so the owner can apply the result directly to its own points.
    if (!space) return step;
    CAffineMatrix m = *space;
    m.Multiply(step);
    CAffineMatrix inv = *space;
    inv.Invert();  // a singular space maps through its clamped form, as every inverse here
    m.Multiply(inv);
    return m;
}

// Float-variant factor: a crossed box mirrors; magnitudes kept within 0.001..100.
float FloatFactor(float newSize, float oldSize)
{
    float s = newSize / oldSize;
    if (!std::isfinite(s)) return 1.0f;  // a box without width gives no factor
    if (s > 100.0f) s = 100.0f;
    // A collapsed side would give a factor of 0 and a matrix without inverse. The sign is kept, so
    // -0.0004 becomes -0.001 and still mirrors.
    if (std::fabs(s) < 0.001f) s = s < 0.0f ? -0.001f : 0.001f;
    return s;
}

// The box sides a handle moves in the symmetric variants.
void MoveSymmetric(CFRect& b, int code, float dx, float dy)
{
    switch (code) {
    case 1: b.right += dx; b.left -= dx; b.top += dy; b.bottom -= dy; break;
    case 2: b.right += dx; b.left -= dx; b.bottom += dy; b.top -= dy; break;
    case 3: b.left += dx; b.right -= dx; b.bottom += dy; b.top -= dy; break;
    case 5: b.top += dy; b.bottom -= dy; break;
    case 6: b.right += dx; b.left -= dx; break;
    case 7: b.bottom += dy; b.top -= dy; break;
    case 8: b.left += dx; b.right -= dx; break;
    default: b.left += dx; b.right -= dx; b.top += dy; b.bottom -= dy; break;
    }
}

} // namespace

void CPathHandles::SetBox(const CFRect& r)
{
    box = r;
    angle = 0.0f;
}

// Scales the coordinates about the origin, not about the box centre, so the box also shifts unless
// it is centred there. The angle is unaffected.
void CPathHandles::ScaleBox(float f)
{
    box.left *= f;
    box.right *= f;
    box.top *= f;
    box.bottom *= f;
}

void CPathHandles::GetHandlePoints(CFPoint points[5], int sceneUnits) const
{
    const CFPoint c = box.GetCenter();
    CAffineMatrix r = Translate(CFPoint(-c.x, -c.y));
    r.Multiply(Rotate(angle));
    r.Multiply(Translate(c));
    points[0] = r.MapPointValue({box.left, box.top});
    points[1] = r.MapPointValue({box.right, box.top});
    points[2] = r.MapPointValue({box.right, box.bottom});
    points[3] = r.MapPointValue({box.left, box.bottom});

    float d = 15.0f;
    if (sceneUnits) {
        CAffineMatrix inv;
        GetViewTransform().GetInverseMatrix(inv);
        // Subtracting the mapped origin cancels the translation of the view and leaves a pure
        // distance: at a view scale of 2 the result is 7.5 units.
        d = inv.MapPointValue({15.0f, 0.0f}).x - inv.MapPointValue({0.0f, 0.0f}).x;
    }
    // The direction follows the turned top edge, so the rotation handle swings round with the box.
    CFPoint dir = points[1] - points[0];
    dir.Normalize();
    points[4] = (points[1] + points[2]) * 0.5f + dir * d;
}

void CPathHandles::GetAllHandlePoints(CFPoint points[9], int sceneUnits) const
{
    GetHandlePoints(points, sceneUnits);
    // The modulo closes the ring of corners: for i = 3 it pairs corner 3 with corner 0 and skips
    // the rotation handle stored at index 4.
    for (int i = 0; i < 4; ++i) points[5 + i] = (points[i] + points[(i + 1) % 4]) * 0.5f;
}

int CPathHandles::HitTestPoints(const CFPoint points[9], const POINT& mouse, PathHandleHit& hit) const
{
    // Set before the search, so a miss and a hit inside both leave -1; the return value tells them
    // apart.
    hit.code = -1;
    for (int i = 0; i < 9; ++i) {
        const POINT h = points[i].ToPoint();
        const CRect square(h.x - handleWidth, h.y - handleHeight, h.x + handleWidth, h.y + handleHeight);
        // PtInRect leaves out the right and bottom edges: a half width of 6 accepts x from h.x - 6
        // to h.x + 5.
        if (square.PtInRect(mouse)) {
            hit.code = i;
            return 1;
        }
    }
    const float mx = static_cast<float>(mouse.x), my = static_cast<float>(mouse.y);
    // The mapped box may be turned, so an upright rectangle test would not do. Two triangles
    // sharing the diagonal from corner 0 to corner 2 cover it instead.
    const CFPoint first[3] = {points[0], points[1], points[2]};
    const CFPoint second[3] = {points[0], points[2], points[3]};
    return (PointInTriangle(first, mx, my) || PointInTriangle(second, mx, my)) ? 1 : 0;
}

int CPathHandles::HitTest(const CAffineMatrix& viewMatrix, const POINT& mouse, PathHandleHit& hit,
                          int sceneUnits) const
{
    CFPoint points[9];
    GetAllHandlePoints(points, sceneUnits);
    for (CFPoint& p : points) p = viewMatrix.MapPointValue(p);
    return HitTestPoints(points, mouse, hit);
}

int CPathHandles::HitTestF(const CAffineMatrix& viewMatrix, const CFPoint& mouse, PathHandleHit& hit) const
{
    return HitTest(viewMatrix, viewMatrix.MapPointValue(mouse).ToPoint(), hit, 1);
}

int CPathHandles::HitTestView(const POINT& mouse, PathHandleHit& hit) const
{
    CFPoint points[9];
    GetAllHandlePoints(points, 0);
    return HitTestPoints(points, mouse, hit);
}

CFPoint CPathHandles::DeltaInBox(const CFPoint& from, const CFPoint& to) const
{
    // Undoes the box's rotation for a movement: with the box turned 180 degrees, a drag of (10, 0)
    // counts as (-10, 0) along its sides.
    return Rotate(-angle).MapPointValue(to - from);
}

void CPathHandles::SetScaleStep(const CFPoint& c, float sx, float sy, const CAffineMatrix* space)
{
    CAffineMatrix step = Translate(CFPoint(-c.x, -c.y));
    // The scale must act while the box is upright; applied to a turned box, unequal factors would
    // shear the points.
    step.Multiply(Rotate(-angle));
    CAffineMatrix s;
    s.SetScale({sx, sy});
    step.Multiply(s);
    step.Multiply(Rotate(angle));
    step.Multiply(Translate(c));
    matrix = Conjugate(step, space);
}

void CPathHandles::DragHandle(int code, const POINT& from, const POINT& to, const CAffineMatrix* space)
{
    const CFPoint d = DeltaInBox(CFPoint(from), CFPoint(to));
    CFRect b = box;
    MoveSymmetric(b, code, d.x, d.y);
    // Normalizing before the sizes are compared keeps the factors positive, so a crossed box does
    // not mirror here: a width of 100 with the right side dragged by -80 ends as 20 to 80, factor
    // 0.6.
    b.Normalize();
    const float sx = (box.Width() > 0.0f && b.Width() != box.Width()) ? b.Width() / box.Width() : 1.0f;
    const float sy = (box.Height() > 0.0f && b.Height() != box.Height()) ? b.Height() / box.Height() : 1.0f;
    box = b;
    SetScaleStep(box.GetCenter(), sx, sy, space);
}

void CPathHandles::DragHandleF(int code, const CFPoint& from, const CFPoint& to, const CAffineMatrix* space)
{
    const CFPoint d = DeltaInBox(from, to);
    CFRect b = box;
    // The box is left unnormalized, so crossed sides give a negative width and thereby a mirroring
    // factor: the same drag of -80 on a width of 100 gives -0.6.
    MoveSymmetric(b, code, d.x, d.y);
    float sx = FloatFactor(b.Width(), box.Width());
    float sy = FloatFactor(b.Height(), box.Height());
    if (std::fabs(b.Width()) >= 0.1f && std::fabs(b.Height()) >= 0.1f) {
        box = b;
    } else {
        // A refused size still writes a step, the identity, so the owner does not apply the
        // previous one again.
        sx = sy = 1.0f;
    }
    SetScaleStep(box.GetCenter(), sx, sy, space);
}

void CPathHandles::DragHandleOneSided(int code, const CFPoint& from, const CFPoint& to, const CAffineMatrix* space)
{
    const CFPoint d = DeltaInBox(from, to);
    CFRect b = box;
    bool leftMoves = false, topMoves = false;
    const auto moveLeft = [&] { b.left = std::min(b.left + d.x, b.right); leftMoves = true; };
    const auto moveRight = [&] { b.right = std::max(b.right + d.x, b.left); };
    const auto moveTop = [&] { b.top = std::min(b.top + d.y, b.bottom); topMoves = true; };
    const auto moveBottom = [&] { b.bottom = std::max(b.bottom + d.y, b.top); };
    switch (code) {
    case 1: moveRight(); moveTop(); break;
    case 2: moveRight(); moveBottom(); break;
    case 3: moveLeft(); moveBottom(); break;
    case 5: moveTop(); break;
    case 6: moveRight(); break;
    case 7: moveBottom(); break;
    case 8: moveLeft(); break;
    default: moveLeft(); moveTop(); break;
    }
    float sx = std::max(FloatFactor(b.Width(), box.Width()), 0.001f);
    float sy = std::max(FloatFactor(b.Height(), box.Height()), 0.001f);
    // The pivot is the side that stayed.
    CFPoint pivot(0.0f, 0.0f);
    // With angle 0, a box from 0 to 100 whose right side goes to 150 gets pivot.x 0 and factor
    // 1.5, so the left side stays put. An unchanged axis has factor 1 and then needs no pivot.
    if (box.Width() > 0.0f && b.Width() != box.Width()) pivot.x = leftMoves ? box.right : box.left;
    if (box.Height() > 0.0f && b.Height() != box.Height()) pivot.y = topMoves ? box.bottom : box.top;
    if (std::fabs(b.Width()) >= 0.1f && std::fabs(b.Height()) >= 0.1f) {
        box = b;
    } else {
        sx = sy = 1.0f;
    }
    SetScaleStep(pivot, sx, sy, space);
}

void CPathHandles::RotateStep(const CFPoint& from, const CFPoint& to, const POINT& offset, const CAffineMatrix* space)
{
    const CFPoint centre = box.GetCenter();
    // The offset brings the centre into the mouse's coordinates for measuring the angle; the step
    // itself turns about the box's own centre.
    const CFPoint c = centre + CFPoint(offset);
    const CFPoint a = from - c, b = to - c;
    const float la = a.Length(), lb = b.Length();
    if (!(la > 0.0f) || !(lb > 0.0f)) return;
    // The cross product over both lengths is the sine of the turn: from (10, 0) to (0, 10) it is
    // 1, hence 90 degrees. Arcsine covers a quarter turn either way, so the two positions must lie
    // no further apart than that.
    const float theta = std::asin((b.y * a.x - b.x * a.y) / la / lb) * 57.295784f;
    // Rounding can push the sine just past 1, where the arcsine is not a number; adding that would
    // ruin the angle for good.
    if (!std::isfinite(theta)) return;
    angle += theta;
    CAffineMatrix step = Translate(CFPoint(-centre.x, -centre.y));
    step.Multiply(Rotate(theta));
    step.Multiply(Translate(centre));
    matrix = Conjugate(step, space);
}

void CPathHandles::RotateByDrag(const POINT& from, const POINT& to, const POINT& offset, const CAffineMatrix* space)
{
    RotateStep(CFPoint(from), CFPoint(to), offset, space);
}

void CPathHandles::RotateByDragF(const CFPoint& from, const CFPoint& to, const POINT& offset,
                                 const CAffineMatrix* space)
{
    RotateStep(from, to, offset, space);
}
