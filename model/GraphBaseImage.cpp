// The object image: the bounds of an object and its picture from the decoration stack, and the
// stroked picture of fill mode 1.
//
// The decorations are walked from the last of the list to the first: each one's mask depends on
// the masks of those below it (the previous mask, the accumulated shadow offset and edge reach).
// Each decoration is shaded into a layer of its own and laid over what is below, so the first of
// the list ends on top.

#include "model/GraphBase.h"

#include "formfx/Light.h"
#include "geometry/ArgbImage.h"
#include "geometry/BezierPath.h"
#include "geometry/GLRenderer.h"
#include "geometry/MaskBytes.h"
#include "geometry/MaskImage.h"
#include "geometry/SegmentGrid.h"
#include "geometry/ShapeSet.h"
#include "geometry/StrokeShapeOutlines.h"
#include "geometry/Vector3f.h"
#include "model/BrushDecoration.h"
#include "model/DecorationSet.h"
#include "model/EdgeDecoration.h"
#include "model/EmbossStyle.h"
#include "model/FrameDecoration.h"
#include "model/GradientStyle.h"
#include "model/LightingStyle.h"
#include "model/PipeDecoration.h"
#include "model/ShadowDecoration.h"
#include "model/ShineStyle.h"
#include "paint/DecorationKernels.h"
#include "paint/FillRender.h"
#include "paint/RenderBrushStroke.h"
#include "paint/SurfaceEffects.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// The factor is 64-bit, so tripling a huge softness cannot overflow before the clamp. Division
// drops the fraction: softness 5 gives 15 / 2 = 7 pixels. A negative softness gives a negative
// reach, which makes Widen shrink.
int Reach(int softness) { return static_cast<int>(std::clamp(3LL * softness / 2, -(1LL << 24), 1LL << 24)); }

// Outlines and decorations read from a damaged file can reach the ends of the integer range:
// widening and moving saturate.
LONG Add(LONG v, long long d)
{
    // The sum is formed in 64 bits and only then cut to the LONG range; adding in LONG first would
    // overflow before the clamp could help.
    return static_cast<LONG>(std::clamp<long long>(static_cast<long long>(v) + d, INT_MIN, INT_MAX));
}

// Negative distances shrink the rectangle, and nothing here stops its sides from crossing. Code
// that shrinks and then needs an area has to test the width and height itself.
void Widen(RECT& r, long long dx, long long dy)
{
    r.left = Add(r.left, -dx);
    r.right = Add(r.right, dx);
    r.top = Add(r.top, -dy);
    r.bottom = Add(r.bottom, dy);
}
void Widen(RECT& r, long long d) { Widen(r, d, d); }
void Offset(RECT& r, long long dx, long long dy)
{
    r.left = Add(r.left, dx);
    r.right = Add(r.right, dx);
    r.top = Add(r.top, dy);
    r.bottom = Add(r.bottom, dy);
}

// Float fields of a damaged record can be huge or not numbers: truncation saturates.
int Trunc(float v)
{
    // Only a NaN differs from itself. It has to go before the clamp, which would hand it on to a
    // cast that is undefined for it.
    if (!(v == v)) return 0;
    // The limit is 2^24, up to which a float holds every whole number exactly. The cast rounds
    // toward zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int>(std::clamp(v, -16777216.0f, 16777216.0f));
}

// The largest image side an object gets; beyond it a damaged outline would ask for gigabytes.
constexpr long long kMaxImageSide = 16384;

RECT Union(const RECT& a, const RECT& b)
{
    // An empty rectangle gets no special treatment: its corners still stretch the result.
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

RECT Moved(RECT r, int dx, int dy)
{
    Offset(r, dx, dy);
    return r;
}

// The light direction of a shadow: 0 degrees points right, angles turn counterclockwise on the
// screen (y down).
float ShadowAngle(const CShadowDecoration& s) { return 6.283185f - s.direction * 0.017453292f; }

// The rectangle a cast shadow covers below `cur`.
RECT CastShadowRect(const RECT& cur, const CShadowDecoration& s, int dx, int dy, int reach)
{
    const float w = static_cast<float>(cur.right - cur.left), h = static_cast<float>(cur.bottom - cur.top);
    // With this c, the ratio c / (1 - c) equals 1 / eye.y. For a width of 100, eye.x 0.5 and eye.y
    // 1, c is 0.5, so x0 is -25 / 0.5 = -50 and x1 is 75 / 0.5 = 150. An eye.y of 0 makes the
    // divisor zero; Trunc then brings the infinite or NaN results back to finite integers.
    const float c = 1.0f / (s.eye.y + 1.0f);
    const float x0 = -(w * s.eye.x * c) / (1.0f - c);
    const float x1 = (w - w * s.eye.x * c) / (1.0f - c);
    // The height grows with eye.z: for h 100, eye.y 1 and eye.z 5 it is 100 + 0.1 * 0.5 * 100 * 5
    // / 0.5 = 150. A negative result puts the shadow above the bottom edge instead of below it, so
    // the two cases below keep top less than or equal to bottom.
    const float hn = h + 0.1f * c * h * s.eye.z / (1.0f - c);
    RECT t = cur;
    if (hn >= 0.0f) {
        t.top = cur.bottom;
        t.bottom = cur.bottom + Trunc(hn);
    } else {
        t.top = cur.bottom + Trunc(hn);
        t.bottom = cur.bottom;
    }
    t.left = Trunc(x0);
    t.right = Trunc(x1);
    Offset(t, cur.left, cur.top);
    Offset(t, dx, dy);
    Widen(t, reach);
    Widen(t, 2);
    // The union also takes in `cur` itself, moved and widened, so the result covers the
    // unprojected shape as well as its projection.
    RECT moved = Moved(cur, dx, dy);
    Widen(moved, reach);
    return Union(t, moved);
}

CMaskImage MaskOver(const RECT& r) { return CMaskImage(r.left, r.top, r.right, r.bottom); }

SIZE SizeOf(const CMaskImage& m) { return SIZE{m.width, m.height}; }

// S filled into J at the offset with the bold distance; a plain copy of D when nothing moves or
// grows.
void FillShape(CShapeSet& s, const CMaskImage& d, CMaskImage& j, int mode, int softness, float fx, float fy)
{
    // The exact comparison with zero works because RenderDecorations starts both offsets at
    // exactly 0 and changes them only when a drop or offset shadow adds its step.
    if (fx == 0.0f && fy == 0.0f && softness == 0) {
        j.CopyFrom(d);
        return;
    }
    j.Fill(0);
    s.FillMask(j, mode, static_cast<float>(softness), fx, fy);
}

COLORREF ToColorRef(DWORD argb)
{
    // ARGB keeps red in bits 16 to 23 while a COLORREF keeps it in the lowest byte, so the
    // channels change places: 0xFF102030 becomes 0x00302010. The alpha is dropped.
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// Lays `top` over `layer` pixel by pixel: what was there goes under.
void LayOver(const CArgbImage& top, CArgbImage& layer)
{
    // Pixels are paired by index and not by position, so both images must have been made for the
    // same rectangle. The smaller count only keeps the loop inside both buffers.
    const std::size_t n = std::min(top.PixelCount(), layer.PixelCount());
    for (std::size_t i = 0; i < n; ++i)
        if (top.pixels[i] >> 24) layer.pixels[i] = CompositeUnder(layer.pixels[i], top.pixels[i]);
}

CArgbImage ClearImage(const RECT& r)
{
    CArgbImage image;
    image.Create(r);
    image.Fill(0);
    return image;
}

}  // namespace

bool CGraphBase::IsImageRect(const RECT& r)
{
    // The sides are taken in 64 bits because saturated bounds can lie at both ends of the integer
    // range, where a LONG difference would overflow. Accepted sides run from 1 to 16384.
    const long long w = static_cast<long long>(r.right) - r.left;
    const long long h = static_cast<long long>(r.bottom) - r.top;
    return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide;
}

// Walks the decorations in the order RenderDecorations uses and collects in `w` everything they
// may touch. `cur` is the area of the latest edge or shadow, from which the next shadow starts,
// while `edge`, `fx` and `fy` add up along the way. The picture is created with exactly this
// rectangle, so a decoration that comes to paint further out there needs the same growth here, or
// it is cut off.
RECT CGraphBase::GetBounds()
{
    const RECT b = GetWorldShape().GetBounds();
    if (m_fillMode == kFillStroke) {
        // A stamp centred on the outline sticks out by half its size; the extra pixel makes up for
        // the fraction Trunc drops. A stamp 9 wide gives 4 + 1 = 5 pixels on each side.
        const CFRect stamp = m_strokeBrush.GetStampBounds();
        RECT w = b;
        Widen(w, Trunc(stamp.Width() * 0.5f) + 1, Trunc(stamp.Height() * 0.5f) + 1);
        return w;
    }
    RECT w = b, cur = b;
    int edge = 0, fx = 0, fy = 0;
    std::vector<CDecoration*> list;
    m_decorations->GetReversed(list);
    for (CDecoration* d : list) {
        const int reach = Reach(d->softness);
        switch (d->kind) {
        case CDecoration::kFace:
            Widen(w, reach);
            break;
        case CDecoration::kEdge: {
            // Edges grow outward from the plain bounds `b`, not from `cur`, and their lengths add
            // up. Two edges of length 3 and softness 2 reach 5 + 3 = 8 and then 10 + 3 = 13
            // pixels.
            edge += Trunc(static_cast<CEdgeDecoration*>(d)->length) + 2;
            RECT t = b;
            Widen(t, edge + reach);
            Offset(t, fx, fy);
            w = Union(w, t);
            cur = t;
            break;
        }
        case CDecoration::kShadow: {
            const auto* s = static_cast<CShadowDecoration*>(d);
            const float a = ShadowAngle(*s);
            const int dx = Trunc(std::cos(a) * s->length), dy = Trunc(std::sin(a) * s->length);
            RECT t;
            if (s->type == CShadowDecoration::kCast) {
                t = CastShadowRect(cur, *s, dx, dy, reach);
            } else {
                t = Moved(cur, dx, dy);
                Widen(t, reach);
                // Drop and offset shadows carry the edges above them along, so their steps are
                // summed. A cast shadow adds nothing here, as in RenderDecorations.
                fx += dx;
                fy += dy;
            }
            w = Union(w, t);
            cur = t;
            break;
        }
        case CDecoration::kFrame: {
            const auto* f = static_cast<CFrameDecoration*>(d);
            Widen(w, reach);
            // The four entries of `extend` are left, top, right and bottom. BuildFrameMask takes
            // them off the finished bounds again to find where a higher frame goes, so both places
            // must change together.
            w.left -= f->extend[0];
            w.top -= f->extend[1];
            w.right += f->extend[2];
            w.bottom += f->extend[3];
            break;
        }
        case CDecoration::kBrush: {
            const auto* br = static_cast<CBrushDecoration*>(d);
            Widen(w, reach);
            // An inner brush is masked by the shape, so its strokes need no room beyond it. The
            // other types get half the brush plus two pixels: width 10 gives 7.
            if (br->type != CBrushDecoration::kInner) Widen(w, Trunc(br->brush.width * 0.5f + 2.0f));
            break;
        }
        case CDecoration::kPipe:
            Widen(w, Trunc(static_cast<CPipeDecoration*>(d)->length * 0.5f));
            Widen(w, reach);
            break;
        default:
            break;
        }
    }
    return w;
}

// Gives the area of whatever casts the given cast shadow, which RenderDecorations passes on to
// project the mask. Edges and shadows are followed as in GetBounds, but only the latest area is
// kept, not the union.
RECT CGraphBase::GetBoundsBelow(const CDecoration* decoration)
{
    RECT cur = GetWorldShape().GetBounds();
    const RECT b = cur;
    int edge = 0;
    std::vector<CDecoration*> list;
    m_decorations->GetReversed(list);
    for (CDecoration* d : list) {
        const int reach = Reach(d->softness);
        if (d->kind == CDecoration::kEdge) {
            edge += Trunc(static_cast<CEdgeDecoration*>(d)->length) + 2;
            RECT t = b;
            Widen(t, edge + reach);
            cur = t;
        } else if (d->kind == CDecoration::kShadow) {
            const auto* s = static_cast<CShadowDecoration*>(d);
            // The test comes before the shadow's own step, so the result is the area of the caster
            // and not of its shadow.
            if (d == decoration && s->type == CShadowDecoration::kCast) return cur;
            const float a = ShadowAngle(*s);
            const int dx = Trunc(std::cos(a) * s->length), dy = Trunc(std::sin(a) * s->length);
            if (s->type == CShadowDecoration::kCast) {
                cur = CastShadowRect(cur, *s, dx, dy, reach);
            } else {
                cur = Moved(cur, dx, dy);
                Widen(cur, reach);
            }
        }
    }
    // Reached when the decoration is null, is not in the list or is not a cast shadow.
    return RECT{0, 0, 0, 0};
}

// Fills J with the ring of the frame at `position`, an index into the reversed list. The search
// starts from the full bounds and peels off the extents and softness of each lower frame, so the
// lowest frame lies outermost. Returns 1 when a ring was made. A position that holds no frame
// returns 0 and leaves both masks as they were; a thickness of zero or less clears them and
// returns 0.
int CGraphBase::BuildFrameMask(CMaskImage& j, CMaskImage* clip, int position)
{
    const RECT bounds = GetBounds();
    RECT q{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
    std::vector<CDecoration*> list;
    m_decorations->GetReversed(list);
    for (int i = 0; i < position && i < static_cast<int>(list.size()); ++i) {
        if (list[i]->kind != CDecoration::kFrame) continue;
        const auto* f = static_cast<CFrameDecoration*>(list[i]);
        q.left += f->extend[0];
        q.right -= f->extend[2];
        q.top += f->extend[1];
        q.bottom -= f->extend[3];
        Widen(q, -(Reach(f->softness)), -(Reach(f->softness)));
    }
    if (position < 0 || position >= static_cast<int>(list.size()) || list[position]->kind != CDecoration::kFrame)
        return 0;
    const auto* frame = static_cast<CFrameDecoration*>(list[position]);
    const int thick = frame->thick;
    if (thick <= 0) {
        j.Fill(0);
        if (clip) clip->Fill(0);
        return 0;
    }
    // The ring moves inward by its own blur reach and two more pixels, so that its softened rim
    // still fits into the image. Softness 4 gives 6 + 2 = 8 pixels.
    Widen(q, -(Reach(frame->softness)), -(Reach(frame->softness)));
    Widen(q, -(2), -(2));

    // The fills are made with the origin at the image's top-left, then put in J's place.
    CMaskImage outer(0, 0, j.width, j.height), inner(0, 0, j.width, j.height);
    const int mode = m_decorations->mode;
    auto fillRoundRect = [&](CMaskImage& into, const RECT& r, int radius, float bold) {
        CBezierPath path;
        path.CreateShape(radius > 0 ? 6 : 0, &r, static_cast<float>(std::max(radius, 0)));
        path.SetClosed(1);
        CShapeSet shape;
        shape.AddPath(path, 1);
        shape.FillMask(into, mode, bold, 0.0f, 0.0f);
    };
    const int qw = q.right - q.left, qh = q.bottom - q.top;
    // When the thickness fits, both outlines come from one inset path, and the outer one is that
    // path grown by `thick`, so the ring keeps its width around the corners. For a 200 by 100
    // area, thick 10 and arc 30, the path is 180 by 80 with radius min(20, 39) = 20. Otherwise two
    // separate rectangles are filled.
    if (frame->arc != 0 && qw >= 2 * thick && qh >= 2 * thick) {
        RECT q2 = q;
        Widen(q2, -(thick), -(thick));
        const int f = std::min(frame->arc - thick, std::min((q2.right - q2.left) / 2, (q2.bottom - q2.top) / 2) - 1);
        fillRoundRect(outer, q2, f, static_cast<float>(thick));
        // The clip takes the outer form before the hole is cut, so it keeps the frame and all that
        // lies inside it.
        if (clip) clip->CopyFrom(outer);
        fillRoundRect(inner, q2, f, 0.0f);
    } else {
        const int f = std::min(frame->arc, std::min(qw / 2, qh / 2) - 1);
        fillRoundRect(outer, q, f, 0.0f);
        if (clip) clip->CopyFrom(outer);
        RECT q2 = q;
        Widen(q2, -(thick), -(thick));
        const int w2 = q2.right - q2.left, h2 = q2.bottom - q2.top;
        // When the thickness uses up the whole inside there is no area left for a hole, and this
        // fill is skipped.
        if (w2 > 0 && h2 > 0) fillRoundRect(inner, q2, std::min(frame->arc, std::min(w2 / 2, h2 / 2) - 1), 0.0f);
    }
    outer.Subtract(inner);
    j.CopyFrom(outer);  // bytes only: J keeps its place
    return 1;
}

// Each round makes a colour image `a` and a mask `j`, softens the mask, joins both by the surface
// style into `top` and lays that over `layer`. What one round hands to the next is the previous
// mask `p`, the outer edge mask, the shadow offset and the edge reach. The order of the steps
// inside a round therefore matters.
void CGraphBase::RenderDecorations()
{
    const RECT r = GetBounds();
    CShapeSet& s = GetWorldShape();
    std::vector<CDecoration*> list;
    m_decorations->GetReversed(list);
    const int mode = m_decorations->mode;

    // The old picture goes first, so bounds that are empty or too large leave the object without
    // an image and not with an outdated one.
    ReplaceImage(nullptr);
    if (!IsImageRect(r)) return;
    auto image = std::make_unique<CArgbImage>();
    image->Create(r);
    image->Fill(0);
    CArgbImage layer = ClearImage(r);
    RenderFill(m_decorations->background, *image, false);

    const CTextureRef& materialRef = m_decorations->GetMaterialRef();
    std::unique_ptr<CMaskImage> material = LoadTextureFromFolders(materialRef.path, materialRef.degree, 0, 1.0f, false);
    // A texture without area is treated as no material, so that the shading below is never given
    // an empty one.
    if (material && (material->width <= 0 || material->height <= 0)) material.reset();

    CMaskImage d = MaskOver(r);
    // `d` stays the plain shape, neither moved nor grown, for the whole walk. The running masks
    // start as copies of it, so the first edge or shadow starts from the shape itself.
    s.FillMask(d, mode, 0.0f, 0.0f, 0.0f);
    CMaskImage p = d, outerMask = d, innerMask = d;
    float fx = 0.0f, fy = 0.0f, reachSoFar = 0.0f;
    CMaskImage clipMask = MaskOver(r);
    bool clip = false;
    const RECT local{0, 0, r.right - r.left, r.bottom - r.top};

    for (int k = 0; k < static_cast<int>(list.size()); ++k) {
        CDecoration* dec = list[k];
        const int soft = std::max(dec->softness, 0);
        CArgbImage a = ClearImage(r);
        CMaskImage j = MaskOver(r);
        const int styleKind = dec->style ? dec->style->kind : CSurfaceStyle::kNone;
        bool shapedFill = false;

        // Colour.
        if (dec->kind == CDecoration::kBrush) {
            auto* br = static_cast<CBrushDecoration*>(dec);
            if (br->type == CBrushDecoration::kAll)
                j.Fill(255);
            else
                FillShape(s, d, j, mode, soft, fx, fy);
            if (br->type == CBrushDecoration::kOuter) j.Invert();
            // The strokes are moved from world to image coordinates along with the shadow offset:
            // fx 5.7 and r.left -20 give 5 + 20 = 25.
            StrokeShapeOutlines(s, br->brush, a, 0,
                                POINT{Trunc(fx) - r.left, Trunc(fy) - r.top});
            if (material) LightenDarkenByMask(a, *material);
        } else {
            CGradient g;
            // Gradient kinds 3 to 6 follow the shape and need the finished mask, so their fill
            // waits until after the softening. With the drill and lighting emboss styles they are
            // filled here at once, without a mask.
            if (dec->fill.type == 1 && dec->fill.GetGradient(g) && g.kind >= 3 && g.kind <= 6) {
                shapedFill = true;
                if (styleKind == CSurfaceStyle::kDrill || styleKind == CSurfaceStyle::kLightingEmboss)
                    RenderFill(dec->fill, a, false);
            } else {
                RenderFill(dec->fill, a, false);
            }
            if (material) LightenDarkenByMask(a, *material);
        }

        // Mask.
        switch (dec->kind) {
        case CDecoration::kFace:
            FillShape(s, d, j, mode, soft, fx, fy);
            break;
        case CDecoration::kEdge: {
            auto* e = static_cast<CEdgeDecoration*>(dec);
            // The edge spreads by `rr` to both sides of the reach so far: q1 is the shape grown by
            // the sum, q2 by the difference. With length 4 and softness 2, rr is 5 and the first
            // edge runs from -5 to 5. The reach then becomes 6, so a second such edge runs from 1
            // to 11.
            const float rr = static_cast<float>(soft / 2) + e->length;
            CMaskImage q1 = MaskOver(r);
            s.FillMask(q1, mode, rr + reachSoFar, fx, fy);
            const float g = reachSoFar - rr;
            CMaskImage q2 = MaskOver(r);
            // Below zero the inner border lies inside the shape. Instead of growing, the shape
            // mask then loses the band that a stroke along the outline covers.
            if (g >= 0.0f) {
                s.FillMask(q2, mode, g, fx, fy);
            } else {
                q2.CopyFrom(d);
                CMaskImage t = MaskOver(r);
                s.StrokeIntoMask(t, mode, rr - reachSoFar, fx, fy);
                t.And(q2);
                q2.Subtract(t);
            }
            // The inner type fills from q2 to the previous outer border, the outer type from there
            // to q1, the border type both parts, and the fill type everything within q1.
            switch (e->type) {
            case CEdgeDecoration::kInner: j.CopyFrom(outerMask); j.Subtract(q2); break;
            case CEdgeDecoration::kOuter: j.CopyFrom(q1); j.Subtract(outerMask); break;
            case CEdgeDecoration::kBorder: j.CopyFrom(q1); j.Subtract(q2); break;
            case CEdgeDecoration::kFill: j.CopyFrom(q1); break;
            default: break;
            }
            // The masks move on only after J was built from the old outer one. Moving q1 earlier
            // would leave nothing to copy from.
            outerMask = std::move(q1);
            innerMask = std::move(q2);
            reachSoFar += static_cast<float>(soft) + e->length;
            break;
        }
        case CDecoration::kShadow: {
            auto* sh = static_cast<CShadowDecoration*>(dec);
            const float ang = ShadowAngle(*sh);
            const float qx = std::cos(ang) * sh->length, qy = std::sin(ang) * sh->length;
            if (sh->type == CShadowDecoration::kDrop) {
                if (CGLRenderer* gl = GetGLRenderer()) gl->SmearMask(p, j, sh->length, ang);
            } else if (sh->type == CShadowDecoration::kOffset) {
                ShiftMaskBytes(j.bits, p.bits, SizeOf(p), POINT{Trunc(qx), Trunc(qy)});
            } else if (sh->type == CShadowDecoration::kCast) {
                CMaskImage t = MaskOver(r);
                // GetBoundsBelow answers in world coordinates, while the projection works inside
                // the image, so the image's corner is taken off.
                RECT part = GetBoundsBelow(dec);
                Offset(part, -r.left, -r.top);
                if (CGLRenderer* gl = GetGLRenderer()) gl->ProjectMaskShadow(p, t, part, sh->eye);
                ShiftMaskBytes(j.bits, t.bits, SizeOf(t), POINT{Trunc(qx), Trunc(qy)});
            }
            if (sh->type != CShadowDecoration::kCast) {
                fx += qx;
                fy += qy;
            }
            break;
        }
        case CDecoration::kFrame: {
            auto* f = static_cast<CFrameDecoration*>(dec);
            BuildFrameMask(j, f->cut ? &clipMask : nullptr, k);
            break;
        }
        case CDecoration::kPipe:
            s.StrokeIntoMask(j, mode, static_cast<CPipeDecoration*>(dec)->length * 0.5f, fx, fy);
            break;
        default:
            break;
        }

        // Softening.
        if (soft > 0) {
            // The emboss styles read their relief from J, so the mask gets a box blur and a 3 by 3
            // smoothing before the Gaussian blur that every soft mask gets.
            if (dec->show && (styleKind == CSurfaceStyle::kEmboss || styleKind == CSurfaceStyle::kEmbossAlt)) {
                BoxBlurMaskInPlace(j.bits, j.width, j.height, soft, soft);
                SmoothMask3x3(j.bits, j.width, j.height);
            }
            GaussianBlurMask(j.bits, SizeOf(j), soft);
            if (dec->kind == CDecoration::kFrame) GaussianBlurMask(clipMask.bits, SizeOf(clipMask), soft);
        }

        // The fill laid out by the shape.
        auto softStroke = [&](int percent) {
            // The cast below is unchecked, so this may be called for pipe decorations only, as
            // both callers make sure.
            CMaskImage t(j.x, j.y, j.x + j.width, j.y + j.height);
            s.SoftStrokeIntoMask(t, mode, percent, static_cast<CPipeDecoration*>(dec)->length * 0.5f, fx, fy);
            return t;
        };
        if (shapedFill && styleKind != CSurfaceStyle::kDrill && styleKind != CSurfaceStyle::kLightingEmboss) {
            if (dec->kind == CDecoration::kPipe) {
                CMaskImage t = softStroke(100);
                RenderFill(dec->fill, a, false, &j, &t);
            } else {
                RenderFill(dec->fill, a, false, &j);
            }
        }

        // Composition onto the layer.
        if (dec->show) {
            // A hidden decoration skips only this block. Its mask, shadow offset and edge reach
            // still count for the decorations above it.
            CArgbImage top = ClearImage(r);
            switch (styleKind) {
            case CSurfaceStyle::kEmboss:
            case CSurfaceStyle::kEmbossAlt: {
                const auto* st = static_cast<const CEmbossStyle*>(dec->style.get());
                ReliefSettings relief;
                relief.enable = st->kind;
                relief.depth = st->height;
                relief.angle = st->direction;
                relief.blur = st->softness;
                relief.absolute = st->bright;
                std::unique_ptr<CMaskImage> h = BuildReliefMap(relief, nullptr, j, local, local);
                if (!h) {
                    CompositeUnderWithMask(j, a, top);
                } else if (st->bright) {
                    AddReliefLight(a, j, *h, ToColorRef(st->colour), top);
                } else {
                    ShadeWithRelief(a, j, *h, ToColorRef(st->colour), top);
                }
                break;
            }
            case CSurfaceStyle::kLighting3D:
            case CSurfaceStyle::kDrill:
            case CSurfaceStyle::kLightingEmboss: {
                const auto* st = static_cast<const CLightingStyle*>(dec->style.get());
                if (dec->kind == CDecoration::kPipe) {
                    CMaskImage t = softStroke(Trunc(st->width));
                    RenderEmbossStyle(*st, a, j, t, top);
                } else {
                    RenderBevelStyle(*st, a, j, top);
                }
                break;
            }
            case CSurfaceStyle::kGradient:
                RenderContourGradientStyle(*static_cast<const CGradientStyle*>(dec->style.get()), a, j, top);
                break;
            case CSurfaceStyle::kShine: {
                const auto* st = static_cast<const CShineStyle*>(dec->style.get());
                const auto* edge = dec->kind == CDecoration::kEdge ? static_cast<CEdgeDecoration*>(dec) : nullptr;
                // Pipe shading is kept for faces and for a border edge that comes first and has no
                // softness. The reach already includes this edge: length 4 without softness gives
                // 4 == 4, while softness 2 makes it 6. Everything else is laid down flat.
                if (dec->kind == CDecoration::kFace ||
                    (edge && edge->type == CEdgeDecoration::kBorder && reachSoFar == edge->length)) {
                    CSegmentGrid grid;
                    grid.rect = r;
                    const int radius = Trunc(st->radius) + 2;
                    s.BuildSegmentGrid(grid, radius, fx, fy);
                    PipeSettings pipe;
                    pipe.radius = st->radius;
                    // The lambda holds its own copy of the light and so does not depend on the
                    // style object.
                    const CLight light = st->light;
                    pipe.light = [light](DWORD colour, const CVector3f& normal, const CVector3f& point) {
                        return ShadePixel(point, normal, light, colour);
                    };
                    if (s.GetRasterizer()) ShadePipe(pipe, *s.GetRasterizer(), grid, j, a, top);
                } else {
                    CompositeUnderWithMask(j, a, top);
                }
                break;
            }
            default:
                CompositeUnderWithMask(j, a, top);
                break;
            }
            LayOver(top, layer);
            if (dec->kind == CDecoration::kFrame && static_cast<CFrameDecoration*>(dec)->cut) clip = true;
        }

        // The next decoration's previous mask.
        if (dec->kind == CDecoration::kBrush) {
            const std::size_t n = std::min(j.ByteCount(), a.PixelCount());
            // A brush hands on the alpha of its strokes and not the area it was allowed to paint
            // in, so a shadow above it takes the form of the strokes.
            for (std::size_t i = 0; i < n; ++i) j.bits[i] = static_cast<BYTE>(a.pixels[i] >> 24);
        }
        p = std::move(j);
    }

    image->DrawOver(layer);
    // The cut comes after the background and the layer are joined, so it trims the background too.
    // The mask texture follows and acts on the whole picture.
    if (clip) image->ApplyMask(clipMask, 0, 0);
    const CTextureRef& maskRef = m_decorations->GetMaskRef();
    if (std::unique_ptr<CMaskImage> x = LoadTextureFromFolders(maskRef.path, maskRef.degree, 0, 1.0f, false))
        MultiplyAlphaByMask(*image, *x, false, false);
    ReplaceImage(std::move(image));
}

void CGraphBase::BuildStrokeImage()
{
    if (!m_outline) return;
    // The outline moves so that its widened bounds start at (0, 0); a second build finds it there.
    const RECT first = GetBounds();
    // Negated as floats: bounds read from a file may reach the integers' lowest value.
    m_outline->Offset(-static_cast<float>(first.left), -static_cast<float>(first.top));
    const RECT r = GetBounds();
    ReplaceImage(nullptr);
    if (!IsImageRect(r)) {
        // A picture that cannot be made must not leave the object shifted, so the outline goes
        // back by the same amounts.
        m_outline->Offset(static_cast<float>(first.left), static_cast<float>(first.top));
        return;
    }
    auto image = std::make_unique<CArgbImage>();
    image->Create(r);
    image->Fill(0);
    // The stroke shows the object's fill; neither the fill nor the stroke brush is changed.
    RenderBrushStroke(GetWorldShape(), m_strokeBrush, m_fill, *image);
    ReplaceImage(std::move(image));
}
