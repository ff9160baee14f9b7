/*
 * Adds thickness, arc, cut and four extents to the base decoration. The load order must match the
 * store order, and a load works on a copy so that a throw leaves the object whole.
 */
#include "model/FrameDecoration.h"

#include "platform/Archive.h"

CFrameDecoration::CFrameDecoration() : CDecoration(kFrame)
{
    fill.color = 0xff9f6f00;
}

std::unique_ptr<CDecoration> CFrameDecoration::Clone() const
{
    return std::make_unique<CFrameDecoration>(*this);
}

void CFrameDecoration::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        SerializeBase(ar);
        ar << thick << arc << cut << extend[0] << extend[1] << extend[2] << extend[3];
        return;
    }
    CFrameDecoration read(*this);
    read.SerializeBase(ar);
    ar >> read.thick >> read.arc >> read.cut >> read.extend[0] >> read.extend[1] >> read.extend[2] >> read.extend[3];
    *this = read;
}

void CFrameDecoration::Tween(const CDecoration& a, const CDecoration& b, float t)
{
    const auto* fa = dynamic_cast<const CFrameDecoration*>(&a);
    const auto* fb = dynamic_cast<const CFrameDecoration*>(&b);
    // Unless both are frames nothing changes, not even the base fields.
    if (!fa || !fb) return;
    // Only thickness and arc blend; cut and the extents keep this object's own values.
    const std::int32_t th = TweenInt(fa->thick, fb->thick, t);
    const std::int32_t ar = TweenInt(fa->arc, fb->arc, t);
    thick = th;
    arc = ar;
    TweenBase(a, b, t);
}
