#pragma once

// The bitmap object ("Painter"): its pixels in painter-local coordinates (the image rectangle is
// normally centred on the local origin and the object transform places the origin in the scene),
// the scene selection seen from the painter, the floating layer that carries lifted or filtered
// pixels, and the two paint commands of a stroke in progress.
//
// A painter is untransformed when its scale is exactly (1, 1) and |angle| <= 0.0001; then a scene
// point maps to image coordinates by subtracting the position truncated to whole pixels (p), and
// every selection operation works on the pixels directly. Other painters project the selection
// through their local matrix.

#include "geometry/ArgbImage.h"
#include "geometry/FPoint.h"
#include "geometry/FPointArray.h"
#include "geometry/MaskImage.h"
#include "geometry/ObjectTransform.h"
#include "model/Compound.h"
#include "platform/WinTypes.h"

#include <memory>
#include <string>

class CArchive;
class CPaintComand;
class CSelectionArea;
class CShapeSet;

class CPainter : public CCompound {
public:
    CPainter();
    ~CPainter() override;

    void BuildImage() override;
    // The texture update.
    void Render() override;
    CObjectTransform* GetTransform() override { return &m_transform; }
    int OnAfterLoad() override;
    // Draws through the form effect; while edited, through none.
    void ApplyFormEffect(const CFPoint& unused = CFPoint(0.0f, 0.0f)) override;
    // Inside a project file: the pixels zlib-compressed. Elsewhere (clipboard, undo, clones): raw
    // pixels, the floating layer and the scene's selection area. A damaged record raises the
    // archive's error and leaves the painter (and the scene's selection) as they were.
    void Serialize(CArchive& ar) override;
    // The painter's own fields, which follow the shared object record.
    void SerializeContent(CArchive& ar);

    // Adopts a new[] buffer of width x height pixels; the image is centred on the local origin
    // and placed with its top-left corner at the scene origin.
    void SetPixels(DWORD* pixels, int width, int height);
    // Adopts the image; it keeps its scene place.
    void SetImage(std::unique_ptr<CArgbImage> image);
    // A pixel copy of another object: its shared record and its last rendered image, in that
    // image's own rectangle (the image is built first when there is none).
    void InitFrom(CGraphObj& other);
    // The image gets a new rectangle in painter-local coordinates; pixels inside both stay.
    void SetPaintArea(const RECT& rect);
    void SetSourceName(const std::string& name);
    std::string GetSourceName() const { return m_sourceName; }
    RECT GetImageRect() const { return m_image ? m_image->rect : RECT{0, 0, 0, 0}; }

    bool IsUntransformed() const;
    // The position truncated to whole pixels.
    POINT GetPixelOffset() const;
    // A scene point in painter-local coordinates, the space of the image rectangle.
    CFPoint SceneToLocal(const CFPoint& p) const;

    // Selection and floating layer.
    CMaskImage* GetSelectionMask();
    // Returns -1 when the whole image is selected, else 0.
    int BuildSelectionMask();
    RECT GetSelectionRect();
    int GetSelectionImage(CArgbImage& target);
    void EraseSelection(const CMaskImage* sceneMask);
    void CopySelectionFrom(CPainter& source);
    int LiftSelection(CPainter* source);
    int BuildLayerMask(const RECT& layerRect);
    void MoveFloatingSelection(const POINT& from, const POINT& to);
    void ComposeLayers();
    void FreeLayers();
    int ApplyFilterResult(const CArgbImage* full, const CArgbImage& part);
    void Trim();
    void SelectAll();
    void ExtractBetweenOutlines(const CFPointArray& inner, const CFPointArray& outer);

    const CArgbImage* GetLayerImage() const { return m_layerImage.get(); }
    const CMaskImage* GetLayerMask() const { return m_layerMask.get(); }
    const CArgbImage* GetBackdropImage() const { return m_backdrop.get(); }
    CFPoint GetLayerOffset() const { return m_layerOffset; }
    int GetRenderState() const { return m_renderState; }
    int GetCompressedFlag() const { return m_compressed; }

    // The object-mask raster over the image rectangle (null: no mask).
    const CMaskImage* GetObjectMaskRaster() const { return m_objectMaskRaster.get(); }
    void SetObjectMaskRaster(std::unique_ptr<CMaskImage> raster) { m_objectMaskRaster = std::move(raster); }

    // The paint commands of the stroke in progress; they register and unregister themselves.
    CPaintComand* GetPendingBefore() const { return m_pendingBefore; }
    CPaintComand* GetPendingAfter() const { return m_pendingAfter; }
    void SetPendingBefore(CPaintComand* c) { m_pendingBefore = c; }
    void SetPendingAfter(CPaintComand* c) { m_pendingAfter = c; }

    // The part of the texture that the next upload refreshes.
    RECT GetTextureRect() { return m_texture.dirty; }

    // Whether the painter is being edited: the current object of an editing tool while no frame
    // is rendered. Until the tool manager answers it, the scene installs the query here.
    using EditQuery = bool (*)(const CPainter*);
    static void SetEditQuery(EditQuery query);
    bool IsEdited() const;

private:
    void BuildOutline();
    void AfterImageChanged();
    // Every change of the pixels, whichever command made it, ends here: the texture is made
    // again and every frame that shows the painter is drawn again, thumbnails and export
    // included.
    void PixelsChanged();
    void RemoveDecorations();
    // The form effect hears of a new texture rectangle, the image and the placement.
    void TellFormEffect();
    void FreeFloating();
    // The scene's selection mask when a selection is in force, else null.
    CMaskImage* SceneMask();
    // Painter-local to scene, without the view.
    void GetLocalMatrix(class CAffineMatrix& m) const;
    // Scene to painter-local, without the view.
    void GetInverseLocalMatrix(class CAffineMatrix& m) const;
    // The scene mask projected over a painter-local rectangle.
    std::unique_ptr<CMaskImage> ProjectMask(const CMaskImage& sceneMask, const RECT& target) const;
    // The scene's selection mask over this rectangle of the painter's pixels; all selected when
    // the scene has none.
    std::unique_ptr<CMaskImage> MaskOver(const CMaskImage* sceneMask, const RECT& r) const;
    // The painter-local bounds of the scene mask, clipped to the image rectangle; a width or
    // height of 0 becomes 1.
    RECT ProjectedBounds(const CMaskImage& sceneMask) const;

    std::string m_sourceName;
    int m_compressed = 1;
    std::unique_ptr<CMaskImage> m_selectionMask;
    std::unique_ptr<CMaskImage> m_objectMaskRaster;
    std::unique_ptr<CArgbImage> m_layerImage;
    std::unique_ptr<CMaskImage> m_layerMask;
    std::unique_ptr<CArgbImage> m_backdrop;
    CFPoint m_layerOffset{0.0f, 0.0f};
    int m_renderState = 0;
    CPaintComand* m_pendingBefore = nullptr;
    CPaintComand* m_pendingAfter = nullptr;
};

// The largest image side a painter record may carry.
constexpr int kMaxPainterSide = 16384;

// Read-back of the current GL context's back buffer over the image's size: RGBA bytes straight
// into the pixels, or BGRA un-premultiplied (channels x 255 / alpha, saturated at 255).
void ReadBackPixelsRGBA(CArgbImage& image);
void ReadBackPixelsUnpremultiplied(CArgbImage& image);
// The same read, divided by the alpha of a coverage image of the same size instead: the group
// render draws its colour and its opacity in two passes. The coverage alpha becomes the alpha.
void ReadBackPixelsUnpremultiplied(CArgbImage& image, const CArgbImage& coverage);
// The un-premultiply step on its own, in place.
void UnpremultiplyPixels(DWORD* pixels, std::size_t count);
