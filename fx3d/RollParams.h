#pragma once

// The key value of "Cylinder" and "Sphere": the Degree of the bend in percent and the surface's
// turn about x, y and z in degrees. Unlike most keys the stored record starts with the type id,
// and reading keeps the id read.

#include "formfx/EffectParams.h"
#include "geometry/Vector3f.h"

struct CRollPresets {
    float degree;            // kinds 0 and 1
    CVector3f rotation;      // kinds 0 and 1
    float fullDegree;        // kind 2
    CVector3f fullRotation;  // kind 2
};

class CRollParams : public CEffectParams {
public:
    CRollParams(int32_t type, const CRollPresets& presets) : m_type(type), m_presets(presets) {}

    int32_t GetType() const override { return m_type; }
    std::unique_ptr<CEffectParams> Create() const override { return std::make_unique<CRollParams>(m_type, m_presets); }
    void Copy(const CEffectParams& other) override;
    // Degree and rotation each closer than 0.002.
    int IsEqual(const CEffectParams& other) const override;
    void Tween(const CEffectParams& a, const CEffectParams& b, float t) override;
    // Type id, Degree, rotation x, y, z (20 bytes).
    void Serialize(CArchive& ar) override;
    int SetPreset(int kind) override;

    float degree = 4.0f;
    CVector3f rotation{0.0f, 0.0f, 0.0f};

private:
    int32_t m_type;
    CRollPresets m_presets;
};
