#pragma once

// The three tolerances every patch mesh of the grid form effects subdivides to. The scene sets
// them from the project's quality before each render; until the first render they keep the
// values below.

void SetPatchFlatness(float value);
void SetPatchEdgeTolerance(float value);
void SetPatchTolerance3(float value);
float GetPatchFlatness();
float GetPatchEdgeTolerance();
float GetPatchTolerance3();

// Sets all three from a quality level (0 low, 1 middle, 2 high); other levels leave them as
// they are.
void SetPatchTolerancesForQuality(int quality);
