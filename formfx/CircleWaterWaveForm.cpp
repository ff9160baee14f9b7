#include "formfx/CircleWaterWaveForm.h"

CCircleWaterWaveForm::CCircleWaterWaveForm() : CWaterWobbleForm(6)
{
    Grid().H = 10;
    Grid().V = 60;
    m_wave.Key().strength = 30.0f;
    m_wave.Key().frequency = 20.0f;
    m_wave.Key().velocity = 10.0f;
    m_lighting = 0;
    m_hideLightControls = 0;
}

void CCircleWaterWaveForm::GetSliderRanges(CWaveSliderRanges& ranges) const
{
    ranges = CWaveSliderRanges{{0.0f, 200.0f}, {10.0f, 100.0f}, {10.0f, 100.0f}};
}
