#pragma once

// "Scale Len" (id 1201): a magnifying spherical lens in the middle of the picture whose radius grows
// with the key-framed Degree; the outline stays in place.

#include "formfx/LensFormEffect.h"

class CScaleLenEffect : public CLensFormEffect<1431> {
public:
    CScaleLenEffect() : CLensFormEffect(1201, CLensGridMesh::Deform::sphereLens) {}

    int32_t GetType() const override { return 1201; }
    std::string GetName() const override { return "Scale Len"; }

    static std::unique_ptr<CEffectParams> CreateDefaultParams() { return MakeParams(DirtyDrawn(1201, 4.0f)); }
};
