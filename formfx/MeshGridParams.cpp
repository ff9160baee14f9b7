/*
 * Carries a lattice as a key value, standing alone or bound to an effect through m_owner. When
 * bound, the effect supplies the type, the default layout and the stored record; otherwise the
 * value's own fields do. Given a value of another class, Copy and Tween do nothing and IsEqual
 * returns 0.
 */
#include "formfx/MeshGridParams.h"

#include "formfx/MeshFormEffect.h"
#include "platform/Archive.h"

namespace {
const CMeshGridParams* AsGrid(const CEffectParams& params)
{
    return dynamic_cast<const CMeshGridParams*>(&params);
}
} // namespace

int32_t CMeshGridParams::GetType() const
{
    return m_owner ? m_owner->GetType() : m_type;
}

std::unique_ptr<CEffectParams> CMeshGridParams::Create() const
{
    // The new value has the effective type but no owner, so it can outlive the effect.
    return std::make_unique<CMeshGridParams>(GetType());
}

void CMeshGridParams::Copy(const CEffectParams& other)
{
    const CMeshGridParams* source = AsGrid(other);
    if (!source) return;
    m_type = source->GetType();
    if (!source->m_grid.HasPoints()) {
        if (m_owner) {
            // The source's H and V are not taken over here; the effect lays out its own counts.
            m_owner->ResetGrid();
        } else {
            m_grid.points.clear();
            m_grid.H = source->m_grid.H;
            m_grid.V = source->m_grid.V;
        }
        return;
    }
    m_grid = source->m_grid;
}

int CMeshGridParams::IsEqual(const CEffectParams& other) const
{
    const CMeshGridParams* source = AsGrid(other);
    return source && m_grid.IsEqual(source->m_grid) ? 1 : 0;
}

void CMeshGridParams::Tween(const CEffectParams& a, const CEffectParams& b, float t)
{
    const CMeshGridParams* pa = AsGrid(a);
    const CMeshGridParams* pb = AsGrid(b);
    if (!pa || !pb) return;
    m_grid.Tween(pa->m_grid, pb->m_grid, t);
}

void CMeshGridParams::Serialize(CArchive& ar)
{
    if (m_owner) {
        // The owner's Serialize must write the lattice itself: calling back into this method would
        // recurse without end.
        m_owner->Serialize(ar);
        return;
    }
    // A key value stored before its lattice was set holds no points; it is written as the
    // default lattice of its size, since the layout has no way to say "none".
    if (ar.IsStoring() && !m_grid.HasPoints()) BuildDefaultLattice(m_rect, m_grid.H, m_grid.V, m_type == 1, m_grid.points);
    SerializeLattice(ar, m_gridSize, m_rect, m_grid);
}
