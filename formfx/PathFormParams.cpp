/*
 * Handles one key of a path-guided image: a position along the path and the path's nodes. Copy,
 * IsEqual and Tween cast their arguments first; an object of another class leaves the key
 * unchanged or compares as unequal. Serialize stores the position and the nodes but not the type
 * id, and a load builds its result in locals before it touches the key.
 */
#include "formfx/PathFormParams.h"

#include "geometry/FileVersion.h"
#include "platform/Archive.h"

namespace {

bool SameNode(const CPathNode& a, const CPathNode& b)
{
    return a.point == b.point && a.control1 == b.control1 && a.control2 == b.control2 && a.smooth == b.smooth &&
           a.selected == b.selected;
}

// A copy of a's point when both keys hold it exactly, so that still points stay put to the bit.
CFPoint Blend(const CFPoint& a, const CFPoint& b, float t)
{
    if (a == b) return a;
    return CFPoint((1.0f - t) * a.x + t * b.x, (1.0f - t) * a.y + t * b.y);
}

} // namespace

void CPathFormParams::Copy(const CEffectParams& other)
{
    const auto* o = dynamic_cast<const CPathFormParams*>(&other);
    if (!o || o == this) return;
    m_key.typeId = o->m_key.typeId;
    m_key.position = o->m_key.position;
    m_key.nodes.SetSize(o->m_key.nodes.GetSize());
    for (int i = 0; i < o->m_key.nodes.GetSize(); ++i) m_key.nodes[i] = o->m_key.nodes[i];
}

int CPathFormParams::IsEqual(const CEffectParams& other) const
{
    const auto* o = dynamic_cast<const CPathFormParams*>(&other);
    if (!o || o->m_key.typeId != m_key.typeId || o->m_key.position != m_key.position) return 0;
    if (o->m_key.nodes.GetSize() != m_key.nodes.GetSize()) return 0;
    for (int i = 0; i < m_key.nodes.GetSize(); ++i)
        if (!SameNode(m_key.nodes[i], o->m_key.nodes[i])) return 0;
    return 1;
}

void CPathFormParams::Tween(const CEffectParams& a, const CEffectParams& b, float t)
{
    const auto* pa = dynamic_cast<const CPathFormParams*>(&a);
    const auto* pb = dynamic_cast<const CPathFormParams*>(&b);
    if (!pa || !pb) return;
    // Blended before the node counts are compared, so it moves even when the paths cannot: 20 and
    // 80 at t = 0.25 give 15 + 20 = 35.
    m_key.position = (1.0f - t) * pa->m_key.position + t * pb->m_key.position;
    const int count = pa->m_key.nodes.GetSize();
    if (count != pb->m_key.nodes.GetSize()) return;
    // Nodes are reset only when the size changes. The loop below writes just the three points, so
    // otherwise smooth and selected keep what this key already had.
    if (m_key.nodes.GetSize() != count) {
        m_key.nodes.SetSize(count);
        for (CPathNode& n : m_key.nodes) n = CPathNode();
    }
    for (int i = 0; i < count; ++i) {
        const CPathNode& na = pa->m_key.nodes[i];
        const CPathNode& nb = pb->m_key.nodes[i];
        CPathNode& n = m_key.nodes[i];
        n.point = Blend(na.point, nb.point, t);
        n.control1 = Blend(na.control1, nb.control1, t);
        n.control2 = Blend(na.control2, nb.control2, t);
    }
}

void CPathFormParams::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_key.position << static_cast<int32_t>(m_key.nodes.GetSize());
        for (const CPathNode& n : m_key.nodes) WritePathNodeRecord(ar, n);
        return;
    }
    // The build fixes the size of a node record, so the count check and the reader must use the
    // same one.
    const int build = GetFileBuild();
    float position = 0.0f;
    ar >> position;
    // A negative count, or more nodes than the bytes left can hold, fails here through the
    // archive's error before anything is allocated or changed.
    const std::size_t count = ar.ReadInt32Count(PathNodeRecordSize(build));
    CBezierNodeArray nodes;
    nodes.SetSize(static_cast<int>(count));
    for (CPathNode& n : nodes) ReadPathNodeRecord(ar, n, build);
    // Committed after the last record is read; an error thrown earlier leaves both position and
    // nodes untouched.
    m_key.position = position;
    m_key.nodes.Swap(nodes);
}

int CPathFormParams::SetPreset(int kind)
{
    // Kinds 0, 1 and 2 share one preset, and the nodes are not touched; other kinds change
    // nothing.
    if (kind >= 0 && kind <= 2) m_key.position = 100.0f;
    return kind;
}
