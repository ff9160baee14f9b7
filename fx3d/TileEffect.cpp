#include "fx3d/TileEffect.h"

#include "formfx/FormEffectRegistrar.h"
#include "fx3d/TileMeshes.h"

namespace {
const CFormEffectRegistrar<CTileEffect> g_registrar(2, &CTileEffect::CreateDefault);
}

CTileEffect::CTileEffect() : CFormEffectWithDialog(kTypeId), CTileLayout(kTypeId) {}

std::unique_ptr<CMesh> CTileEffect::CreateMesh()
{
    m_mesh.reset();
    auto mesh = std::make_unique<CTileMesh>();
    mesh->SetGrid(columns, rows);
    mesh->SetUpFrom(*this);
    mesh->BuildTiles(style, GetDegree() * 0.01f);
    // Placed without the face sort: the tiles are drawn row by row as built.
    mesh->PlaceVertices();
    return mesh;
}
