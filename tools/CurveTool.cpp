/*
 * Turns a left press on the canvas into either a new curve object or an edit of the selected one,
 * depending on a pen mode that lives in the edit handles, not in the tool. The tool itself holds
 * the closed flag and line width: the page is seeded from them when it is built and read back when
 * its options change. An edit runs between a before and an after undo command, with the mouse
 * tracked in the curve's own path editor.
 */
#include "tools/CurveTool.h"

#include "geometry/AffineMatrix.h"
#include "geometry/BezierPath.h"
#include "geometry/EditablePath.h"
#include "model/Curver.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "platform/Profile.h"
#include "geometry/ViewTransform.h"
#include "geometry/CanvasWindow.h"
#include "tools/CurveToolDlg.h"
#include "tools/GraphHandles.h"
#include "tools/ShapeDrag.h"
#include "tools/ToolManager.h"

#include <memory>

namespace {

// The pen mode is the curve editors' own edit mode, kept by the edit handles.
PathEditMode& g_penMode = CGraphHandles::CurveToolEditMode;
CCurveTool* g_curveTool = nullptr;

CCurver* CurrentCurve()
{
    CGraphObj* current = GetScene().GetCurrentObject();
    return current && current->GetTypeName() == "Curver" ? dynamic_cast<CCurver*>(current) : nullptr;
}

// Create mode is not passed on: it concerns the next curve, so the editor of the selected one
// keeps the mode it had.
void SetPenModeOnCurve(PathEditMode mode)
{
    if (mode == PathEditMode::Create) return;
    if (CCurver* curve = CurrentCurve())
        if (CGraphHandles* handles = curve->GetHandles()) handles->GetCurveEditor().SetEditMode(mode);
}

}  // namespace

int GetCurvePenMode()
{
    return static_cast<int>(g_penMode);
}

void SetCurvePenMode(int mode)
{
    g_penMode = static_cast<PathEditMode>(mode);
    if (g_curveTool)
        if (auto* page = dynamic_cast<CCurveToolDlg*>(g_curveTool->GetOptionsPanel())) page->SetPenMode(mode);
    SetPenModeOnCurve(g_penMode);
    RedrawCanvas();
}

CCurveTool::CCurveTool()
    : CNamedTool(kId, "CURVE", "Create or edit curve object", "Create or edit curve object"),
      m_lineWidth(GetAppProfile().GetProfileInt("Paint", "Curve", 2))
{
    g_curveTool = this;
}

CCurveTool::~CCurveTool()
{
    GetAppProfile().WriteProfileInt("Paint", "Curve", m_lineWidth);
    // Cleared only if it still points here, so destroying an older tool does not drop a newer one
    // that has registered since.
    if (g_curveTool == this) g_curveTool = nullptr;
}

void CCurveTool::Activate()
{
    CreateOptionsPanel();
    SetPenModeOnCurve(g_penMode);
    RedrawCanvas();
}

CWnd* CCurveTool::CreateOptionsPanel()
{
    // The values go into the page's plain fields before it is mounted; its OnInitDialog then loads
    // them into the controls.
    auto page = std::make_unique<CCurveToolDlg>();
    page->m_closed = m_closed;
    page->m_lineWidth = m_lineWidth;
    // A selected outline shows its own closed flag.
    if (CGraphObj* current = GetScene().GetCurrentObject())
        if (CShapeSet* outline = current->GetOutline(); outline && outline->GetOutlineCount() > 0)
            page->m_closed = outline->GetOutline(0).closed;
    page->m_penMode = static_cast<int>(g_penMode);
    return MountOptionsPage(std::move(page));
}

void CCurveTool::OnOptionsChanged(CGraphObj*)
{
    if (auto* page = dynamic_cast<CCurveToolDlg*>(GetOptionsPanel())) {
        // The page's getters transfer the controls into its fields first, so these reads take what
        // is on screen at this moment.
        m_closed = page->GetClosed();
        g_penMode = static_cast<PathEditMode>(page->GetPenMode());
        m_lineWidth = page->GetLineWidth();
    }
    GetScene().SetupSelectionHandles();
    SetPenModeOnCurve(g_penMode);
    RedrawCanvas();
}

BOOL CCurveTool::OnSetCursor(CWnd*, CPoint* point)
{
    CCurver* curve = CurrentCurve();
    if (!curve || !curve->GetHandles()) return 0;
    CEditablePath& editor = curve->GetHandles()->GetCurveEditor();
    return SetPathEditCursor(editor, g_penMode, *point);
}

void CCurveTool::OnLButtonDown(UINT flags, CPoint* point)
{
    // Past the next block a mode other than Create implies a curve, which is what makes the
    // dereference for EditCurve valid.
    CCurver* curve = CurrentCurve();
    if (!curve && g_penMode != PathEditMode::Create) {
        // Nothing to modify: the press starts a new curve.
        g_penMode = PathEditMode::Create;
        if (auto* page = dynamic_cast<CCurveToolDlg*>(GetOptionsPanel())) page->SetPenMode(static_cast<int>(g_penMode));
    }
    if (g_penMode == PathEditMode::Create)
        CreateCurve(flags, *point);
    else
        EditCurve(*curve, flags, *point);
    RedrawCanvas();
}

void CCurveTool::CreateCurve(UINT, const CPoint& point)
{
    CEditablePath path;
    path.SetEditMode(PathEditMode::Create);
    // The path is closed while the click is handled and takes the tool's own flag only afterwards.
    path.SetClosed(1);
    path.OnClick(GetCanvasWnd(), point.x, point.y);
    path.SetClosed(m_closed);
    CAffineMatrix toScene;
    GetViewTransform().GetInverseMatrix(toScene);
    // The nodes were placed in canvas coordinates; the inverse view matrix brings them to scene
    // coordinates before the object is built from them.
    path.Transform(toScene);
    GetScene().SelectNone();
    auto curve = std::make_unique<CCurver>(path, m_lineWidth);
    curve->SetStrokeWidth(m_lineWidth);
    curve->OnAfterLoad();
    curve->CenterOrigin();
    if (curve->GetHandles()) curve->GetHandles()->SetupPathEditor(0);
    // Ownership leaves this method here, so everything that needs the curve, such as setting up
    // its path editor, comes before.
    AddCreatedObject(std::move(curve));
    if (auto* page = dynamic_cast<CCurveToolDlg*>(GetOptionsPanel())) page->SetClosed(m_closed);
}

void CCurveTool::EditCurve(CCurver& curve, UINT, const CPoint& point)
{
    CGraphHandles* handles = curve.GetHandles();
    if (!handles) return;
    handles->SetupPathEditor(0);
    { CModifyObjectComand before(&curve, 0, 0); }
    CEditablePath& editor = handles->GetCurveEditor();
    if (editor.GetEditMode() != g_penMode) editor.SetEditMode(g_penMode);
    editor.SetClosed(m_closed);
    // Edit dragging stays on through tracking, applying and redrawing. The edited path is applied
    // before the after command is made, so that command sees the finished curve.
    handles->SetEditDragging(1);
    editor.TrackMouse(GetCanvasWnd(), point.x, point.y);
    handles->ApplyCurvePath();
    curve.Invalidate(1);
    handles->SetEditDragging(0);
    { CModifyObjectComand after(&curve, 1, 0); }
    if (auto* page = dynamic_cast<CCurveToolDlg*>(GetOptionsPanel())) page->SetPenMode(static_cast<int>(g_penMode));
}
