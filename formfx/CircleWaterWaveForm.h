#pragma once

// "Circle water wave" (id 6, "3D Form Effect"): concentric ripples in perspective on the circular
// wave surface, lit by the family's three lights when its lighting is on. The surface is built
// once per viewport size and deformed on every draw.

#include "formfx/WaterWobbleForm.h"

class CCircleWaterWaveForm : public CWaterWobbleForm {
public:
    CCircleWaterWaveForm();

    std::string GetName() const override { return "Circle water wave"; }
    int GetCategory() const override { return 2; }
    // The surface is laid out from the rectangle itself; the lattice is not carried.
    void SetRect(const RECT& rect) override { CFormEffect::SetRect(rect); }
    void GetSliderRanges(CWaveSliderRanges& ranges) const override;
    // The lit draw of the surface.
    void Draw(int alpha) override;
    // The surface (kept while the viewport keeps its size) deformed for the current values.
    std::unique_ptr<CMesh> CreateMesh() override;
    // Makes or updates the effect's surface and deforms it.
    void Deform() override;

protected:
    // The viewport size the surface was built for.
    int32_t m_viewWidth = 0;
    int32_t m_viewHeight = 0;
};
