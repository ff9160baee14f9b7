#pragma once

// "Water wave" (id 7): the lattice of Water wobble displaced by a turning ripple; Progress turns
// the displacement, and Velocity does not enter.

#include "formfx/WaterWobbleForm.h"

class CWaterWaveForm : public CWaterWobbleForm {
public:
    CWaterWaveForm();

    std::string GetName() const override { return "Water wave"; }
    void GetSliderRanges(CWaveSliderRanges& ranges) const override;
    void Deform() override;
};
