#pragma once

// A brush stroke along the outline, inside it, outside it or across it.

#include "model/Decoration.h"
#include "paint/PaintBrush.h"

class CBrushDecoration : public CDecoration {
public:
    enum Type { kInner = 0, kOuter = 1, kAll = 2 };

    CBrushDecoration() : CDecoration(kBrush) {}

    std::unique_ptr<CDecoration> Clone() const override;
    // Unlike the other kinds, the type comes first: type, the base record, the brush record.
    void Serialize(CArchive& ar) override;
    // Only between two brush decorations: the brush, then the base fields; the type stays.
    void Tween(const CDecoration& a, const CDecoration& b, float t) override;

    std::int32_t type = kAll;
    CPaintBrush brush;
};
