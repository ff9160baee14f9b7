/*
 * Implements what the decoration kinds have in common: copying, the shared part of the record,
 * blending between two states, and creation from a kind number. Each decoration owns its surface
 * style through a pointer, so copies clone it and loading creates a new one from the style kind
 * stored ahead of it. Unknown kinds yield null from the factory and an archive exception while
 * reading.
 */
#include "model/Decoration.h"

#include "model/BrushDecoration.h"
#include "model/EdgeDecoration.h"
#include "model/FaceDecoration.h"
#include "model/FrameDecoration.h"
#include "model/PipeDecoration.h"
#include "model/ShadowDecoration.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"

CDecoration::CDecoration(int decorationKind) : kind(decorationKind), style(std::make_unique<CSurfaceStyle>())
{
    fill.color = 0xff000000;
}

CDecoration::CDecoration(const CDecoration& other)
    : kind(other.kind), fill(other.fill), style(other.style->Clone()), softness(other.softness), show(other.show)
{
}

CDecoration& CDecoration::operator=(const CDecoration& other)
{
    if (this == &other) return *this;
    kind = other.kind;
    fill = other.fill;
    // Cloned, not shared: a later change to one decoration's style must not show in the other.
    style = other.style->Clone();
    softness = other.softness;
    show = other.show;
    return *this;
}

void CDecoration::SerializeBase(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The style kind precedes the style's own data because the reader needs it to create the
        // right object. The load branch must follow this same order.
        ar << kind << softness << show << style->kind;
        style->Serialize(ar);
        fill.Serialize(ar);
        return;
    }
    // The caller reads into a copy of this decoration and keeps it only when the whole record
    // was read; here the fields can be replaced as they come.
    std::int32_t storedKind = 0, storedStyleKind = 0;
    ar >> storedKind;
    // The renderer treats a decoration by its kind word: it must name this class.
    if (storedKind != kind) throw CArchiveException(CArchiveException::badClass, "decoration kind");
    ar >> softness >> show >> storedStyleKind;
    std::unique_ptr<CSurfaceStyle> newStyle = CreateSurfaceStyle(storedStyleKind);
    if (!newStyle) throw CArchiveException(CArchiveException::badClass, "surface style kind");
    // The new style replaces the old one only after it has been read, so an exception here leaves
    // the old style in place.
    newStyle->Serialize(ar);
    style = std::move(newStyle);
    fill.Serialize(ar);
}

// Fill and softness are worked out in locals and stored last, so a or b may be this decoration
// itself without its fill or softness changing too early. The show flag is not blended and keeps
// its value.
void CDecoration::TweenBase(const CDecoration& a, const CDecoration& b, float t)
{
    CFillStyle blended;
    CFillStyle::Tween(a.fill, b.fill, blended, t);
    const std::int32_t soft = TweenInt(a.softness, b.softness, t);
    style->Tween(*a.style, *b.style, t);
    fill = blended;
    softness = soft;
}

std::unique_ptr<CDecoration> CreateDecoration(int kind)
{
    switch (kind) {
    case CDecoration::kFace: return std::make_unique<CFaceDecoration>();
    case CDecoration::kEdge: return std::make_unique<CEdgeDecoration>();
    case CDecoration::kShadow: return std::make_unique<CShadowDecoration>();
    case CDecoration::kFrame: return std::make_unique<CFrameDecoration>();
    case CDecoration::kBrush: return std::make_unique<CBrushDecoration>();
    case CDecoration::kPipe: return std::make_unique<CPipeDecoration>();
    default: return nullptr;
    }
}

// The kind is checked before anything is read from the archive, and the caller owns the result,
// which is never null.
std::unique_ptr<CDecoration> ReadDecoration(CArchive& ar, int kind)
{
    std::unique_ptr<CDecoration> decoration = CreateDecoration(kind);
    if (!decoration) throw CArchiveException(CArchiveException::badClass, "decoration kind");
    decoration->Serialize(ar);
    return decoration;
}
