#pragma once

// "Sphere Wave" (id 1200): every inner texture coordinate pushed toward the middle by a quarter
// of the key-framed Degree, so the picture swells out from its centre and, for large values,
// turns inside out there; the outline stays in place.

#include "formfx/LensFormEffect.h"

class CSphereWaveEffect : public CLensFormEffect<1445> {
public:
    CSphereWaveEffect() : CLensFormEffect(1200, CLensGridMesh::Deform::pushRadial) {}

    int32_t GetType() const override { return 1200; }
    std::string GetName() const override { return "Sphere Wave"; }

    static std::unique_ptr<CEffectParams> CreateDefaultParams() { return MakeParams(DirtyDrawn(1200, 4.0f)); }
};
