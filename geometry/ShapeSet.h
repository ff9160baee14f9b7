#pragma once

// The vector outline of a graphic object: a list of outlines, each a node array with a closed flag
// and a stroke width, with an object transform and a stored bounding rectangle. Several outlines
// together describe a shape with holes; the fill decides inside and outside.
//
// The set carries its transform and stores it with the outlines but never applies it: its owners
// do.

#include "geometry/FPoint.h"
#include "geometry/FRect.h"
#include "geometry/OutlineList.h"
#include "geometry/ObjectTransform.h"
#include "geometry/ShapeOutline.h"
#include "platform/WinTypes.h"

#include <memory>

class CArchive;
class CAffineMatrix;
class CBezierPath;
class CMaskImage;
class CPolygonRasterizer;
class CSegmentGrid;
struct CGlyphOutline;
struct FlatPoint;
template <class T> class CGrowableArray;

class CShapeSet {
public:
    CShapeSet();
    CShapeSet(const CShapeSet&) = delete;
    CShapeSet& operator=(const CShapeSet&) = delete;
    virtual ~CShapeSet();

    // Rebuilds the outlines from the owner's source; the plain set has nothing to rebuild.
    virtual int Rebuild();
    // The integer bounds of every point and handle, grown by 2, united with the rasterizer's
    // contours when there are any; also stored.
    virtual RECT GetBounds();
    // The float bounds of every point and handle; only meaningful with at least one node.
    virtual CFRect GetFloatBounds() const;
    virtual RECT GetStoredBounds() const;
    virtual void Offset(float dx, float dy);

    void Clear();
    // Appends an outline with the path's nodes (offset subtracted).
    void AddPath(const CBezierPath& path, int closed);
    // Appends copies of every outline; the list owns them.
    void AppendCopiesTo(CShapeOutlineArray& list) const;
    // Copies outlines and stored bounds; the transform stays this set's own.
    void Assign(const CShapeSet& src);
    // Transforms every point, and the rasterizer's contours with them.
    void Transform(const CAffineMatrix& m);
    // Tapers every point over the stored bounds, and the rasterizer's contours with them.
    void MapThrough(const CFPoint& factors);
    // Interpolates between a and b into this set, which holds a copy of a. Only outlines whose
    // node counts agree in all three sets change, and nothing when the outline counts differ.
    void Tween(const CShapeSet& a, const CShapeSet& b, float t);
    // The shape-set record. A damaged record fails through the archive's error and leaves the
    // set as it was.
    void Serialize(CArchive& ar);

    // Turns a contour's glyph outline buffer (start point, then line and quadratic-spline records)
    // into cubic nodes; quadratic pieces become their exact cubic form. Records that do not fit in
    // the buffer's size are not read.
    static void OutlineFromContour(const CGlyphOutline& contour, CShapeOutline& out);

    // Filling: the cubic outlines become closed contours of lines and quadratic pieces in 1/16
    // pixel for the polygon rasterizer, which fills them into masks, strokes them, or maps the
    // segments near every pixel. Each operation leaves a new rasterizer in the set.
    static int AppendCubicAsQuadratics(const CFPoint seg[4], CGrowableArray<FlatPoint>& list);
    CGlyphOutline BuildContourRecord(const CShapeOutline& outline);
    CPolygonRasterizer& BuildRasterizer();
    // Anti-aliased fill into the mask over the mask's rectangle; an open first outline is filled
    // as a stroke of its width. Only the integer part of (dx, dy) is used.
    void FillMask(CMaskImage& mask, int mode, float bold, float dx, float dy);
    // A closed copy of every outline that runs along it and back. The caller owns the copy.
    std::unique_ptr<CShapeSet> MakeTwoWayCopy();
    void StrokeIntoMask(CMaskImage& mask, int mode, float bold, float dx, float dy);
    void SoftStrokeIntoMask(CMaskImage& mask, int mode, int percent, float width, float dx, float dy);
    void BuildSegmentGrid(CSegmentGrid& grid, int radius, float dx, float dy);
    // Replaces the outlines by the point lists; the rasterizer stays. Returns the bounds.
    RECT BuildFromContours(const COutlineList& contours);
    CPolygonRasterizer* GetRasterizer() const { return m_rasterizer.get(); }
    // Every outline as a path overlay without handles, closing segments included.
    void DrawOutlines() const;

    int GetOutlineCount() const { return m_outlines.GetSize(); }
    CShapeOutline& GetOutline(int i) { return *m_outlines[i]; }
    const CShapeOutline& GetOutline(int i) const { return *m_outlines[i]; }
    CShapeOutlineArray& GetOutlines() { return m_outlines; }
    const CShapeOutlineArray& GetOutlines() const { return m_outlines; }
    CObjectTransform& GetTransform() { return m_transform; }
    const CObjectTransform& GetTransform() const { return m_transform; }

protected:
    // Calls f on the point and both handles of every node of every outline.
    template <class F>
    void ForEachPoint(F f)
    {
        for (auto& outline : m_outlines) {
            if (!outline || !outline->nodes) continue;
            for (CPathNode& n : *outline->nodes) {
                f(n.point);
                f(n.control1);
                f(n.control2);
            }
        }
    }

    CShapeOutlineArray m_outlines;
    CObjectTransform m_transform;
    RECT m_bounds{0, 0, 1, 1};
    std::unique_ptr<CPolygonRasterizer> m_rasterizer;

    // The bounds of the outlines alone.
    RECT OutlineBounds() const;
};
