/*
 * Turns kind numbers into style objects and gives the base class its copy, record and tween. The
 * base methods serve kind 0, whose record is the kind word alone.
 */
#include "model/SurfaceStyle.h"

#include "model/EmbossStyle.h"
#include "model/GradientStyle.h"
#include "model/LightingStyle.h"
#include "model/ShineStyle.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"

#include <typeinfo>

std::unique_ptr<CSurfaceStyle> CSurfaceStyle::Clone() const
{
    // The copy constructor is protected, so std::make_unique could not call it; a member can.
    return std::unique_ptr<CSurfaceStyle>(new CSurfaceStyle(*this));
}

void CSurfaceStyle::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kind;
        return;
    }
    std::int32_t stored = 0;
    ar >> stored;
    // Checked before the assignment, so a refused record leaves kind as it was.
    if (stored != kNone) throw CArchiveException(CArchiveException::badClass, "surface style kind");
    kind = stored;
}

void CSurfaceStyle::Tween(const CSurfaceStyle& a, const CSurfaceStyle&, float)
{
    // A kind word naming another class would send the renderers to the wrong record.
    if (typeid(a) == typeid(*this)) kind = a.kind;
}

std::unique_ptr<CSurfaceStyle> CreateSurfaceStyle(int kind)
{
    switch (kind) {
    case CSurfaceStyle::kNone:
        return std::make_unique<CSurfaceStyle>();
    case CSurfaceStyle::kEmboss:
    case CSurfaceStyle::kEmbossAlt: {
        auto style = std::make_unique<CEmbossStyle>();
        style->kind = kind;
        return style;
    }
    case CSurfaceStyle::kLighting3D:
    case CSurfaceStyle::kDrill:
    case CSurfaceStyle::kLightingEmboss: {
        // The constructor is given 2 for all three kinds, and the real kind is written afterwards:
        // a stored 3 yields a style built as 2 and labelled 3.
        auto style = std::make_unique<CLightingStyle>(CSurfaceStyle::kLighting3D);
        style->kind = kind;
        return style;
    }
    case CSurfaceStyle::kGradient:
        return std::make_unique<CGradientStyle>();
    case CSurfaceStyle::kShine:
        return std::make_unique<CShineStyle>();
    default:
        return nullptr;
    }
}
