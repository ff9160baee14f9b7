/*
 * Adds the edge's own two fields to copying, storing and blending, leaving the rest to the base
 * helpers.
 */
#include "model/EdgeDecoration.h"

#include "platform/Archive.h"

std::unique_ptr<CDecoration> CEdgeDecoration::Clone() const
{
    return std::make_unique<CEdgeDecoration>(*this);
}

void CEdgeDecoration::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        SerializeBase(ar);
        ar << type << length;
        return;
    }
    // Reading goes into a copy, so a read that throws midway leaves this edge unchanged.
    CEdgeDecoration read(*this);
    read.SerializeBase(ar);
    ar >> read.type >> read.length;
    *this = read;
}

void CEdgeDecoration::Tween(const CDecoration& a, const CDecoration& b, float t)
{
    const auto* ea = dynamic_cast<const CEdgeDecoration*>(&a);
    const auto* eb = dynamic_cast<const CEdgeDecoration*>(&b);
    if (!ea || !eb) return;
    const float len = TweenFloat(ea->length, eb->length, t);
    TweenBase(a, b, t);
    length = len;
}
