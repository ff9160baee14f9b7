/*
 * Draws the picture as a flat card and then lays rays over it. The card is a mesh kept by the
 * effect, while the ray mesh is filled from the current settings, built and dropped within one
 * Draw. TrackPreview picks which key value Step advances.
 */
#include "fx3d/SprayLightForm.h"

#include "formfx/FormEffectRegistrar.h"
#include "fx3d/Rotate3DMesh.h"
#include "fx3d/SprayLightRayMesh.h"
#include "geometry/GLCamera.h"
#include "platform/Archive.h"

#include <GL/gl.h>

namespace {
const CFormEffectRegistrar<CSprayLightForm> g_registrar(3, &CSprayLightParams::CreateDefault);
} // namespace

CSprayLightForm::CSprayLightForm() : CFormEffectWithDialog(kTypeId) {}

// The axis moves on before the base class sees the click, so the first click goes from 0
// (longitude) to 1 (latitude).
int CSprayLightForm::TrackPreview(UINT flags, CWnd* canvas, int x, int y)
{
    if (++m_stepAxis >= 3) m_stepAxis = 0;
    return CFormEffectWithDialog::TrackPreview(flags, canvas, x, y);
}

void CSprayLightForm::Step()
{
    m_dirty = 1;
    struct Axis {
        float* value;
        float limit;
    } axes[] = {{&m_params.longitude, 360.0f}, {&m_params.latitude, 90.0f}, {&m_params.length, 100.0f}};
    if (m_stepAxis < 0 || m_stepAxis > 2) return;
    float& v = *axes[m_stepAxis].value;
    v += 1.0f;
    // The limit itself is still reached: longitude 360 is kept for one step, and 361 becomes 0.
    if (v > axes[m_stepAxis].limit) v = 0.0f;
}

void CSprayLightForm::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << colour << maxLength;
        m_params.Serialize(ar);
        return;
    }
    // Everything is read into locals first, so a read that throws leaves the effect's colour,
    // length and key as they were.
    uint32_t c;
    float length;
    ar >> c >> length;
    CSprayLightParams read;
    read.Serialize(ar);
    colour = c;
    maxLength = length;
    m_params.Copy(read);
    fadePoint = kFadePoint;
}

std::unique_ptr<CMesh> CSprayLightForm::CreateMesh()
{
    m_mesh.reset();
    auto card = std::make_unique<CRotate3DMesh>();
    card->SetUpFrom(*this);
    // The card's centre in float halves, not the integer ones of the other 3D effects.
    card->SetOffset(CFPoint((static_cast<float>(m_rect.left) + static_cast<float>(m_rect.right)) * 0.5f,
                            (static_cast<float>(m_rect.top) + static_cast<float>(m_rect.bottom)) * 0.5f));
    // Build makes the vertices that PlaceVertices then moves, so the order matters.
    card->Build();
    card->PlaceVertices();
    return card;
}

void CSprayLightForm::Draw(int alpha)
{
    const CGLCamera* camera = GetGLCamera();
    camera->SetPerspective();
    RebuildMesh();
    BindTexture();
    // White leaves the texture's colours alone and the top byte carries the opacity: alpha 128
    // gives 0x80FFFFFF.
    const DWORD white = 0x00FFFFFFu | (static_cast<DWORD>(alpha & 0xFF) << 24);
    if (m_mesh) m_mesh->Draw(&white);
    // The rays carry only vertex colours, which a bound texture would tint.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_NORMALIZE);
    CSprayLightRayMesh rays;
    rays.SetOffset(CFPoint(static_cast<float>((m_rect.left + m_rect.right) / 2), static_cast<float>((m_rect.top + m_rect.bottom) / 2)));
    rays.SetSize(m_rect.right - m_rect.left, m_rect.bottom - m_rect.top);
    rays.SetTransform(m_transform);
    rays.outline = m_outline;
    rays.colour = colour;
    rays.longitude = m_params.longitude;
    rays.latitude = m_params.latitude;
    // The key's length is a percentage of the maximum: 50 of 50 gives 25.
    rays.rayLength = m_params.length * maxLength * 0.01f;
    rays.fadePoint = fadePoint;
    rays.Build();
    // The order of the faces shows, because DrawRays turns the depth test off and draws them as
    // stored.
    rays.SortFaces();
    rays.DrawRays();
    // Puts back the flat projection and texturing for whatever is drawn next.
    camera->SetOrtho();
    glEnable(GL_TEXTURE_2D);
}
