/*
 * Draws a rippling surface from one mesh that is kept between draws. Draw gives the lit-draw
 * helper a maker; the maker calls CreateMesh, which has Deform update m_mesh and then moves it
 * out, and stores the result back in m_mesh before returning the raw pointer.
 */
#include "formfx/CircleWaterWaveForm.h"

#include "formfx/FormEffectRegistrar.h"
#include "formfx/LitDraw.h"
#include "fx3d/CircleWaveMesh.h"
#include "geometry/GLCamera.h"

namespace {
const CFormEffectRegistrar<CCircleWaterWaveForm> g_registrar(2, &CWaveParams::CreateDefault);
}  // namespace

CCircleWaterWaveForm::CCircleWaterWaveForm() : CWaterWobbleForm(6)
{
    Grid().H = 10;
    Grid().V = 60;
    m_wave.Key().strength = 30.0f;
    m_wave.Key().frequency = 20.0f;
    m_wave.Key().velocity = 10.0f;
    m_lighting = 0;
    m_hideLightControls = 0;
}

void CCircleWaterWaveForm::GetSliderRanges(CWaveSliderRanges& ranges) const
{
    ranges = CWaveSliderRanges{{0.0f, 200.0f}, {10.0f, 100.0f}, {10.0f, 100.0f}};
}

void CCircleWaterWaveForm::Draw(int alpha)
{
    DrawLitEffect(*this, alpha, LitVariant::circleWave, m_lighting, m_lights, [this] {
        m_mesh = CreateMesh();
        return m_mesh.get();
    });
}

std::unique_ptr<CMesh> CCircleWaterWaveForm::CreateMesh()
{
    Deform();
    return std::move(m_mesh);
}

void CCircleWaterWaveForm::Deform()
{
    const RECT& viewport = GetGLCamera()->GetViewport();
    const int32_t width = viewport.right - viewport.left, height = viewport.bottom - viewport.top;
    auto* mesh = dynamic_cast<CCircleWaveMesh*>(m_mesh.get());
    CWaveKey wave = m_wave.Key();
    // Only the copy is scaled, so the key keeps its own units: the default strength 30 reaches the
    // mesh as 3, frequency 20 as 2 and velocity 10 as 1.
    wave.strength *= 0.1f;
    wave.frequency *= 0.1f;
    wave.velocity *= 0.1f;
    // A null mesh, as after CreateMesh has moved it out to another caller, is rebuilt just like
    // one made for another viewport size.
    if (!mesh || width != m_viewWidth || height != m_viewHeight) {
        auto fresh = std::make_unique<CCircleWaveMesh>();
        fresh->SetUpFrom(*this);
        fresh->SetWave(wave);
        fresh->Build();
        mesh = fresh.get();
        m_mesh = std::move(fresh);
        m_viewWidth = width;
        m_viewHeight = height;
    } else {
        mesh->SetWave(wave);
        mesh->SetUpFrom(*this);
        mesh->SetGrid(Grid().H, Grid().V);
    }
    mesh->Deform();
}
