/*
 * Makes a CRectMesh from an integer rectangle and a texture range, both set before Build, and
 * hands its ownership to the caller.
 */
#include "fx3d/TextureRectMesh.h"

#include "paint/RectMesh.h"

std::unique_ptr<CMesh> MakeTextureRectMesh(const RECT& rect, float uMin, float uMax, float vMin, float vMax)
{
    auto mesh = std::make_unique<CRectMesh>();
    mesh->SetRect(static_cast<float>(rect.left), static_cast<float>(rect.top), static_cast<float>(rect.right),
                  static_cast<float>(rect.bottom));
    mesh->SetRanges(uMin, uMax, vMin, vMax);
    mesh->Build();
    return mesh;
}
