/*
 * Keeps three tolerances shared by the whole program, read through the getters and set singly or
 * together from one row of a quality table.
 */
#include "formfx/PatchTolerance.h"

namespace {
float g_flatness = 2.0f;
float g_edgeTolerance = 0.3f;
float g_tolerance3 = 0.0002f;
}  // namespace

void SetPatchFlatness(float value) { g_flatness = value; }
void SetPatchEdgeTolerance(float value) { g_edgeTolerance = value; }
void SetPatchTolerance3(float value) { g_tolerance3 = value; }
float GetPatchFlatness() { return g_flatness; }
float GetPatchEdgeTolerance() { return g_edgeTolerance; }
float GetPatchTolerance3() { return g_tolerance3; }

void SetPatchTolerancesForQuality(int quality)
{
    // Each row holds flatness, edge tolerance and third tolerance; quality 2 gives 0.75, 0.15 and
    // 0.0001.
    static const float table[3][3] = {{3.0f, 0.6f, 0.01f}, {1.5f, 0.3f, 0.005f}, {0.75f, 0.15f, 0.0001f}};
    if (quality < 0 || quality > 2) return;
    SetPatchFlatness(table[quality][0]);
    SetPatchEdgeTolerance(table[quality][1]);
    SetPatchTolerance3(table[quality][2]);
}
