/*
 * Keeps and draws the editing handles of one object: its transform box, motion path, curve, mask,
 * text path and figure text. The Setup methods load an editor from the object, and the Apply
 * methods write it back. Curve, mask and text path are edited in canvas coordinates, so they go
 * through the object's full matrix on the way in and its inverse on the way out, and must be
 * loaded again when the transform changes. The motion path rests in scene coordinates and needs
 * the view matrix alone. DrawToolOverlay chooses what to show by tool and object type, and
 * PickObjectForEdit finds the painter that a stroke goes into.
 */
#include "tools/GraphHandles.h"

#include "formfx/FormEffect.h"
#include "geometry/AffineMatrix.h"
#include "geometry/MaskImage.h"
#include "geometry/PathEditSnapshot.h"
#include "geometry/ShapeOutline.h"
#include "geometry/ShapeSet.h"
#include "model/Curver.h"
#include "model/FrameList.h"
#include "model/FrameOperations.h"
#include "model/GraphObj.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "paint/SelectionArea.h"
#include "platform/MessageBox.h"
#include "platform/ResourceScript.h"
#include "geometry/OverlayDraw.h"
#include "geometry/StatusText.h"
#include "geometry/ViewTransform.h"
#include "geometry/CanvasWindow.h"
#include "geometry/TextArrangement.h"
#include "tools/ExtractObjectTool.h"
#include "tools/SimCtrlObject.h"
#include "tools/SkirlTool.h"
#include "tools/Tool.h"
#include "tools/ToolGroup.h"
#include "tools/ToolWindows.h"
#include "model/TweenMarks.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

// These modes are shared by all objects. The constructor copies them into the new editors, and
// SetupMaskEditor reads the mask's again at each load.
PathEditMode CGraphHandles::CurveToolEditMode = PathEditMode::Create;
PathEditMode CGraphHandles::MaskToolEditMode = PathEditMode::Create;
PathEditMode CGraphHandles::ArtTextToolEditMode = PathEditMode::ModifyPoints;

namespace {

constexpr DWORD kWhite = 0xFFFFFFFF;

// Maps object coordinates to canvas coordinates, with the view included.
CAffineMatrix FullMatrix(CGraphObj* owner)
{
    CAffineMatrix m;
    if (owner) owner->GetTransform()->GetMatrix(m);
    return m;
}

// Maps scene coordinates to canvas coordinates.
CAffineMatrix ViewMatrix()
{
    CAffineMatrix m;
    GetViewTransform().GetMatrix(m);
    return m;
}

// With white as the source, the result is one minus the colour below: 0.2 becomes 0.8. Drawing the
// same pixel twice restores it, so inverted lines should not overlap.
void InvertBlend()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
    glColor4ub(255, 255, 255, 255);
}

// Uses whatever colour and blending are current; callers set them first.
void LineStrip(const CFPoint* points, int count, bool closed)
{
    glBegin(closed ? GL_LINE_LOOP : GL_LINE_STRIP);
    for (int i = 0; i < count; ++i) glVertex2f(points[i].x, points[i].y);
    glEnd();
}

CFPoint Mid(const CFPoint& a, const CFPoint& b) { return CFPoint((a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f); }

// The point at box fractions (u along the top edge, v along the left edge) of the four corners.
CFPoint BoxPoint(const CFPoint c[4], float u, float v)
{
    // Both edges are walked from left to right, so the bottom one starts at corner 3. In an
    // upright box of 100 by 40 at the origin, u 0.25 and v 0.75 give (25, 30).
    const CFPoint top(c[0].x + (c[1].x - c[0].x) * u, c[0].y + (c[1].y - c[0].y) * u);
    const CFPoint bottom(c[3].x + (c[2].x - c[3].x) * u, c[3].y + (c[2].y - c[3].y) * u);
    return CFPoint(top.x + (bottom.x - top.x) * v, top.y + (bottom.y - top.y) * v);
}

// The start mark points towards the right edge, the end mark towards the left. Being built from
// the mapped corners, it turns and scales with the object.
void DrawTweenTriangle(const CFPoint c[4], bool start)
{
    CFPoint t[3];
    if (start) {
        t[0] = BoxPoint(c, 0.25f, 0.25f);
        t[1] = BoxPoint(c, 0.25f, 0.75f);
        t[2] = BoxPoint(c, 0.75f, 0.5f);
    } else {
        t[0] = BoxPoint(c, 0.75f, 0.25f);
        t[1] = BoxPoint(c, 0.75f, 0.75f);
        t[2] = BoxPoint(c, 0.25f, 0.5f);
    }
    LineStrip(t, 3, true);
}

// Drops the fraction first: (10.7, 20.2) with reach 2 gives 8, 18, 12, 22.
RECT HandleRect(const CFPoint& p, int reach)
{
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    return RECT{x - reach, y - reach, x + reach, y + reach};
}

// For a group this is the id of its current sub tool, otherwise the tool's own; 0 without a tool.
int CurrentSubToolId(CTool* tool)
{
    if (!tool) return 0;
    if (tool->GetSubToolCount() > 0)
        if (auto* group = dynamic_cast<CToolGroup*>(tool)) return group->GetSubTool(group->GetCurrentSubTool())->GetId();
    return tool->GetId();
}

void CopyPath(CBezierPath& dst, const CBezierPath& src)
{
    dst.Assign(src);
}

// Whether two paths hold the same nodes, every field alike.
bool SameNodes(const CBezierPath& a, const CBezierPath& b)
{
    const CBezierNodeArray& x = a.GetNodeArray();
    const CBezierNodeArray& y = b.GetNodeArray();
    // Equal sizes are checked first, which keeps the index valid for both arrays below.
    if (x.GetSize() != y.GetSize()) return false;
    for (int i = 0; i < x.GetSize(); ++i) {
        const CPathNode& m = x.GetAt(i);
        const CPathNode& n = y.GetAt(i);
        // Exact comparison without a tolerance, and a difference in selection counts as well.
        if (m.point != n.point || m.control1 != n.control1 || m.control2 != n.control2 || m.smooth != n.smooth ||
            m.selected != n.selected)
            return false;
    }
    return true;
}

// What the path editors call after each change during a drag: the canvas repaints at once.
void RedrawCanvasAfterChange(CWnd*) { RedrawCanvasCallback(); }
void RedrawCanvasAfterFigureChange(int) { RedrawCanvasCallback(); }

}  // namespace

// The owner is kept as a plain pointer and is not deleted here. The change callbacks make the
// canvas repaint during the editors' own mouse loops, and the motion path is loaded last, when its
// mode and type are set.
CGraphHandles::CGraphHandles(CGraphObj* owner) : m_owner(owner)
{
    m_motionPath.SetEditMode(PathEditMode::ModifyPoints);
    m_motionPath.SetType(kPathCollinearHandles);
    m_motionPath.SetChangeCallback(RedrawCanvasAfterChange);
    m_curveEditor.SetChangeCallback(RedrawCanvasAfterChange);
    m_textEditor.SetChangeCallback(RedrawCanvasAfterChange);
    m_figureEditor.SetChangeCallback(RedrawCanvasAfterFigureChange, 0);
    RubberBandRedraw = RedrawCanvasAfterChange;
    m_curveEditor.SetEditMode(CurveToolEditMode);
    m_maskEditor.SetEditMode(MaskToolEditMode);
    m_textEditor.SetEditMode(ArtTextToolEditMode);
    RefreshMotionPath();
}

CGraphHandles::~CGraphHandles() = default;

// Fills corners 0 to 3 clockwise from the left top, and in 4 the end of the stem, 15 canvas pixels
// beyond the middle of the right edge. An upright box of 100 by 40 at the origin puts it at (115,
// 20). Without an outline the rectangle is zero and all four corners fall on one point.
void CGraphHandles::GetCorners(CFPoint corners[5]) const
{
    RECT r{0, 0, 0, 0};
    if (m_owner && m_owner->GetOutline()) r = m_owner->GetOutline()->GetBounds();
    const CAffineMatrix m = FullMatrix(m_owner);
    const float l = static_cast<float>(r.left), t = static_cast<float>(r.top);
    const float rr = static_cast<float>(r.right), b = static_cast<float>(r.bottom);
    corners[0] = m.MapPointValue(CFPoint(l, t));
    corners[1] = m.MapPointValue(CFPoint(rr, t));
    corners[2] = m.MapPointValue(CFPoint(rr, b));
    corners[3] = m.MapPointValue(CFPoint(l, b));
    CFPoint dir(corners[1].x - corners[0].x, corners[1].y - corners[0].y);
    const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    // With a zero top edge there is no direction to scale, and the stem end stays on the middle of
    // the right edge.
    if (len > 0.0f) dir = CFPoint(dir.x / len, dir.y / len);
    corners[4] = CFPoint((corners[1].x + corners[2].x) / 2.0f + dir.x * 15.0f,
                         (corners[1].y + corners[2].y) / 2.0f + dir.y * 15.0f);
}

// Adds the edge middles as 5 to 8 (top, right, bottom, left) and the anchor as 9. The anchor is
// the sum of position and anchor in scene coordinates, so it goes through the view matrix and not
// the object's.
void CGraphHandles::GetHandlePoints(CFPoint p[10]) const
{
    GetCorners(p);
    p[5] = Mid(p[0], p[1]);
    p[6] = Mid(p[1], p[2]);
    p[7] = Mid(p[2], p[3]);
    p[8] = Mid(p[3], p[0]);
    p[9] = m_owner ? ViewMatrix().MapPointValue(m_owner->TransformField().position + m_owner->TransformField().anchor)
                   : CFPoint(0.0f, 0.0f);
}

// Motion path.

void CGraphHandles::RefreshMotionPath()
{
    // Builds the path from the position keys; an object without a position track keeps the path it
    // has.
    if (!m_owner) return;
    if (CMotionKeyTrack* track = m_owner->GetKeySet().GetPositionTrack())
        BuildMotionPath(*track, &m_motionPath, &m_owner->TransformField().anchor);
}

int CGraphHandles::RebuildMotionPath()
{
    RefreshMotionPath();
    return 1;
}

// The way back from RefreshMotionPath: the path's nodes are written into the position keys.
void CGraphHandles::ApplyMotionPath()
{
    if (!m_owner) return;
    CKeySet& keys = m_owner->GetKeySet();
    if (CMotionKeyTrack* track = keys.GetPositionTrack())
        UpdateKeysFromMotionPath(*track, m_motionPath, &m_owner->TransformField().anchor);
    // Sets the object to the current frame again, so that it follows the changed keys.
    keys.SetFrame(GetScene().GetCurFrame(), 0);
}

// Arming.

void CGraphHandles::SetupEditors(int refit)
{
    // The mask is loaded for each type of object, the other editors for the type they belong to.
    if (!m_owner) return;
    const std::string& type = m_owner->GetTypeName();
    if (type == "Curver") SetupPathEditor(refit);
    SetupMaskEditor(refit);
    if (type == "Text") SetupTextEditor(refit);
    // Loaded from the object: writing the (empty or stale) editor into it would wipe its outlines.
    if (type == "Figure Text") SetupFigureTextEditor();
}

// Leaves TotalModify, updates the bounds while in ModifyPoints, and enters it again, so the mode
// starts from the new bounds. In another mode, or with refit 0, nothing happens.
void CGraphHandles::RefitEditor(CEditablePath& editor, int refit)
{
    if (refit && editor.GetEditMode() == PathEditMode::TotalModify) {
        editor.SetEditMode(PathEditMode::ModifyPoints);
        editor.UpdateBounds();
        editor.SetEditMode(PathEditMode::TotalModify);
    }
}

// Loads the object's first outline; without one the editor keeps what it had.
void CGraphHandles::SetupPathEditor(int refit)
{
    if (!m_owner || !m_owner->GetOutline() || m_owner->GetOutline()->GetOutlineCount() < 1) return;
    const CShapeOutline& outline = m_owner->GetOutline()->GetOutline(0);
    // Remembered across Reset and the loading below, then put back if they changed it.
    const PathEditMode mode = m_curveEditor.GetEditMode();
    m_curveEditor.Reset();
    if (outline.nodes) m_curveEditor.SetNodes(*outline.nodes);
    m_curveEditor.SetClosed(outline.closed);
    m_curveEditor.Transform(FullMatrix(m_owner));
    m_curveEditor.UpdateBounds();
    if (m_curveEditor.GetEditMode() != mode) m_curveEditor.SetEditMode(mode);
    RefitEditor(m_curveEditor, refit);
}

// Works on a copy, so that the editor itself stays in canvas coordinates and can go on being
// edited.
void CGraphHandles::ApplyCurvePath()
{
    auto* curve = dynamic_cast<CCurver*>(m_owner);
    if (!curve) return;
    CBezierPath copy;
    CopyPath(copy, m_curveEditor);
    CAffineMatrix inverse = FullMatrix(m_owner);
    inverse.Invert();
    copy.Transform(inverse);
    curve->SetOutline(copy);
    // Whether the curve is closed is passed separately, after the nodes.
    curve->SetOutlineMode(m_curveEditor.IsClosed());
}

// Needs an owner: it is used without a test here, and ApplyMaskPath checks it beforehand.
CBezierPath CGraphHandles::MaskPathOnCanvas() const
{
    CBezierPath path;
    CopyPath(path, m_owner->GetMaskPath());
    path.Transform(FullMatrix(m_owner));
    return path;
}

// Unlike the curve and text editors, which keep their own mode, this one takes the shared mask
// mode, so a mode chosen elsewhere arrives with the next load.
void CGraphHandles::SetupMaskEditor(int refit)
{
    if (!m_owner) return;
    CopyPath(m_maskEditor, m_owner->GetMaskPath());
    m_maskEditor.SetClosed(1);
    if (m_maskEditor.GetEditMode() != MaskToolEditMode) m_maskEditor.SetEditMode(MaskToolEditMode);
    m_maskEditor.Transform(FullMatrix(m_owner));
    m_maskEditor.UpdateBounds();
    RefitEditor(m_maskEditor, refit);
}

void CGraphHandles::ApplyMaskPath()
{
    if (!m_owner) return;
    // The editor still holding the object's own outline, as SetupMaskEditor maps it, has nothing
    // to write back (a pen mode chosen on the page comes here): mapped back, its points would
    // come out a rounding away from the object's, and an empty outline would become a closed
    // one, a change to the saved object that nobody made and that has no undo step.
    if (SameNodes(MaskPathOnCanvas(), m_maskEditor)) return;
    CBezierPath copy;
    CopyPath(copy, m_maskEditor);
    CAffineMatrix inverse = FullMatrix(m_owner);
    inverse.Invert();
    copy.Transform(inverse);
    // Both the copy and the editor are closed, so the two agree after the write.
    copy.SetClosed(1);
    m_maskEditor.SetClosed(1);
    m_owner->SetMaskPath(copy);
}

// The path is open, and arrange mode 1 makes it an arc while the others leave it free. The
// editor's mode is kept across the load.
void CGraphHandles::SetupTextEditor(int refit)
{
    auto* text = dynamic_cast<CTextArrangement*>(m_owner);
    if (!text) return;
    int arrangeMode = 0;
    CBezierPath path;
    text->GetArrangePath(path, arrangeMode);
    const PathEditMode mode = m_textEditor.GetEditMode();
    CopyPath(m_textEditor, path);
    m_textEditor.SetClosed(0);
    m_textEditor.SetType(arrangeMode == 1 ? kPathArc : kPathFree);
    m_textEditor.Transform(FullMatrix(m_owner));
    m_textEditor.UpdateBounds();
    if (m_textEditor.GetEditMode() != mode) m_textEditor.SetEditMode(mode);
    RefitEditor(m_textEditor, refit);
}

// Does nothing unless the object can arrange text along a path; the inverse matrix brings the
// edited path back to object coordinates.
void CGraphHandles::ApplyTextPath()
{
    auto* text = dynamic_cast<CTextArrangement*>(m_owner);
    if (!text) return;
    CBezierPath copy;
    CopyPath(copy, m_textEditor);
    CAffineMatrix inverse = FullMatrix(m_owner);
    inverse.Invert();
    copy.Transform(inverse);
    text->SetArrangePath(copy);
}

// The outlines are taken over unmapped, in the object's coordinates; DrawFigureTextEditor supplies
// the transform when it draws.
void CGraphHandles::SetupFigureTextEditor()
{
    auto* figure = dynamic_cast<CFigureTextOutlines*>(m_owner);
    if (!figure) return;
    COutlineList outlines;
    figure->GetFigureOutlines(outlines);
    m_figureEditor.SetOutlines(outlines);
}

void CGraphHandles::ApplyFigureTextEditor()
{
    auto* figure = dynamic_cast<CFigureTextOutlines*>(m_owner);
    if (!figure) return;
    COutlineList outlines;
    m_figureEditor.GetOutlines(outlines);
    figure->SetFigureOutlines(outlines);
    // Loaded back, so the editor holds the outlines as the object now gives them.
    SetupFigureTextEditor();
}

// Transform drags.

void CGraphHandles::AfterTransformDrag()
{
    // The curve and text editors hold canvas coordinates computed with the old transform, so they
    // are loaded again with a refit. The move, anchor, rotate and scale drags all end here.
    if (!m_owner) return;
    const std::string& type = m_owner->GetTypeName();
    if (type == "Curver") SetupPathEditor(1);
    if (type == "Text") SetupTextEditor(1);
    if (type == "Figure Text" && GetScene().GetCurrentObject() == m_owner) SetupFigureTextEditor();
    GetScene().SetModifiedFlag(1);
}

void CGraphHandles::MoveByDrag(CPoint from, CPoint to)
{
    if (!m_owner) return;
    m_owner->TransformField().Move(from, to);
    AfterTransformDrag();
}

void CGraphHandles::MoveAnchorByDrag(CPoint from, CPoint to)
{
    if (!m_owner) return;
    m_owner->TransformField().MoveAnchor(from, to);
    AfterTransformDrag();
}

void CGraphHandles::RotateByDrag(CPoint from, CPoint to)
{
    if (!m_owner) return;
    m_owner->TransformField().RotateByDrag(from, to);
    AfterTransformDrag();
}

void CGraphHandles::ScaleByHandle(int handle, CPoint from, CPoint to)
{
    if (!m_owner) return;
    // Taken before the transform changes: the handle's movement is measured against the box as it
    // was.
    CFPoint corners[5];
    GetCorners(corners);
    CObjectTransform& t = m_owner->TransformField();
    t.ScaleByHandle(corners, handle, from, to);
    // A scale may pass through zero but never reach it.
    auto keep = [](float& s) {
        // Keeps the sign, so a mirrored object stays mirrored: -0.0004 becomes -0.001, and 0
        // becomes 0.001. A scale of zero would leave a matrix without an inverse, which the Apply
        // methods need.
        if (std::fabs(s) < 0.001f) s = s < 0.0f ? -0.001f : 0.001f;
    };
    keep(t.scale.x);
    keep(t.scale.y);
    AfterTransformDrag();
}

// Path edits.

void CGraphHandles::EditMotionPath(int x, int y, CWnd* canvas)
{
    if (!m_owner) return;
    CScene& scene = GetScene();
    { CModifyObjectComand before(m_owner, 0, 0); }
    // While this is set the path is in canvas coordinates, and DrawToolOverlay draws it as it
    // stands instead of mapping it once more.
    m_editDrag = 1;
    const CAffineMatrix view = ViewMatrix();
    CAffineMatrix inverse = view;
    inverse.Invert();
    // The mouse works in canvas coordinates, so the path is mapped there for the tracking and back
    // afterwards with the inverse of the same matrix.
    m_motionPath.Transform(view);
    m_motionPath.TrackMouse(canvas, x, y);
    m_motionPath.SetType(kPathCollinearHandles);
    m_motionPath.Transform(inverse);
    if (CMotionKeyTrack* track = m_owner->GetKeySet().GetPositionTrack())
        UpdateKeysFromMotionPath(*track, m_motionPath, &m_owner->TransformField().anchor);
    // Places the object by the edited keys before its pictures are invalidated.
    m_owner->GetKeySet().SetFrame(scene.GetCurFrame(), 0);
    m_editDrag = 0;
    m_owner->Invalidate(1);
    // Changed keys can move the object in frames other than the current one, so the frame list is
    // told too.
    if (CFrameList* frames = scene.GetFrameList()) frames->InvalidateObjectFrames(m_owner);
    BroadcastFromCanvas(ChangeKind::Selection);
    { CModifyObjectComand after(m_owner, 1, 0); }
    scene.SetModifiedFlag(1);
}

void CGraphHandles::DeleteCurveNode()
{
    if (!m_owner || m_owner->GetTypeName() != "Curver") return;
    // At least two nodes must be left when the selected ones go: of five nodes three may be
    // deleted, but not four.
    if (m_curveEditor.GetActiveNode() >= 0 && m_curveEditor.GetCount() - m_curveEditor.CountSelected() >= 2) {
        { CModifyObjectComand before(m_owner, 0, 0); }
        // Selected nodes go first; the active node is deleted when none is selected.
        if (m_curveEditor.CountSelected() > 0)
            m_curveEditor.DeleteSelected();
        else
            m_curveEditor.DeleteNode(m_curveEditor.GetActiveNode());
        ApplyCurvePath();
        { CModifyObjectComand after(m_owner, 1, 0); }
    }
    ApplyCurvePath();
    m_owner->Invalidate(1);
}

void CGraphHandles::DeleteTextPathNode()
{
    if (!m_owner) return;
    // The same limit as for a curve, more than one node left over.
    if (m_textEditor.GetActiveNode() >= 0 && m_textEditor.GetCount() - m_textEditor.CountSelected() > 1) {
        if (m_textEditor.CountSelected() > 0)
            m_textEditor.DeleteSelected();
        else
            m_textEditor.DeleteNode(m_textEditor.GetActiveNode());
    }
    ApplyTextPath();
    m_owner->Invalidate(1);
}

void CGraphHandles::DeleteMaskNode(BOOL clearAll)
{
    if (!m_owner) return;
    // Clearing loads an empty node list. ApplyMaskPath sees that it differs from the object's mask
    // and writes it back.
    if (clearAll) {
        m_maskEditor.Reset();
        m_maskEditor.SetNodes(CBezierNodeArray());
    } else if (m_maskEditor.GetActiveNode() >= 0 && m_maskEditor.GetCount() > 3) {
        if (m_maskEditor.CountSelected() > 0)
            m_maskEditor.DeleteSelected();
        else
            m_maskEditor.DeleteNode(m_maskEditor.GetActiveNode());
    }
    ApplyMaskPath();
    m_owner->Invalidate(1);
    GetScene().SetModifiedFlag(1);
}

void CGraphHandles::SetMaskShape(int shapeType, const RECT* rect, float size)
{
    if (!m_owner) return;
    // The shape is made in object coordinates and mapped to the canvas, because ApplyMaskPath
    // expects the editor there and maps it back.
    m_maskEditor.CreateShape(shapeType, rect, size);
    m_maskEditor.SetClosed(1);
    m_maskEditor.Transform(FullMatrix(m_owner));
    ApplyMaskPath();
    m_owner->Invalidate(1);
    GetScene().SetModifiedFlag(1);
}

BOOL CGraphHandles::CanDeleteFigureTextPoint()
{
    // The same conditions as in DeleteFigureTextPoints, so a TRUE here is not turned away there.
    if (!m_owner || m_owner->GetTypeName() != "Figure Text" || GetScene().GetCurrentObject() != m_owner) return FALSE;
    return m_figureEditor.HasDeletableSelection() ? TRUE : FALSE;
}

void CGraphHandles::DeleteFigureTextPoints()
{
    if (!m_owner || m_owner->GetTypeName() != "Figure Text" || GetScene().GetCurrentObject() != m_owner) return;
    m_figureEditor.DeleteSelected();
    // Writes the remaining outlines to the object and loads the editor again from it.
    ApplyFigureTextEditor();
    m_owner->Invalidate(1);
}

// Drawing.

void CGraphHandles::DrawToolOverlay(CTool* tool, CWnd* canvas)
{
    if (!m_owner || !tool) return;
    const int selected = m_owner->IsSelected();
    const std::string& type = m_owner->GetTypeName();
    // Several cases ask for the sub tool as well, since one group id stands for several editing
    // modes.
    const int sub = CurrentSubToolId(tool);
    auto cornerMarks = [&] {
        if (selected) DrawCornerMarks(canvas);
    };
    switch (tool->GetId()) {
    case 294:
        if (sub == 294 && selected && !m_editDrag) {
            if (type == "Curver") DrawCurveEditor(canvas);
            else DrawCornerMarks(canvas);
        }
        return;
    case 298: {
        if (selected) {
            DrawTransformHandles(canvas);
            if (m_editDrag) {
                // During the drag the path is already in canvas coordinates; DrawMotionPath would
                // map it a second time.
                if (m_owner->GetKeySet().GetPositionTrack()) m_motionPath.DrawOverlay(1);
            } else {
                DrawMotionPath(canvas);
            }
        }
        CFPoint p[5];
        GetCorners(p);
        InvertBlend();
        // Drawn for unselected objects too, so the marks can be seen without selecting. The start
        // mark wins when both are set.
        if (IsTweenMark(m_owner, 0)) DrawTweenTriangle(p, true);
        else if (IsTweenMark(m_owner, 1)) DrawTweenTriangle(p, false);
        return;
    }
    case 305:
        // The editors are held back during a drag, and the corner marks take their place.
        if (sub == 328 && selected && !m_editDrag && type == "Text") DrawTextPathEditor(canvas);
        else if (sub == 329 && selected && !m_editDrag && GetScene().GetCurrentObject() == m_owner && type == "Figure Text")
            DrawFigureTextEditor(canvas);
        else cornerMarks();
        return;
    case 321:
        // The simulated control draws the maker's handles itself.
        if (auto* control = dynamic_cast<CSimCtrlObject*>(m_owner); control && selected) control->DrawHandles(nullptr);
        else cornerMarks();
        return;
    case 326:
        // This is CFrameSizeTool's id; its rectangle belongs to the frame and has its own overlay,
        // so objects show no handles.
        return;
    case 330:
        if (selected && IsSkirlDragActive()) DrawSkewPreview(canvas);
        cornerMarks();
        return;
    case 345:
    case 373:
        cornerMarks();
        return;
    case 376:
        // The effect's own editing marks first, the selected object's only: those are the
        // handles the tool answers (Free form forgets its tool circle here).
        if (CFormEffect* effect = m_owner->GetFormEffect(); effect && selected) effect->DrawEditOverlay();
        cornerMarks();
        return;
    case 408:
        if (sub == 408) {
            cornerMarks();
            if (selected && !m_editDrag) DrawMaskEditor(canvas);
        } else if (selected) {
            DrawCornerMarks(canvas);
            if (auto* group = dynamic_cast<CToolGroup*>(tool))
                if (auto* extract = dynamic_cast<CExtractObjectTool*>(group->GetCurrentSubToolPtr())) extract->DrawOverlay();
        }
        return;
    default:
        if (!selected) return;
        // A painter that can be edited shows corner marks alone, without transform handles or
        // motion path.
        if (type == "Painter" && GetScene().CanEditObject(m_owner)) {
            DrawCornerMarks(canvas);
        } else {
            DrawTransformHandles(canvas);
            DrawMotionPath(canvas);
        }
        return;
    }
}

void CGraphHandles::DrawTransformHandles(CWnd*)
{
    CFPoint p[10];
    GetHandlePoints(p);
    // Squares for the four corners, the stem end and the four edge middles; the anchor, point 9,
    // gets the circle below.
    for (int i = 0; i < 9; ++i) GLFrameRect(HandleRect(p[i], 2), kWhite, 1);
    GLDrawCircle(p[9], 8, kWhite, 1);
    InvertBlend();
    // Starts and ends at corner 1 to close the box.
    const CFPoint box[5] = {p[1], p[2], p[3], p[0], p[1]};
    LineStrip(box, 5, false);
    // From the middle of the right edge out to the stem end.
    const CFPoint stem[2] = {p[6], p[4]};
    LineStrip(stem, 2, false);
    // Tween marks in their own colours under the inverted ones.
    glBlendFunc(GL_ONE, GL_ZERO);
    // Red for a start mark, green for an end mark, written straight over the picture by the blend
    // above.
    if (IsTweenMark(m_owner, 0)) {
        glColor4ub(255, 0, 0, 255);
        DrawTweenTriangle(p, true);
    } else if (IsTweenMark(m_owner, 1)) {
        glColor4ub(0, 255, 0, 255);
        DrawTweenTriangle(p, false);
    }
}

void CGraphHandles::DrawCornerMarks(CWnd*)
{
    CFPoint c[5];
    GetCorners(c);
    // The stem end is not needed here; its place takes the first corner again, so that the fourth
    // edge can use k + 1.
    c[4] = c[0];
    InvertBlend();
    for (int k = 0; k < 4; ++k) {
        const CFPoint a = c[k], b = c[k + 1];
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float d = std::sqrt(dx * dx + dy * dy);
        // An edge without length has no direction and would divide by zero.
        if (d <= 0.0f) continue;
        const float ux = dx / d, uy = dy / d;
        const float head = std::min(d, 8.0f);
        // Keeps the two strokes from overlapping, which would invert pixels back. An edge of 100
        // is marked from 0 to 8 and 92 to 100; one of 12 from 0 to 8 and 8 to 12; one of 5 is
        // covered by the first stroke.
        const float tail = std::max(head, d - 8.0f);
        const CFPoint first[2] = {a, CFPoint(a.x + ux * head, a.y + uy * head)};
        const CFPoint second[2] = {CFPoint(a.x + ux * tail, a.y + uy * tail), b};
        LineStrip(first, 2, false);
        LineStrip(second, 2, false);
    }
}

// Compares the stored path with one built afresh from the keys and reloads it when they differ, so
// keys changed elsewhere show up at the next paint. Null without a position track or with fewer
// than two nodes, where there is no line to draw.
const CEditablePath* CGraphHandles::MotionPathToDraw()
{
    CMotionKeyTrack* track = m_owner ? m_owner->GetKeySet().GetPositionTrack() : nullptr;
    if (!track) return nullptr;
    CBezierPath keys;
    BuildMotionPath(*track, &keys, &m_owner->TransformField().anchor);
    // Within a rounding of the keys' own: a path being edited keeps its selected nodes.
    auto near = [](const CFPoint& a, const CFPoint& b) { return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f; };
    bool same = keys.GetCount() == m_motionPath.GetCount();
    for (int i = 0; same && i < keys.GetCount(); ++i) {
        const CPathNode &a = keys.GetNode(i), &b = m_motionPath.GetNode(i);
        same = near(a.point, b.point) && near(a.control1, b.control1) && near(a.control2, b.control2);
    }
    if (!same) RefreshMotionPath();
    return m_motionPath.GetCount() < 2 ? nullptr : &m_motionPath;
}

void CGraphHandles::DrawMotionPath(CWnd*)
{
    const CEditablePath* shown = MotionPathToDraw();
    if (!shown) return;
    // A copy is mapped to the canvas; the stored path must stay in scene coordinates.
    CBezierPath path(*shown);
    path.Transform(ViewMatrix());
    path.DrawOverlay(1);
}

void CGraphHandles::DrawCurveEditor(CWnd*)
{
    if (m_owner && m_owner->GetTypeName() == "Curver") m_curveEditor.DrawOverlay(1);
}

void CGraphHandles::DrawTextPathEditor(CWnd*)
{
    auto* text = dynamic_cast<CTextArrangement*>(m_owner);
    if (!text || m_owner->GetTypeName() != "Text") return;
    CBezierPath path;
    int arrangeMode = 0;
    text->GetArrangePath(path, arrangeMode);
    // Arrange mode 0 shows no path, even if the editor holds one.
    if (arrangeMode != 0) m_textEditor.DrawOverlay(1);
}

void CGraphHandles::DrawSkewPreview(CWnd*)
{
    if (!m_owner) return;
    // The outline as the skew now leaves it, before the object's picture is built again.
    const CShapeSet& shape = m_owner->GetWorldShape();
    const CAffineMatrix m = FullMatrix(m_owner);
    std::vector<POINT> points;
    for (int i = 0; i < shape.GetOutlineCount(); ++i) {
        const CShapeOutline& outline = shape.GetOutline(i);
        const int count = outline.GetCount();
        // A single node has no segment to draw.
        if (count < 2) continue;
        auto add = [&](const CFPoint& p) {
            // Object coordinates to canvas coordinates, with the fraction dropped.
            const CFPoint q = m.MapPointValue(p);
            points.push_back(POINT{static_cast<LONG>(q.x), static_cast<LONG>(q.y)});
        };
        points.clear();
        const CBezierNodeArray& nodes = *outline.nodes;
        add(nodes[0].point);
        // A closed outline has one more segment, from the last node back to the first. The list
        // holds one starting point and three for each segment: four nodes give 13 points when
        // closed and 10 when open.
        const int segments = outline.closed ? count : count - 1;
        for (int k = 0; k < segments; ++k) {
            const CPathNode& a = nodes[k];
            // The remainder leads from the last node back to node 0.
            const CPathNode& b = nodes[(k + 1) % count];
            add(a.control2);
            add(b.control1);
            add(b.point);
        }
        GLDrawBezier(points.data(), static_cast<unsigned>(points.size()), kWhite, 1);
    }
}

void CGraphHandles::DrawFigureTextEditor(CWnd*)
{
    if (!m_owner || m_owner->GetTypeName() != "Figure Text") return;
    // The editor's outlines are in object coordinates, so the transform goes along.
    m_figureEditor.Draw(*m_owner->GetTransform());
}

void CGraphHandles::DrawMaskEditor(CWnd*)
{
    m_maskEditor.SetClosed(1);
    // In Create mode the editor is switched to ModifyPoints for the drawing and then back, so the
    // mask is shown with its points while the user's mode is kept.
    if (m_maskEditor.GetEditMode() == PathEditMode::Create) {
        m_maskEditor.SetEditMode(PathEditMode::ModifyPoints);
        m_maskEditor.DrawOverlay(1);
        m_maskEditor.SetEditMode(PathEditMode::Create);
    } else {
        m_maskEditor.DrawOverlay(1);
    }
}

// Picking.

CGraphObj* PickObjectForEdit(CPoint point, BOOL checkSelectionArea)
{
    // Returns the object a stroke may go into, or null when the press should not paint. It can
    // change the selection, create a painter or convert an object on the way.
    CScene& scene = GetScene();
    CGraphObj* object = scene.GetCurrentObject();
    // A selection left behind on another frame is not what the user sees under the pointer:
    // painting into it (or converting it) would change a frame other than the one shown.
    const bool elsewhere = object && !scene.IsObjectInFrame(object);
    if (!object || elsewhere || !object->IsVisible() || object->IsLocked()) {
        CSceneHitRecord hit;
        // The current object is missing, on another frame, hidden or locked, so the one under the
        // pointer is taken instead.
        object = scene.HitTestSelection(point, hit);
        if (!object && elsewhere) {
            // Nothing of this frame under the pointer: the stroke goes into a new painter here.
            CreateEmptyPainter(scene.GetCurFrame(), 0);
            BroadcastFromCanvas(ChangeKind::ObjectAttributes);
            return scene.GetCurrentObject();
        }
        if (!object) return nullptr;
        // An object found by the hit test is selected, and the panels are told.
        if (!object->IsSelected()) {
            object->SetSelected(1);
            BroadcastFromCanvas(ChangeKind::ObjectAttributes);
        }
    }
    const std::string& type = object->GetTypeName();
    if (type == "Movie") return nullptr;
    if (type == "Painter") {
        CSelectionArea& area = scene.GetSelectionArea();
        if (checkSelectionArea && !area.IsEmpty()) {
            const CMaskImage* mask = area.GetMask();
            CAffineMatrix inverse = ViewMatrix();
            inverse.Invert();
            const CFPoint p = inverse.MapPointValue(CFPoint(static_cast<float>(point.x), static_cast<float>(point.y)));
            // Rounded down rather than cut, so -0.4 becomes -1 and counts as outside instead of
            // falling on pixel 0. With the mask at (40, 10) and 100 wide, scene point (45.6, 12.3)
            // gives x 5 and y 2, which is byte 205.
            const int x = static_cast<int>(std::floor(p.x)) - (mask ? mask->x : 0);
            const int y = static_cast<int>(std::floor(p.y)) - (mask ? mask->y : 0);
            const bool inside = mask && mask->bits && x >= 0 && y >= 0 && x < mask->width && y < mask->height &&
                                mask->bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(mask->width) +
                                           static_cast<std::size_t>(x)] > 100;
            // Just a notice: the painter is returned all the same.
            if (!inside) SetStatusText("Hit outside of the selection area!");
        }
        return object;
    }
    // Other types have to become a painter first, and the user is asked. Null is returned even
    // after converting, so this press does not paint; a later one finds the painter.
    if (AfxMessageBox(LoadResString(156), MB_OKCANCEL) == IDOK) scene.ConvertToPainter(object);
    return nullptr;
}
