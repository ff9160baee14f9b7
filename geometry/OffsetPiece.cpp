/*
 * Approximates both offsets of a cubic segment by quintics, splitting the segment until they fit.
 * SetSource and the distance come first; Refine then fits, measures and splits, and Flatten halves
 * the resulting curves without fitting them again. SplitAt links a new piece right after the one
 * it was cut from, which keeps the list in path order, and all pieces of a segment share one count
 * that limits their number.
 */
#include "geometry/OffsetPiece.h"

#include "geometry/OffsetIntegrand.h"
#include "geometry/PointMath.h"

#include <algorithm>
#include <cmath>

COffsetPiece::COffsetPiece() : offset{CBezierCurveN(6), CBezierCurveN(6)}, source(4), m_segmentPieces(std::make_shared<int>(1))
{
}

COffsetPiece::~COffsetPiece()
{
    // One at a time: a chain of thousands of pieces must not recurse through the destructors.
    std::unique_ptr<COffsetPiece> next = std::move(m_next);
    while (next) next = std::move(next->m_next);
}

void COffsetPiece::LinkAfter(std::unique_ptr<COffsetPiece> piece)
{
    if (!piece) return;
    COffsetPiece* tail = piece.get();
    while (tail->m_next) tail = tail->m_next.get();
    // The old successors move to the tail of the new chain before m_next is assigned, which would
    // otherwise free them: inserting B, D after A in the list A, C gives A, B, D, C.
    tail->m_next = std::move(m_next);
    if (tail->m_next) tail->m_next->m_prev = tail;
    piece->m_prev = this;
    m_next = std::move(piece);
}

void COffsetPiece::SetSource(CFPoint* p)
{
    // The nudge is 1% of the vector from p[1] to p[2]: p[0] = p[1] = (0, 0) and p[2] = (50, 0)
    // give p[1] = (0.5, 0). The next line uses the moved p[1].
    if (FPointDistance(p[0], p[1]) < 0.01f) p[1] = p[0] + (p[2] - p[1]) * 0.01f;
    if (FPointDistance(p[2], p[3]) < 0.01f) p[2] = p[1] + (p[3] - p[1]) * 0.99f;
    source.SetPoints(p);
}

void COffsetPiece::FitOffset(int side)
{
    CFPoint a[4];
    for (int n = 0; n < 4; ++n) {
        COffsetLegendreIntegrand integrand(n);
        integrand.source = &source;
        integrand.distance = distance;
        integrand.side = side;
        a[n] = GaussLegendre5(integrand);
    }
    // Value and derivatives at t = 0 of the cubic sum of a_n P_n(2t - 1).
    const CFPoint q0 = a[0] - a[1] + a[2] - a[3];
    // d1, d2 and d3 are the factors of t, t^2 and t^3. For a[2] they follow from P_2(2t - 1) =
    // 6t^2 - 6t + 1.
    const CFPoint d1 = a[1] * 2.0f - a[2] * 6.0f + a[3] * 12.0f;
    const CFPoint d2 = a[2] * 6.0f - a[3] * 30.0f;
    const CFPoint d3 = a[3] * 20.0f;
    CBezierCurveN& curve = offset[side == 1 ? 0 : 1];
    curve.Alloc(6);
    curve[0] = side == 1 ? source.OffsetPointLeft(0.0f, distance) : source.OffsetPointRight(0.0f, distance);
    // Multiplying the cubic's Bezier controls by t * (1 - t) gives the quintic's inner controls,
    // scaled by 1/5, 3/10, 3/10 and 1/5. The two end controls are exact offset points.
    curve[1] = q0 * 0.2f;
    curve[2] = (q0 + d1 * 0.3333333f) * 0.3f;
    curve[3] = ((q0 + d1 * 0.6666667f) + d2 * 0.3333333f) * 0.3f;
    curve[4] = (((q0 + d1) + d2) + d3) * 0.2f;
    curve[5] = side == 1 ? source.OffsetPointLeft(1.0f, distance) : source.OffsetPointRight(1.0f, distance);
}

float COffsetPiece::MaxErrorParam() const
{
    float left = source[0].x, right = left, top = source[0].y, bottom = top;
    for (int i = 1; i < 4; ++i) {
        left = std::min(left, source[i].x);
        right = std::max(right, source[i].x);
        top = std::min(top, source[i].y);
        bottom = std::max(bottom, source[i].y);
    }
    if (right - left < 0.01f || bottom - top < 0.01f) return -1.0f;
    // Starting from kExactFit lets smaller deviations pass as -1. The samples lie at i / 49 and
    // leave out the ends, where the fit is exact by construction.
    float worst = kExactFit, at = -1.0f;
    for (int i = 1; i <= 48; ++i) {
        const float t = static_cast<float>(i) * 0.020408163f;
        const float dl = FPointDistance(offset[0].Evaluate(t), source.OffsetPointLeft(t, distance));
        const float dr = FPointDistance(offset[1].Evaluate(t), source.OffsetPointRight(t, distance));
        if (dl > worst) {
            worst = dl;
            at = t;
        }
        if (dr > worst) {
            worst = dr;
            at = t;
        }
    }
    return at;
}

bool COffsetPiece::MaySplit() const
{
    return m_depth < kMaxDepth && *m_segmentPieces < kMaxPieces;
}

COffsetPiece* COffsetPiece::SplitAt(float t)
{
    if (!MaySplit()) return nullptr;
    auto piece = std::make_unique<COffsetPiece>();
    piece->distance = distance;
    source.SplitInto(t, source, piece->source);
    offset[0].SplitInto(t, offset[0], piece->offset[0]);
    offset[1].SplitInto(t, offset[1], piece->offset[1]);
    // Raised before it is copied, so both halves carry the new depth.
    ++m_depth;
    piece->m_depth = m_depth;
    piece->m_segmentPieces = m_segmentPieces;
    ++*m_segmentPieces;
    COffsetPiece* added = piece.get();
    LinkAfter(std::move(piece));
    return added;
}

void COffsetPiece::Refine()
{
    // The recursion takes the first part of a split and the loop goes on with the second, so call
    // depth is bounded by kMaxDepth and pieces that already followed this one are not visited.
    COffsetPiece* piece = this;
    while (piece) {
        piece->FitOffset(1);
        piece->FitOffset(0);
        const float x = piece->MaxErrorParam();
        if (x <= 0.01f || x >= 0.99f) return;
        COffsetPiece* added = piece->SplitAt(x);
        if (!added) return;
        piece->Refine();
        piece = added;
    }
}

void COffsetPiece::Flatten()
{
    COffsetPiece* piece = this;
    while (piece) {
        if (piece->source.IsFlat(kFlatness) && piece->offset[0].IsFlat(kFlatness) && piece->offset[1].IsFlat(kFlatness))
            return;
        COffsetPiece* added = piece->SplitAt(0.5f);
        if (!added) return;
        piece->Flatten();
        piece = added;
    }
}
