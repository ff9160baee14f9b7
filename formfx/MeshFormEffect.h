#pragma once

// The base of the form effects that deform the object through a lattice of control points laid
// over its texture rectangle (Free form, Grid Form, Lens Form, Morpher, the water forms, Flag).
// Subclasses build their mesh from the lattice, usually as a Bezier patch mesh.

#include "formfx/FormEffect.h"
#include "formfx/MeshGridParams.h"

#include <vector>

class CMeshFormEffect : public CFormEffect {
public:
    ~CMeshFormEffect() override;

    // Builds the mesh only when there is none; a dirty flag does not rebuild here.
    RECT& GetBounds(RECT& out, const CObjectTransform& transform) override;
    void SetTracking(int tracking) override { m_tracking = tracking; }
    // Rebuilds the mesh and its list when dirty, when there is none, and on every draw while
    // the user drags.
    void Draw(int alpha) override;
    // The lattice layout (built first when it never was).
    void Serialize(CArchive& ar) override;

    virtual void SetEditorOption(int) {}
    virtual float GetEditorFactor() const { return 1.0f; }
    virtual void SetEditMode(int mode) { m_editMode = mode; }
    virtual int GetEditMode() const { return m_editMode; }
    // After an editor changed lattice points.
    virtual void OnGridChanged() = 0;
    // Keeps the object-space lattice aside and maps the lattice into canvas space for editing.
    virtual void MakeWorkingCopy(const CObjectTransform& transform);
    // Puts the kept object-space lattice back.
    virtual void RestoreFromWorkingCopy();
    // Lattice spacing in pixels: H and V follow from the rectangle and the lattice is reset.
    virtual void SetGridSize(float gridSize);
    // Resets the lattice to the grid size's counts unless it already has h x v points.
    virtual void EnsureGridCount(int32_t h, int32_t v);
    virtual void SetGridOption(int) {}
    // The default lattice over the texture rectangle.
    virtual void ResetGrid();

    CMeshGrid& Grid() { return m_params.Grid(); }
    const CMeshGrid& Grid() const { return m_params.Grid(); }
    CMeshGridParams& GridParams() { return m_params; }
    float GetGridSize() const { return m_gridSize; }
    int GetTracking() const { return m_tracking; }
    const std::vector<CFPoint>& GetWorkingCopy() const { return m_workingCopy; }
    const std::vector<float>& GetUKnots() const { return m_uKnots; }
    const std::vector<float>& GetVKnots() const { return m_vKnots; }

    // Stores the rectangle and carries the lattice onto it; a lattice that was never built, or
    // an old rectangle without width or height (nothing to scale from), gets the default one.
    void CarryGridToRect(const RECT& rect);
    // The stored lattice layout for a key value that is not bound to an effect's rectangle.
    void SerializeLatticeRecord(CArchive& ar) { SerializeLattice(ar, m_gridSize, m_rect, Grid()); }

protected:
    CMeshFormEffect();

    CMeshGridParams m_params{0, this};
    std::vector<float> m_uKnots; // empty: the default knots
    std::vector<float> m_vKnots;
    int32_t m_tracking = 0;
    int32_t m_editMode = 1;
    std::vector<CFPoint> m_workingCopy;
    float m_gridSize = 10.0f;
};
