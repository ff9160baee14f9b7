/*
 * Copies, stores and blends shadows. Reading and tweening both work out new values aside and
 * assign them at the end.
 */
#include "model/ShadowDecoration.h"

#include "geometry/FileVersion.h"
#include "platform/Archive.h"

CShadowDecoration::CShadowDecoration() : CDecoration(kShadow)
{
    softness = 6;
}

std::unique_ptr<CDecoration> CShadowDecoration::Clone() const
{
    return std::make_unique<CShadowDecoration>(*this);
}

void CShadowDecoration::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        SerializeBase(ar);
        ar << type << length << direction << eye;
        return;
    }
    // Reading into a copy leaves this shadow unchanged if the archive throws midway. The copy also
    // supplies the eye when the file is older than kShadowEyeBuild.
    CShadowDecoration read(*this);
    read.SerializeBase(ar);
    ar >> read.type >> read.length >> read.direction;
    if (GetFileBuild() >= kShadowEyeBuild) ar >> read.eye;
    *this = read;
}

void CShadowDecoration::Tween(const CDecoration& a, const CDecoration& b, float t)
{
    const auto* sa = dynamic_cast<const CShadowDecoration*>(&a);
    const auto* sb = dynamic_cast<const CShadowDecoration*>(&b);
    if (!sa || !sb) return;
    // All three are computed before TweenBase and the assignments, so a or b may be this very
    // object.
    const float len = TweenFloat(sa->length, sb->length, t);
    const float dir = TweenFloat(sa->direction, sb->direction, t);
    CVector3f e = sa->eye;
    if (!sa->eye.Equals(sb->eye))
        e.Set((1.0f - t) * sa->eye.x + t * sb->eye.x, (1.0f - t) * sa->eye.y + t * sb->eye.y,
              (1.0f - t) * sa->eye.z + t * sb->eye.z);
    TweenBase(a, b, t);
    length = len;
    direction = dir;
    eye = e;
}
