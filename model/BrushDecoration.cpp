/*
 * Copies, stores and blends a brush decoration, leaving the shared fields to the base class and
 * the stroke to its brush.
 */
#include "model/BrushDecoration.h"

#include "platform/Archive.h"

std::unique_ptr<CDecoration> CBrushDecoration::Clone() const
{
    return std::make_unique<CBrushDecoration>(*this);
}

void CBrushDecoration::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << type;
        SerializeBase(ar);
        brush.Serialize(ar);
        return;
    }
    // Read into a copy and assigned last: if a read throws midway, this decoration keeps its old
    // values.
    CBrushDecoration read(*this);
    ar >> read.type;
    read.SerializeBase(ar);
    read.brush.Serialize(ar);
    *this = read;
}

void CBrushDecoration::Tween(const CDecoration& a, const CDecoration& b, float t)
{
    const auto* ba = dynamic_cast<const CBrushDecoration*>(&a);
    const auto* bb = dynamic_cast<const CBrushDecoration*>(&b);
    if (!ba || !bb) return;
    brush.Tween(ba->brush, bb->brush, t);
    TweenBase(a, b, t);
}
