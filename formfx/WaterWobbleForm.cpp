/*
 * Displaces a lattice, builds a patch mesh from it and puts the lattice back. CreateMesh reaches
 * the wave through the virtual Deform, so a derived effect can change the displacement and keep
 * the rest. The wave is a function of the key's current values, which Step and the settings page
 * change.
 */
#include "formfx/WaterWobbleForm.h"

#include "formfx/FormEffectRegistrar.h"
#include "formfx/PatchMesh.h"
#include "geometry/FileVersion.h"
#include "platform/Archive.h"

#include <cmath>

namespace {
const CFormEffectRegistrar<CWaterWobbleForm> g_registrar(1, &CWaveParams::CreateDefault);
}

CWaterWobbleForm::CWaterWobbleForm() : CWaterWobbleForm(3) {}

CWaterWobbleForm::CWaterWobbleForm(int32_t typeId) : CMeshFormEffectWithDialog(typeId)
{
    Grid().H = 15;
    Grid().V = 15;
    CWaveKey& key = m_wave.Key();
    key.strength = 40.0f;
    key.frequency = 4.0f;
    key.velocity = 18.0f;
    key.progress = 0.0f;
    // Lights one and two, at heights 0 and 1, start enabled; the third, halfway between, starts
    // off.
    const float y[3] = {0.0f, 1.0f, 0.5f};
    for (int k = 0; k < 3; ++k) {
        m_lights[k].enabled = k < 2 ? 1 : 0;
        m_lights[k].position = CVector3f{0.5f, y[k], 1000.0f, 1.0f};
        m_lights[k].red = m_lights[k].green = m_lights[k].blue = 0.5f;
    }
}

void CWaterWobbleForm::GetSliderRanges(CWaveSliderRanges& ranges) const
{
    ranges = CWaveSliderRanges{{0.0f, 200.0f}, {2.0f, 10.0f}, {1.0f, 100.0f}};
}

// The shift is a tenth of the strength, 4 units by default. Progress moves only the horizontal
// term: at frequency 4 and velocity 18 it repeats after about 28 ticks, as the period 0.5 is
// crossed in steps of 0.018. Both lattice counts must exceed 1 for the divisions.
void CWaterWobbleForm::Deform()
{
    CMeshGrid& grid = Grid();
    const CWaveKey& k = m_wave.Key();
    const float S = k.strength, F = k.frequency, P = k.progress, V = k.velocity;
    for (int j = 0; j < grid.V; ++j)
        for (int i = 0; i < grid.H; ++i) {
            const float a = static_cast<float>(i) / static_cast<float>(grid.H - 1) - 0.5f;
            const float b = static_cast<float>(j) / static_cast<float>(grid.V - 1) - 0.5f;
            CFPoint& p = grid.At(i, j);
            p.x += 0.1f * S * std::cos(3.1415925f * F * (a + b + 0.001f * P * V));
            p.y += 0.1f * S * std::sin(3.1415925f * F * (a + b));
        }
}

std::unique_ptr<CMesh> CWaterWobbleForm::CreateMesh()
{
    m_mesh.reset();
    if (!Grid().HasPoints()) ResetGrid();
    // Deform adds to the points, so without this copy each drawing would pile its displacement on
    // the last. The mesh is built before the points are restored.
    const std::vector<CFPoint> rest = Grid().points;
    Deform();
    auto mesh = std::make_unique<CPatchMesh>();
    mesh->SetLattice(Grid().points.data(), Grid().H, Grid().V);
    mesh->SetKnots(m_uKnots, m_vKnots);
    mesh->SetTextureRange(m_uMin, m_uMax, m_vMin, m_vMax);
    mesh->Build();
    Grid().points = rest;
    return mesh;
}

void CWaterWobbleForm::Serialize(CArchive& ar)
{
    CMeshFormEffect::Serialize(ar);
    if (ar.IsStoring()) {
        m_wave.Serialize(ar);
        ar << m_stored1 << m_stored2 << m_storedColour << m_lighting;
        for (CLight& light : m_lights) light.Serialize(ar);
        return;
    }
    // Loaded into locals and assigned only at the end, so a read that throws leaves this class's
    // own members as they were. The order must match the storing branch.
    CWaveParams wave;
    wave.Serialize(ar);
    float stored1, stored2;
    uint32_t colour;
    int32_t lighting;
    ar >> stored1 >> stored2 >> colour >> lighting;
    // Starts from the current lights: a file of build 37 holds none, and they then stay as they
    // are.
    CLight lights[3] = {m_lights[0], m_lights[1], m_lights[2]};
    if (GetFileBuild() >= kWaterLightsBuild)
        for (CLight& light : lights) light.Serialize(ar);
    m_wave.Copy(wave);
    m_stored1 = stored1;
    m_stored2 = stored2;
    m_storedColour = colour;
    m_lighting = lighting;
    for (int k = 0; k < 3; ++k) m_lights[k] = lights[k];
}
