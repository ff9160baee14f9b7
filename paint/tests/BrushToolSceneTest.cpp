// The Brush tool on a painter of the scene: the painter picked for editing, the stroke recorded
// as one undo pair, the painter's frames stale afterwards, and the pen's pressure read from the
// scene's tablet.

#include "geometry/ArgbImage.h"
#include "geometry/CanvasWindow.h"
#include "geometry/StatusText.h"
#include "geometry/ViewTransform.h"
#include "model/Comandmanger.h"
#include "model/Ellipse.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/FrameOperations.h"
#include "model/Scene.h"
#include "paint/Painter.h"
#include "paint/tests/StrokeActionWnd.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/Tablet.h"
#include "platform/TestFolder.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "tools/BrushTool.h"
#include "tools/RetouchTools.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

namespace {

class BrushToolSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DestroyScene();
        ResetMessageQueue();
        ClearKeyStateOverrides();
        // The scene opens the tablet when it starts on its canvas.
        AfxSetTabletPresentForTest(1);
        ASSERT_TRUE(m_canvas.CreateEx(0, "AfxWnd", "Scene", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, 0));
        ASSERT_TRUE(m_helper.CreateEx(0, "AfxWnd", "helper", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, 0));
        GetScene().Initialize(&m_canvas);
        GetScene().SetCanvasSize(200, 100);
        // Scene and canvas coincide.
        GetViewTransform().SetZoom(1.0f);
        GetViewTransform().SetOffset(CFPoint(0.0f, 0.0f));
        GetViewTransform().SetOrigin(CFPoint(0.0f, 0.0f));
        GetComandManager().Clear();
    }
    void TearDown() override
    {
        GetComandManager().Clear();
        DestroyScene();
        if (GetCanvasWnd() == &m_canvas) SetCanvasWnd(nullptr);
        m_helper.DestroyWindow();
        m_canvas.DestroyWindow();
        AfxSetTabletPresentForTest(-1);
        ClearKeyStateOverrides();
        ResetMessageQueue();
    }
    CPainter* AddPainter()
    {
        CreateEmptyPainter(0, 0);
        return dynamic_cast<CPainter*>(GetScene().GetObjectAt(GetScene().GetObjectCount() - 1));
    }
    void Move(int x, int y) { ::PostMessage(m_canvas.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y)); }
    void Up(int x, int y) { ::PostMessage(m_canvas.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
    void Action(std::function<void()> f)
    {
        m_helper.Post(std::move(f));
    }
    static void Press(CBrushTool& tool, int x, int y)
    {
        CPoint p(x, y);
        tool.OnLButtonDown(0, &p);
    }
    static std::vector<DWORD> Pixels(const CPainter& p)
    {
        const CArgbImage& im = *p.GetImage();
        return std::vector<DWORD>(im.pixels, im.pixels + im.PixelCount());
    }
    // The painter's pixel at painter-local (x, y).
    static DWORD LocalPixel(const CPainter& p, int x, int y)
    {
        const CArgbImage& im = *p.GetImage();
        return im.pixels[static_cast<std::size_t>(y - im.rect.top) * im.Width() + (x - im.rect.left)];
    }
    static CBrushTool& SmallBrush(CBrushTool& tool)
    {
        CPaintBrush brush = *tool.GetBrush();
        brush.width = 6.0f;
        tool.SetOptions(brush, 0, 0);
        return tool;
    }

    CTestFolder m_folder;
    CWnd m_canvas;
    CStrokeActionWnd m_helper;
};

}  // namespace

TEST_F(BrushToolSceneTest, AStrokeIsOneUndoPairAndLeavesThePaintersFramesStale)
{
    CPainter* painter = AddPainter();
    ASSERT_NE(painter, nullptr);
    CFrame* frame = GetScene().GetFrameList()->GetAt(0);
    frame->Render(0, 0);
    const CArgbImage blank = *frame->GetArgbImage();
    const std::vector<DWORD> before = Pixels(*painter);
    const int records = GetComandManager().GetUndoCount();

    CBrushTool tool;
    SmallBrush(tool);
    for (int x = 30; x <= 150; x += 15) Move(x, 50);
    Up(150, 50);
    Press(tool, 20, 50);
    const std::vector<DWORD> after = Pixels(*painter);
    // The painter covers the canvas: local (0, 0) is the canvas centre (100, 50).
    EXPECT_NE(LocalPixel(*painter, -10, 0), 0u);
    EXPECT_EQ(LocalPixel(*painter, 70, 0), 0u);
    EXPECT_EQ(LocalPixel(*painter, -10, 30), 0u);
    EXPECT_EQ(GetComandManager().GetUndoCount(), records + 2);
    EXPECT_EQ(painter->GetPendingBefore(), nullptr);
    EXPECT_EQ(painter->GetPendingAfter(), nullptr);

    // The frame renders the stroke again.
    EXPECT_EQ(frame->renderStale, 1);
    EXPECT_EQ(frame->thumbnailStale, 1);
    frame->Render(0, 0);
    EXPECT_NE(frame->GetArgbImage()->pixels[50 * 200 + 90], blank.pixels[50 * 200 + 90]);

    // One Undo restores the exact pixels, Redo repeats them; each leaves the frame stale.
    frame->Render(0, 0);
    GetComandManager().Undo();
    EXPECT_TRUE(Pixels(*painter) == before);
    EXPECT_EQ(frame->renderStale, 1);
    GetComandManager().Redo();
    EXPECT_TRUE(Pixels(*painter) == after);
}

TEST_F(BrushToolSceneTest, DabsLandWhereThePainterIsPlacedAndScaled)
{
    CPainter* painter = AddPainter();
    ASSERT_NE(painter, nullptr);
    painter->TransformField().scale = CFPoint(2.0f, 2.0f);
    CBrushTool tool;
    SmallBrush(tool);
    // A click: one dab. The canvas point (130, 60) is local (15, 5) at twice the size.
    Up(130, 60);
    Press(tool, 130, 60);
    EXPECT_NE(LocalPixel(*painter, 15, 5), 0u);
    EXPECT_EQ(LocalPixel(*painter, 30, 10), 0u);
}

TEST_F(BrushToolSceneTest, WithoutAPainterTheStatusBarSaysSoAndNothingIsRecorded)
{
    SetStatusText("");
    CBrushTool tool;
    Move(60, 50);
    Up(60, 50);
    Press(tool, 40, 50);
    EXPECT_EQ(GetStatusText(), CBrushTool::kNoPainterMessage);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 0);
    PumpWaitingMessages();
}

TEST_F(BrushToolSceneTest, APenStrokeTakesTheTabletsPressureAndEndsInvalidated)
{
    ASSERT_NE(GetScene().GetTablet(), nullptr);
    CPainter* painter = AddPainter();
    ASSERT_NE(painter, nullptr);
    CFrame* frame = GetScene().GetFrameList()->GetAt(0);
    frame->Render(0, 0);
    const int records = GetComandManager().GetUndoCount();
    CBrushTool tool;
    CPaintBrush brush = *tool.GetBrush();
    brush.width = 16.0f;
    tool.SetOptions(brush, 0, 0);
    // Each move finds the packet that came with it; after the last one no packet comes, and
    // the stroke ends by itself.
    const float pressures[] = {0.2f, 0.2f, 0.2f, 1.0f, 1.0f};
    int x = 20;
    for (float p : pressures) {
        Action([p] {
            CTabletSample s;
            s.pressure = p;
            s.buttons = 1;
            AfxInjectTabletSample(s);
        });
        Move(x += 25, 50);
    }
    Move(x += 25, 50);
    // Left for the program: the stroke ended before it.
    Move(x + 25, 50);
    CPoint press(20, 50);
    tool.OnPenDown(0, &press, 0.2f);
    // Light pressure early, full pressure late: a thinner, fainter start.
    EXPECT_LT(LocalPixel(*painter, -50, 0) >> 24, LocalPixel(*painter, 65, 0) >> 24);
    EXPECT_EQ(LocalPixel(*painter, -50, -6), 0u);
    EXPECT_NE(LocalPixel(*painter, 65, -6), 0u);
    EXPECT_EQ(LocalPixel(*painter, 90, 0), 0u);
    EXPECT_EQ(GetQueuedMessageCount(), 1);
    EXPECT_EQ(frame->renderStale, 1);
    EXPECT_EQ(GetComandManager().GetUndoCount(), records + 2);
}

// The eraser with the pen: its eraser end reaches the Erase tool through OnPenAltDown and erases
// at full pressure; the tip's falling pressure narrows the erased line toward its end. Either
// stroke leaves the painter's frames stale and is one undo pair.
TEST_F(BrushToolSceneTest, TheEraserEndErasesAtFullPressureAndFallingPressureNarrowsTheLine)
{
    for (const bool eraserEnd : {true, false}) {
        SCOPED_TRACE(eraserEnd ? "eraser end" : "falling pressure");
        GetScene().DeleteAllObjects();
        CPainter* painter = AddPainter();
        ASSERT_NE(painter, nullptr);
        CArgbImage& image = *painter->GetImage();
        for (std::size_t i = 0; i < image.PixelCount(); ++i) image.pixels[i] = 0xFF204060u;
        CFrame* frame = GetScene().GetFrameList()->GetAt(0);
        frame->Render(0, 0);
        const int records = GetComandManager().GetUndoCount();
        CEraseTool tool;
        tool.GetBrush()->width = 16.0f;
        tool.GetBrush()->BuildEraseMasks();
        const float pressures[] = {0.9f, 0.6f, 0.3f, 0.1f, 0.1f};
        int x = 20;
        for (float p : pressures) {
            Action([p] {
                CTabletSample s;
                s.pressure = p;
                s.buttons = 1;
                AfxInjectTabletSample(s);
            });
            Move(x += 30, 50);
        }
        Move(x += 30, 50);
        // A paint that comes during the stroke is handled by the window it is for.
        ::PostMessage(m_canvas.m_hWnd, WM_PAINT, 0, 0);
        CPoint press(20, 50);
        if (eraserEnd)
            tool.OnPenAltDown(0, &press);
        else
            tool.OnPenDown(0, &press, 1.0f);
        auto erasedRows = [&](int localX) {
            int n = 0;
            for (int y = -20; y <= 20; ++y) n += (LocalPixel(*painter, localX, y) >> 24) < 0xFF;
            return n;
        };
        // Canvas x 50 is local -50, canvas 170 local 70.
        if (eraserEnd) {
            EXPECT_EQ(LocalPixel(*painter, -50, 0), 0u);
            EXPECT_EQ(LocalPixel(*painter, 70, 0), 0u);
            EXPECT_EQ(erasedRows(-50), erasedRows(60));
        } else {
            EXPECT_GT(erasedRows(-50), erasedRows(70));
            EXPECT_GT(erasedRows(70), 0);
        }
        EXPECT_EQ(frame->renderStale, 1);
        EXPECT_EQ(GetComandManager().GetUndoCount(), records + 2);
        EXPECT_EQ(tool.GetBrush()->pressureActive, 0);
        ResetMessageQueue();
    }
}

// A shape of the first frame is still selected while the user paints on the second one. The
// stroke belongs to the frame on the screen: to the painter of that frame under the pointer,
// else to a new painter there; the shape is neither converted nor painted.
TEST_F(BrushToolSceneTest, PaintingOnAnotherFrameThanTheSelectionsStaysOnTheFrameShown)
{
    for (const bool painterUnderThePointer : {false, true}) {
        SCOPED_TRACE(painterUnderThePointer ? "a painter of the frame under the pointer" : "nothing under the pointer");
        DestroyScene();
        GetScene().Initialize(&m_canvas);
        GetScene().SetCanvasSize(200, 100);
        GetComandManager().Clear();
        CModalScript::Reset();
        CFrameList& frames = *GetScene().GetFrameList();
        frames.SetFrameCount(2, 0, 0);
        CPainter* own = nullptr;
        if (painterUnderThePointer) {
            CreateEmptyPainter(1, 0);
            own = dynamic_cast<CPainter*>(GetScene().GetObjectAt(GetScene().GetObjectCount() - 1));
            ASSERT_NE(own, nullptr);
        }
        auto shape = std::make_unique<CEllipse>();
        shape->width = 60;
        shape->height = 40;
        shape->BuildPath();
        shape->SetFrameRange(0, 1);
        CEllipse* ellipse = shape.get();
        GetScene().SelectNone();
        GetScene().AddObject(std::move(shape));
        ellipse->SetSelected(1);
        frames.SetCurrent(1);
        // Were the user asked to convert the shape, the answer would be yes.
        CModalScript::Push(ModalKind::MessageBox, IDOK);
        CModalScript::Push(ModalKind::MessageBox, IDOK);

        CBrushTool tool;
        SmallBrush(tool);
        for (int stroke = 0; stroke < 2; ++stroke) {
            Move(120, 50);
            Up(120, 50);
            Press(tool, 80, 50);
        }

        EXPECT_TRUE(CModalScript::Records(ModalKind::MessageBox).empty());
        ASSERT_NE(GetScene().IndexOfObject(ellipse), -1) << "the shape was replaced";
        EXPECT_EQ(ellipse->GetTypeName(), "Elipse");
        std::vector<CPainter*> painted;
        for (int i = 0; i < GetScene().GetObjectCount(); ++i)
            if (auto* p = dynamic_cast<CPainter*>(GetScene().GetObjectAt(i)); p && LocalPixel(*p, -10, 0) != 0) painted.push_back(p);
        ASSERT_EQ(painted.size(), 1u);
        EXPECT_EQ(painted[0]->GetStartFrame(), 1);
        EXPECT_EQ(painted[0]->GetEndFrame(), 2);
        if (own) EXPECT_EQ(painted[0], own);
        else EXPECT_EQ(GetScene().GetObjectCount(), 2);
    }
    CModalScript::Reset();
}
