#pragma once

// The base of every 3D form effect's mesh: the effect rectangle in canvas pixels and in
// eye-space units at a fixed eye depth, the texture range and the object's transform. A
// subclass builds its surface in eye space (flat at z = -eye depth); the placement then moves
// every vertex so that the surface's outline follows the object on the canvas while keeping its
// depth relief.

#include "fx3d/Mesh3D.h"
#include "geometry/FPoint.h"
#include "geometry/ObjectTransform.h"

class CFormEffect;
class CTransform3f;

class CMesh3DRenderer : public CMesh3D {
public:
    // The depth used while the camera knows no view size yet (before the first render).
    static constexpr float kDefaultEyeDepth = 100.0f;

    CMesh3DRenderer();

    void SetOffset(const CFPoint& centre) { m_offset = centre; }
    // Pixel size, and the world size that it spans at the eye depth.
    void SetSize(int width, int height);
    void SetTransform(const CObjectTransform& transform) { m_transform = transform; }
    void SetTexRange(float uMin, float uMax, float vMin, float vMax);
    // The standard set-up from an effect: centre and size of its rectangle, its texture range
    // and object transform.
    void SetUpFrom(const CFormEffect& effect);

    // Fills vertices and faces; non-zero on success.
    virtual int Build() = 0;
    // Every vertex put on the canvas (PlaceVertex), then the faces sorted.
    void Place();
    // The same without the face sort.
    void PlaceVertices();
    // One eye-space point moved onto the canvas: projected, mapped by the placement matrix
    // about the viewport's corner, unprojected at its own depth.
    void PlaceVertex(CVector3f& position) const;
    // The view point an eye-space point lands on after placement (not unprojected).
    CFPoint PlacedViewPoint(const CVector3f& position) const;

    // A normalised texture coordinate mapped into the texture range.
    float MapU(float s) const { return m_uMin + s * (m_uMax - m_uMin); }
    float MapV(float t) const { return m_vMin + t * (m_vMax - m_vMin); }

    float GetEyeDepth() const { return m_eyeDepth; }
    float GetWorldWidth() const { return m_worldWidth; }
    float GetWorldHeight() const { return m_worldHeight; }
    float GetPixelWidth() const { return m_pixelWidth; }
    float GetPixelHeight() const { return m_pixelHeight; }
    const CFPoint& GetOffset() const { return m_offset; }

protected:
    // Appends the flat card W x H at z = -eye depth facing the eye, texture v = 0 at the top,
    // as two faces (0, 1, 2) and (2, 3, 0).
    void BuildCard();

    float m_uMin = 0.0f, m_uMax = 1.0f, m_vMin = 0.0f, m_vMax = 1.0f;
    float m_worldWidth = 0.0f, m_worldHeight = 0.0f;
    float m_pixelWidth = 0.0f, m_pixelHeight = 0.0f;
    float m_step = 0.0f;
    CFPoint m_offset{0.0f, 0.0f};
    CObjectTransform m_transform;
    float m_eyeDepth = kDefaultEyeDepth;
};

// The turn of a card about C in eye space: translate by -C, rotate about x, y and z by the
// angles in degrees, translate back.
CTransform3f TurnAbout(const CVector3f& centre, const CVector3f& degrees);
