/*
 * Serves drawing from a cached grid: CreateMesh rebuilds it only when the frame differs, turns it
 * to the current Degree and hands out a copy of its vertices and triangles.
 */
#include "formfx/TwirlEffect.h"

#include "formfx/FormEffectRegistrar.h"
#include "formfx/SettingsRecord.h"
#include "formfx/TwirlMesh.h"

#include <algorithm>

namespace {
const CFormEffectRegistrar<CTwirlEffect> g_registrar(1, &CTwirlEffect::CreateDefaultParams);

bool SameFrame(const CEffectMeshFrame& a, const CEffectMeshFrame& b)
{
    return a.width == b.width && a.height == b.height && a.centreX == b.centreX && a.centreY == b.centreY &&
           a.uMin == b.uMin && a.uMax == b.uMax && a.vMin == b.vMin && a.vMax == b.vMax;
}
} // namespace

CTwirlEffect::CTwirlEffect() : CFormEffectWithDialog(kConfig.typeId, kConfig) {}

// Defined here, where CTwirlMesh is complete, as the unique_ptr needs to delete it.
CTwirlEffect::~CTwirlEffect() = default;

void CTwirlEffect::Serialize(CArchive& ar)
{
    SerializeSettingThenParams(ar, maxAngle, m_params);
}

std::unique_ptr<CMesh> CTwirlEffect::CreateMesh()
{
    m_mesh.reset();
    const CEffectMeshFrame frame = Frame();
    // A grid built for another rectangle or range would draw the picture on the old size.
    if (!m_grid || !SameFrame(m_grid->frame, frame)) {
        m_grid = std::make_unique<CTwirlMesh>();
        m_grid->frame = frame;
        m_grid->Build();
    }
    // A Degree of 50 becomes a twirl of 0.5. Each twirl starts from the rest positions, so reusing
    // the grid adds up no turns.
    m_grid->ApplyTwirl(Value() * 0.01f);
    const int vertices = m_grid->GetVertexCount(), triangles = m_grid->GetTriangleCount();
    // The caller gets its own arrays, since the next call moves the grid's vertices in place. Each
    // triangle takes three indices.
    auto v = std::make_unique<CMeshVertex2D[]>(static_cast<size_t>(vertices));
    std::copy(m_grid->GetVertices(), m_grid->GetVertices() + vertices, v.get());
    auto t = std::make_unique<uint32_t[]>(static_cast<size_t>(triangles) * 3);
    std::copy(m_grid->GetTriangles(), m_grid->GetTriangles() + static_cast<size_t>(triangles) * 3, t.get());
    auto mesh = std::make_unique<CMesh2D>();
    mesh->SetData(std::move(v), vertices, std::move(t), triangles);
    return mesh;
}

std::vector<CSliderField> CTwirlEffect::GetSliderFields()
{
    CSliderField angle = CSliderField::Float(796, 0, 360, maxAngle);
    // Hidden, yet still exchanged: the exchange does not look at visibility.
    angle.visible = false;
    return {CSliderField::Float(792, 0, 100, m_params.Value()), angle};
}
