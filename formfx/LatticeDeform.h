#pragma once

// The brush-like deformations of Free form's lattice: each moves the lattice points inside a
// circular tool area around the cursor, weighted by a smooth falloff, in the effect's local
// (texture pixel) coordinates. One call is one step of a stroke: a mouse move for Drag and
// Offset, a 20 ms tick for the others.

#include "formfx/MeshGrid.h"
#include "geometry/FPoint.h"

#include <vector>

// The tool's extent and force: points closer than size to the centre are moved; the scaling and
// turning tools act at full strength inside inner; strength is the panel's 0..100 percentage.
struct CDeformBrush {
    float size = 50.0f;
    float inner = 10.0f;
    float strength = 25.0f;
};

// The soft-object blend 1 - 22/9 x + 17/9 x^2 - 4/9 x^3 with x = (d / R)^2: 1 at 0 and 0 at R,
// flat at both ends.
float SoftFalloff(float d, float R);
// The direction of v in degrees, in [0, 360), measured from +x toward +y.
float VectorAngleDegrees(const CFPoint& v);

// Moves the inner points near from along from -> to, by at most half the tool size in one step.
// The outer ring never moves, so the picture's edge stays where it is.
void DragGrid(CMeshGrid& grid, const CDeformBrush& brush, const CFPoint& from, CFPoint to);
// Scales the points about c by up to factor: axes 0 both, 1 x only, 2 y only.
void ScaleGrid(CMeshGrid& grid, const CDeformBrush& brush, float factor, const CFPoint& c, int axes);
// Turns the points about c by up to degrees (positive turns +x toward +y).
void RotateGrid(CMeshGrid& grid, const CDeformBrush& brush, float degrees, const CFPoint& c);
// Scales the points about c inside a five-lobed outline between 0.5 and 1.5 tool sizes.
void StarScaleGrid(CMeshGrid& grid, const CDeformBrush& brush, float factor, const CFPoint& c);
// Pulls the points inside the tool circle 0.2 % per strength unit of their way back to rest.
void ResumeGrid(CMeshGrid& grid, const CDeformBrush& brush, const std::vector<CFPoint>& rest, const CFPoint& c);
