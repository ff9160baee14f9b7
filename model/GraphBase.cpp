/*
 * Turns an object's outline, decorations and mask into an image and passes that image to the
 * texture. BuildImage picks the route by fill mode, and UploadTexture then sends whatever image is
 * present, so a changed object has to be built before it is uploaded. GetWorldShape works apart
 * from this path, deriving a tapered and sheared copy of the outline while the stored outline
 * stays unchanged.
 */
#include "model/GraphBase.h"

#include "geometry/AffineMatrix.h"
#include "geometry/ArgbImage.h"
#include "geometry/MaskImage.h"
#include "geometry/ShapeSet.h"
#include "model/DecorationSet.h"
#include "paint/FillRender.h"

CGraphBase::CGraphBase()
    : m_decorations(std::make_unique<CDecorationSet>()), m_worldShape(std::make_unique<CShapeSet>())
{
}

// Defined here because the unique_ptr members need the complete types to delete them, and the
// header only forward-declares those.
CGraphBase::~CGraphBase() = default;

void CGraphBase::SetMask(const CObjectMask& mask)
{
    m_mask.CopyFrom(mask);
}

void CGraphBase::SetMaskPath(const CBezierPath& path)
{
    m_mask.path.Assign(path);
}

void CGraphBase::BuildImage()
{
    if (m_fillMode == kFillDecorations) {
        RenderDecorations();
        if (!m_image) return;
        // No mask comes back for an empty path without a mask picture: the image stays uncut.
        CShapeSet maskShape;
        if (m_mask.path.GetCount() > 0) maskShape.AddPath(m_mask.path, 1);
        // The mask is made over the image's own rectangle, which is why it is applied at offset 0,
        // 0.
        std::unique_ptr<CMaskImage> mask =
            CreateShapeMask(maskShape, m_image->rect, m_mask.softness, m_mask.maskFile, m_mask.transparency);
        if (mask) m_image->ApplyMask(*mask, 0, 0);
    } else if (m_fillMode == kFillStroke) {
        BuildStrokeImage();
    }
}

void CGraphBase::UploadTexture()
{
    if (!m_image || !m_image->pixels) return;
    UploadPixels(m_image->pixels, m_image->rect);
}

void CGraphBase::UploadPixels(const DWORD* pixels, const RECT& rect)
{
    m_texture.Upload(pixels, rect.left, rect.top, rect.right, rect.bottom, true);
}

CShapeSet& CGraphBase::GetWorldShape()
{
    // Each call refills the same shape, so a reference kept from an earlier call changes too.
    // Without an outline nothing is added after the clear.
    m_worldShape->Clear();
    if (m_outline) m_worldShape->Assign(*m_outline);
    if (taperPoint.x != 0.0f || taperPoint.y != 0.0f) {
        // The taper spans the outline as it is now, not the bounds it last stored.
        m_worldShape->GetBounds();
        m_worldShape->MapThrough(CFPoint(taperPoint.x * 0.01f, taperPoint.y * 0.01f));
    }
    // Shear comes after taper and acts on the tapered outline; swapping the two would generally
    // give another shape. A shearPoint.x of 50 becomes 0.5.
    if (shearPoint.x != 0.0f || shearPoint.y != 0.0f) {
        CAffineMatrix shear;
        shear.SetShear(CFPoint(shearPoint.x * 0.01f, shearPoint.y * 0.01f));
        m_worldShape->Transform(shear);
    }
    return *m_worldShape;
}

void CGraphBase::Tween(const CGraphBase& a, const CGraphBase& b, float t, int withOutline)
{
    m_mask.Tween(a.m_mask, b.m_mask, t);
    m_decorations->CopyFrom(*a.m_decorations);
    m_decorations->Tween(*a.m_decorations, *b.m_decorations, t);
    // Outlines blend only when both have as many outlines; otherwise this one stays as it is.
    if (withOutline && m_outline && a.m_outline && b.m_outline &&
        a.m_outline->GetOutlineCount() == b.m_outline->GetOutlineCount()) {
        // When this object is a, its outline already holds the starting shape and needs no copy.
        if (m_outline.get() != a.m_outline.get()) m_outline->Assign(*a.m_outline);
        m_outline->Tween(*a.m_outline, *b.m_outline, t);
    }
    auto blend = [t](const CFPoint& p, const CFPoint& q) {
        // Equal points are returned as they are, free of rounding. Otherwise x from 10 to 20 at t
        // = 0.25 gives 7.5 + 5 = 12.5.
        return p == q ? p : CFPoint(p.x * (1.0f - t) + q.x * t, p.y * (1.0f - t) + q.y * t);
    };
    taperPoint = blend(a.taperPoint, b.taperPoint);
    shearPoint = blend(a.shearPoint, b.shearPoint);
}

void CGraphBase::ReplaceImage(std::unique_ptr<CArgbImage> image)
{
    // The assignment destroys the old image, so the hook after it finds the new one, or null, in
    // m_image.
    m_image = std::move(image);
    OnImageReplaced();
}
