#pragma once

// The one selection of the painting tools: polygons in scene coordinates (their union is the
// selected region), the 8-bit mask rasterised from them, a saved copy for Restore and for
// Shift-combining, the marching-ants outline and the transform box of the total-form tool.
// The scene embeds exactly one. Painter operations read its mask through the painter.

#include "geometry/AreaPolygon.h"
#include "geometry/FPoint.h"
#include "geometry/FPointArray.h"
#include "geometry/GrowableArray.h"
#include "geometry/MaskImage.h"
#include "geometry/PathHandles.h"
#include "platform/WinTypes.h"

#include <memory>
#include <vector>

class CArchive;
class CAffineMatrix;
class CGraphObj;
class CShapeSet;

using CSelectionPolygonList = std::vector<std::unique_ptr<CFPointArray>>;

class CSelectionArea {
public:
    CSelectionArea();
    ~CSelectionArea();
    CSelectionArea(const CSelectionArea&) = delete;
    CSelectionArea& operator=(const CSelectionArea&) = delete;

    // Queries.
    // True without polygons or without a built mask; never builds the mask.
    bool IsEmpty() const { return m_polygons.empty() || !m_mask; }
    // The mask, built (snap 0) when missing; null without polygons.
    CMaskImage* GetMask();
    // The mask as it stands, without building it.
    const CMaskImage* PeekMask() const { return m_mask.get(); }
    int CanCancel() const { return m_active && !m_polygons.empty(); }
    int CanRestore() const { return !m_active && !m_saved.empty(); }
    int IsActive() const { return m_active; }
    // Whether the mask byte under a view point is above 100.
    bool HitTest(const POINT& viewPoint) const;
    int HitTestHandles(const POINT& viewPoint, PathHandleHit& hit) const;
    // Integer bounds over all points (rounded half away from zero), widened by 2;
    // (-2, -2, 2, 2) without points.
    RECT GetBoundsRect() const;

    const CSelectionPolygonList& GetPolygons() const { return m_polygons; }
    const CSelectionPolygonList& GetSavedPolygons() const { return m_saved; }
    CFPoint GetMaskOrigin() const { return m_maskOrigin; }
    int GetPhase() const { return m_phase; }
    CPathHandles& GetHandles() { return m_handles; }
    void ShowHandles(int flag) { m_handlesShown = flag; }
    int AreHandlesShown() const { return m_handlesShown; }

    // Setting the selection; the first four take view coordinates, the others scene ones.
    void SetRectangle(const RECT& viewRect);
    void SetEllipse(const RECT& viewRect);
    void SetPolygon(const CFPoint* viewPoints, int count);
    void SetPolygonFromPoints(const POINT* viewPoints, int count);
    // The object's world outline through its full matrix ("Create Selection Area").
    void SetFromObject(CGraphObj* object);
    // A world outline mapped into the view by toView and flattened finely.
    void SetFromShape(const CShapeSet& worldShape, const CAffineMatrix& toView);
    void SetFromContours(const std::vector<std::unique_ptr<CPointArray>>& contours, const CFPoint& offset);
    void SetPolygons(const CSelectionPolygonList& scenePolygons);

    // Frees the mask and deletes the polygons; the saved polygons stay.
    void Clear();
    void BuildMask(int snap);
    // The menu commands.
    void Cancel();
    void Restore();
    void Reverse();

    void SaveForRestore();
    void ClearSaved();
    void AppendSaved();
    // After a selection drag with Shift held: the new shape is united with the saved selection.
    void MergeWithSaved();

    void ViewToScene();
    void Move(const POINT& from, const POINT& to);
    void Offset(const CFPoint& d);
    void TransformByHandles();
    void UpdateHandles();

    // The canvas's 100 ms timer.
    void OnAnimationTimer();
    // The outline over the canvas (current GL context), as marching ants when the animation is on.
    void Draw(int dash);

    // The record of the clipboard, of undo and of ".are" files. A damaged record raises the
    // archive's error and leaves the selection as it was.
    void Serialize(CArchive& ar);

    static void SetAnimate(int flag);
    static int GetAnimate();

private:
    void SetSingle(std::unique_ptr<CFPointArray> polygon, bool fromView);
    // Keeps only what lies inside the square that records hold (a far-off painter's Select All,
    // a move beyond it): a selection the program holds is always one it can record and read back,
    // so that an Undo of an edit made under it can be done.
    void ConfineToRecordable();
    void RebuildCurrentPainterMask();
    void Broadcast();

    CSelectionPolygonList m_polygons;
    CSelectionPolygonList m_saved;
    std::unique_ptr<CMaskImage> m_mask;
    int m_phase = 0;
    CFPoint m_maskOrigin{0.0f, 0.0f};
    CPathHandles m_handles;
    int m_handlesShown = 0;
    CAreaPolygonList m_displayOutline;
    CAreaPolygonList m_displaySource;
    int m_active = 0;
};

// The normalised rectangle spanned by two points.
RECT RectFromPoints(const POINT& a, const POINT& b);

// Conversions between the selection's polygon list and the Boolean engine's polygons.
// Empty polygons are dropped on the way there.
void ToAreaPolygons(const CSelectionPolygonList& polygons, CAreaPolygonList& out);
void ToAreaPolygonsReversed(const CSelectionPolygonList& polygons, CAreaPolygonList& out);
void FromAreaPolygons(const CAreaPolygonList& area, CSelectionPolygonList& out);
void DeleteAreaPolygons(CAreaPolygonList& list);
void DeletePolygonList(CSelectionPolygonList& list);

// The feather width of the painter selection mask (system setting).
int GetSelectionFeatherWidth();
