#pragma once

// One piece of a cubic path segment with quintic approximations of its two offset curves at a
// distance. Pieces form a list in path order; refining splits a piece where a fit strays most
// from the exact offset, flattening halves pieces until the piece and both offsets are straight
// to a thousandth of a pixel.
//
// Splitting is bounded per path segment: no piece nests deeper than kMaxDepth splits and a
// segment never grows past kMaxPieces pieces. Curves of any sensible size stay far below both;
// huge or broken coordinates, where float rounding exceeds every tolerance, stop there instead
// of splitting without end.

#include "geometry/BezierCurveN.h"

#include <memory>

class COffsetPiece {
public:
    static constexpr int kMaxDepth = 64;
    static constexpr int kMaxPieces = 16384;
    // Deviations of a fit at or below this are rounding, not error: the strip's own flatness.
    static constexpr float kExactFit = 0.001f;
    static constexpr float kFlatness = 0.001f;

    COffsetPiece();
    // Frees the pieces linked after this one too.
    ~COffsetPiece();
    COffsetPiece(const COffsetPiece&) = delete;
    COffsetPiece& operator=(const COffsetPiece&) = delete;

    // Takes the segment p0..p3 as the source. A control within 0.01 of its end point is first
    // moved off it (written back into segment), so that the ends have a direction.
    void SetSource(CFPoint* segment);
    // Fits the first offset curve (side 1, on the side of the normal (-dy, dx) of the direction
    // (dx, dy)) or the second (side 0, the other side).
    void FitOffset(int side);
    // The sample parameter where a fit strays most from the exact offset; -1 when the source is
    // thinner than 0.01 either way or every sample is exact.
    float MaxErrorParam() const;
    void Refine();
    // Splits the three curves at t: this piece keeps 0..t; the returned piece, linked right after
    // it, takes t..1. Null when the caps are reached.
    COffsetPiece* SplitAt(float t);
    void Flatten();

    COffsetPiece* Next() const { return m_next.get(); }
    COffsetPiece* Prev() const { return m_prev; }
    // Links piece (and whatever follows it) right after this one; this piece's old successors
    // follow the end of that chain.
    void LinkAfter(std::unique_ptr<COffsetPiece> piece);

    float distance = 30.0f;
    CBezierCurveN offset[2];
    CBezierCurveN source;

private:
    bool MaySplit() const;

    std::unique_ptr<COffsetPiece> m_next;
    COffsetPiece* m_prev = nullptr;
    int m_depth = 0;
    // The piece count of this piece's path segment, shared by all its pieces.
    std::shared_ptr<int> m_segmentPieces;
};
