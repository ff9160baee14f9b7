#pragma once

// The mesh of "Scale Len" and "Sphere Wave": a fixed 44 x 44 grid over the rectangle whose
// outline stays in place; the deformers move only the texture coordinates of the inner points,
// so the picture is distorted inside its own outline.

#include "formfx/EffectMeshFrame.h"
#include "geometry/Mesh2D.h"

#include <memory>

class CLensGridMesh : public CMesh2D {
public:
    enum class Deform { none, sphereLens, pushRadial };

    CEffectMeshFrame frame;
    int32_t columns = 44;
    int32_t rows = 44;

    // The grid with normalised texture coordinates (s across, t down), not yet in the range.
    int Build() override;
    // A magnifying lens of radius x / 2 (normalised) in the middle, blending out to 1.2 times
    // that radius; then maps into the texture range.
    void SphereLens(float x);
    // Every inner point samples x / 4 of the texture nearer the middle, clamped to 0..1; then
    // maps into the texture range.
    void PushRadial(float x);
    // Maps the normalised coordinates into the texture range (direct).
    void MapToRange();

    // Built over the frame and deformed by x (0..1).
    static std::unique_ptr<CLensGridMesh> Make(const CEffectMeshFrame& frame, Deform deform, float x);

private:
    // Calls change(s, t, ex, ey, r) for every inner point, ex and ey its offset from the middle.
    template <class Change>
    void ForInner(Change change);
};
