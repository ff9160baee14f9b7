/*
 * Copies, stores and blends the settings of the emboss relief. A load fills a temporary copy and
 * assigns it only after the kind is accepted, and a blend needs two styles of the same kind, so a
 * refused record or pair leaves the object unchanged.
 */
#include "model/EmbossStyle.h"

#include "geometry/FileVersion.h"
#include "paint/Gradient.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"

std::unique_ptr<CSurfaceStyle> CEmbossStyle::Clone() const
{
    return std::make_unique<CEmbossStyle>(*this);
}

void CEmbossStyle::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kind << height << bright << direction << softness << colour;
        return;
    }
    CEmbossStyle read(*this);
    ar >> read.kind >> read.height;
    // The word is missing from older records; read then keeps the bright value it copied from this
    // object.
    if (GetFileBuild() >= kEmbossBrightBuild) ar >> read.bright;
    ar >> read.direction >> read.softness >> read.colour;
    if (read.kind != kEmboss && read.kind != kEmbossAlt)
        throw CArchiveException(CArchiveException::badClass, "emboss style kind");
    *this = read;
}

void CEmbossStyle::Tween(const CSurfaceStyle& a, const CSurfaceStyle& b, float t)
{
    const auto* ea = dynamic_cast<const CEmbossStyle*>(&a);
    const auto* eb = dynamic_cast<const CEmbossStyle*>(&b);
    if (!ea || !eb || ea->kind != eb->kind) return;
    const CEmbossStyle from(*ea), to(*eb);  // this may be a or b
    height = TweenInt(from.height, to.height, t);
    direction = TweenInt(from.direction, to.direction, t);
    softness = TweenInt(from.softness, to.softness, t);
    LerpColor(from.colour, to.colour, colour, t);
}
