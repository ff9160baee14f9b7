#pragma once

// The key value of the plain grid effects: a whole lattice, with the grid size and rectangle it
// was laid over. An effect's own value is bound to the effect, so that copying an empty lattice
// into it lays out the effect's default one.

#include "formfx/EffectParams.h"
#include "formfx/MeshGrid.h"

class CMeshFormEffect;

class CMeshGridParams : public CEffectParams {
public:
    explicit CMeshGridParams(int32_t type, CMeshFormEffect* owner = nullptr) : m_type(type), m_owner(owner) {}

    int32_t GetType() const override;
    std::unique_ptr<CEffectParams> Create() const override;
    // H, V and the points; from a value without points, the owner's default lattice.
    void Copy(const CEffectParams& other) override;
    int IsEqual(const CEffectParams& other) const override;
    void Tween(const CEffectParams& a, const CEffectParams& b, float t) override;
    // The lattice layout; the owner's whole record when bound to an effect.
    void Serialize(CArchive& ar) override;
    int SetPreset(int kind) override { return kind; }

    CMeshGrid& Grid() { return m_grid; }
    const CMeshGrid& Grid() const { return m_grid; }

private:
    int32_t m_type;
    CMeshFormEffect* m_owner;
    CMeshGrid m_grid;
    float m_gridSize = 10.0f;
    RECT m_rect{0, 0, 256, 256};
};
