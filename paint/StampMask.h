#pragma once

// The 8-bit stamp masks of a brush: opacity by distance from the stamp centre, looked up in the
// brush's transparency curve once that curve's x range has been set to 0..side / 2.

class CCurveModel;
class CMaskImage;

// Elliptical stamp: every pixel by its distance from the centre; beyond the radius 0.
void RenderRoundStampMask(CMaskImage& mask, CCurveModel& curve);
// Rectangular stamp: square rings from the rim inwards, each by its distance from the centre.
void RenderSquareStampMask(CMaskImage& mask, CCurveModel& curve);
