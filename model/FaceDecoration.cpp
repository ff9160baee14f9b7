/*
 * Face decorations add no fields of their own, so storing and blending pass straight to the base;
 * a load goes through a copy, so a throw midway changes nothing here.
 */
#include "model/FaceDecoration.h"

#include "platform/Archive.h"

std::unique_ptr<CDecoration> CFaceDecoration::Clone() const
{
    return std::make_unique<CFaceDecoration>(*this);
}

void CFaceDecoration::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        SerializeBase(ar);
        return;
    }
    CFaceDecoration read(*this);
    read.SerializeBase(ar);
    *this = read;
}

void CFaceDecoration::Tween(const CDecoration& a, const CDecoration& b, float t)
{
    TweenBase(a, b, t);
}
