/*
 * Copies, stores and blends a gradient style; loading and blending both work from local copies
 * before this object takes the result.
 */
#include "model/GradientStyle.h"

#include "platform/Archive.h"

std::unique_ptr<CSurfaceStyle> CGradientStyle::Clone() const
{
    return std::make_unique<CGradientStyle>(*this);
}

void CGradientStyle::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << profile << reserved << factor;
        ramp.Serialize(ar);
        return;
    }
    // The fields are read into a copy and assigned last, so a read that throws leaves this style
    // as it was.
    CGradientStyle read(*this);
    ar >> read.profile >> read.reserved >> read.factor;
    read.ramp.Serialize(ar);
    *this = read;
}

void CGradientStyle::Tween(const CSurfaceStyle& a, const CSurfaceStyle& b, float t)
{
    const auto* ga = dynamic_cast<const CGradientStyle*>(&a);
    const auto* gb = dynamic_cast<const CGradientStyle*>(&b);
    // A failed cast or unequal kinds leave this style untouched.
    if (!ga || !gb || ga->kind != gb->kind) return;
    const CGradientStyle from(*ga), to(*gb);  // this may be a or b
    *this = from;
    TweenGradient(from.ramp, to.ramp, t, ramp);
}
