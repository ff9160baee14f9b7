// Whatever command changes a painter's pixels, the frames that show the painter are drawn again:
// their thumbnails and the export show the change, the frames without the painter stay as they
// are.

#include "geometry/ArgbImage.h"
#include "geometry/CanvasWindow.h"
#include "geometry/ViewTransform.h"
#include "model/Comandmanger.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/FrameOperations.h"
#include "model/Scene.h"
#include "paint/Painter.h"
#include "paint/SelectionArea.h"
#include "platform/Messages.h"
#include "platform/Wnd.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Gives the tests a real 200 x 100 canvas window with a 40 x 20 scene on it, seen at zoom 1
// without a shift. The message queue, the undo list and the scene are global, so they are emptied
// on both sides of a test and nothing is carried into the next one.
class PainterPixelEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DestroyScene();
        ResetMessageQueue();
        ASSERT_TRUE(m_canvas.CreateEx(0, "AfxWnd", "Scene", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, 0));
        GetScene().Initialize(&m_canvas);
        GetScene().SetCanvasSize(40, 20);
        GetViewTransform().SetZoom(1.0f);
        GetViewTransform().SetOffset(CFPoint(0.0f, 0.0f));
        GetViewTransform().SetOrigin(CFPoint(0.0f, 0.0f));
        GetComandManager().Clear();
    }
    void TearDown() override
    {
        GetComandManager().Clear();
        DestroyScene();
        // The global canvas pointer is dropped before the window goes: m_canvas dies with the
        // fixture, and a pointer left behind would dangle.
        if (GetCanvasWnd() == &m_canvas) SetCanvasWnd(nullptr);
        m_canvas.DestroyWindow();
        ResetMessageQueue();
    }
    CWnd m_canvas;
};

// A red painter over frames 0 and 1 of three, its left half selected, every frame drawn.
CPainter* RedPainterHalfSelected()
{
    CScene& scene = GetScene();
    CFrameList& frames = *scene.GetFrameList();
    frames.SetFrameCount(3, 0, 0);
    scene.SetFrameRange(0, 3);
    CreateEmptyPainter(0, 0xFFFF0000u);
    // The new painter is taken as the last object of the scene, which owns it; the pointer holds
    // only until DestroyScene.
    auto* painter = dynamic_cast<CPainter*>(scene.GetObjectAt(scene.GetObjectCount() - 1));
    painter->SetFrameRange(0, 2);
    scene.GetSelectionArea().SetRectangle(RECT{0, 0, 20, 20});
    scene.GetSelectionArea().BuildMask(0);
    painter->BuildSelectionMask();
    // Drawing clears the stale marks, so a mark found set after the edit can come only from the
    // edit.
    for (int i = 0; i < 3; ++i) {
        frames.GetAt(i)->Render(0, 0);
        EXPECT_EQ(frames.GetAt(i)->renderStale, 0);
    }
    return painter;
}

TEST_F(PainterPixelEditTest, EveryPixelEditRedrawsTheFramesThatShowThePainter)
{
    struct Case {
        const char* edit;
        std::function<void(CPainter&)> run;
    };
    const Case cases[] = {
        {"Delete", [](CPainter&) { DeleteSelection(0); }},
        {"the selected pixels moved", [](CPainter& p) { p.MoveFloatingSelection(POINT{5, 5}, POINT{25, 5}); }},
        {"the paint area changed", [](CPainter& p) { p.SetPaintArea(RECT{-10, -10, 10, 10}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        // A new scene for each case, so that an edit starts from the full red picture and not from
        // what the edit before it left.
        DestroyScene();
        GetScene().Initialize(&m_canvas);
        GetScene().SetCanvasSize(40, 20);
        CPainter* painter = RedPainterHalfSelected();
        CFrameList& frames = *GetScene().GetFrameList();
        // A copy by value, since Render draws frame 0 again further down and the comparison needs
        // the old pixels.
        const CArgbImage before = *frames.GetAt(0)->GetArgbImage();
        c.run(*painter);
        EXPECT_EQ(frames.GetAt(0)->renderStale, 1);
        EXPECT_EQ(frames.GetAt(0)->thumbnailStale, 1);
        EXPECT_EQ(frames.GetAt(1)->renderStale, 1);
        EXPECT_EQ(frames.GetAt(2)->renderStale, 0) << "a frame without the painter";
        // What the thumbnail is drawn from shows the edit.
        frames.GetAt(0)->Render(0, 0);
        const CArgbImage& after = *frames.GetAt(0)->GetArgbImage();
        // std::equal walks both buffers by the length of the first, so equal counts must hold
        // before the comparison.
        ASSERT_EQ(after.PixelCount(), before.PixelCount());
        EXPECT_FALSE(std::equal(after.pixels, after.pixels + after.PixelCount(), before.pixels));
    }
}

} // namespace
