#pragma once

// "Flag" (id 5, "3D Form Effect"): the object waves like a flag fixed at its left edge, drawn in
// perspective with up to three lights. A member of the water family: its key value, page,
// record and lights, with its own mesh, wave and draw.

#include "formfx/WaterWobbleForm.h"

class CFlagMesh;

class CFlagForm : public CWaterWobbleForm {
public:
    static constexpr int32_t kTypeId = 5;

    CFlagForm();

    std::string GetName() const override { return "Flag"; }
    int GetCategory() const override { return 2; }
    // The lit draw (back faces culled), the mesh made anew every time.
    void Draw(int alpha) override;
    // The strips of the current rectangle, waved for the current values.
    std::unique_ptr<CMesh> CreateMesh() override;
    void GetSliderRanges(CWaveSliderRanges& ranges) const override;
    // Waves the effect's mesh, when there is one, by the current values.
    void Deform() override;

private:
    void WaveMesh(CFlagMesh& mesh) const;
};
