#pragma once

// The transform box shown around what a path, a selection or a point-editing tool edits: a
// rectangle `box` turned by `angle` degrees about its centre, with corner handles 0-3 (top-left,
// top-right, bottom-right, bottom-left), the rotation handle 4 beyond the middle of edge 1-2,
// and edge handles 5-8 (middles of 0-1, 1-2, 2-3, 3-0). Each drag step leaves in `matrix` the
// transform of that step, which the owner applies to the points it edits.

#include "geometry/AffineMatrix.h"
#include "geometry/FPoint.h"
#include "geometry/FRect.h"
#include "platform/WinTypes.h"

class CDC;

// The result of a hit test: the handle hit, or -1 for the inside of the box.
struct PathHandleHit {
    int code = -1;
};

class CPathHandles {
public:
    // The box drawn over the canvas, on a device context, and the cursor for one of its
    // handles; see geometry/PathDrawing.h.
    void DrawGL(const CAffineMatrix& viewMatrix, const CFPoint& offset, int sceneUnits) const;
    void DrawDC(CDC* dc, const POINT& offset) const;
    int SetCursorFor(int mode, const PathHandleHit& hit) const;

    float angle = 0.0f;
    CAffineMatrix matrix;
    CFRect box;
    int handleWidth = 6;
    int handleHeight = 6;
    int showOutline = 1;

    // The box becomes r, unrotated; the matrix is kept.
    void SetBox(const CFRect& r);
    void ScaleBox(float f);

    // Handle points 0-4. With sceneUnits the rotation handle stands 15 window pixels off in
    // scene units (through the inverse view transform), else 15 units.
    void GetHandlePoints(CFPoint points[5], int sceneUnits) const;
    // All nine handle points, 5-8 being the edge middles.
    void GetAllHandlePoints(CFPoint points[9], int sceneUnits) const;

    // Handle points mapped through viewMatrix; the first handle (lowest number) whose
    // +-handleWidth x +-handleHeight square holds the mouse wins. Returns 1 for a handle or the
    // inside of the box (code -1), else 0.
    int HitTest(const CAffineMatrix& viewMatrix, const POINT& mouse, PathHandleHit& hit, int sceneUnits) const;
    // The mouse given in scene coordinates, mapped through viewMatrix first.
    int HitTestF(const CAffineMatrix& viewMatrix, const CFPoint& mouse, PathHandleHit& hit) const;
    // Handle points in window units used as they are.
    int HitTestView(const POINT& mouse, PathHandleHit& hit) const;

    // Symmetric resize: the opposite side moves the other way, about the box centre. The
    // optional matrix is the space the box lives in relative to the owner's points.
    void DragHandle(int code, const POINT& from, const POINT& to, const CAffineMatrix* space = nullptr);
    // Symmetric resize with float points; a crossed box mirrors, factors stay within
    // 0.001..100 in magnitude, and a box thinner than 0.1 is refused.
    void DragHandleF(int code, const CFPoint& from, const CFPoint& to, const CAffineMatrix* space = nullptr);
    // Resize that keeps the opposite side; a moved side stops at the opposite one.
    void DragHandleOneSided(int code, const CFPoint& from, const CFPoint& to, const CAffineMatrix* space = nullptr);
    // Rotation about the box centre (moved by offset); a point on the centre gives no angle and
    // the step is ignored.
    void RotateByDrag(const POINT& from, const POINT& to, const POINT& offset, const CAffineMatrix* space = nullptr);
    void RotateByDragF(const CFPoint& from, const CFPoint& to, const POINT& offset,
                       const CAffineMatrix* space = nullptr);

    void OffsetInt(const POINT& d) { box.Offset(d); }
    void Offset(const CFPoint& d) { box.OffsetByFPoint(d); }
    void MapPoint(const CFPoint& in, CFPoint& out) const { matrix.MapPoint(in, out); }

private:
    int HitTestPoints(const CFPoint points[9], const POINT& mouse, PathHandleHit& hit) const;
    CFPoint DeltaInBox(const CFPoint& from, const CFPoint& to) const;
    // matrix = [space x] T(-c) x R(-angle) x S(sx, sy) x R(angle) x T(c) [x inverse(space)].
    void SetScaleStep(const CFPoint& c, float sx, float sy, const CAffineMatrix* space);
    void RotateStep(const CFPoint& from, const CFPoint& to, const POINT& offset, const CAffineMatrix* space);
};
