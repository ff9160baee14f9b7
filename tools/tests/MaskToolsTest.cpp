// The tools that work on existing objects and frames: the skirl tool's skew drags, the frame
// size tool's rectangle handles and page, the mask tool's outline, and the extract-object
// tool's outlines, their persistence and undo, and the extraction itself.

#include "tools/tests/ToolTestSupport.h"

#include "geometry/ArgbImage.h"
#include "geometry/ValueControl.h"
#include "model/Comandmanger.h"
#include "model/Frame.h"
#include "model/FrameInfosComand.h"
#include "model/FrameList.h"
#include "model/ProjectBytes.h"
#include "model/ToolStateComand.h"
#include "paint/Painter.h"
#include "platform/DataFile.h"
#include "platform/ResourceScript.h"
#include "panels/SliderCtrlBar.h"
#include "tools/ExtractObjectDlg.h"
#include "tools/ExtractObjectTool.h"
#include "tools/ToolGroup.h"
#include "tools/FrameSizePage.h"
#include "panels/EditCtrl.h"
#include "tools/FrameSizeTool.h"
#include "tools/GraphHandles.h"
#include "tools/MaskTool.h"
#include "tools/MaskToolDlg.h"
#include "tools/RectHandles.h"
#include "tools/SkirlTool.h"
#include "tools/MenuItemList.h"

#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

class MaskToolsTest : public ToolTest {
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        GetComandManager().Clear();
    }
    static int UndoDepth()
    {
        int n = 0;
        while (GetComandManager().CanUndo() && n < 50) {
            GetComandManager().Undo();
            ++n;
        }
        return n;
    }
    static RECT FrameRect() { return GetScene().GetFrameList()->GetAt(GetScene().GetFrameList()->GetCurrentIndex())->GetInfo().rect; }
    static void SetFrameRect(const RECT& r)
    {
        CFrame* frame = GetScene().GetFrameList()->GetAt(GetScene().GetFrameList()->GetCurrentIndex());
        CFrameInfo info = frame->GetInfo();
        info.rect = r;
        frame->SetInfo(info);
    }
};

float Width(CGraphObj& o)
{
    const CFPoint t = o.taperPoint, s = o.shearPoint;
    o.taperPoint = o.shearPoint = CFPoint(0, 0);
    const RECT b = o.GetBounds();
    o.taperPoint = t;
    o.shearPoint = s;
    return static_cast<float>(b.right - b.left);
}

}  // namespace

TEST_F(MaskToolsTest, SkirlDragsSkewByTheirShareOfTheWidthAndStopAtTheLimits)
{
    CEllipse* e = AddEllipse(50, 50, 200, 100);
    const float w = Width(*e);
    ASSERT_GT(w, 0.0f);
    struct Case {
        bool shift;
        int steps;
        float skirlX, trapeziaX;
    };
    // Each step is 10 pixels to the left; the sums stop at 200 (skirl) and 100 (trapezia).
    const float step = 10.0f * 100.0f / w;
    for (const Case& c : {Case{false, 1, step, 0}, Case{true, 1, 0, step}, Case{false, 100, 200, 0}, Case{true, 100, 0, 100}}) {
        e->shearPoint = e->taperPoint = CFPoint(0, 0);
        for (int i = 0; i < c.steps; ++i) CSkirlTool::ApplyStep(*e, POINT{100, 60}, POINT{90, 60}, 1.0f, c.shift);
        EXPECT_FLOAT_EQ(e->shearPoint.x, c.skirlX) << c.shift << " " << c.steps;
        EXPECT_FLOAT_EQ(e->taperPoint.x, c.trapeziaX) << c.shift << " " << c.steps;
        EXPECT_EQ(e->shearPoint.y, 0.0f);
    }
}

TEST_F(MaskToolsTest, ASkirlDragThroughTheCanvasIsOneUndoStep)
{
    CEllipse* e = AddEllipse(50, 50, 200, 100);
    const float w = Width(*e);
    CSkirlTool tool;
    Post(WM_MOUSEMOVE, 140, 100, MK_LBUTTON);
    Post(WM_KEYDOWN, VK_DELETE, 0);  // dropped while the drag runs
    Post(WM_MOUSEMOVE, 130, 100, MK_LBUTTON);
    Post(WM_LBUTTONUP, 130, 100);
    CPoint at(150, 100);
    tool.OnLButtonDown(MK_LBUTTON, &at);
    EXPECT_TRUE(e->IsSelected());
    EXPECT_FLOAT_EQ(e->shearPoint.x, 20.0f * 100.0f / w);
    EXPECT_EQ(GetScene().GetObjectCount(), 1);
    EXPECT_FALSE(IsSkirlDragActive());
    GetComandManager().Undo();
    EXPECT_EQ(GetScene().GetCurrentObject()->shearPoint.x, 0.0f);
    EXPECT_EQ(GetComandManager().CanUndo(), 0);
}

TEST_F(MaskToolsTest, APictureIsNotSkewedButStaysSelected)
{
    auto owned = std::make_unique<CPainter>();
    auto image = std::make_unique<CArgbImage>();
    image->Create(RECT{0, 0, 64, 48});
    // A picture whose every pixel differs, so that a kept pixel is known to be its own.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            image->pixels[y * 64 + x] = 0xFF000040u | static_cast<DWORD>(x * 4) << 16 | static_cast<DWORD>(y * 5) << 8;
    const std::vector<DWORD> source(image->pixels, image->pixels + image->PixelCount());
    owned->SetImage(std::move(image));
    owned->SetFrameRange(0, 3);
    CPainter* painter = owned.get();
    GetScene().AddObject(std::move(owned));
    painter->SetFrame(0, 1);
    CSkirlTool tool;
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    Post(WM_MOUSEMOVE, 10, 20, MK_LBUTTON);
    Post(WM_LBUTTONUP, 10, 20);
    CPoint at(30, 20);
    tool.OnLButtonDown(MK_LBUTTON, &at);
    ResetMessageQueue();
    const auto boxes = CModalScript::Records(ModalKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The object can not be skirled!");
    EXPECT_TRUE(painter->IsSelected());
    EXPECT_EQ(painter->shearPoint.x, 0.0f);
    EXPECT_EQ(GetComandManager().CanUndo(), 0);
}

TEST_F(MaskToolsTest, FrameHandlesMoveTheirOwnEdgesAndStayNormalised)
{
    struct Case {
        int code, index;
        POINT d;
        RECT want;
    };
    const RECT start{100, 100, 200, 160};
    for (const Case& c : {Case{13, 1, {5, -7}, {100, 93, 205, 160}}, Case{13, 4, {5, -7}, {100, 93, 200, 160}},
                          Case{13, 0, {-3, -4}, {97, 96, 200, 160}}, Case{13, 6, {0, -80}, {100, 80, 200, 100}},
                          Case{15, -1, {10, 10}, {110, 110, 210, 170}}, Case{10, -1, {10, 10}, {100, 100, 200, 160}}}) {
        RECT r = start;
        CSceneHitRecord hit;
        hit.code = c.code;
        hit.index = c.index;
        MoveFrameRectEdges(r, hit, c.d);
        EXPECT_EQ(r.left, c.want.left) << c.code << "/" << c.index;
        EXPECT_EQ(r.top, c.want.top) << c.code << "/" << c.index;
        EXPECT_EQ(r.right, c.want.right) << c.code << "/" << c.index;
        EXPECT_EQ(r.bottom, c.want.bottom) << c.code << "/" << c.index;
    }
}

TEST_F(MaskToolsTest, AHandleIsGrabbedWithinFourPixelsAndTheFirstWins)
{
    struct Case {
        RECT rect;
        POINT p;
        int code, index;
    };
    for (const Case& c : {Case{{100, 100, 200, 160}, {197, 103}, 13, 1}, Case{{100, 100, 200, 160}, {195, 100}, 15, -1},
                          Case{{100, 100, 200, 160}, {150, 130}, 15, -1}, Case{{100, 100, 200, 160}, {300, 300}, 10, -1},
                          Case{{100, 100, 106, 160}, {102, 100}, 13, 0}}) {
        CSceneHitRecord hit;
        EXPECT_EQ(HitTestFrameRect(c.rect, c.p, hit), c.code != 10);
        EXPECT_EQ(hit.code, c.code);
        if (c.code == 13) EXPECT_EQ(hit.index, c.index);
    }
}

TEST_F(MaskToolsTest, FrameSizePressesDragHandlesOrDrawANewRectangleAsOneFrameInfosStep)
{
    CFrameSizeTool tool;
    SetFrameRect(RECT{100, 100, 200, 160});
    GetComandManager().Clear();
    // Handle 2 (bottom-right), dragged across the left edge: the rectangle flips and stays whole.
    Post(WM_MOUSEMOVE, 150, 170, MK_LBUTTON);
    Post(WM_MOUSEMOVE, 60, 170, MK_LBUTTON);
    Post(WM_LBUTTONUP, 60, 170);
    ::SetCapture(m_canvas.m_hWnd);
    CPoint at(200, 160);
    tool.OnLButtonDown(MK_LBUTTON, &at);
    RECT r = FrameRect();
    EXPECT_EQ(r.left, 60);
    EXPECT_EQ(r.right, 100);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.bottom, 170);
    // A press outside draws a new one, kept as dragged even past the canvas.
    Post(WM_MOUSEMOVE, 40, 40, MK_LBUTTON);
    Post(WM_LBUTTONUP, 40, 40);
    CPoint outside(350, 250);
    tool.OnLButtonDown(MK_LBUTTON, &outside);
    r = FrameRect();
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 40);
    EXPECT_EQ(r.right, 350);
    EXPECT_EQ(r.bottom, 250);
    EXPECT_EQ(UndoDepth(), 2);
    r = FrameRect();
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.right, 200);
}

TEST_F(MaskToolsTest, TheFramePageWritesTheRectangleAndMarksOnlyWhatNeedsIt)
{
    CFrameSizePage page;
    ASSERT_TRUE(page.Create(CFrameSizePage::kTemplateId, &m_canvas));
    CFrameList& frames = *GetScene().GetFrameList();
    CFrame* frame = frames.GetAt(frames.GetCurrentIndex());
    GetComandManager().Clear();
    // Width 50 with Left 10: the right edge is 60.
    page.m_left = 10;
    page.m_right = 60;
    page.SetRect(RECT{10, 0, 60, 20});
    page.OnRectChanged();
    EXPECT_EQ(frame->GetInfo().rect.right, 60);
    EXPECT_EQ(frame->GetInfo().rect.bottom, 20);

    struct Case {
        void (CFrameSizePage::*change)();
        int CFrameSizePage::*field;
        int value;
        bool stale;
    };
    for (const Case& c : {Case{&CFrameSizePage::OnDelay, &CFrameSizePage::m_delay, 40, false},
                          Case{&CFrameSizePage::OnDisposalOrTransparency, &CFrameSizePage::m_disposal, 3, true}}) {
        frame->renderStale = frame->thumbnailStale = frame->optimizeStale = 0;
        page.*c.field = c.value;
        page.UpdateData(FALSE);
        (page.*c.change)();
        EXPECT_EQ(frame->renderStale, c.stale ? 1 : 0) << c.value;
        EXPECT_EQ(frame->thumbnailStale, c.stale ? 1 : 0) << c.value;
        EXPECT_EQ(frame->optimizeStale, c.stale ? 1 : 0) << c.value;
    }
    EXPECT_EQ(frame->GetInfo().delay, 40);
    EXPECT_EQ(frame->GetInfo().disposal, 3);
    // Copy from previous on frame 0 changes nothing, and takes no step.
    const RECT before = frame->GetInfo().rect;
    page.OnCopyPrevious();
    EXPECT_EQ(frame->GetInfo().rect.right, before.right);
    EXPECT_EQ(UndoDepth(), 3);
    EXPECT_EQ(frame->GetInfo().rect.right, 0);
    page.DestroyWindow();
}

// Reset all frames shows its result at once, and a frame without a rectangle reads as the whole
// output, not as 0 x 0.
TEST_F(MaskToolsTest, ResetAllFramesShowsTheWholeOutputOnThePageAtOnce)
{
    CFrameSizePage page;
    ASSERT_TRUE(page.Create(CFrameSizePage::kTemplateId, &m_canvas));
    page.SetRect(RECT{10, 5, 60, 25});
    page.OnRectChanged();
    CFrameList& frames = *GetScene().GetFrameList();
    ASSERT_EQ(frames.GetAt(frames.GetCurrentIndex())->GetInfo().rect.right, 60);
    page.OnResetAll();
    int w = 0, h = 0;
    GetScene().GetOutputSize(w, h);
    ASSERT_GT(w, 0);
    const struct {
        UINT id;
        int value;
    } fields[] = {{CFrameSizePage::kLeftId, 0}, {CFrameSizePage::kTopId, 0}, {CFrameSizePage::kWidthId, w}, {CFrameSizePage::kHeightId, h}};
    for (const auto& f : fields) {
        auto* field = dynamic_cast<CEditCtrl*>(page.GetDlgItem(static_cast<int>(f.id)));
        ASSERT_NE(field, nullptr) << f.id;
        EXPECT_EQ(static_cast<int>(field->GetValue()), f.value) << f.id;
    }
    page.DestroyWindow();
}

// The page's three frame buttons are enabled exactly when they would change a rectangle: on a
// single frame whose rectangle is the whole frame none of them can.
TEST_F(MaskToolsTest, TheFrameButtonsAreEnabledWhenTheyWouldChangeARectangle)
{
    CFrameSizePage page;
    ASSERT_TRUE(page.Create(CFrameSizePage::kTemplateId, &m_canvas));
    CFrameList& frames = *GetScene().GetFrameList();
    const RECT whole{0, 0, 0, 0}, part{10, 5, 60, 25};
    struct Case {
        const char* name;
        int count, current;
        RECT first, second;
        bool copy, optimize, reset;
    } cases[] = {
        {"one whole frame", 1, 0, whole, whole, false, false, false},
        {"one frame with a rectangle", 1, 0, part, whole, false, true, true},
        {"two whole frames, on the second", 2, 1, whole, whole, false, true, false},
        {"the second frame's own rectangle", 2, 1, whole, part, true, true, true},
        {"the same rectangle as the previous", 2, 1, part, part, false, true, true},
        {"on the first of two", 2, 0, part, whole, false, true, true},
    };
    for (const Case& c : cases) {
        frames.SetFrameCount(c.count, 0, 0);
        while (frames.GetCount() > c.count) frames.DeleteFrame(frames.GetCount() - 1);
        for (int i = 0; i < c.count; ++i) {
            CFrameInfo info = frames.GetAt(i)->GetInfo();
            info.rect = i == 0 ? c.first : c.second;
            frames.GetAt(i)->SetInfo(info);
        }
        GetScene().SetCurrentFrame(c.current, 1);
        page.SendMessage(WM_IDLEUPDATECMDUI, 0, 0);
        EXPECT_EQ(page.GetDlgItem(static_cast<int>(CFrameSizePage::kCopyPreviousId))->IsWindowEnabled() != 0, c.copy) << c.name;
        EXPECT_EQ(page.GetDlgItem(static_cast<int>(CFrameSizePage::kOptimizeAllId))->IsWindowEnabled() != 0, c.optimize) << c.name;
        EXPECT_EQ(page.GetDlgItem(static_cast<int>(CFrameSizePage::kResetAllId))->IsWindowEnabled() != 0, c.reset) << c.name;
    }
    page.DestroyWindow();
}

// Optimize all frames pressed over frames whose rectangles it made already would change nothing:
// it is greyed until Undo gives back other rectangles, and again once Redo brings its own back.
TEST_F(MaskToolsTest, OptimizeAllFramesIsGreyedWhileTheRectanglesAreItsOwn)
{
    CEllipse* e = AddEllipse(40, 40, 60, 30);
    e->SetFrameRange(1, 3);
    CFrameSizePage page;
    ASSERT_TRUE(page.Create(CFrameSizePage::kTemplateId, &m_canvas));
    CWnd* optimize = page.GetDlgItem(static_cast<int>(CFrameSizePage::kOptimizeAllId));
    const auto enabled = [&] {
        page.SendMessage(WM_IDLEUPDATECMDUI, 0, 0);
        return optimize->IsWindowEnabled() != 0;
    };
    ASSERT_TRUE(enabled());
    page.OnOptimizeAll();
    CFrameList& frames = *GetScene().GetFrameList();
    ASSERT_FALSE(CRect(frames.GetAt(1)->GetInfo().rect).IsRectNull());
    EXPECT_FALSE(enabled());
    ASSERT_TRUE(GetComandManager().CanUndo());
    GetComandManager().Undo();
    EXPECT_TRUE(CRect(frames.GetAt(1)->GetInfo().rect).IsRectNull());
    EXPECT_TRUE(enabled());
    GetComandManager().Redo();
    EXPECT_FALSE(enabled());
    page.DestroyWindow();
}

TEST_F(MaskToolsTest, TheMaskToolNeedsAnObjectAndADrawnOutlineGoesIntoPointEditing)
{
    CMaskTool tool;
    SetMaskPenMode(0);
    CPoint at(60, 60);
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    tool.OnLButtonDown(MK_LBUTTON, &at);
    auto boxes = CModalScript::Records(ModalKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "There is not selected Object!");

    CEllipse* e = AddEllipse(40, 40, 120, 80);
    e->SetSelected(1);
    e->GetHandles()->SetupEditors(1);
    GetComandManager().Clear();
    // Four nodes, ended by a double click.
    Post(WM_LBUTTONUP, 60, 60);
    for (POINT p : {POINT{140, 60}, POINT{140, 100}, POINT{60, 100}}) {
        Post(WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
        Post(WM_LBUTTONUP, p.x, p.y);
    }
    Post(WM_LBUTTONDBLCLK, 60, 100, MK_LBUTTON);
    Post(WM_LBUTTONUP, 60, 100);
    tool.OnLButtonDown(MK_LBUTTON, &at);
    EXPECT_EQ(GetMaskPenMode(), 1);
    EXPECT_GE(e->GetMaskPath().GetCount(), 3);
    EXPECT_EQ(e->GetHandles()->GetMaskEditor().GetEditMode(), PathEditMode::ModifyPoints);
    EXPECT_EQ(e->GetMask().softness, tool.GetSoftness());
    EXPECT_EQ(UndoDepth(), 1);
    EXPECT_EQ(GetScene().GetCurrentObject()->GetMaskPath().GetCount(), 0);
    SetMaskPenMode(0);
}

// Choosing a pen mode on the mask page writes the mask editor back into the object: an outline
// nobody touched stays as the object holds it, bytes and all (an empty one is not closed, a
// turned one not moved by a rounding), while an edited one is still written.
TEST_F(MaskToolsTest, ChoosingAPenModeLeavesAnUntouchedOutlineAsItWas)
{
    const struct {
        const char* object;
        bool outline;
        float angle;
    } cases[] = {
        {"an object without an outline", false, 0.0f},
        {"an outline on a turned and enlarged object", true, 33.0f},
    };
    CMaskTool tool;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        GetScene().DeleteAllObjects();
        CEllipse* e = AddEllipse(40, 40, 120, 80);
        e->SetSelected(1);
        e->TransformField().angle = c.angle;
        if (c.angle != 0.0f) e->TransformField().scale = CFPoint(1.3f, 0.7f);
        CGraphHandles& handles = *e->GetHandles();
        const RECT r{10, 10, 70, 50};
        if (c.outline) handles.SetMaskShape(9, &r, 0.0f);
        handles.SetupMaskEditor(1);
        const std::vector<BYTE> before = ProjectBytes();
        for (int mode : {1, 2, 3, 0}) {
            SetMaskPenMode(mode);
            tool.OnOptionsChanged(e);
        }
        EXPECT_TRUE(ProjectBytes() == before) << "choosing a pen mode changed the object";
        if (!c.outline) continue;
        CBezierNodeArray nodes;
        handles.GetMaskEditor().GetNodes(nodes);
        nodes[0].point.x += 6.0f;
        handles.GetMaskEditor().SetNodes(nodes);
        handles.ApplyMaskPath();
        EXPECT_FALSE(ProjectBytes() == before) << "an edited outline was not written back";
    }
    SetMaskPenMode(0);
}

TEST_F(MaskToolsTest, DeletingMaskPointsStopsAtThreeAndResetElipseTakesAnEmptyRectangleWithoutAPicture)
{
    CMaskTool tool;
    CEllipse* e = AddEllipse(40, 40, 120, 80);
    e->SetSelected(1);
    CGraphHandles& handles = *e->GetHandles();
    const RECT r{0, 0, 40, 40};
    handles.SetMaskShape(0, &r, 0.0f);
    handles.SetupMaskEditor(0);
    const int nodes = handles.GetMaskEditor().GetCount();
    ASSERT_EQ(nodes, 4);
    CMenuItemList items;
    tool.GetMenuItems(&items);
    ASSERT_EQ(items.GetSize(), 4);
    EXPECT_EQ(items[3].caption, "Delete Mask");
    EXPECT_EQ(items[3].isEnabled(), 1);
    for (int want : {3, 3}) {
        handles.GetMaskEditor().ClearSelection();
        handles.GetMaskEditor().SelectNode(0);
        handles.DeleteMaskNode(FALSE);
        EXPECT_EQ(handles.GetMaskEditor().GetCount(), want);
    }
    handles.DeleteMaskNode(TRUE);
    EXPECT_EQ(items[3].isEnabled(), 0);

    // Without a rendered picture the ellipse spans an empty rectangle.
    tool.ResetMaskShape(9);
    EXPECT_EQ(GetMaskPenMode(), 1);
    SetMaskPenMode(0);
}

// A tool reads its outlines from the records alone: where they are missing (a first start) it
// has none, whatever outline an earlier tool of the process had.
TEST_F(MaskToolsTest, AToolMadeWithoutOutlineRecordsHasNoOutlines)
{
    const float square[8] = {10, 10, 60, 10, 60, 50, 10, 50};
    ASSERT_TRUE(SaveDataFile(CExtractObjectTool::kInnerRecord, square, sizeof square));
    {
        CExtractObjectTool tool;
        EXPECT_GT(tool.GetPath(0).GetCount(), 0);
    }
    for (const char* record : {CExtractObjectTool::kInnerRecord, CExtractObjectTool::kOuterRecord})
        std::filesystem::remove(GetDataFilePath(record));
    CExtractObjectTool tool;
    EXPECT_EQ(tool.GetPath(0).GetCount(), 0);
    EXPECT_EQ(tool.GetPath(1).GetCount(), 0);
}

TEST_F(MaskToolsTest, OutlineRecordsHoldWholePointsAndComeBackAfterARestartAndThroughUndo)
{
    CFPointArray points;
    std::vector<BYTE> bytes(8 * 2 + 5, 0);
    const float xy[4] = {1.5f, 2.5f, 3.0f, 4.0f};
    std::memcpy(bytes.data(), xy, sizeof xy);
    ParseOutlineRecord(bytes, points);
    ASSERT_EQ(points.GetSize(), 2);
    EXPECT_EQ(points.GetAt(1).y, 4.0f);

    GetScene().GetToolManager().CreateTools();
    InstallExtractionOutlineSource();
    auto* tool = dynamic_cast<CExtractObjectTool*>(GetScene().GetToolManager().FindTool(CExtractObjectTool::kId));
    ASSERT_NE(tool, nullptr);
    // A stroke in create mode for each outline.
    for (int which : {0, 1}) {
        SetExtractOutline(which);
        const int r = which ? 80 : 30;
        for (int k = 1; k <= 16; ++k) {
            const double a = k * 3.14159265 / 8;
            Post(WM_MOUSEMOVE, 150 + static_cast<int>(r * std::cos(a)), 120 + static_cast<int>(r * std::sin(a)), MK_LBUTTON);
        }
        Post(WM_LBUTTONUP, 150 + r, 120);
        CPoint at(150 + r, 120);
        tool->OnLButtonDown(MK_LBUTTON, &at);
    }
    const int inner = tool->GetPath(0).GetCount(), outer = tool->GetPath(1).GetCount();
    ASSERT_GE(inner, 2);
    ASSERT_GE(outer, 2);
    // Undo of the second stroke (type 23) takes the outer outline back to empty.
    GetComandManager().Undo();
    EXPECT_EQ(tool->GetPath(1).GetCount(), 0);
    GetComandManager().Redo();
    EXPECT_EQ(tool->GetPath(1).GetCount(), outer);
    // Deleting is refused at two nodes or fewer, and in create mode.
    EXPECT_EQ(tool->CanDeletePoint(), 0);

    // A restart reads both outlines again.
    GetScene().GetToolManager().DeleteTools();
    GetScene().GetToolManager().CreateTools();
    tool = dynamic_cast<CExtractObjectTool*>(GetScene().GetToolManager().FindTool(CExtractObjectTool::kId));
    ASSERT_NE(tool, nullptr);
    EXPECT_GE(tool->GetPath(0).GetCount(), 2);
    EXPECT_GE(tool->GetPath(1).GetCount(), 2);
    SetExtractOutline(0);
    GetScene().GetToolManager().DeleteTools();
}

TEST_F(MaskToolsTest, ExtractingFromAShapeAsksToConvertAndTwoUndoStepsBringItBack)
{
    GetScene().GetToolManager().CreateTools();
    auto* tool = dynamic_cast<CExtractObjectTool*>(GetScene().GetToolManager().FindTool(CExtractObjectTool::kId));
    ASSERT_NE(tool, nullptr);
    CEllipse* e = AddEllipse(20, 20, 200, 160);
    e->SetSelected(1);
    e->SetFrame(0, 1);
    // The inner square inside the ellipse, the outer one around it.
    CFPointArray inner, outer;
    for (CFPoint p : {CFPoint(100, 80), CFPoint(140, 80), CFPoint(140, 120), CFPoint(100, 120)}) inner.Add(p);
    for (CFPoint p : {CFPoint(40, 30), CFPoint(200, 30), CFPoint(200, 170), CFPoint(40, 170)}) outer.Add(p);
    for (int which : {0, 1}) {
        CBezierNodeArray nodes;
        const CFPointArray& src = which ? outer : inner;
        for (int i = 0; i < src.GetSize(); ++i) {
            CPathNode n;
            n.point = n.control1 = n.control2 = src.GetAt(i);
            nodes.Add(n);
        }
        tool->GetPath(which).SetNodes(nodes);
        tool->GetPath(which).SetClosed(1);
    }
    GetComandManager().Clear();
    CModalScript::Push(ModalKind::MessageBox, IDCANCEL);
    tool->Extract();
    auto boxes = CModalScript::Records(ModalKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, LoadResString(156));
    EXPECT_EQ(GetScene().GetObjectAt(0), e);
    EXPECT_EQ(GetComandManager().CanUndo(), 0);

    CModalScript::Push(ModalKind::MessageBox, IDOK);
    tool->Extract();
    ASSERT_EQ(GetScene().GetObjectAt(0)->GetTypeName(), "Painter");
    GetComandManager().Undo();
    GetComandManager().Undo();
    EXPECT_EQ(GetScene().GetObjectAt(0)->GetTypeName(), "Elipse");
    GetScene().GetToolManager().DeleteTools();
}

TEST_F(MaskToolsTest, ExtractingFromAPainterKeepsTheInsideClearsTheOutsideAndIsOneUndoStep)
{
    GetScene().GetToolManager().CreateTools();
    auto* tool = dynamic_cast<CExtractObjectTool*>(GetScene().GetToolManager().FindTool(CExtractObjectTool::kId));
    ASSERT_NE(tool, nullptr);
    auto owned = std::make_unique<CPainter>();
    auto image = std::make_unique<CArgbImage>();
    image->Create(RECT{0, 0, 64, 48});
    // A picture whose every pixel differs, so that a kept pixel is known to be its own.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            image->pixels[y * 64 + x] = 0xFF000040u | static_cast<DWORD>(x * 4) << 16 | static_cast<DWORD>(y * 5) << 8;
    const std::vector<DWORD> source(image->pixels, image->pixels + image->PixelCount());
    owned->SetImage(std::move(image));
    owned->SetFrameRange(0, 3);
    CPainter* painter = owned.get();
    GetScene().AddObject(std::move(owned));
    painter->SetSelected(1);
    auto square = [](float l, float t, float r, float b) {
        CBezierNodeArray nodes;
        for (CFPoint p : {CFPoint(l, t), CFPoint(r, t), CFPoint(r, b), CFPoint(l, b)}) {
            CPathNode n;
            n.point = n.control1 = n.control2 = p;
            nodes.Add(n);
        }
        return nodes;
    };
    tool->GetPath(0).SetNodes(square(24, 18, 40, 30));
    tool->GetPath(1).SetNodes(square(8, 6, 56, 42));
    GetComandManager().Clear();
    CFrameList& frames = *GetScene().GetFrameList();
    for (int i = 0; i < frames.GetCount(); ++i) frames.GetAt(i)->thumbnailStale = 0;
    GetScene().SetModifiedFlag(0);
    tool->Extract();
    EXPECT_TRUE(CModalScript::Records(ModalKind::MessageBox).empty());
    // The frames that show the painter draw their thumbnails again; the project is changed.
    ASSERT_GT(frames.GetCount(), 0);
    for (int i = 0; i < frames.GetCount(); ++i) EXPECT_EQ(frames.GetAt(i)->thumbnailStale != 0, i < 3) << i;
    EXPECT_EQ(GetScene().GetModifiedFlag(), 1);
    // The outlines the extraction used are kept as polygons for the next run.
    EXPECT_GE(GetExtractPoints(0).GetSize(), 4);
    EXPECT_GE(GetExtractPoints(1).GetSize(), 4);
    // Pixel by pixel: inside the inner outline the picture keeps its colours and its alpha times
    // a matte of 255 (>> 8, so 255 becomes 254), outside the outer one it is gone; the band
    // between is the matting's (a pixel's width of rounding spared).
    const CArgbImage& result = *painter->GetImage();
    ASSERT_EQ(result.Width(), 64);
    ASSERT_EQ(result.Height(), 48);
    int kept = 0, cleared = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const DWORD got = result.pixels[y * 64 + x], was = source[static_cast<std::size_t>(y * 64 + x)];
            if (x >= 26 && x <= 38 && y >= 20 && y <= 28) {
                EXPECT_EQ(got & 0x00FFFFFFu, was & 0x00FFFFFFu) << x << "," << y;
                EXPECT_EQ(got >> 24, ((was >> 24) * 255u) >> 8) << x << "," << y;
                ++kept;
            } else if (x < 6 || x > 57 || y < 4 || y > 43) {
                EXPECT_EQ(got >> 24, 0u) << x << "," << y;
                ++cleared;
            }
        }
    EXPECT_EQ(kept, 13 * 9);
    EXPECT_GT(cleared, 0);
    EXPECT_EQ(UndoDepth(), 1);

    // An inner outline of clicked points that encloses nothing (one point, two points, points
    // on a line) extracts nothing: the picture stays as it is and no undo step is made.
    // (Counting the undo depth undid the extraction: the painter is the one the undo put back.)
    painter = dynamic_cast<CPainter*>(GetScene().GetCurrentObject());
    ASSERT_NE(painter, nullptr);
    const std::vector<DWORD> before(painter->GetImage()->pixels, painter->GetImage()->pixels + painter->GetImage()->PixelCount());
    EXPECT_EQ(before, source);
    const std::vector<std::vector<CFPoint>> clicked = {
        {CFPoint(30, 20)}, {CFPoint(30, 20), CFPoint(36, 26)}, {CFPoint(26, 20), CFPoint(30, 22), CFPoint(34, 24)}};
    for (const std::vector<CFPoint>& points : clicked) {
        CBezierNodeArray inner;
        for (CFPoint p : points) {
            CPathNode n;
            n.point = n.control1 = n.control2 = p;
            inner.Add(n);
        }
        SCOPED_TRACE(inner.GetSize());
        tool->GetPath(0).SetNodes(inner);
        GetComandManager().Clear();
        tool->Extract();
        const CArgbImage& now = *painter->GetImage();
        EXPECT_TRUE(std::equal(before.begin(), before.end(), now.pixels)) << "the picture changed";
        EXPECT_EQ(UndoDepth(), 0);
    }
    GetScene().GetToolManager().DeleteTools();
}

TEST_F(MaskToolsTest, TheMaskPageKeepsWholeHundredthsAndFollowsTheObjectOnlyWhileEditingPoints)
{
    CEllipse* e = AddEllipse(40, 40, 120, 80);
    e->SetSelected(1);
    e->GetMask().transparency = 0.257f;
    e->GetMask().softness = 9;
    CMaskToolDlg page;
    page.m_softness = 2;
    ASSERT_TRUE(page.Create(CMaskToolDlg::kTemplateId, &m_canvas));
    auto* slider = dynamic_cast<CSliderCtrlBar*>(page.GetDlgItem(CMaskToolDlg::kTransparencyId));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetPos(), 25);
    EXPECT_FLOAT_EQ(e->GetMask().transparency, 0.25f);
    // A scene notification reloads the softness in mode 1 only.
    for (int mode : {0, 1}) {
        page.m_softness = 2;
        page.SetPenMode(mode);
        page.OnSceneChanged();
        EXPECT_EQ(page.m_softness, mode == 1 ? 9 : 2) << mode;
    }
    page.DestroyWindow();
}

// The transparency slider and the mask picture go into the selected object only from their own
// change, as a step: a store for the pen mode, on a page loaded while nothing was selected, left
// the object's mask as it was, and so does a release of the slider for the picture it shows.
TEST_F(MaskToolsTest, TheMaskPageWritesTheMaskOnlyFromTheControlTheUserChanged)
{
    CEllipse* e = AddEllipse(40, 40, 120, 80);
    e->GetMask().transparency = 0.75f;
    e->GetMask().maskFile = "Mask.bmp";
    CMaskToolDlg page;
    ASSERT_TRUE(page.Create(CMaskToolDlg::kTemplateId, &m_canvas));
    auto* slider = dynamic_cast<CSliderCtrlBar*>(page.GetDlgItem(CMaskToolDlg::kTransparencyId));
    ASSERT_NE(slider, nullptr);
    e->SetSelected(1);
    const std::vector<BYTE> before = ProjectBytes();
    EXPECT_EQ(page.GetPenMode(), 0);
    EXPECT_TRUE(ProjectBytes() == before) << "a store wrote controls that never showed the object's mask";
    EXPECT_FALSE(GetComandManager().CanUndo());
    // The page shows the object now; the user moves the slider.
    page.SetPenMode(0);
    EXPECT_EQ(slider->GetPos(), 75);
    slider->SetPos(30);
    NMHDR header{slider->m_hWnd, CMaskToolDlg::kTransparencyId, SLN_RELEASE};
    page.SendMessage(WM_NOTIFY, CMaskToolDlg::kTransparencyId, reinterpret_cast<LPARAM>(&header));
    EXPECT_FLOAT_EQ(e->GetMask().transparency, 0.3f);
    EXPECT_EQ(e->GetMask().maskFile, "Mask.bmp");
    ASSERT_EQ(GetComandManager().Undo(), 1);
    EXPECT_TRUE(ProjectBytes() == before) << "Undo did not give the transparency back";
    page.DestroyWindow();
}

// The softness entered on the mask page is an undo step of its own, and entering the softness the
// mask already has records none.
TEST_F(MaskToolsTest, TheSoftnessEnteredOnTheMaskPageIsOneUndoStep)
{
    CEllipse* e = AddEllipse(40, 40, 120, 80);
    e->SetSelected(1);
    CMaskToolDlg page;
    page.m_softness = e->GetMask().softness;
    ASSERT_TRUE(page.Create(CMaskToolDlg::kTemplateId, &m_canvas));
    auto* field = dynamic_cast<CEditCtrl*>(page.GetDlgItem(CMaskToolDlg::kSoftnessId));
    ASSERT_NE(field, nullptr);
    const auto enter = [&](int softness) {
        field->SetValue(softness);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(CMaskToolDlg::kSoftnessId, CCN_ENDCHANGE), 0);
    };
    GetComandManager().Clear();
    const std::vector<BYTE> before = ProjectBytes();
    enter(33);
    ASSERT_EQ(e->GetMask().softness, 33);
    const std::vector<BYTE> entered = ProjectBytes();
    const long recorded = GetComandManager().GetRecordedSteps();
    enter(33);
    EXPECT_EQ(GetComandManager().GetRecordedSteps(), recorded) << "a step was recorded for nothing";
    ASSERT_EQ(GetComandManager().Undo(), 1);
    EXPECT_TRUE(ProjectBytes() == before) << "Undo did not give the softness back";
    ASSERT_EQ(GetComandManager().Redo(), 1);
    EXPECT_TRUE(ProjectBytes() == entered) << "Redo did not give the softness again";
    page.DestroyWindow();
}

// "Delete Selected Control Points" on the mask page, and the canvas menu's "Delete Control
// Point", are offered exactly when they would delete something: a selected node of a mask that
// keeps more than its last three. The page follows the selection the tool reports to it.
TEST_F(MaskToolsTest, DeletingMaskPointsIsOfferedOnlyWhenItDeletesSomething)
{
    CMaskTool tool;
    CMaskToolDlg page;
    ASSERT_TRUE(page.Create(CMaskToolDlg::kTemplateId, &m_canvas));
    CWnd* list = page.GetDlgItem(static_cast<int>(CMaskToolDlg::kListId));
    ASSERT_NE(list, nullptr);
    CWnd* button = list->GetDlgItem(static_cast<int>(CMaskToolDlg::kDeleteId));
    ASSERT_NE(button, nullptr);
    CMenuItemList items;
    tool.GetMenuItems(&items);
    ASSERT_EQ(items[2].caption, "Delete Control Point");
    EXPECT_FALSE(button->IsWindowEnabled()) << "no object";
    EXPECT_EQ(items[2].isEnabled(), 0);

    CEllipse* e = AddEllipse(40, 40, 120, 80);
    e->SetSelected(1);
    CGraphHandles& handles = *e->GetHandles();
    const RECT r{0, 0, 40, 40};
    // The node selected, -1 for none, 99 for every node.
    const struct {
        const char* what;
        int nodes;
        int selected;
        bool offered;
    } cases[] = {{"four nodes, one selected", 4, 0, true},
                 {"four nodes, none selected", 4, -1, false},
                 {"three nodes, one selected", 3, 1, false},
                 {"three nodes, none selected", 3, -1, false},
                 {"three nodes, all selected", 3, 99, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        handles.SetMaskShape(0, &r, 0.0f);
        handles.SetupMaskEditor(0);
        CEditablePath& editor = handles.GetMaskEditor();
        while (editor.GetCount() > c.nodes) {
            editor.ClearSelection();
            editor.SelectNode(0);
            handles.DeleteMaskNode(FALSE);
        }
        ASSERT_EQ(editor.GetCount(), c.nodes);
        editor.ClearSelection();
        if (c.selected == 99) editor.SelectInRect(RECT{-100000, -100000, 100000, 100000});
        else if (c.selected >= 0) editor.SelectNode(c.selected);
        // The tool tells the page after every press on the canvas.
        page.SetSoftness(page.m_softness);
        EXPECT_EQ(button->IsWindowEnabled() != FALSE, c.offered);
        EXPECT_EQ(items[2].isEnabled() != 0, c.offered);
        const int before = editor.GetCount();
        page.OnDeletePoints();
        const int after = handles.GetMaskEditor().GetCount();
        if (c.offered) EXPECT_LT(after, before) << "offered, and it deleted nothing";
        if (c.nodes <= 3) EXPECT_EQ(after, before) << "a mask keeps its last three nodes";
        // What is left is judged again at once: three nodes, nothing more to delete.
        EXPECT_EQ(button->IsWindowEnabled() != FALSE, handles.GetMaskEditor().CanDeleteSelected() != 0 && after > 3) << "after the deletion";
        EXPECT_EQ(items[2].isEnabled() != 0, button->IsWindowEnabled() != FALSE);
    }
    // The selection changed where the page does not hear of it (a click on the canvas, a key):
    // at the next idle moment the button says what a click on it would do.
    handles.SetMaskShape(0, &r, 0.0f);
    handles.SetupMaskEditor(0);
    handles.GetMaskEditor().ClearSelection();
    page.SetSoftness(page.m_softness);
    ASSERT_FALSE(button->IsWindowEnabled());
    handles.GetMaskEditor().SelectNode(0);
    page.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_TRUE(button->IsWindowEnabled()) << "a node selected";
    handles.GetMaskEditor().ClearSelection();
    page.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_FALSE(button->IsWindowEnabled()) << "nothing selected";
    // The selection went while a modal dialog greyed the window around the page: once that
    // window is enabled again, the button says what it said while greyed.
    handles.GetMaskEditor().SelectNode(0);
    page.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    ASSERT_TRUE(button->IsWindowEnabled());
    m_canvas.EnableWindow(FALSE);
    handles.GetMaskEditor().ClearSelection();
    page.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    m_canvas.EnableWindow(TRUE);
    EXPECT_FALSE(button->IsWindowEnabled()) << "nothing selected while the window around it was greyed";
    page.DestroyWindow();
}

TEST_F(MaskToolsTest, TheMaskGroupShowsTheExtractEntriesAndEnterKeepsTheExtractPage)
{
    GetScene().GetToolManager().CreateTools();
    CToolManager& tools = GetScene().GetToolManager();
    auto* group = dynamic_cast<CToolGroup*>(tools.GetToolAt(tools.IndexOfTool(CMaskTool::kId) / 1000 - 1));
    ASSERT_NE(group, nullptr);
    group->SelectSubTool(1);
    CMenuItemList items;
    group->GetCurrentSubToolPtr()->GetMenuItems(&items);
    ASSERT_EQ(items.GetSize(), 4);
    EXPECT_EQ(items[0].caption, "Delete Control Point");
    EXPECT_EQ(items[3].caption, "Begin Extract Object");
    EXPECT_EQ(items[0].isEnabled(), 0);

    CExtractObjectDlg page;
    ASSERT_TRUE(page.Create(CExtractObjectDlg::kTemplateId, &m_canvas));
    page.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_NE(page.GetSafeHwnd(), nullptr);
    page.DestroyWindow();
    tools.DeleteTools();
}
