/*
 * Keeps a lattice laid over the effect's rectangle and returns it to the default layout when its
 * counts change or there is nothing to carry over. The points live in the key value bound to this
 * effect. For editing, MakeWorkingCopy moves them to canvas space and RestoreFromWorkingCopy
 * brings the object-space ones back.
 */
#include "formfx/MeshFormEffect.h"

#include "geometry/AffineMatrix.h"
#include "platform/Archive.h"

#include <algorithm>

CMeshFormEffect::CMeshFormEffect()
{
    m_rect = RECT{0, 0, 256, 256};
    m_uMin = 0.0f;
    m_uMax = 1.0f;
    m_vMin = 0.0f;
    m_vMax = 1.0f;
    m_dirty = 1;
    m_texture = 0xFFFFFFFFu;
}

CMeshFormEffect::~CMeshFormEffect() = default;

RECT& CMeshFormEffect::GetBounds(RECT& out, const CObjectTransform& transform)
{
    if (!m_mesh) RebuildMesh();
    if (!m_mesh) {
        out = RECT{};
        return out;
    }
    return m_mesh->GetBounds(out, transform);
}

void CMeshFormEffect::Draw(int alpha)
{
    if (m_tracking) m_dirty = 1;
    DrawStandard2D(alpha, false);
}

void CMeshFormEffect::Serialize(CArchive& ar)
{
    if (ar.IsStoring() && !Grid().HasPoints()) ResetGrid();
    SerializeLattice(ar, m_gridSize, m_rect, Grid());
}

void CMeshFormEffect::MakeWorkingCopy(const CObjectTransform& transform)
{
    if (!Grid().HasPoints()) ResetGrid();
    // Only the points are kept, so H and V must stay unchanged until the restore. A second call
    // before it would keep points already in canvas space.
    m_workingCopy = Grid().points;
    CAffineMatrix matrix;
    transform.GetMatrix(matrix);
    for (CFPoint& p : Grid().points) p = matrix.MapPointValue(p);
}

void CMeshFormEffect::RestoreFromWorkingCopy()
{
    if (m_workingCopy.empty()) return;
    Grid().points = m_workingCopy;
}

void CMeshFormEffect::SetGridSize(float gridSize)
{
    // An unchanged spacing returns early, as the reset below would discard the user's edited
    // points.
    if (gridSize == m_gridSize) return;
    m_gridSize = gridSize;
    Grid().H = GridCountFor(static_cast<float>(m_rect.right - m_rect.left), gridSize);
    Grid().V = GridCountFor(static_cast<float>(m_rect.bottom - m_rect.top), gridSize);
    ResetGrid();
}

// For a side of 256 pixels and a grid size of 10 the count becomes 26, whatever h or v asks for.
void CMeshFormEffect::EnsureGridCount(int32_t h, int32_t v)
{
    if (Grid().H == h && Grid().V == v) return;
    // The counts follow the grid size, never the arguments, and keep to at least 4 x 4 like
    // SetGridSize: the default layout is not defined below that.
    Grid().H = GridCountFor(static_cast<float>(m_rect.right - m_rect.left), m_gridSize);
    Grid().V = GridCountFor(static_cast<float>(m_rect.bottom - m_rect.top), m_gridSize);
    ResetGrid();
}

void CMeshFormEffect::ResetGrid()
{
    CMeshGrid& grid = Grid();
    grid.H = std::clamp(grid.H, kMinGridCount, kMaxGridCount);
    grid.V = std::clamp(grid.V, kMinGridCount, kMaxGridCount);
    BuildDefaultLattice(m_rect, grid.H, grid.V, GetType() == 1, grid.points);
}

void CMeshFormEffect::CarryGridToRect(const RECT& rect)
{
    const RECT old = m_rect;
    // The new rectangle is stored first because ResetGrid lays its lattice over m_rect.
    m_rect = rect;
    if (!Grid().HasPoints() || !CarryLattice(Grid().points, old, rect)) ResetGrid();
}
