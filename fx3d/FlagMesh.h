#pragma once

// The mesh of "Flag": the object's rectangle in eye space cut into narrow strips across the
// strip angle (vertical strips at 90 degrees), each strip its own fan of triangles, then waved
// towards and away from the eye with an amplitude that grows from the left edge to the right.

#include "fx3d/Mesh3DRenderer.h"

// A wave as the mesh uses it: Strength, Frequency and Velocity already scaled by 0.1.
struct CFlagWave {
    float strength = 0.0f;
    float frequency = 0.0f;
    float velocity = 0.0f;
    float progress = 0.0f;
};

class CFlagMesh : public CMesh3DRenderer {
public:
    CFlagMesh();

    void SetStep(float step) { m_step = step; }
    float GetStep() const { return m_step; }
    // The strips of the flat rectangle at z = -eye depth; none for a rectangle without area or a
    // step that is not positive. Returns 1.
    int Build() override;
    // Lifts every vertex by the wave, sets its normal, and places the mesh on the canvas (the
    // faces keep their order).
    void Wave(const CFlagWave& wave);

    float m_stripAngle = 90.0f;
};
