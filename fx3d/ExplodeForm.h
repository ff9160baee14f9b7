#pragma once

// "Explode" (id 203): the picture breaks into 162 shards that fly apart, spin and fall; the
// Degree runs from 0 (fully exploded) to 100 (whole), so an object flies together on entry and
// apart on exit.

#include "formfx/FormEffectWithDialog.h"
#include "formfx/ScalarEffectParams.h"
#include "fx3d/ExplodeDlg.h"
#include "fx3d/Mesh3DForm.h"

#include <cstdint>

class CExplodeForm : public CFormEffectWithDialog<CMesh3DForm, CExplodeDlg> {
public:
    static constexpr int32_t kTypeId = 203;

    CExplodeForm();
    // With a given seed for the shards' flights (tests, golden pictures).
    explicit CExplodeForm(std::uint32_t seed);

    std::string GetName() const override { return "Explode"; }
    int HasStayOnly() const override { return 0; }
    // The shards in face order, unlit, in perspective.
    void Draw(int alpha) override;
    // Degree + 1, back to 0 once it has reached 100.
    void Step() override;
    // Velocity, Accelerate, Gravity, then the key's id and Degree (20 bytes).
    void Serialize(CArchive& ar) override;
    CEffectParams& GetParams() override { return m_params; }
    // Keeps the mesh while the viewport keeps its size; moves the shards for the Degree.
    std::unique_ptr<CMesh> CreateMesh() override;

    static std::unique_ptr<CEffectParams> CreateDefault();

    float& Degree() { return m_params.Value(); }
    std::uint32_t GetSeed() const { return m_seed; }

    float velocity = 32.0f;
    float accelerate = 10.0f;
    float gravity = 3.0f;

private:
    CScalarEffectParams m_params;
    // Drawn once from the clock: every mesh of this effect (canvas, thumbnail, export) flies
    // its shards the same way.
    std::uint32_t m_seed;
    SIZE m_viewport{0, 0};
    SIZE m_builtRect{0, 0};
};
