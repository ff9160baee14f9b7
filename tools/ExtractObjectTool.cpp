/*
 * Lets the user draw an inner and an outer outline and then cuts the current object by them. Each
 * outline is held twice in scene coordinates: as an editable Bezier path in the tool and as a list
 * of points, which is what is saved and drawn dashed. A freehand stroke fills the points and fits
 * the path to them, while an edit changes the path and flattens it back to points. The points, the
 * current outline and the dash phase are shared by the whole file and set afresh when a tool is
 * constructed.
 */
#include "tools/ExtractObjectTool.h"

#include "geometry/AffineMatrix.h"
#include "geometry/CanvasWindow.h"
#include "geometry/CurveFit.h"
#include "geometry/OverlayDraw.h"
#include "geometry/ViewTransform.h"
#include "model/ExtractionOutlinesSeam.h"
#include "model/GraphObj.h"
#include "model/ModifyObjectComand.h"
#include "model/Scene.h"
#include "model/ToolStateComand.h"
#include "paint/Painter.h"
#include "platform/DataFile.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/ResourceScript.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "tools/CanvasDragLoop.h"
#include "tools/ExtractObjectDlg.h"
#include "tools/MenuItemList.h"
#include "tools/ShapeDrag.h"
#include "tools/ToolManager.h"
#include "tools/ToolWindows.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

int g_currentOutline = 0;
// Index 0 is the inner outline and 1 the outer, the same numbering as g_currentOutline.
CFPointArray g_points[2];
int g_antPhase = 0;

void RedrawOnChange(CWnd*)
{
    RedrawCanvasCallback();
}

CAffineMatrix ViewMatrix()
{
    CAffineMatrix m;
    GetViewTransform().GetMatrix(m);
    return m;
}

CAffineMatrix InverseViewMatrix()
{
    CAffineMatrix m;
    GetViewTransform().GetInverseMatrix(m);
    return m;
}

void FitInto(const CFPointArray& points, CEditablePath& path)
{
    CBezierNodeArray nodes;
    FitBezierToPoints(points, nodes, 3.0f);
    path.SetNodes(nodes);
}

void Flatten(const CEditablePath& path, CFPointArray& points)
{
    CBezierNodeArray nodes;
    path.GetNodes(nodes);
    // Emptied first, so the flattened path replaces the earlier points and does not extend them.
    points.RemoveAll();
    FlattenBezierNodes(nodes, points);
}

// The area an outline encloses, in square canvas pixels (its points taken as a closed polygon).
double EnclosedArea(const CFPointArray& points)
{
    // Sums the cross products of neighbouring points, which gives twice the signed area; the
    // modulo joins the last point to the first. For (0,0), (4,0), (4,3), (0,3) the terms are 0,
    // 12, 12 and 0, so the area is 12. The absolute value makes the drawing direction irrelevant,
    // and an empty list gives 0.
    double twice = 0.0;
    const int n = points.GetSize();
    for (int i = 0; i < n; ++i) {
        const CFPoint& a = points[i];
        const CFPoint& b = points[(i + 1) % n];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::abs(twice) * 0.5;
}

// Finds the tool anew on each call, so the installed source holds no pointer to a tool that may be
// gone. Callers must expect null.
CEditablePath* OutlineOfTool(int which)
{
    CScene* scene = FindScene();
    if (!scene) return nullptr;
    auto* tool = dynamic_cast<CExtractObjectTool*>(scene->GetToolManager().FindTool(CExtractObjectTool::kId));
    return tool ? &tool->GetPath(which) : nullptr;
}

}  // namespace

int GetExtractOutline()
{
    return g_currentOutline;
}

void SetExtractOutline(int which)
{
    g_currentOutline = which ? 1 : 0;
}

CFPointArray& GetExtractPoints(int which)
{
    return g_points[which ? 1 : 0];
}

// A record is a plain run of x and y floats, 8 bytes a point. A trailing part of a point is
// dropped: 20 bytes give 2 points. The bytes are copied out, as the buffer need not be aligned for
// floats.
void ParseOutlineRecord(const std::vector<BYTE>& bytes, CFPointArray& points)
{
    const std::size_t count = bytes.size() / 8;
    points.RemoveAll();
    for (std::size_t i = 0; i < count; ++i) {
        float xy[2];
        std::memcpy(xy, bytes.data() + i * 8, 8);
        points.Add(CFPoint(xy[0], xy[1]));
    }
}

void InstallExtractionOutlineSource()
{
    SetExtractionOutlineSource(&OutlineOfTool);
}

CExtractObjectTool::CExtractObjectTool()
    : CNamedTool(kId, "MAT", "Extract Object From Image Tool",
                 "Extract Object From Image tool,first Draw the forground outline of the interesting "
                 "area,second draw the backgroud outline,last make matting")
{
    SetEditsObject(1);
    g_currentOutline = 0;
    g_antPhase = 0;
    const char* records[2] = {kInnerRecord, kOuterRecord};
    for (int which = 0; which < 2; ++which) {
        // The outlines are what the records hold: none where there is no record, whatever a
        // tool made before this one drew.
        g_points[which].RemoveAll();
        std::vector<BYTE> bytes;
        // If the record can't be loaded the points stay empty, and the path is then not fitted at
        // all.
        if (LoadDataFile(records[which], bytes)) ParseOutlineRecord(bytes, g_points[which]);
        if (g_points[which].GetSize() > 0) FitInto(g_points[which], GetPath(which));
        GetPath(which).SetClosed(1);
        // Set last, so that fitting and closing the path above run without this callback.
        GetPath(which).SetChangeCallback(&RedrawOnChange);
    }
}

CExtractObjectTool::~CExtractObjectTool()
{
    const char* records[2] = {kInnerRecord, kOuterRecord};
    for (int which = 0; which < 2; ++which) {
        const CFPointArray& points = g_points[which];
        // The size relies on a point being exactly two 4-byte floats, the layout
        // ParseOutlineRecord reads back. Only the points are saved; the paths are fitted again
        // from them at the next construction.
        SaveDataFile(records[which], points.GetData(), points.GetSize() * 8);
    }
}

CExtractObjectDlg* CExtractObjectTool::GetPage() const
{
    return dynamic_cast<CExtractObjectDlg*>(GetOptionsPanel());
}

void CExtractObjectTool::Activate()
{
    CreateOptionsPanel();
}

CWnd* CExtractObjectTool::CreateOptionsPanel()
{
    auto page = std::make_unique<CExtractObjectDlg>();
    page->m_penMode = m_penMode;
    CWnd* shown = MountOptionsPage(std::move(page));
    // Mounting resets the page to its first radio choice, so the current outline is taken from the
    // page afterwards to keep the two the same.
    if (CExtractObjectDlg* mounted = GetPage()) g_currentOutline = mounted->m_outline;
    return shown;
}

// Both paths get the mode, so switching between the outlines needs no further setup.
void CExtractObjectTool::SetPenMode(int mode)
{
    m_penMode = mode;
    m_inner.SetEditMode(static_cast<PathEditMode>(mode));
    m_outer.SetEditMode(static_cast<PathEditMode>(mode));
}

void CExtractObjectTool::OnOptionsChanged(CGraphObj*)
{
    if (CExtractObjectDlg* page = GetPage()) {
        g_currentOutline = page->m_outline;
        SetPenMode(page->GetPenMode());
    }
    RedrawCanvasCallback();
}

// Deleting needs a modify mode, an active node and more than two nodes: with three nodes the
// answer can be 1, with two it is 0.
int CExtractObjectTool::CanDeletePoint()
{
    CEditablePath& path = GetPath(g_currentOutline);
    return m_penMode != 0 && path.GetActiveNode() >= 0 && path.GetCount() > 2 ? 1 : 0;
}

void CExtractObjectTool::DeletePoint()
{
    if (CanDeletePoint()) {
        { CToolStateComand before(0); }
        CEditablePath& path = GetPath(g_currentOutline);
        // The path deletes its selected nodes: the active one is selected when none is.
        if (path.CountSelected() == 0) path.SelectNode(path.GetActiveNode());
        path.DeleteNode(path.GetActiveNode());
        // Drawing and saving use the points, so they have to follow the changed path.
        Flatten(path, g_points[g_currentOutline]);
        { CToolStateComand after(1); }
    }
    RedrawCanvasCallback();
}

BOOL CExtractObjectTool::OnSetCursor(CWnd*, CPoint* point)
{
    if (m_penMode == 0) return SetToolCursor(155);
    if (!point) return 0;
    // Works on a copy so that the real path stays in scene coordinates. During a drag
    // EditCurrentPath has already mapped the path to the canvas, and mapping it again would put
    // the nodes in the wrong place.
    CEditablePath copy = GetPath(g_currentOutline);
    if (!m_dragging) copy.Transform(ViewMatrix());
    return SetPathEditCursor(copy, static_cast<PathEditMode>(m_penMode), *point);
}

void CExtractObjectTool::OnLButtonDown(UINT, CPoint* point)
{
    if (!point) return;
    { CToolStateComand before(0); }
    // The before command above serves both branches; each of them makes its own after command when
    // its mouse loop has ended.
    if (m_penMode != 0)
        EditCurrentPath(*point);
    else
        CaptureFreehand(*point);
}

void CExtractObjectTool::EditCurrentPath(const POINT& point)
{
    CEditablePath& path = GetPath(g_currentOutline);
    path.SetEditMode(static_cast<PathEditMode>(m_penMode));
    path.SetClosed(1);
    // The path is mapped to canvas coordinates for tracking and mapped back afterwards. While
    // m_dragging is set, OnSetCursor and DrawOverlay take the path as already mapped, so the flag
    // and the two transforms belong together.
    path.Transform(ViewMatrix());
    m_dragging = 1;
    path.TrackMouse(GetCanvasWnd(), point.x, point.y);
    path.Transform(InverseViewMatrix());
    m_dragging = 0;
    { CToolStateComand after(1); }
    Flatten(path, g_points[g_currentOutline]);
    RedrawCanvasCallback();
}

void CExtractObjectTool::CaptureFreehand(const POINT& point)
{
    CFPointArray& points = g_points[g_currentOutline];
    // Clearing the old points and redrawing takes the previous outline off the canvas before the
    // stroke starts.
    points.RemoveAll();
    RedrawCanvasCallback();
    CWnd* canvas = GetCanvasWnd();
    std::vector<POINT> stroke{point};
    MSG msg;
    // Runs its own message loop until the left button is released, collecting canvas points. Other
    // messages are still dispatched, so the window keeps painting during the stroke.
    while (NextLoopMessage(msg)) {
        if (msg.message == WM_LBUTTONUP) break;
        if (!IsButtonOrMoveMessage(msg.message)) {
            // Keys and commands would change the picture under the stroke.
            if (IsDocumentInput(msg.message)) continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            continue;
        }
        if (msg.message != WM_MOUSEMOVE || !(msg.wParam & MK_LBUTTON)) continue;
        const POINT p = CanvasPointOf(msg, canvas);
        // Repeated positions are skipped, so neighbouring points of the stroke differ.
        if (p.x == stroke.back().x && p.y == stroke.back().y) continue;
        stroke.push_back(p);
        // The canvas is redrawn for each new point, and the whole stroke is then drawn over the
        // fresh picture.
        RedrawCanvasCallback();
        GLDrawInvertPolyline(stroke.data(), static_cast<int>(stroke.size()));
    }
    // The stroke stays in canvas pixels up to here; the stored points and the path fitted to them
    // are in scene coordinates. A click without a move leaves a single point.
    const CAffineMatrix toScene = InverseViewMatrix();
    for (const POINT& p : stroke)
        points.Add(toScene.MapPointValue(CFPoint(static_cast<float>(p.x), static_cast<float>(p.y))));
    FitInto(points, GetPath(g_currentOutline));
    m_inner.SetClosed(1);
    m_outer.SetClosed(1);
    // The stroke is an undo step of its own like an edit, so that Undo can take it back.
    { CToolStateComand after(1); }
    RedrawCanvasCallback();
}

void CExtractObjectTool::DrawOverlay()
{
    const CViewTransform& view = GetViewTransform();
    CAffineMatrix m = ViewMatrix();
    auto drawAnts = [&](int which) {
        const CFPointArray& points = g_points[which];
        if (points.GetSize() < 2) return;
        std::vector<CFPoint> mapped;
        mapped.reserve(static_cast<std::size_t>(points.GetSize()));
        for (int i = 0; i < points.GetSize(); ++i) mapped.push_back(m.MapPointValue(points.GetAt(i)));
        GLDrawDashedPolygon(mapped.data(), static_cast<int>(mapped.size()), 1, g_antPhase);
    };
    (void)view;
    if (m_penMode != 0) {
        // In the modify modes only the other outline is dashed (1 - 0 is 1, 1 - 1 is 0); the
        // current one is drawn below with its editing overlay.
        drawAnts(1 - g_currentOutline);
    } else {
        // GetAsyncKeyState is negative while the button is held, so the dashes move on only when
        // it is up.
        if (GetAsyncKeyState(VK_LBUTTON) >= 0) ++g_antPhase;
        drawAnts(0);
        drawAnts(1);
    }
    // A phase of 16 is still drawn, then reset to 0, and the next advance gives 1: the moving
    // dashes cycle through 16 steps.
    if (g_antPhase > 15) g_antPhase = 0;
    if (m_penMode != 0) {
        CEditablePath& path = GetPath(g_currentOutline);
        if (m_dragging) {
            path.DrawOverlay(1);
        } else {
            // Outside a drag the path is in scene coordinates, so a mapped copy is drawn and the
            // original is left alone.
            CEditablePath copy = path;
            copy.Transform(m);
            copy.SetEditMode(PathEditMode::ModifyPoints);
            copy.SetEditMode(static_cast<PathEditMode>(m_penMode));
            copy.DrawOverlay(1);
        }
    }
}

void CExtractObjectTool::Extract()
{
    CScene* scene = FindScene();
    CGraphObj* object = scene ? scene->GetCurrentObject() : nullptr;
    if (!object || object->GetTypeName() == "Movie") return;
    // An inner outline that encloses nothing (a single clicked point, or points on one line)
    // would keep nothing and clear the whole picture: there is nothing to extract yet.
    CFPointArray inner;
    // Flattened into a local list, so the shared points are untouched if one of the checks returns
    // early. The area test also comes before the question below, so nobody is asked to convert an
    // object for an outline that can't be used.
    Flatten(m_inner, inner);
    if (EnclosedArea(inner) < 1.0) return;
    if (object->GetTypeName() != "Painter") {
        if (AfxMessageBox(LoadResString(156), MB_OKCANCEL) != IDOK) return;
        // The converted object takes the place of the old pointer, which is not used after this.
        // The undo commands below begin only after the conversion.
        object = scene->ConvertToPainter(object);
        if (!object) return;
    }
    auto* painter = dynamic_cast<CPainter*>(object);
    if (!painter) return;
    // Both point lists are taken from the paths again, so the extraction uses the outlines in
    // their current form.
    Flatten(m_inner, g_points[0]);
    Flatten(m_outer, g_points[1]);
    { CModifyObjectComand before(painter, 0, 0); }
    painter->ExtractBetweenOutlines(g_points[0], g_points[1]);
    { CModifyObjectComand after(painter, 1, 0); }
    RedrawCanvasCallback();
    BroadcastFromCanvas(ChangeKind::ObjectAttributes);
}

void CExtractObjectTool::GetMenuItems(CMenuItemList* items)
{
    // A null enabled function marks an item that has no condition of its own.
    auto add = [items](const char* caption, std::function<void()> run, std::function<int()> enabled = nullptr) {
        CMenuItem item;
        item.caption = caption;
        item.onCommand = std::move(run);
        item.isEnabled = std::move(enabled);
        items->Add(std::move(item));
    };
    items->RemoveAll();
    // The command captures this tool, so the tool has to outlive the menu items; the enabled check
    // looks the tool up instead and gives 0 if there is none.
    add("Delete Control Point", [this] { DeletePoint(); }, [] {
        CScene* scene = FindScene();
        auto* tool = scene ? dynamic_cast<CExtractObjectTool*>(scene->GetToolManager().FindTool(kId)) : nullptr;
        return tool ? tool->CanDeletePoint() : 0;
    });
    for (int which = 0; which < 2; ++which)
        add(which ? "Outer Outline" : "Inner Outline", [this, which] {
            // A mounted page takes the choice into its radio buttons, and OnOptionsChanged reads
            // it from there; without a page the current outline is set directly.
            if (CExtractObjectDlg* page = GetPage()) page->SetOutline(which);
            else g_currentOutline = which;
            GetScene().GetToolManager().UpdateCurrentTool();
        });
    add("Begin Extract Object", [this] {
        // Going through the page adds its wait cursor to the same extraction.
        if (CExtractObjectDlg* page = GetPage()) page->BeginExtract();
        else Extract();
    });
}
