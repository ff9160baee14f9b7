/*
 * Holds, copies, compares, stores and blends the content of a fill. A fill owns up to three
 * objects, two extra layers and one content object, and copying duplicates them, so no two fills
 * share one. The content is reached through AsImage and AsGradient, which give null unless both
 * kind and class match. Loading builds a separate fill and swaps it in at the end, and Tween works
 * on copies of the ramps.
 */
#include "paint/FillStyle.h"

#include "geometry/FileVersion.h"
#include "paint/FillLayer.h"
#include "paint/GradientFill.h"
#include "paint/ImageFill.h"
#include "paint/TransformedFillLayer.h"
#include "platform/Archive.h"

#include <utility>

namespace {

// Builds a new object by kind; content whose kind and class disagree, or of any other kind, is
// dropped, leaving the copy without content.
std::unique_ptr<CFillObject> CopyContent(const CFillObject* src)
{
    if (!src) return nullptr;
    if (src->kind == 1)
        if (const auto* image = dynamic_cast<const CImageFill*>(src)) {
            auto out = std::make_unique<CImageFill>();
            out->CopyImageFields(*image);
            return out;
        }
    if (src->kind == 4)
        if (const auto* g = dynamic_cast<const CGradientFill*>(src)) return std::make_unique<CGradientFill>(*g);
    return nullptr;
}

// The static_casts further down rely on this check of both kind and class having succeeded first.
const CImageFill* AsImage(const CFillObject* o) { return o && o->kind == 1 ? dynamic_cast<const CImageFill*>(o) : nullptr; }
const CGradientFill* AsGradient(const CFillObject* o)
{
    return o && o->kind == 4 ? dynamic_cast<const CGradientFill*>(o) : nullptr;
}

// The fill's ramp, or the default ramp when it holds none.
CGradient RampOf(const CFillStyle& f)
{
    CGradient g;
    f.GetGradient(g);
    return g;
}

}  // namespace

CFillStyle::CFillStyle() = default;

CFillStyle::CFillStyle(const CFillStyle& other) { *this = other; }

CFillStyle::~CFillStyle() { FreeObjects(); }

CFillStyle& CFillStyle::operator=(const CFillStyle& other)
{
    if (this == &other) return *this;
    type = other.type;
    color = other.color;
    m_layer = other.m_layer ? std::make_unique<CFillLayer>(*other.m_layer) : nullptr;
    m_transformedLayer =
        other.m_transformedLayer ? std::make_unique<CTransformedFillLayer>(*other.m_transformedLayer) : nullptr;
    m_content = CopyContent(other.m_content.get());
    textureEffect = other.textureEffect;
    return *this;
}

// The colour counts only for colour fills, so two gradient fills with different `color` values can
// be equal. The extra layers take no part in the comparison.
bool CFillStyle::operator==(const CFillStyle& other) const
{
    if (type != other.type) return false;
    if (type == kColor && color != other.color) return false;
    if (!(textureEffect == other.textureEffect)) return false;
    if (!m_content || !other.m_content) return true;
    if (m_content->kind != other.m_content->kind) return false;
    const CImageFill* ia = AsImage(m_content.get());
    const CImageFill* ib = AsImage(other.m_content.get());
    if (ia && ib) return ia->SameContent(*ib);
    const CGradientFill* ga = AsGradient(m_content.get());
    const CGradientFill* gb = AsGradient(other.m_content.get());
    if (ga && gb) return ga->gradient == gb->gradient;
    return true;
}

bool CFillStyle::IsImageFile(const std::string& path) const
{
    const CImageFill* image = AsImage(m_content.get());
    return type == kImage && image && image->file == path;
}

// Replaces any content but leaves `type` alone, which the caller has to set for the gradient to be
// drawn.
void CFillStyle::SetGradient(const CGradient& gradient)
{
    auto fill = std::make_unique<CGradientFill>();
    fill->gradient = gradient;
    m_content = std::move(fill);
}

// An existing image object is kept when the type is already kImage, so changing the path preserves
// its other settings. Under any other type the content is discarded and a fresh image object made.
// The type itself is not changed here.
void CFillStyle::SetImageFile(const std::string& path)
{
    if (type != kImage) m_content.reset();
    if (m_content && !AsImage(m_content.get())) m_content.reset();
    if (!m_content) m_content = std::make_unique<CImageFill>();
    static_cast<CImageFill&>(*m_content).file = path;
}

bool CFillStyle::GetGradient(CGradient& out) const
{
    const CGradientFill* g = AsGradient(m_content.get());
    if (!g) return false;
    out = g->gradient;
    return true;
}

bool CFillStyle::GetImageFile(std::string& out) const
{
    const CImageFill* image = AsImage(m_content.get());
    if (!image) return false;
    out = image->file;
    return true;
}

void CFillStyle::SetRamp(const CGradient& gradient)
{
    // Overwriting in place keeps the existing gradient object, and with it any pointer to the
    // content.
    if (AsGradient(m_content.get()))
        static_cast<CGradientFill&>(*m_content).gradient = gradient;
    else
        SetGradient(gradient);
}

void CFillStyle::FreeObjects()
{
    m_layer.reset();
    m_transformedLayer.reset();
    m_content.reset();
}

void CFillStyle::Swap(CFillStyle& other)
{
    std::swap(type, other.type);
    std::swap(color, other.color);
    std::swap(m_layer, other.m_layer);
    std::swap(m_transformedLayer, other.m_transformedLayer);
    std::swap(m_content, other.m_content);
    CTextureEffectRef effect = textureEffect;
    textureEffect = other.textureEffect;
    other.textureEffect = effect;
}

// The record is type and colour, then a presence flag before each layer and before the content,
// then the texture effect. Both directions must keep this order.
void CFillStyle::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(type) << static_cast<std::uint32_t>(color);
        ar << static_cast<std::int32_t>(m_layer ? 1 : 0);
        if (m_layer) m_layer->Serialize(ar);
        ar << static_cast<std::int32_t>(m_transformedLayer ? 1 : 0);
        if (m_transformedLayer) m_transformedLayer->Serialize(ar);
        ar << static_cast<std::int32_t>(m_content ? 1 : 0);
        if (m_content) {
            // The kind goes ahead of the content's own record because the loader must know which
            // class to create before it can read one. Content of another kind is stored as this
            // number alone, and the loader likewise reads nothing after an unknown kind.
            ar << static_cast<std::int32_t>(m_content->kind);
            if (AsImage(m_content.get()) || AsGradient(m_content.get())) m_content->Serialize(ar);
        }
        textureEffect.Serialize(ar);
        return;
    }
    // Read into a fresh fill: the stream decides every object, and a damaged record leaves this
    // one untouched.
    CFillStyle in;
    in.FreeObjects();
    std::int32_t t = 0, flag = 0;
    std::uint32_t c = 0;
    ar >> t >> c;
    in.type = t;
    in.color = c;
    ar >> flag;
    if (flag) {
        in.m_layer = std::make_unique<CFillLayer>();
        in.m_layer->Serialize(ar);
        in.m_layer->kind = 0;
    }
    ar >> flag;
    if (flag) {
        in.m_transformedLayer = std::make_unique<CTransformedFillLayer>();
        in.m_transformedLayer->Serialize(ar);
        in.m_transformedLayer->kind = 3;
    }
    ar >> flag;
    if (flag) {
        std::int32_t kind = 0;
        ar >> kind;
        if (kind == 1)
            in.m_content = std::make_unique<CImageFill>();
        else if (kind == 4)
            in.m_content = std::make_unique<CGradientFill>();
        if (in.m_content) in.m_content->Serialize(ar);
    }
    // Files from builds below 61 have no effect record here; reading one would consume the data
    // that follows the fill.
    if (GetFileBuild() >= 61) in.textureEffect.Serialize(ar);
    // The previous objects move into `in` and are freed with it.
    Swap(in);
}

// Pairs not handled below, such as any with an image fill, give a copy of `a` for every t. `out`
// must not be the same object as `b`, since it is overwritten before `b` is read.
void CFillStyle::Tween(const CFillStyle& a, const CFillStyle& b, CFillStyle& out, float t)
{
    out = a;
    if (a.type == kColor && b.type == kGradient) {
        // The colour is treated as a ramp with b's stops, each painted in a's colour, so the blend
        // starts out solid. `out` becomes a copy of `b` because the result has to be a gradient
        // fill.
        CGradient working = RampOf(b);
        const CGradient target = RampOf(b);
        for (int i = 0; i < working.count && i < CGradient::kMaxStops; ++i) working.colors[i] = a.color;
        out = b;
        CGradient result = target;
        TweenGradient(working, target, t, result);
        out.SetRamp(result);
    } else if (a.type == kGradient && b.type == kColor) {
        const CGradient source = RampOf(a);
        CGradient working = source;
        // The mirror case: a's stops all head for b's colour. `out` remains a gradient fill, even
        // at the end of the blend. The kMaxStops limit keeps the loop within the array whatever
        // the count says.
        for (int i = 0; i < working.count && i < CGradient::kMaxStops; ++i) working.colors[i] = b.color;
        CGradient result = source;
        TweenGradient(source, working, t, result);
        out.SetRamp(result);
    } else if (a.type == kGradient && b.type == kGradient) {
        const CGradient source = RampOf(a);
        CGradient result = source;
        TweenGradient(source, RampOf(b), t, result);
        out.SetRamp(result);
    } else if (a.type == kColor && b.type == kColor) {
        LerpColor(a.color, b.color, out.color, t);
    }
}
