#pragma once

// The edit handles of one graphic object, owned by the object and made with it: one path editor
// for each kind of path a tool can edit on the object (its motion path, a curve's outline, its
// mask outline, a text object's arrangement path) and the outline points of a Figure Text
// object. They know the ten handle points of the transform box, draw what the current tool
// shows of the object, move the object's transform by handle drags and write edited paths back.
//
// Handle points, window coordinates: 0-3 the corners of the outline bounds through the full
// matrix (top-left, top-right, bottom-right, bottom-left), 4 the rotation handle, 5-8 the
// middles of the top, right, bottom and left edges, 9 the anchor.

#include "geometry/EditablePath.h"
#include "geometry/FPoint.h"
#include "geometry/OutlineList.h"
#include "platform/WinTypes.h"
#include "tools/FigurePointEditor.h"

#include <vector>

class CGraphObj;
class CTool;
class CWnd;

// What a "Figure Text" object offers its handles: its outlines, copied out and written back.
class CFigureTextOutlines {
public:
    virtual ~CFigureTextOutlines() = default;
    virtual void GetFigureOutlines(COutlineList& outlines) const = 0;
    // Rebuilds the object's shape from the outlines.
    virtual void SetFigureOutlines(const COutlineList& outlines) = 0;
};

class CGraphHandles {
public:
    // The motion path is built from the owner's position keys at once.
    explicit CGraphHandles(CGraphObj* owner);
    ~CGraphHandles();
    CGraphHandles(const CGraphHandles&) = delete;
    CGraphHandles& operator=(const CGraphHandles&) = delete;

    CGraphObj* GetOwner() const { return m_owner; }
    // The motion path in scene coordinates, which the position track rewrites.
    CEditablePath& GetMotionPath() { return m_motionPath; }
    CEditablePath& GetCurveEditor() { return m_curveEditor; }
    CEditablePath& GetMaskEditor() { return m_maskEditor; }
    CEditablePath& GetTextEditor() { return m_textEditor; }
    // The one store of a Figure Text's outlines while it is edited: loaded from the object before
    // a press, written back after it.
    const CFigurePointEditor& GetFigureEditor() const { return m_figureEditor; }
    CFigurePointEditor& GetFigureEditor() { return m_figureEditor; }

    // Handle points 0 to 4 (corners and rotation handle), and all ten.
    void GetCorners(CFPoint corners[5]) const;
    void GetHandlePoints(CFPoint points[10]) const;

    // The motion path rebuilt from the position keys.
    void RefreshMotionPath();
    // The motion path as the canvas draws it: built again from the position keys when an undo,
    // a redo or a page moved them since; null when there is no path to draw (no position keys,
    // or a single one: a place, not a path).
    const CEditablePath* MotionPathToDraw();
    int RebuildMotionPath();
    // After the user reshaped the motion path: the keys follow it and the owner is brought to
    // the current frame again.
    void ApplyMotionPath();

    // Arms the editors for the owner's kind, in this order: the curve editor for a "Curver",
    // the mask editor always, the text editor for a "Text", the figure editor for a "Figure
    // Text" (loaded from the object, never written to it). Every caller that selects, picks,
    // pastes or refreshes an object arms it through here.
    void SetupEditors(int refit);
    void SetupPathEditor(int refit);
    void ApplyCurvePath();
    void SetupMaskEditor(int refit);
    // Writes the mask editor's outline into the owner as its mask path; nothing while the
    // editor holds the owner's outline unchanged.
    void ApplyMaskPath();
    void SetupTextEditor(int refit);
    void ApplyTextPath();
    void SetupFigureTextEditor();
    void ApplyFigureTextEditor();

    // Transform drags, window points; after each the editors of the kind follow and the
    // project is modified.
    void MoveByDrag(CPoint from, CPoint to);
    void MoveAnchorByDrag(CPoint from, CPoint to);
    void RotateByDrag(CPoint from, CPoint to);
    void ScaleByHandle(int handle, CPoint from, CPoint to);

    // Drags a node or control point of the motion path: one undo pair around it.
    void EditMotionPath(int x, int y, CWnd* canvas);
    // Deletes the active (or selected) nodes while enough remain; the path is re-applied in
    // every case.
    void DeleteCurveNode();
    void DeleteTextPathNode();
    void DeleteMaskNode(BOOL clearAll);
    void SetMaskShape(int shapeType, const RECT* rect, float size);
    // A selection the figure editor may delete (never an outline's first or last point, never
    // below 3 points), on the current Figure Text; the delete writes the outlines back.
    BOOL CanDeleteFigureTextPoint();
    void DeleteFigureTextPoints();

    // The part of the handles the tool shows for this object.
    void DrawToolOverlay(CTool* tool, CWnd* canvas);
    void DrawTransformHandles(CWnd* canvas);
    void DrawCornerMarks(CWnd* canvas);
    void DrawMotionPath(CWnd* canvas);
    void DrawCurveEditor(CWnd* canvas);
    void DrawTextPathEditor(CWnd* canvas);
    void DrawFigureTextEditor(CWnd* canvas);
    void DrawMaskEditor(CWnd* canvas);
    // The outline with the skew it has now, while the skirl tool drags.
    void DrawSkewPreview(CWnd* canvas);

    // 1 while a tool's drag loop runs on one of the owner's paths (the loop draws it then).
    int IsEditDragging() const { return m_editDrag; }
    void SetEditDragging(int flag) { m_editDrag = flag; }

    // The edit modes the Curve, Mask and ART text tools keep.
    static PathEditMode CurveToolEditMode;
    static PathEditMode MaskToolEditMode;
    static PathEditMode ArtTextToolEditMode;

private:
    void AfterTransformDrag();
    void RefitEditor(CEditablePath& editor, int refit);
    // The owner's mask path mapped through its full matrix, as the mask editor loads it.
    CBezierPath MaskPathOnCanvas() const;

    CGraphObj* m_owner;
    CEditablePath m_motionPath;
    CEditablePath m_curveEditor;
    CEditablePath m_maskEditor;
    CEditablePath m_textEditor;
    CFigurePointEditor m_figureEditor;
    int m_editDrag = 0;
};

// The object a click at a canvas point should act on, for the painter tools and pages: the
// current object, else the one hit (selected and armed on the way); when the current object
// lives on another frame and nothing is hit, a new empty painter on the current frame. A
// "Movie" gives null; a
// "Painter" is returned (with a status warning when the click falls outside the selection
// area and `checkSelectionArea` is set); any other object offers its conversion to a painter
// and gives null.
CGraphObj* PickObjectForEdit(CPoint point, BOOL checkSelectionArea);
