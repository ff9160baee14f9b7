#pragma once

// A plain grid effect for the tests: the lattice as it stands, drawn as a Bezier patch mesh
// (the plain or the fine one), under a type id of the test's choosing (1 takes Grid Form's
// layout rules).

#include "formfx/EffectSettingsDlg.h"
#include "formfx/FinePatchMesh.h"
#include "formfx/MeshFormEffect.h"

class CTestGridEffect : public CMeshFormEffect {
public:
    explicit CTestGridEffect(int32_t type = 9001, bool fine = false) : m_type(type), m_fine(fine) {}

    int32_t GetType() const override { return m_type; }
    std::string GetName() const override { return "test grid"; }
    CEffectParams& GetParams() override { return m_params; }
    std::unique_ptr<CEffectSettingsDlg> CreateSettingsDialog(CWnd*) override { return nullptr; }
    void OnGridChanged() override {}
    std::unique_ptr<CMesh> CreateMesh() override
    {
        m_mesh.reset();
        if (!Grid().HasPoints()) ResetGrid();
        std::unique_ptr<CPatchMesh> mesh = m_fine ? std::make_unique<CFinePatchMesh>() : std::make_unique<CPatchMesh>();
        mesh->SetLattice(Grid().points.data(), Grid().H, Grid().V);
        mesh->SetTextureRange(m_uMin, m_uMax, m_vMin, m_vMax);
        mesh->Build();
        return mesh;
    }
    void SetRect(const RECT& rect) override { CarryGridToRect(rect); }

private:
    int32_t m_type;
    bool m_fine;
};
