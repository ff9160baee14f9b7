#pragma once

// The point editor of a Figure Text object: a working copy of its outlines (in the object's local
// coordinates), which the object's edit handles load before a press and write back after it, and
// the editing a press does on them in the process-wide figure edit mode: drag the selected
// points, insert, delete or re-kind the hit point, drag a whole outline, band-select points and
// move, scale or turn them with a transform box.
//
// A point is named by one code, outline index x 100,000 + point index; the object's reader keeps
// outlines and points within that range.

#include "geometry/OutlineList.h"
#include "geometry/PathHandles.h"
#include "platform/WinTypes.h"

class CObjectTransform;
class CWnd;

// What a press on a point does.
enum class FigureEditMode : int {
    ModifyPoints = 0,
    InsertPoint = 1,
    DeletePoint = 2,
    TogglePointKind = 3,
    ModifyOutline = 4,
};

constexpr int kFigurePointCodeStep = 100000;

// The process-wide figure edit mode (a FigureEditMode), 0 at start and never saved; the page's
// radio items are bound to it.
int* GetFigureEditMode();

class CFigurePointEditor {
public:
    using ChangeCallback = void (*)(int value);
    enum HitKind { kHitNothing = 0, kHitBox = 1, kHitPoint = 2 };

    CFigurePointEditor();
    ~CFigurePointEditor();
    CFigurePointEditor(const CFigurePointEditor&) = delete;
    CFigurePointEditor& operator=(const CFigurePointEditor&) = delete;

    // Copies point by point, flags included, in either direction.
    void SetOutlines(const COutlineList& list);
    void GetOutlines(COutlineList& list) const;
    const COutlineList& Outlines() const { return m_outlines; }
    int GetPointCount() const;

    void SetChangeCallback(ChangeCallback callback, int value);

    void DeselectAll();
    void SelectPoint(int code);
    int IsPointSelected(int code) const;
    // A line point at the midpoint of the point and the next one of its outline (the first after
    // the last), right after it.
    void InsertPointAfter(int code);
    // Refuses (0) the first and the last point of an outline.
    int DeletePoint(int code);
    // Flips the curve flag; the last point of an outline never changes.
    void TogglePointKind(int code);
    // Some outline of more than 3 points has a selected point that is neither its first nor its
    // last.
    bool HasDeletableSelection() const;
    // Removes the selected inner points of every outline of more than 3 points, one at a time,
    // never leaving fewer than 3.
    void DeleteSelected();

    // kHitBox with the box's handle code, kHitPoint with a point code, else kHitNothing. Points
    // are tested through the object's full matrix in window pixels, 6 either way.
    int HitTest(const POINT& point, const CObjectTransform& transform, int& code) const;
    // One press on the canvas in the current figure edit mode; runs its own capture loop.
    void OnLButtonDown(UINT flags, CWnd* canvas, const POINT& point, const CObjectTransform& transform);
    // Answers 1.
    BOOL OnSetCursor(const POINT& point, const CObjectTransform& transform) const;
    // The box, the point squares and the outlines, in the canvas's GL context.
    void Draw(const CObjectTransform& transform) const;

    CPathHandles& GetBox() { return m_box; }
    const CPathHandles& GetBox() const { return m_box; }

private:
    bool Valid(int code) const;
    CFigurePoint& Point(int code);
    void Changed() const;
    void SelectOutlineOf(int code);
    void DragPoints(CWnd* canvas, const POINT& press, const CObjectTransform& transform);
    void DragBox(CWnd* canvas, const POINT& press, int handle, const CObjectTransform& transform);
    void SelectByBand(UINT flags, CWnd* canvas, const POINT& press, const CObjectTransform& transform);

    COutlineList m_outlines;
    ChangeCallback m_callback = nullptr;
    CPathHandles m_box;
    int m_callbackValue = 0;
};
