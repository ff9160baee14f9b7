#pragma once

// An edge band along the outline, inside, outside, across it or as a fill.

#include "model/Decoration.h"

class CEdgeDecoration : public CDecoration {
public:
    enum Type { kInner = 0, kOuter = 1, kBorder = 2, kFill = 3 };

    CEdgeDecoration() : CDecoration(kEdge) {}

    std::unique_ptr<CDecoration> Clone() const override;
    // The base record, type, length.
    void Serialize(CArchive& ar) override;
    // Only between two edges: the base fields and the length; the type stays.
    void Tween(const CDecoration& a, const CDecoration& b, float t) override;

    std::int32_t type = kOuter;
    float length = 3.0f;  // the band's width
};
