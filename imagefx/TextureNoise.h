#pragma once

// The noise and curve helpers shared by the procedural textures.
//
// The noise tables are drawn from a 15-bit generator of their own seeded with 1, built exactly
// once at first use (also when that first use happens on two threads at once), so a texture
// looks the same in every run and on every thread.

// Perlin's reference two-dimensional gradient noise, scaled by 1.5: 0 on the integer lattice,
// within -1.5..1.5.
float GradientNoise2(float x, float y);
// Schlick's bias: x / ((1/b - 2)(1 - x) + 1).
float BiasCurve(float x, float b);
// Schlick's gain.
float GainCurve(float x, float g);
// The sum of |N(f x, f y)| / f over the octaves f = 1, 2, 4, ... up to `limit`; 0 below 1.
float TurbulenceSum(float x, float y, float limit);

// Builds the tables if they are not built yet (every noise call does this itself).
void InitNoiseTables();
