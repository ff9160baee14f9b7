/*
 * Draws the object flat, then steps and draws a flame system over it inside the clip. The flame
 * system is made only when a draw finds none, from the source picture and the saved settings.
 * Loading a record drops it, so the next draw builds a fresh one. The key-framed values are pushed
 * into it at each draw instead, so changing them needs no rebuild.
 */
#include "fx3d/FireEffect.h"

#include "formfx/FormEffectRegistrar.h"
#include "formfx/SettingsRecord.h"
#include "fx3d/TextureRectMesh.h"
#include "geometry/ArgbImage.h"
#include "geometry/FileVersion.h"
#include "platform/Archive.h"
#include "platform/Clock.h"

#include <algorithm>

namespace {
const CFormEffectRegistrar<CFireEffect> g_registrar(3, &CFireParams::CreateDefault);
}

CFireEffect::CFireEffect() : CFormEffectWithDialog(kTypeId) {}

CFireEffect::CFireEffect(std::uint32_t seed) : CFormEffectWithDialog(kTypeId), m_seed(seed) {}

std::unique_ptr<CMesh> CFireEffect::CreateMesh()
{
    m_mesh.reset();
    return MakeTextureRectMesh(m_rect, m_uMin, m_uMax, m_vMin, m_vMax);
}

void CFireEffect::MakeFireSystem()
{
    if (contourSource) {
        m_fire = std::make_unique<CContourFireSystem>();
    } else {
        auto edge = std::make_unique<CEdgeFireSystem>();
        edge->sourceCount = emitSourceCount;
        m_fire = std::move(edge);
    }
    if (m_seed) m_fire->Seed(*m_seed);
    // Set before Prepare, which loads the sprites and shades them for vapour or fire at that
    // moment; the edge source count above is read there too.
    m_fire->vapour = vapour ? 1 : 0;
    const CArgbImage* image = m_sourceImage;
    if (image && image->pixels && image->PixelCount() > 0)
        m_fire->Prepare(image->pixels, SIZE{image->Width(), image->Height()},
                        CFPoint(static_cast<float>(image->rect.left), static_cast<float>(image->rect.top)));
    else
        m_fire->Prepare(nullptr, SIZE{0, 0}, CFPoint(0.0f, 0.0f));
}

void CFireEffect::Draw(int alpha)
{
    if (!m_fire) MakeFireSystem();
    DrawStandard2D(alpha, true);
    EnableClip(1);
    m_fire->RefreshTextures();
    m_fire->wind = m_params.wind;
    m_fire->number = std::clamp(m_params.number, 0, kMaxNumber);
    // The stored tenths and percent become pixels and fractions: size 280 gives 28, velocity 21
    // gives 2.1, alpha 15 gives 0.15.
    m_fire->size = m_params.size * 0.1f;
    m_fire->life = m_params.life;
    m_fire->velocity = m_params.velocity * 0.1f;
    m_fire->alpha = m_params.alpha * 0.01f;
    if (DrawingStepsHeld()) {
        // Held: the picture depends on the project and the frame alone, whatever was drawn before.
        m_fire->Restart(kHeldSeed);
        // Runs steps 1 to 11; the Update below, shared with ordinary drawing, is the twelfth.
        for (int i = 1; i < kHeldSteps; ++i) m_fire->Update(m_transform);
    }
    m_fire->Update(m_transform);
    // The flames keep their own opacity: the object's does not reach them.
    m_fire->Draw(mixMode, 255);
    EnableClip(0);
}

void CFireEffect::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << emitSourceCount << reserved << vapour << contourSource;
        m_params.Serialize(ar);
        if (!g_SerializingProject) ar << mixMode;
        return;
    }
    // Read whole before anything changes: a short record leaves the effect as it was.
    int32_t count = 0, reservedRead = 0, vapourRead = 0, contourRead = 0;
    ar >> count >> reservedRead >> vapourRead >> contourRead;
    CFireParams params;
    params.Copy(m_params);
    params.Serialize(ar);
    int32_t mix = CFireSystem::kAdditive;
    if (!g_SerializingProject || GetFileBuild() == kFireMixModeBuild) SerializeLaterFlag(ar, 0, mix);
    emitSourceCount = count;
    reserved = reservedRead;
    vapour = vapourRead;
    contourSource = contourRead;
    m_params.Copy(params);
    mixMode = mix;
    // Source count, contour source and vapour are taken in only while the flames are made.
    m_fire.reset();
}
