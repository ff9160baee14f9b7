/*
 * Sets up, stores and blends the settings of a lit surface. The kind chosen at construction
 * decides the starting profile and lights, and it must match for two styles to be blended. Reading
 * and blending both work from copies, so a failed read changes nothing and a blend may write into
 * one of its own operands.
 */
#include "model/LightingStyle.h"

#include "paint/Gradient.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"

CLightingStyle::CLightingStyle(int lightingKind)
{
    kind = lightingKind;
    const bool drill = lightingKind == kDrill;
    profile = drill ? 1 : 0;
    const float lowY = -8.0f;
    const CVector3f positions[3] = {{0.5f, drill ? lowY : 0.0f, 1000.0f},
                                    {0.5f, drill ? lowY : 1.0f, 1000.0f},
                                    {0.5f, 0.5f, 1000.0f}};
    for (int i = 0; i < 3; ++i) {
        CLight& light = lights[i];
        // The third light gets a position and colour for the other kinds too, but starts switched
        // off.
        light.enabled = (i < 2 || drill) ? 1 : 0;
        light.position = positions[i];
        light.red = light.green = light.blue = 0.5f;
    }
}

std::unique_ptr<CSurfaceStyle> CLightingStyle::Clone() const
{
    return std::make_unique<CLightingStyle>(*this);
}

void CLightingStyle::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kind << profile << reserved << width << height << eye << focus << specular;
        for (CLight& light : lights) light.Serialize(ar);
        return;
    }
    // Starting from a copy of this style keeps whatever the record does not hold. An exception
    // from the archive or the kind check below leaves the style untouched.
    CLightingStyle read(*this);
    ar >> read.kind >> read.profile >> read.reserved >> read.width >> read.height >> read.eye >> read.focus >>
        read.specular;
    for (CLight& light : read.lights) light.Serialize(ar);
    if (read.kind != kLighting3D && read.kind != kDrill && read.kind != kLightingEmboss)
        throw CArchiveException(CArchiveException::badClass, "lighting style kind");
    *this = read;
}

namespace {

void TweenVector(const CVector3f& a, const CVector3f& b, float t, CVector3f& out)
{
    // Works only because Tween has assigned the whole of a to the style first.
    if (a.Equals(b)) return;  // out already holds a
    out.Set((1.0f - t) * a.x + t * b.x, (1.0f - t) * a.y + t * b.y, (1.0f - t) * a.z + t * b.z);
}

}  // namespace

void CLightingStyle::Tween(const CSurfaceStyle& a, const CSurfaceStyle& b, float t)
{
    const auto* la = dynamic_cast<const CLightingStyle*>(&a);
    const auto* lb = dynamic_cast<const CLightingStyle*>(&b);
    // Styles that do not match leave this one unchanged.
    if (!la || !lb || la->kind != lb->kind) return;
    // If this were b, the assignment below would overwrite the end values before they were
    // blended.
    const CLightingStyle from(*la), to(*lb);  // this may be a or b
    *this = from;
    // Fields not named from here on, such as profile, focus and the lights' enabled flags, keep
    // a's values for every t.
    width = TweenFloat(from.width, to.width, t);
    height = TweenFloat(from.height, to.height, t);
    TweenVector(from.eye, to.eye, t, eye);
    for (int i = 0; i < 3; ++i) {
        TweenVector(from.lights[i].position, to.lights[i].position, t, lights[i].position);
        lights[i].red = TweenFloat(from.lights[i].red, to.lights[i].red, t);
        lights[i].green = TweenFloat(from.lights[i].green, to.lights[i].green, t);
        lights[i].blue = TweenFloat(from.lights[i].blue, to.lights[i].blue, t);
    }
    LerpColor(from.specular, to.specular, specular, t);
}
