/*
 * Holds the effect's state and builds a fresh CBlockMesh from it on request. The Degree lives in
 * the parameter object, while the block counts are plain members that the settings page writes
 * directly.
 */
#include "formfx/BlockScaleForm.h"

#include "formfx/BlockMesh.h"
#include "formfx/FormEffectRegistrar.h"
#include "geometry/FileVersion.h"
#include "platform/Archive.h"

#include <algorithm>

namespace {
const CFormEffectRegistrar<CBlockScaleForm> g_registrar(1, &CBlockScaleParams::CreateDefault);
}

void CBlockScaleForm::Step()
{
    m_dirty = 1;
    m_params.degree += 1.0f;
    // 100 itself is still shown; the step after it gives 101 and so 0.
    if (m_params.degree > 100.0f) m_params.degree = 0.0f;
}

void CBlockScaleForm::Serialize(CArchive& ar)
{
    m_params.Serialize(ar);
    if (ar.IsStoring()) {
        ar << H << V;
        return;
    }
    int32_t h = 4, v = 4;
    // Older files hold no counts, so reading them here would consume the data that follows.
    if (GetFileBuild() >= kBlockScaleGridBuild) ar >> h >> v;
    H = std::clamp(h, 1, kMaxBlockCount);
    V = std::clamp(v, 1, kMaxBlockCount);
}

std::unique_ptr<CMesh> CBlockScaleForm::CreateMesh()
{
    m_mesh.reset();
    auto mesh = std::make_unique<CBlockMesh>();
    mesh->width = static_cast<float>(m_rect.right - m_rect.left);
    mesh->height = static_cast<float>(m_rect.bottom - m_rect.top);
    mesh->uMin = m_uMin;
    mesh->uMax = m_uMax;
    mesh->vMin = m_vMin;
    mesh->vMax = m_vMax;
    mesh->centreX = static_cast<float>(m_rect.left + m_rect.right) / 2.0f;
    mesh->centreY = static_cast<float>(m_rect.top + m_rect.bottom) / 2.0f;
    mesh->scale = m_params.degree * 0.01f;
    // H and V are public, so the limit is applied again here.
    mesh->H = std::clamp(H, 1, kMaxBlockCount);
    mesh->V = std::clamp(V, 1, kMaxBlockCount);
    mesh->Build();
    return mesh;
}
