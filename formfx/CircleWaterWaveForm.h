#pragma once

// "Circle water wave" (id 6, "3D Form Effect"): concentric ripples in perspective on the circular
// wave surface, lit by the family's three lights. Its surface, its lit drawing and its
// registration come with the 3D surfaces; until then it is the family's values and record.

#include "formfx/WaterWobbleForm.h"

class CCircleWaterWaveForm : public CWaterWobbleForm {
public:
    CCircleWaterWaveForm();

    std::string GetName() const override { return "Circle water wave"; }
    int GetCategory() const override { return 2; }
    // The surface is laid out from the rectangle itself; the lattice is not carried.
    void SetRect(const RECT& rect) override { CFormEffect::SetRect(rect); }
    void GetSliderRanges(CWaveSliderRanges& ranges) const override;

protected:
    // The viewport size the surface was built for.
    int32_t m_viewWidth = 0;
    int32_t m_viewHeight = 0;
};
