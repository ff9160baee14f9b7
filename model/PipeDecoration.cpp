/*
 * Copies, stores and blends a pipe, leaving the shared fields to the base class and adding the
 * length after them.
 */
#include "model/PipeDecoration.h"

#include "platform/Archive.h"

std::unique_ptr<CDecoration> CPipeDecoration::Clone() const
{
    return std::make_unique<CPipeDecoration>(*this);
}

void CPipeDecoration::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        SerializeBase(ar);
        ar << length;
        return;
    }
    // The record is read into a copy, so a failed read leaves this pipe unchanged.
    CPipeDecoration read(*this);
    read.SerializeBase(ar);
    ar >> read.length;
    *this = read;
}

void CPipeDecoration::Tween(const CDecoration& a, const CDecoration& b, float t)
{
    const auto* pa = dynamic_cast<const CPipeDecoration*>(&a);
    const auto* pb = dynamic_cast<const CPipeDecoration*>(&b);
    if (!pa || !pb) return;
    const float len = TweenFloat(pa->length, pb->length, t);
    TweenBase(a, b, t);
    length = len;
}
