/*
 * Runs the drawing tools through whole mouse gestures and checks the objects and undo entries they
 * leave. A tool's press handler takes the rest of the gesture from the message queue before it
 * returns, so a test posts the moves, releases and further presses first and calls OnLButtonDown
 * last. The fixture supplies the canvas window that receives those messages and resets the shared
 * view, scene, undo list and pen mode. Drawing a new curve adds one undo entry, while changing an
 * existing one adds a before and an after entry.
 */
#include "model/Comandmanger.h"
#include "model/Curver.h"
#include "model/Ellipse.h"
#include "model/Scene.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/Profile.h"
#include "platform/TestFolder.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "geometry/ViewTransform.h"
#include "geometry/CanvasWindow.h"
#include "tools/CurveTool.h"
#include "tools/CurveToolDlg.h"
#include "tools/FreeHandLineTool.h"
#include "tools/PanTool.h"
#include "tools/RectTool.h"
#include "tools/ShapeToolDlg.h"
#include "tools/ToolWindows.h"
#include "panels/EditCtrl.h"
#include "geometry/ShapeSet.h"
#include "tools/ZoomInTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// Holds the canvas and the helpers that queue up a gesture.
class ToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pages' pictures are shipped files of the program's folder.
        for (const char* folder : {"Data", "cursors", "bitmaps"})
            std::filesystem::copy(std::string(VEXALOOM_SOURCE_DIR) + "/resources/" + folder, m_folder.File(folder),
                                  std::filesystem::copy_options::recursive);
        ASSERT_TRUE(m_canvas.CreateEx(0, "AfxWnd", "canvas", WS_POPUP, 0, 0, 600, 400, nullptr, 0));
        SetCanvasWnd(&m_canvas);
        CViewTransform& view = GetViewTransform();
        // At zoom 1 with no origin or offset, mouse pixels equal scene units, so a node dragged to
        // pixel (150, 40) can be expected at those same coordinates.
        view.SetZoom(1.0f);
        view.SetOrigin(CFPoint(0.0f, 0.0f));
        view.SetOffset(CFPoint(0.0f, 0.0f));
        GetScene().DeleteAllObjects();
        GetComandManager().Clear();
        SetCurvePenMode(0);
        ResetMessageQueue();
    }
    void TearDown() override
    {
        GetScene().DeleteAllObjects();
        GetComandManager().Clear();
        SetCurvePenMode(0);
        // The shared canvas pointer is cleared before the window goes, so nothing can reach a
        // destroyed window through it.
        SetCanvasWnd(nullptr);
        m_canvas.DestroyWindow();
        ResetMessageQueue();
    }
    void Post(UINT message, WPARAM flags, int x, int y) { ::PostMessage(m_canvas.m_hWnd, message, flags, MAKELPARAM(x, y)); }
    // The canvas's presses after the first, which the tool's own press handler was given.
    void Presses(const std::vector<POINT>& more, POINT end)
    {
        // Releases the first press, whose button-down is passed straight to the tool and is not in
        // the queue.
        Post(WM_LBUTTONUP, 0, 0, 0);
        for (const POINT& p : more) {
            Post(WM_LBUTTONDOWN, MK_LBUTTON, p.x, p.y);
            Post(WM_LBUTTONUP, 0, p.x, p.y);
        }
        // The double click ends the curve and adds no node: one direct press and two queued ones
        // give three nodes.
        Post(WM_LBUTTONDBLCLK, MK_LBUTTON, end.x, end.y);
        Post(WM_LBUTTONUP, 0, end.x, end.y);
    }
    // Queues the gesture, then starts it with the first press. The result is null if the current
    // object is not a curve, and it stays owned by the scene.
    CCurver* DrawCurve(CCurveTool& tool, POINT first, const std::vector<POINT>& more)
    {
        // The double click falls on the last press, as with a real mouse. With no further presses
        // it falls on the first point.
        Presses(more, more.empty() ? first : more.back());
        CPoint p(first.x, first.y);
        tool.OnLButtonDown(MK_LBUTTON, &p);
        // Clears what the tool left in the queue, so it cannot leak into the next gesture.
        PumpWaitingMessages();
        return dynamic_cast<CCurver*>(GetScene().GetCurrentObject());
    }

    CTestFolder m_folder;
    CWnd m_canvas;
};

}  // namespace

TEST_F(ToolTest, CurveToolDrawsANodePerPressAndKeepsItsWidth)
{
    // Written before the tool is built, because the tool must already report this width at its
    // first call.
    GetAppProfile().WriteProfileInt("Paint", "Curve", 5);
    {
        CCurveTool tool;
        EXPECT_EQ(tool.GetLineWidth(), 5);
        tool.SetClosed(0);
        CCurver* curve = DrawCurve(tool, {20, 20}, {{80, 20}, {80, 90}});
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curve->GetOutline()->GetOutline(0).GetCount(), 3);
        EXPECT_EQ(curve->GetOutlineMode(), 0);
        EXPECT_EQ(curve->GetStrokeWidth(), 5);
        EXPECT_EQ(GetComandManager().GetUndoCount(), 1);

        // A double click at the press point makes a curve of one node.
        tool.SetClosed(1);
        CCurver* dot = DrawCurve(tool, {200, 200}, {});
        ASSERT_NE(dot, nullptr);
        EXPECT_NE(dot, curve);
        EXPECT_EQ(dot->GetOutline()->GetOutline(0).GetCount(), 1);
        EXPECT_EQ(dot->GetOutlineMode(), 1);
        // The block ends the tool's life here, so the 7 must be in the profile by then. The
        // default of 2 in the read below would expose a missing entry.
        tool.SetLineWidth(7);
    }
    // The width survives a restart.
    EXPECT_EQ(GetAppProfile().GetProfileInt("Paint", "Curve", 2), 7);
    CCurveTool again;
    EXPECT_EQ(again.GetLineWidth(), 7);
}

TEST_F(ToolTest, CurveToolModifiesTheSelectedCurveAsOneUndoPair)
{
    CCurveTool tool;
    CCurver* curve = DrawCurve(tool, {20, 20}, {{120, 20}, {120, 120}});
    ASSERT_NE(curve, nullptr);
    // Counted after drawing, so that the curve's own creation entry is left out of the comparison.
    const int undo = GetComandManager().GetUndoCount();

    SetCurvePenMode(1);
    Post(WM_MOUSEMOVE, MK_LBUTTON, 140, 30);
    Post(WM_MOUSEMOVE, MK_LBUTTON, 150, 40);
    Post(WM_LBUTTONUP, 0, 150, 40);
    // The press lands exactly on the second node, which is the one the drag must pick up.
    CPoint node(120, 20);
    tool.OnLButtonDown(MK_LBUTTON, &node);
    // One object means that the press changed the curve and did not begin another.
    ASSERT_EQ(GetScene().GetObjectCount(), 1);
    const CFPoint position = curve->TransformField().position;
    const CFPoint moved = (*curve->GetOutline()->GetOutline(0).nodes)[1].point;
    // Nodes are stored relative to the object's position, so the two are added to compare with the
    // mouse.
    EXPECT_NEAR(moved.x + position.x, 150.0f, 0.01f);
    EXPECT_NEAR(moved.y + position.y, 40.0f, 0.01f);
    // Two moves were queued, yet the whole drag adds a single pair and not one per move.
    EXPECT_EQ(GetComandManager().GetUndoCount(), undo + 2);

    ASSERT_TRUE(GetComandManager().Undo());
    EXPECT_EQ(GetComandManager().GetUndoCount(), undo);
    // Undo may replace the object, so the curve is fetched from the scene again before its nodes
    // are read.
    auto* restored = dynamic_cast<CCurver*>(GetScene().GetObjectAt(0));
    const CFPoint back = (*restored->GetOutline()->GetOutline(0).nodes)[1].point + restored->TransformField().position;
    EXPECT_NEAR(back.x, 120.0f, 0.01f);
    EXPECT_NEAR(back.y, 20.0f, 0.01f);
}

TEST_F(ToolTest, CurveToolStartsANewCurveWhenTheCurrentObjectIsNoCurve)
{
    auto ellipse = std::make_unique<CEllipse>();
    const RECT r{0, 0, 40, 20};
    ellipse->BuildPath(&r);
    CEllipse* current = ellipse.get();
    GetScene().AddObject(std::move(ellipse));
    current->SetSelected(1);

    CCurveTool tool;
    // Mode 1 changes an existing curve. With an ellipse as the current object there is none, so
    // the tool must fall back to mode 0, draw a new curve and deselect the ellipse.
    SetCurvePenMode(1);
    CCurver* curve = DrawCurve(tool, {300, 300}, {{350, 300}});
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->GetTypeName(), "Curver");
    EXPECT_EQ(GetCurvePenMode(), 0);
    EXPECT_EQ(GetScene().GetObjectCount(), 2);
    EXPECT_FALSE(current->IsSelected());
}

TEST_F(ToolTest, CurvePageClosesTheSelectedCurveAsOneUndoPair)
{
    CCurveTool tool;
    tool.SetClosed(0);
    CCurver* curve = DrawCurve(tool, {20, 20}, {{120, 20}, {120, 120}});
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->GetOutlineMode(), 0);
    const int undo = GetComandManager().GetUndoCount();

    CCurveToolDlg page;
    ASSERT_TRUE(page.Create(CCurveToolDlg::kTemplateId, &m_canvas));
    page.m_closed = 1;
    // Copies the member to the check box, which leaves the page as a click would, so the handler
    // finds the same value in both places.
    page.UpdateData(FALSE);
    page.OnCloseCurve();
    EXPECT_EQ(curve->GetOutlineMode(), 1);
    EXPECT_EQ(GetComandManager().GetUndoCount(), undo + 2);
    ASSERT_TRUE(GetComandManager().Undo());
    EXPECT_EQ(dynamic_cast<CCurver*>(GetScene().GetObjectAt(0))->GetOutlineMode(), 0);
}

TEST_F(ToolTest, PanCursorSaysWhetherThereIsSomethingToPan)
{
    // The canvas window is 600 by 400. At zoom 1 the 400 by 300 scene fits inside it, and at zoom
    // 2 it becomes 800 by 600 and overhangs both ways.
    GetScene().SetCanvasSize(400, 300);
    CPanTool pan;
    CPoint p(10, 10);
    GetViewTransform().SetZoom(1.0f);
    ASSERT_TRUE(pan.OnSetCursor(&m_canvas, &p));
    // A system cursor is shared, so loading it again gives the same handle and the two can be
    // compared.
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_NO));
    GetViewTransform().SetZoom(2.0f);
    ASSERT_TRUE(pan.OnSetCursor(&m_canvas, &p));
    EXPECT_NE(::GetCursor(), ::LoadCursor(nullptr, IDC_NO));
}

TEST_F(ToolTest, TheRectangleToolTakesATypedRadiusOnlyOnceThePageStoredIt)
{
    CWnd panel;
    ASSERT_TRUE(panel.CreateEx(0, "AfxWnd", "options", WS_POPUP, 0, 0, 300, 300, nullptr, 0));
    // Must come before Activate, which creates the options page inside this panel.
    SetToolOptionsPanel(&panel);
    CShapeToolDlg::s_radius = 8;
    {
        // The block ends the tool while the panel that holds its page still exists.
        CRectTool tool;
        tool.Activate();
        auto* page = dynamic_cast<CShapeToolDlg*>(tool.GetOptionsPanel());
        ASSERT_NE(page, nullptr);
        page->OnShape(CShapeToolDlg::kFirstShapeId + 6);
        tool.OnOptionsChanged(nullptr);
        EXPECT_EQ(tool.GetShapeIndex(), 6);
        dynamic_cast<CEditCtrl*>(page->GetDlgItem(static_cast<int>(CShapeToolDlg::kRadiusId)))->SetValue(20);
        tool.OnOptionsChanged(nullptr);
        // The value passes through three places: the field, the static radius and the tool's own
        // copy. OnOK moves it to the second and OnOptionsChanged to the third, so the tool stays
        // at 8 until both have run in that order.
        EXPECT_EQ(tool.GetRadius(), 8);
        page->OnOK();
        EXPECT_EQ(tool.GetRadius(), 8);
        tool.OnOptionsChanged(nullptr);
        EXPECT_EQ(tool.GetRadius(), 20);

        // The next rounded rectangle uses it: half of 100 is above 20.
        Post(WM_MOUSEMOVE, MK_LBUTTON, 110, 110);
        Post(WM_LBUTTONUP, 0, 110, 110);
        CPoint press(10, 10);
        // The objects wizard that follows the new shape is cancelled.
        GetAppProfile().WriteProfileInt("After Create Wizard", "Never Ask", 0);
        // The dialog opens inside OnLButtonDown, so its answer must be waiting before the press.
        CModalScript::Push(ModalKind::Dialog, IDCANCEL);
        tool.OnLButtonDown(0, &press);
        CGraphObj* made = GetScene().GetCurrentObject();
        ASSERT_NE(made, nullptr);
        const CShapeOutline& outline = made->GetOutline()->GetOutline(0);
        // The first node lies one corner radius in from the left edge. The bounds are subtracted
        // so that the object's placement does not matter.
        EXPECT_FLOAT_EQ((*outline.nodes)[0].point.x - made->GetOutline()->GetFloatBounds().left, 20.0f);
    }
    CShapeToolDlg::s_radius = 8;
    // The panel is a local window, so the shared pointer to it is cleared before it is destroyed.
    SetToolOptionsPanel(nullptr);
    panel.DestroyWindow();
}
