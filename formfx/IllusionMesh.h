#pragma once

// The mesh of "Illusion": copies of the picture's quad one pixel apart along the tail, the
// farthest first and the one on the object last, so that drawing in order puts the object on
// top.

#include "formfx/EffectMeshFrame.h"
#include "geometry/FPoint.h"
#include "geometry/Mesh2D.h"

class CIllusionMesh : public CMesh2D {
public:
    // The longest tail: the Length slider's end.
    static constexpr int kMaxCopies = 512;

    RECT rect{};
    float uMin = 0.0f, uMax = 1.0f, vMin = 0.0f, vMax = 1.0f;

    // Builds nothing: the tail needs its length and direction.
    int Build() override { return 1; }
    // round(copies) copies (1 to 512; NaN gives 1) laid back against the direction of motion;
    // a direction without length gives the object alone.
    int BuildTail(float copies, const CFPoint& direction);

    int GetCopies() const { return m_copies; }

private:
    int m_copies = 0;
};
