#pragma once

// A set of feature lines with its zoom, scroll offset, object rectangle and the point selection
// it shares with its sibling set, plus the mouse editing of the set: in an image view (window
// pixels plus scroll offset, drawn with GDI) or on the canvas (through the object transform,
// drawn with OpenGL over the scene). The owner hears of every change through a listener.

#include "geometry/FeatureLine.h"
#include "geometry/LinePointRef.h"
#include "geometry/ObjectTransform.h"
#include "geometry/PathHandles.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <vector>

class CArchive;
class CDC;
class CWnd;
class CFeatureLineEditor;

using CLinePointRefArray = std::vector<CLinePointRef>;

enum FeatureLineEditState : int32_t { kFeatureNewLines = 0, kFeatureModifyLines = 1, kFeatureDeletePoints = 2 };
enum FeatureLineHitKind : int32_t { kFeatureHitNone = 0, kFeatureHitBox = 1, kFeatureHitPoint = 2, kFeatureHitSegment = 3 };

struct CFeatureLineHit {
    int32_t kind = kFeatureHitNone;
    int32_t line = -1;
    int32_t point = -1;
    int32_t code = 0; // the selection box's handle code
    CFPoint point2{0.0f, 0.0f}; // the nearest point on a hit segment
};

// The record that message kFeatureLineHitMessage carries to the edit window in the modify state.
struct CFeatureLineHitNotify {
    CWnd* window = nullptr;
    CFeatureLineHit hit;
};
constexpr UINT kFeatureLineHitMessage = 1296; // WM_USER + 272

// What the owner of a set hears; the base does nothing.
class CFeatureLineListener {
public:
    virtual ~CFeatureLineListener() = default;
    virtual void OnHoverPoint() {}
    virtual void OnDeleteSelection() {}
    virtual void OnPointInserted(CFeatureLineEditor&, const CFeatureLineHit&) {}
    // When a line was opened its points were rotated first; hit.point is still the clicked index.
    virtual void OnClosedChanged(CFeatureLineEditor&, const CFeatureLineHit&, int32_t) {}
    virtual void OnMaskChanged(int32_t, int32_t) {}
    virtual void OnRedraw() {}
    // Once when a new line starts with its first two points and after every added point.
    virtual void OnLineGrown(CFeatureLineEditor&) {}
    virtual void OnLineDone() {}
    // Canvas mode repaints through the owning effect while a line is drawn.
    virtual void RepaintCanvas() {}
};

class CFeatureLineEditor {
public:
    CFeatureLineEditor() = default;
    virtual ~CFeatureLineEditor() = default;
    CFeatureLineEditor(const CFeatureLineEditor&) = delete;
    CFeatureLineEditor& operator=(const CFeatureLineEditor&) = delete;

    // Multiplies every point and the selection box by z / zoom and keeps z.
    virtual void SetZoom(float z);
    virtual void OnLButtonDownView(UINT flags, CWnd* wnd, int x, int y);
    virtual void OnLButtonDownCanvas(UINT flags, CWnd* wnd, int x, int y);
    virtual void TrackNewLineView(UINT flags, CWnd* wnd, int x, int y);
    virtual void TrackNewLineCanvas(UINT flags, CWnd* wnd, int x, int y);
    // Zoom, scroll offset, object rectangle, line count, lines. A damaged count fails the read
    // and leaves the set as it was.
    virtual void Serialize(CArchive& ar);

    void SetState(int32_t state) { m_state = state; }
    int32_t GetState() const { return m_state; }
    void SetListener(CFeatureLineListener* listener) { m_listener = listener; }
    void SetSelection(CLinePointRefArray* selection) { m_selection = selection; }
    CLinePointRefArray* GetSelection() const { return m_selection; }
    void SetScrollOffset(const POINT& offset) { m_offset = offset; }
    const POINT& GetScrollOffset() const { return m_offset; }
    void SetObjectRect(const RECT& rect) { m_rect = rect; }
    const RECT& GetObjectRect() const { return m_rect; }
    void SetTransform(const CObjectTransform& transform) { m_transform = transform; }
    const CObjectTransform& GetTransform() const { return m_transform; }
    float GetZoom() const { return m_zoom; }
    CFeatureLineArray& GetLineArray() { return m_lines; }
    const CFeatureLineArray& GetLineArray() const { return m_lines; }
    CPathHandles& GetBox() { return m_box; }
    int32_t GetCanvasMode() const { return m_canvasMode; }
    void SetCanvasMode(int32_t mode) { m_canvasMode = mode; }

    // Copies with every point divided by the zoom.
    void GetLines(CFeatureLineArray& out) const;
    // Closed flags and points only, divided by the zoom and moved by offset.
    void GetLinesOffset(CFeatureLineArray& out, const POINT& offset) const;
    void MapToUnit(const RECT& r);
    void MapFromUnit(const RECT& r);
    void SetSelectedPoints(const CFPoint& p);
    void MoveSelected(const POINT& from, const POINT& to);
    void MoveSelected(const CFPoint& from, const CFPoint& to);
    // Removes the selected points; lines left without points go. The selection stays.
    void DeleteSelected();
    void ClearSelection();
    int IsSelected(const CLinePointRef& ref) const;
    // point -1: every point of the line not yet selected. With updateBox and more than one point
    // selected, the box becomes the selection's bounds.
    void Select(int32_t line, int32_t point, int updateBox);
    void SelectInRect(const RECT& r);
    void SelectInRectCanvas(const RECT& r);
    void HitTest(const CFPoint& p, CFeatureLineHit& hit);
    void Assign(const CFeatureLineEditor& other);
    int IsEqual(const CFeatureLineEditor& other) const;
    // Structure from b, values a + (b - a) t. Sets that differ in structure give a copy of a.
    void Tween(const CFeatureLineEditor& a, const CFeatureLineEditor& b, float t);
    // 1 when both sets have the same lines, point counts and flags.
    int SameStructure(const CFeatureLineEditor& other) const;
    // The point a pair names, null when the pair is out of range.
    CFPoint* PointAt(const CLinePointRef& ref);
    CFeatureLine* LineAt(int32_t line);
    // Inserts p as point `point` of the line (appends at the line's end); a pair out of range
    // changes nothing.
    void InsertPointAt(int32_t line, int32_t point, const CFPoint& p);

    void OnMouseMoveView(int x, int y);
    void ToggleMaskAt(int x, int y);
    // 1 when it set a cursor.
    int SetCursorAt(const POINT& p);
    void DrawGDI(CDC* dc);
    void DrawGL();
    void DragBoxView(int code, CWnd* wnd, int x, int y);
    void DragBoxCanvas(int code, CWnd* wnd, int x, int y);

    // The edit position of a mouse position in the current mode.
    CFPoint EditPosition(int x, int y) const;

protected:
    void OnLButtonDown(UINT flags, CWnd* wnd, int x, int y, bool canvas);
    void TrackNewLine(UINT flags, CWnd* wnd, int x, int y, bool canvas);
    void DragPoints(CWnd* wnd, int x, int y, bool canvas);
    void DragBox(int code, CWnd* wnd, int x, int y, bool canvas);
    void UpdateBoxFromSelection();
    void Notify(void (CFeatureLineListener::*call)());

    CFeatureLineArray m_lines;
    CLinePointRefArray* m_selection = nullptr;
    int32_t m_state = kFeatureNewLines;
    CFeatureLineListener* m_listener = nullptr;
    POINT m_offset{0, 0};
    float m_zoom = 1.0f;
    RECT m_rect{};
    CObjectTransform m_transform;
    CPathHandles m_box;
    int32_t m_canvasMode = 0;
};

// The red outline of a rectangle with eight 4 x 4 handle squares: corners, then the middles of
// the top, right, bottom and left edges.
void DrawRectHandlesGDI(const RECT& r, CDC* dc);
