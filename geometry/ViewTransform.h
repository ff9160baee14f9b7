#pragma once

// The one mapping between scene space (project pixels, origin at the canvas's top-left corner)
// and the canvas window's client space: a zoom about a zoom centre, then a pan offset.
// While frames are rendered for output the identity switch makes it the identity, and the
// output scale tells the renderer how much larger than the canvas the output image is.

#include "geometry/AffineMatrix.h"
#include "geometry/FPoint.h"
#include "geometry/FRect.h"
#include "platform/WinTypes.h"

class CViewTransform {
public:
    float GetZoom() const { return m_identity ? 1.0f : m_zoom; }
    void SetZoom(float zoom) { m_zoom = zoom; }
    CFPoint GetOrigin() const { return m_origin; }
    void SetOrigin(const CFPoint& origin) { m_origin = origin; }
    CFPoint GetOffset() const { return m_identity ? CFPoint(0.0f, 0.0f) : m_offset; }
    // The pan offset is kept so that the whole translation (the zoom centre's share and the pan)
    // is a whole number of pixels: at 100 % one picture pixel is then one screen pixel.
    void SetOffset(const CFPoint& offset);
    float GetOutputScale() const { return m_outputScale; }
    void SetOutputScale(float scale) { m_outputScale = scale; }
    void SetIdentity(int identity) { m_identity = identity; }
    int GetIdentity() const { return m_identity; }

    // The scene-to-view matrix: scale (zoom, zoom), then a translation by the zoom centre x
    // (1 - zoom), then by the pan offset. In identity mode the matrix is left as passed.
    void GetMatrix(CAffineMatrix& m) const;
    // The view-to-scene matrix; in identity mode the matrix is left as passed.
    void GetInverseMatrix(CAffineMatrix& m) const;

    RECT SceneToViewRect(const RECT& r) const;
    RECT ViewToSceneRect(const RECT& r) const;
    CFRect ViewToSceneFRect(const CFRect& r) const;

    // Reads the record "Scene Form": zoom and pan offset come from it (its output scale is not
    // taken). A missing, short or implausible record (zoom not finite or not above 0, offset not
    // finite) sets the pan offset to the default and keeps the zoom.
    void Load(const CFPoint& defaultOffset);
    // Writes "Scene Form" from the stored fields, whatever the identity switch says.
    void Save() const;
    // True once Load has run: only a transform that was loaded is saved at exit.
    bool WasLoaded() const { return m_loaded; }

private:
    float m_zoom = 1.0f;
    CFPoint m_origin{0.0f, 0.0f};
    CFPoint m_offset{0.0f, 0.0f};
    float m_outputScale = 1.0f;
    int m_identity = 0;
    bool m_loaded = false;
};

// The process-wide view transform of the canvas, created on first use. At process exit it is
// saved, provided start-up loaded it.
CViewTransform& GetViewTransform();
