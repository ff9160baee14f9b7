/*
 * Sets the waving flag's defaults and slider ranges on top of the water wobble, and draws it lit.
 * Draw gives DrawLitEffect a callback that stores a new mesh in m_mesh; CreateMesh sizes, slices
 * and waves that mesh, in this order. Deform waves the stored mesh without slicing it again.
 */
#include "fx3d/FlagForm.h"

#include "formfx/FormEffectRegistrar.h"
#include "formfx/LitDraw.h"
#include "fx3d/FlagMesh.h"

namespace {
const CFormEffectRegistrar<CFlagForm> g_registrar(2, &CWaveParams::CreateDefault);
} // namespace

CFlagForm::CFlagForm() : CWaterWobbleForm(kTypeId)
{
    Grid().H = 100;
    Grid().V = 2;
    CWaveKey& key = m_wave.Key();
    key.strength = 100.0f;
    key.frequency = 20.0f;
    key.velocity = 20.0f;
    m_hideLightControls = 0;
}

void CFlagForm::GetSliderRanges(CWaveSliderRanges& ranges) const
{
    ranges = CWaveSliderRanges{{0.0f, 200.0f}, {10.0f, 100.0f}, {10.0f, 100.0f}};
}

void CFlagForm::Draw(int alpha)
{
    DrawLitEffect(*this, alpha, LitVariant::flag, m_lighting, m_lights, [this] {
        m_mesh = CreateMesh();
        return m_mesh.get();
    });
}

void CFlagForm::WaveMesh(CFlagMesh& mesh) const
{
    const CWaveKey& key = m_wave.Key();
    mesh.Wave(CFlagWave{key.strength * 0.1f, key.frequency * 0.1f, key.velocity * 0.1f, key.progress});
}

std::unique_ptr<CMesh> CFlagForm::CreateMesh()
{
    auto mesh = std::make_unique<CFlagMesh>();
    mesh->SetUpFrom(*this);
    // The strip width follows the lattice's columns and rows.
    const float cells = static_cast<float>(Grid().H + Grid().V);
    // With the default 100 + 2 cells, a 400 x 110 rectangle gives 510 / 102 * 0.25 = 1.25. A step
    // of 0 makes Build produce no strips.
    mesh->SetStep(cells > 0.0f ? (mesh->GetPixelWidth() + mesh->GetPixelHeight()) / cells * 0.25f : 0.0f);
    mesh->Build();
    WaveMesh(*mesh);
    return mesh;
}

void CFlagForm::Deform()
{
    if (auto* mesh = dynamic_cast<CFlagMesh*>(m_mesh.get())) WaveMesh(*mesh);
}
