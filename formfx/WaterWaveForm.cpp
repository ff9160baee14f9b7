/*
 * Replaces the defaults, slider ranges and displacement of the base class, whose CreateMesh calls
 * Deform and afterwards restores the lattice.
 */
#include "formfx/WaterWaveForm.h"

#include "formfx/FormEffectRegistrar.h"

#include <cmath>

namespace {
const CFormEffectRegistrar<CWaterWaveForm> g_registrar(1, &CWaveParams::CreateDefault);
}

CWaterWaveForm::CWaterWaveForm() : CWaterWobbleForm(7)
{
    Grid().H = 16;
    Grid().V = 16;
    // Overrides the base's values; a frequency of 33 also needs the wider range below.
    m_wave.Key().strength = 40.0f;
    m_wave.Key().frequency = 33.0f;
}

void CWaterWaveForm::GetSliderRanges(CWaveSliderRanges& ranges) const
{
    ranges = CWaveSliderRanges{{0.0f, 200.0f}, {2.0f, 100.0f}, {10.0f, 200.0f}};
}

void CWaterWaveForm::Deform()
{
    CMeshGrid& grid = Grid();
    const CWaveKey& k = m_wave.Key();
    const float S = k.strength, F = k.frequency, P = k.progress;
    const float c = std::cos(P), s = std::sin(P);
    for (int j = 0; j < grid.V; ++j)
        for (int i = 0; i < grid.H; ++i) {
            const float a = static_cast<float>(i) / static_cast<float>(grid.H - 1) - 0.5f;
            const float b = static_cast<float>(j) / static_cast<float>(grid.V - 1) - 0.5f;
            const float r = std::sqrt(a * a + b * b);
            // The ring ripple fades outward: with strength 40 it is 80 at the centre and about 19
            // at a corner.
            const float e = 2.0f * S * std::exp(-2.0f * r);
            const float X = e * std::cos(F * r) + S * std::cos(F * (a + b) / 2.0f) +
                            0.25f * S * std::cos(0.1f * F * (0.85f * a - b));
            const float Y = e * std::sin(F * r) + S * std::sin(F * (a + b) / 2.0f) +
                            0.25f * S * std::sin(0.1f * F * (0.85f * a - b));
            // Turns the summed vector by Progress in radians. Its length is at most 3.25 * S, so
            // strength 40 moves a point by no more than 5.2.
            grid.At(i, j) += CFPoint(X * c - Y * s, X * s + Y * c) * 0.04f;
        }
}
