/*
 * Builds an object's matrix from its placement fields and turns mouse drags into changes of those
 * fields. GetLocalMatrix is the base: GetMatrix appends the view to it, and the Map functions send
 * points through one or the other, inverted on request. The drag edits first bring view points
 * back to scene coordinates through InverseView, then solve for the fields that give the wanted
 * matrix. Points act as row vectors: x' = x * m[0] + y * m[3] + m[6].
 */
#include "geometry/ObjectTransform.h"

#include "geometry/ViewTransform.h"
#include "platform/Archive.h"

#include <cmath>

namespace {

CAffineMatrix InverseView()
{
    CAffineMatrix v;
    GetViewTransform().GetInverseMatrix(v);
    return v;
}

CFPoint Blend(const CFPoint& a, const CFPoint& b, float t)
{
    // Weights 1 - t and t can round equal ends to a neighbouring value, so a value that does not
    // change is returned as it is.
    if (a.Equals(b)) return a;
    return a * (1.0f - t) + b * t;
}

} // namespace

bool CObjectTransform::Equals(const CObjectTransform& t) const
{
    return position.Equals(t.position) && scale.Equals(t.scale) && angle == t.angle && anchor.Equals(t.anchor);
}

void CObjectTransform::GetLocalMatrix(CAffineMatrix& m) const
{
    // Each factor is multiplied onto what m already holds, so callers pass a fresh matrix.
    CAffineMatrix f;
    f.SetScale(scale);
    m.Multiply(f);
    f.SetTranslate(CFPoint(-anchor.x, -anchor.y));
    m.Multiply(f);
    f.SetRotate(angle);
    m.Multiply(f);
    f.SetTranslate(anchor);
    m.Multiply(f);
    f.SetTranslate(position);
    m.Multiply(f);
}

void CObjectTransform::GetMatrix(CAffineMatrix& m) const
{
    GetLocalMatrix(m);
    CAffineMatrix view;
    GetViewTransform().GetMatrix(view);
    m.Multiply(view);
}

CFPoint CObjectTransform::MapFPoint(const CFPoint& in, bool inverse) const
{
    CAffineMatrix m;
    GetMatrix(m);
    if (inverse) m.Invert();  // a singular matrix maps through its clamped form
    return m.MapPointValue(in);
}

POINT CObjectTransform::MapPoint(const POINT& in, bool inverse) const
{
    return MapFPoint(CFPoint(in), inverse).ToPoint();
}

POINT CObjectTransform::MapFPointToPoint(const CFPoint& in, bool inverse) const
{
    return MapFPoint(in, inverse).ToPoint();
}

POINT CObjectTransform::MapLocalFPointToPoint(const CFPoint& in, bool inverse) const
{
    CAffineMatrix m;
    GetLocalMatrix(m);
    if (inverse) m.Invert();
    return m.MapPointValue(in).ToPoint();
}

void CObjectTransform::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << position << extra2 << extra1 << scale << angle << anchor;
        return;
    }
    // Reading into a local object keeps this one whole if the archive throws halfway.
    CObjectTransform t;
    ar >> t.position >> t.extra2 >> t.extra1 >> t.scale >> t.angle >> t.anchor;
    *this = t;
}

void CObjectTransform::Interpolate(const CObjectTransform& a, const CObjectTransform& b, float t)
{
    position = Blend(a.position, b.position, t);
    scale = Blend(a.scale, b.scale, t);
    anchor = Blend(a.anchor, b.anchor, t);
    // The angle is blended as a plain number, not the shorter way round: 350 to 10 at t = 0.5
    // gives 180.
    angle = a.angle == b.angle ? a.angle : (1.0f - t) * a.angle + t * b.angle;
}

void CObjectTransform::Move(const POINT& from, const POINT& to)
{
    const CAffineMatrix v = InverseView();
    const POINT f = v.MapIntPoint(from), t = v.MapIntPoint(to);
    position += CFPoint(static_cast<float>(t.x - f.x), static_cast<float>(t.y - f.y));
}

void CObjectTransform::MoveAnchor(const POINT& from, const POINT& to)
{
    CAffineMatrix local;
    GetLocalMatrix(local);
    const CFPoint t(local.m[6], local.m[7]);

    const CAffineMatrix v = InverseView();
    CAffineMatrix unrotate;
    // The anchor is stored in unrotated axes, so the drag is turned back by the angle before it is
    // added.
    unrotate.SetRotate(-angle);
    const CFPoint f = unrotate.MapPointValue(CFPoint(v.MapIntPoint(from)));
    const CFPoint e = unrotate.MapPointValue(CFPoint(v.MapIntPoint(to)));
    anchor += e - f;

    CAffineMatrix r;
    r.SetRotate(angle);
    // The local matrix translates by anchor - anchor * R + position. Solving that for position
    // with the old translation t keeps the object still: at 180 degrees, anchor.x = 10 and t.x =
    // 120 give -2 * 10 + 120 = 100.
    position.x = (r.m[0] - 1.0f) * anchor.x + r.m[3] * anchor.y + t.x;
    position.y = (r.m[4] - 1.0f) * anchor.y + r.m[1] * anchor.x + t.y;
}

void CObjectTransform::RotateByDrag(const POINT& from, const POINT& to)
{
    const CAffineMatrix v = InverseView();
    const CFPoint q = CFPoint(v.MapIntPoint(from)) - position;
    const CFPoint p = CFPoint(v.MapIntPoint(to)) - position;
    const float lq = q.Length(), lp = p.Length();
    if (!(lq > 0.0f) || !(lp > 0.0f)) return;
    // The cross product over both lengths is the sine of the turn: (10, 0) to (0, 10) gives 1, so
    // 90 degrees. Rounding past 1 makes asin return NaN, which the test below drops.
    const float s = (p.y * q.x - p.x * q.y) / lq / lp;
    const float a = std::asin(s);
    if (!std::isfinite(a)) return;
    angle += a * 57.295784f;
}

void CObjectTransform::ScaleByHandle(CFPoint corners[5], int handle, const POINT& /*from*/, const POINT& to)
{
    const CAffineMatrix v = InverseView();
    for (int i = 0; i < 5; ++i) corners[i] = v.MapPointValue(corners[i]);
    const POINT toScene = v.MapIntPoint(to);

    CAffineMatrix inv;
    GetLocalMatrix(inv);
    if (!inv.Invert()) return;
    CFPoint local[4];
    for (int i = 0; i < 4; ++i) local[i] = inv.MapPointValue(corners[i]);

    // k is the dragged corner and f the opposite one, which stays put. An edge handle takes the
    // corner where its edge starts and scales one axis only.
    int k = 0, f = 2;
    bool changeX = true, changeY = true;
    switch (handle) {
    case 1: k = 1; f = 3; break;
    case 2: k = 2; f = 0; break;
    case 3: k = 3; f = 1; break;
    case 5: k = 0; f = 2; changeX = false; break;
    case 6: k = 1; f = 3; changeY = false; break;
    case 7: k = 2; f = 0; changeX = false; break;
    case 8: k = 3; f = 1; changeY = false; break;
    default: break;
    }

    CFPoint target(toScene);
    const CFPoint edgeMiddle = (corners[k] + corners[(k + 1) % 4]) * 0.5f;
    if (!changeX) target.x = edgeMiddle.x;
    if (!changeY) target.y = edgeMiddle.y;

    // u is the unscaled diagonal and w the wanted one in the scene, so solving w = (u.x * sx, u.y
    // * sy) * R yields the whole new scale, not a multiple of the old. Without rotation, u = (100,
    // 50) and w = (200, 50) give sx = 2 and sy = 1.
    const CFPoint u = local[f] - local[k];
    const CFPoint w = corners[f] - target;
    // Bounds without width or height give no factor.
    if (u.x == 0.0f || u.y == 0.0f) return;
    CAffineMatrix r;
    r.SetRotate(angle);
    const float* m = r.m;
    const float det = u.x * u.y * (m[0] * m[4] - m[1] * m[3]);
    if (det == 0.0f || !std::isfinite(det)) return;
    float sx = u.y * (w.x * m[4] - w.y * m[3]) / det;
    float sy = u.x * (w.y * m[0] - w.x * m[1]) / det;
    if (!std::isfinite(sx) || !std::isfinite(sy)) return;
    const auto clampFactor = [](float s) {
        if (s > 0.0f && s < 0.001f) return 0.001f;
        if (s < 0.0f && s > -0.001f) return -0.001f;
        return s;
    };
    const CFPoint oldPosition = position, oldAnchor = anchor;
    if (changeX) scale.x = clampFactor(sx);
    if (changeY) scale.y = clampFactor(sy);
    sx = scale.x;
    sy = scale.y;

    // position + anchor is the scene point the object turns about. Holding this sum fixed while
    // solving for position leaves corner f where it was under the new scale.
    const CFPoint tsum = oldPosition + oldAnchor;
    const CFPoint& lf = local[f];
    const CFPoint e = corners[f] - CFPoint(lf.x * sx * m[0] + lf.y * sy * m[3], lf.x * sx * m[1] + lf.y * sy * m[4]);
    const CFPoint g(e.x - (1.0f - m[0]) * tsum.x + m[3] * tsum.y, e.y - (1.0f - m[4]) * tsum.y + m[1] * tsum.x);
    const float rdet = m[0] * m[4] - m[1] * m[3];
    const CFPoint p((g.x * m[4] - g.y * m[3]) / rdet, (g.y * m[0] - g.x * m[1]) / rdet);
    position = p;
    anchor = tsum - p;
}
