#pragma once

// The root of every graphic object: what it looks like, apart from animation. The outline, how it
// becomes pixels (fill mode, fill, stroke brush, decorations), the mask that cuts the finished
// picture, taper and shear, the rendered image and the texture that shows it.

#include "geometry/FPoint.h"
#include "geometry/GLTexture.h"
#include "model/ObjectMask.h"
#include "paint/FillStyle.h"
#include "paint/PaintBrush.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <memory>

class CArgbImage;
class CBezierPath;
class CDecoration;
class CDecorationSet;
class CMaskImage;
class CShapeSet;

class CGraphBase {
public:
    enum FillMode { kFillDecorations = 0, kFillStroke = 1 };

    CGraphBase();
    CGraphBase(const CGraphBase&) = delete;
    CGraphBase& operator=(const CGraphBase&) = delete;
    virtual ~CGraphBase();

    virtual void SetMask(const CObjectMask& mask);
    virtual void SetMaskPath(const CBezierPath& path);
    // A new image: from the decorations (fill mode 0, then cut by the object mask) or by stroking
    // the outline (fill mode 1). Other modes build nothing and keep the image as it was.
    virtual void BuildImage();
    // The texture up to date from the image; graphic objects run their image effect here too.
    virtual void Render() { UploadTexture(); }

    // The image into the texture over the image rectangle: whole, or only the dirty rectangle
    // when one was set. Nothing without an image.
    void UploadTexture();
    // The outline with taper and shear applied, kept in the world shape.
    CShapeSet& GetWorldShape();
    void SetBrush(const CPaintBrush& brush) { m_strokeBrush = brush; }
    void SetFill(const CFillStyle& fill) { m_fill = fill; }
    CObjectMask& GetMask() { return m_mask; }
    CBezierPath& GetMaskPath() { return m_mask.path; }
    // Mask, decorations, optionally the outline, taper and shear between a and b.
    void Tween(const CGraphBase& a, const CGraphBase& b, float t, int withOutline);

    // The object's bounds, the rectangle of its image.
    RECT GetBounds();
    // The rectangle reached just before a cast shadow in the decoration walk.
    RECT GetBoundsBelow(const CDecoration* decoration);
    // Frees the image and renders a new one from the decoration stack over the bounds.
    void RenderDecorations();
    // The band mask of the frame at `position` in the walk (last of the list first), and the
    // clip mask of what the frame encloses; 0 for a frame of no thickness, which clears both.
    int BuildFrameMask(CMaskImage& mask, CMaskImage* clip, int position);
    // A rectangle an image can be made over: not empty, and not so large that only a damaged
    // outline could ask for it.
    static bool IsImageRect(const RECT& r);

    CShapeSet* GetOutline() const { return m_outline.get(); }
    CDecorationSet& GetDecorations() { return *m_decorations; }
    const CDecorationSet& GetDecorations() const { return *m_decorations; }
    CArgbImage* GetImage() const { return m_image.get(); }
    CGLTexture& GetTexture() { return m_texture; }
    const CFillStyle& GetFill() const { return m_fill; }
    const CPaintBrush& GetBrush() const { return m_strokeBrush; }
    int GetFillMode() const { return m_fillMode; }
    void SetFillMode(int mode) { m_fillMode = mode; }
    CFPoint taperPoint{0.0f, 0.0f};  // hundredths
    CFPoint shearPoint{0.0f, 0.0f};  // hundredths

protected:
    // Every replacement of the picture passes here (null takes it away), so that what keeps a
    // view of the old one is pointed at the new one before anything can read the freed pixels.
    void ReplaceImage(std::unique_ptr<CArgbImage> image);
    virtual void OnImageReplaced() {}
    // Every upload of pixels into the texture passes here.
    virtual void UploadPixels(const DWORD* pixels, const RECT& rect);
    // The image of fill mode 1: the outline stroked with a default brush in the object's fill.
    void BuildStrokeImage();

    std::unique_ptr<CShapeSet> m_outline;
    std::int32_t m_fillMode = kFillDecorations;
    CFillStyle m_fill;
    CPaintBrush m_strokeBrush;
    std::unique_ptr<CDecorationSet> m_decorations;
    CGLTexture m_texture;
    CObjectMask m_mask;
    std::unique_ptr<CShapeSet> m_worldShape;
    std::unique_ptr<CArgbImage> m_image;
};
