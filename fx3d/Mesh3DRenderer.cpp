/*
 * Sizes a mesh in eye space from an object's pixel rectangle and puts it where the object stands
 * on the canvas. SetUpFrom takes the rectangle, texture range and transform from the effect, and
 * the geometry is built after that. Placement projects each vertex, moves the view point with a 2D
 * matrix and unprojects it at the vertex's own depth. It overwrites the positions, so it belongs
 * after the shaping.
 */
#include "fx3d/Mesh3DRenderer.h"

#include "formfx/FormEffect.h"
#include "geometry/AffineMatrix.h"
#include "geometry/GLCamera.h"
#include "geometry/Transform3f.h"
#include "geometry/ViewTransform.h"

#include <cmath>

namespace {
constexpr float kPi = 3.14159265358979f;

// Translation by c, the object's local matrix, the canvas zoom; in this order.
CAffineMatrix PlacementMatrix(const CFPoint& offset, const CObjectTransform& transform, const RECT& viewport)
{
    // The shift is the offset less half the viewport: 800 x 600 and an offset of (500, 200) give
    // (100, -100), which takes the middle (400, 300) to (500, 200).
    const CFPoint c(offset.x - static_cast<float>(viewport.right - viewport.left) * 0.5f,
                    offset.y - static_cast<float>(viewport.bottom - viewport.top) * 0.5f);
    CAffineMatrix m;
    m.SetTranslate(c);
    CAffineMatrix local;
    transform.GetLocalMatrix(local);
    m.Multiply(local);
    const float zoom = GetViewTransform().GetZoom();
    CAffineMatrix scale;
    scale.SetScale(CFPoint(zoom, zoom));
    m.Multiply(scale);
    return m;
}
} // namespace

CMesh3DRenderer::CMesh3DRenderer()
{
    const CGLCamera* camera = GetGLCamera();
    const float viewHeight = camera->GetViewHeight();
    // Without a view size (nothing rendered yet) the formula gives 0 and projection would divide
    // by it; the default depth stands until the first render.
    if (viewHeight > 0.0f)
        m_eyeDepth = viewHeight / std::tan(camera->GetFieldOfView() * kPi / 360.0f) * 0.125f;
}

void CMesh3DRenderer::SetSize(int width, int height)
{
    m_pixelWidth = static_cast<float>(width);
    m_pixelHeight = static_cast<float>(height);
    const CGLCamera* camera = GetGLCamera();
    // Lengths are converted for m_eyeDepth, so a flat shape has to be built at that depth to cover
    // its pixel size.
    m_worldWidth = camera->ScreenToWorldLength(m_pixelWidth, m_eyeDepth);
    m_worldHeight = camera->ScreenToWorldLength(m_pixelHeight, m_eyeDepth);
}

void CMesh3DRenderer::SetTexRange(float uMin, float uMax, float vMin, float vMax)
{
    m_uMin = uMin;
    m_uMax = uMax;
    m_vMin = vMin;
    m_vMax = vMax;
}

void CMesh3DRenderer::SetUpFrom(const CFormEffect& effect)
{
    const RECT& r = effect.GetRect();
    SetOffset(CFPoint(static_cast<float>((r.left + r.right) / 2), static_cast<float>((r.top + r.bottom) / 2)));
    SetSize(r.right - r.left, r.bottom - r.top);
    float uMin, uMax, vMin, vMax;
    effect.GetTexCoords(uMin, uMax, vMin, vMax);
    SetTexRange(uMin, uMax, vMin, vMax);
    SetTransform(effect.GetTransform());
    // A mesh with nothing in it is not hit anywhere: its bounds shrink to the effect's centre.
    SetEmptyBoundsPoint(POINT{static_cast<LONG>(m_offset.x), static_cast<LONG>(m_offset.y)});
}

CFPoint CMesh3DRenderer::PlacedViewPoint(const CVector3f& position) const
{
    const CGLCamera* camera = GetGLCamera();
    const RECT& viewport = camera->GetViewport();
    const CFPoint corner(static_cast<float>(viewport.left), static_cast<float>(viewport.top));
    CFPoint s;
    camera->Project(s, position);
    // The matrix counts from the viewport's corner, so the corner is taken off before it and added
    // back after it.
    return PlacementMatrix(m_offset, m_transform, viewport).MapPointValue(s - corner) + corner;
}

void CMesh3DRenderer::PlaceVertex(CVector3f& position) const
{
    const CFPoint s = PlacedViewPoint(position);
    // Flipped only after the projection, which needs the negative z. Unproject gets the depth
    // through position, as s has just two coordinates: -100 goes in as 100.
    position.z = -position.z;
    GetGLCamera()->Unproject(s, position);
}

void CMesh3DRenderer::PlaceVertices()
{
    const CGLCamera* camera = GetGLCamera();
    const RECT& viewport = camera->GetViewport();
    const CFPoint corner(static_cast<float>(viewport.left), static_cast<float>(viewport.top));
    const CAffineMatrix m = PlacementMatrix(m_offset, m_transform, viewport);
    for (CVertex3D& v : m_vertices) {
        CFPoint s;
        camera->Project(s, v.position);
        s = m.MapPointValue(s - corner) + corner;
        v.position.z = -v.position.z;
        camera->Unproject(s, v.position);
    }
}

void CMesh3DRenderer::Place()
{
    PlaceVertices();
    // Comes after placing, because FaceKey judges the positions as they are now.
    SortFaces();
}

void CMesh3DRenderer::BuildCard()
{
    const float w = m_worldWidth * 0.5f, h = m_worldHeight * 0.5f;
    const struct {
        float x, y, s, t;
    } corners[4] = {{-w, -h, 0.0f, 1.0f}, {w, -h, 1.0f, 1.0f}, {w, h, 1.0f, 0.0f}, {-w, h, 0.0f, 0.0f}};
    for (const auto& c : corners) {
        CVertex3D v;
        v.position.Set(c.x, c.y, -m_eyeDepth);
        v.normal.Set(0.0f, 0.0f, 1.0f);
        v.uv = CFPoint(MapU(c.s), MapV(c.t));
        Append(v);
    }
    // The indices count from 0, so the card needs an empty mesh. Both triangles share the diagonal
    // 0-2 and run counter-clockwise.
    AddFace(0, 1, 2);
    AddFace(2, 3, 0);
}

CTransform3f TurnAbout(const CVector3f& centre, const CVector3f& degrees)
{
    const float k = kPi / 180.0f;
    CTransform3f m;
    // Without this shift the turn would go about the origin instead of the centre; shift, turn and
    // shift back leave the centre in place.
    m.SetTranslation(CVector3f(-centre.x, -centre.y, -centre.z));
    CTransform3f rotation;
    rotation.Rotate(degrees.x * k, degrees.y * k, degrees.z * k);
    m.Multiply(rotation);
    CTransform3f back;
    back.SetTranslation(centre);
    m.Multiply(back);
    return m;
}
