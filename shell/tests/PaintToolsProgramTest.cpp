// The painter's selection, fill and colour tools in the running program, as a new user meets
// them: two colours painted with the Brush tool, both picked up by the Magic wand, a copy dragged
// away and turned with the selection tools, a green fill and a sprayed blue inside it, and the
// last two steps undone.

#include "geometry/AffineMatrix.h"
#include "geometry/ArgbImage.h"
#include "geometry/ViewTransform.h"
#include "model/Comandmanger.h"
#include "model/FrameOperations.h"
#include "model/Scene.h"
#include "paint/Painter.h"
#include "paint/SelectionArea.h"
#include "platform/ScreenPixel.h"
#include "shell/MainFrm.h"
#include "shell/SceneWnd.h"
#include "shell/VexaloomApp.h"
#include "shell/tests/EmptyProject.h"
#include "platform/TestFolder.h"
#include "shell/tests/ProgramRun.h"
#include "tools/BrushTool.h"
#include "tools/FillTool.h"
#include "tools/GunTool.h"
#include "tools/Tool.h"
#include "tools/ToolManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr DWORD kRed = 0xffff0000u, kBlue = 0xff0000ffu, kGreen = 0xff00ff00u;

class PaintToolsProgram {
public:
    PaintToolsProgram()
    {
        ResetProgramState();
        started = StartProgram(app);
        if (!started) return;
        PumpUntil([] { return false; }, 30);
        CModalScript::Reset();
        EmptyTheStartingProject();
        GetScene().SetCanvasSize(200, 150);
        CreateEmptyPainter(GetScene().GetCurFrame(), 0);
        GetComandManager().Clear();
        canvas = app->GetCanvas();
    }
    ~PaintToolsProgram()
    {
        SetScreenPixelSource(nullptr);
        ClearKeyStateOverrides();
        StopProgram(app);
    }
    CTool* Choose(int id)
    {
        CToolManager& tools = GetScene().GetToolManager();
        tools.SelectTool(tools.IndexOfTool(id));
        PumpWaitingMessages();
        return GetCurrentToolResolved();
    }
    void Post(UINT message, POINT p, WPARAM keys)
    {
        ::PostMessage(canvas->m_hWnd, message, keys, MAKELPARAM(p.x, p.y));
    }
    void Drag(POINT from, POINT to, WPARAM keys = 0)
    {
        Post(WM_LBUTTONDOWN, from, MK_LBUTTON | keys);
        for (int k = 1; k <= 4; ++k)
            Post(WM_MOUSEMOVE, POINT{from.x + (to.x - from.x) * k / 4, from.y + (to.y - from.y) * k / 4}, MK_LBUTTON | keys);
        Post(WM_LBUTTONUP, to, keys);
        PumpWaitingMessages();
    }
    void Click(POINT p, WPARAM keys = 0) { Drag(p, p, keys); }
    // The canvas point that shows a scene point.
    static POINT At(int x, int y)
    {
        CAffineMatrix toCanvas;
        GetViewTransform().GetMatrix(toCanvas);
        const CFPoint p = toCanvas.MapPointValue(CFPoint(static_cast<float>(x), static_cast<float>(y)));
        return POINT{static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y))};
    }
    static CPainter* Painter() { return dynamic_cast<CPainter*>(GetScene().GetCurrentObject()); }
    // The painter's pixel under a canvas point.
    static DWORD PixelAt(POINT p)
    {
        CPainter* painter = Painter();
        if (!painter) return 0;
        const CArgbImage& image = *painter->GetImage();
        const CFPoint local = painter->GetTransform()->MapFPoint(CFPoint(p), true);
        const int x = static_cast<int>(local.x) - image.rect.left, y = static_cast<int>(local.y) - image.rect.top;
        if (x < 0 || y < 0 || x >= image.Width() || y >= image.Height()) return 0;
        return image.pixels[static_cast<std::size_t>(y) * image.Width() + x];
    }
    // The colour shows there, through at most the soft rim of a brush stroke.
    static bool Shows(POINT p, DWORD colour)
    {
        const DWORD v = PixelAt(p);
        return (v & 0x00ffffffu) == (colour & 0x00ffffffu) && (v >> 24) >= 0xc0u;
    }
    static std::vector<DWORD> Pixels()
    {
        const CArgbImage& image = *Painter()->GetImage();
        return std::vector<DWORD>(image.pixels, image.pixels + image.PixelCount());
    }
    static void Stroke(PaintToolsProgram& run, DWORD colour, POINT from, POINT to)
    {
        auto* brush = dynamic_cast<CBrushTool*>(run.Choose(CBrushTool::kPaletteId));
        ASSERT_NE(brush, nullptr);
        CPaintBrush b = *brush->GetBrush();
        b.width = 30.0f;
        b.colour.type = CFillStyle::kColor;
        b.colour.color = colour;
        brush->SetOptions(b, 0, 0);
        run.Drag(from, to);
    }

    // Its own user folder: the program's one-copy lock lives there, and other program runs of
    // the test suite start at the same time.
    CTestFolder folder;
    std::unique_ptr<CVexaloomApp> app;
    CSceneWnd* canvas = nullptr;
    bool started = false;
};

}  // namespace

TEST(PaintToolsProgramRun, SelectMoveTurnFillPickSprayAndUndo)
{
    PaintToolsProgram run;
    ASSERT_TRUE(run.started);
    ASSERT_NE(PaintToolsProgram::Painter(), nullptr);

    // 1. A red and a blue band with the Brush tool.
    PaintToolsProgram::Stroke(run, kRed, PaintToolsProgram::At(30, 45), PaintToolsProgram::At(90, 45));
    PaintToolsProgram::Stroke(run, kBlue, PaintToolsProgram::At(30, 110), PaintToolsProgram::At(90, 110));
    ASSERT_TRUE(PaintToolsProgram::Shows(PaintToolsProgram::At(60, 45), kRed));
    ASSERT_TRUE(PaintToolsProgram::Shows(PaintToolsProgram::At(60, 110), kBlue));

    // 2. The Magic wand on the red band, then Shift on the blue one.
    auto* wand = dynamic_cast<CMagicWandTool*>(run.Choose(CMagicWandTool::kPaletteId));
    ASSERT_NE(wand, nullptr);
    // The dabs overlap into a band of varying alpha: a wide tolerance takes the whole band.
    wand->SetTolerance(128);
    run.Click(PaintToolsProgram::At(60, 45));
    SetKeyStateOverride(VK_SHIFT, true);
    run.Click(PaintToolsProgram::At(60, 110), MK_SHIFT);
    CSelectionArea& area = GetScene().GetSelectionArea();
    EXPECT_TRUE(area.HitTest(PaintToolsProgram::At(60, 45)));
    EXPECT_TRUE(area.HitTest(PaintToolsProgram::At(60, 110)));
    EXPECT_FALSE(area.HitTest(PaintToolsProgram::At(60, 80)));

    // 3. Shift-drag a copy of both bands 90 to the right with the selection move tool.
    ASSERT_NE(run.Choose(332), nullptr);
    run.Drag(PaintToolsProgram::At(60, 45), PaintToolsProgram::At(150, 45), MK_SHIFT);
    ClearKeyStateOverrides();
    EXPECT_TRUE(PaintToolsProgram::Shows(PaintToolsProgram::At(60, 45), kRed));
    EXPECT_TRUE(PaintToolsProgram::Shows(PaintToolsProgram::At(150, 45), kRed));

    // 4. Turn the selection a little by its rotation handle.
    ASSERT_NE(run.Choose(331), nullptr);
    EXPECT_EQ(area.AreHandlesShown(), 1);
    CFPoint handles[5];
    area.GetHandles().GetHandlePoints(handles, 1);
    CAffineMatrix toCanvas;
    GetViewTransform().GetMatrix(toCanvas);
    const CFPoint h = toCanvas.MapPointValue(handles[4]);
    const POINT handle{static_cast<int>(h.x + 0.5f), static_cast<int>(h.y + 0.5f)};
    run.Drag(handle, POINT{handle.x + 12, handle.y + 2});
    const std::vector<CFPoint> turned = [&] {
        std::vector<CFPoint> points;
        for (const auto& polygon : area.GetPolygons())
            for (const CFPoint& p : *polygon) points.push_back(p);
        return points;
    }();
    const std::vector<DWORD> beforeFill = PaintToolsProgram::Pixels();
    ASSERT_EQ(GetComandManager().GetUndoCount() % 2, 0);

    // 5. A green fill inside the selection.
    auto* fill = dynamic_cast<CFillTool*>(run.Choose(CFillTool::kPaletteId));
    ASSERT_NE(fill, nullptr);
    fill->SetColor(kGreen);
    run.Click(PaintToolsProgram::At(150, 45));
    EXPECT_EQ(PaintToolsProgram::PixelAt(PaintToolsProgram::At(150, 45)), kGreen);

    // 6. The blue picked from the screen, then sprayed over the green by posted timer ticks.
    SetScreenPixelSource([&run](POINT screen, DWORD& argb) {
        POINT p = screen;
        run.canvas->ScreenToClient(&p);
        argb = PaintToolsProgram::PixelAt(p) & 0x00ffffffu;
        return true;
    });
    ASSERT_NE(run.Choose(1167), nullptr);
    run.Click(PaintToolsProgram::At(60, 110));
    EXPECT_EQ(*GetFillToolColor(), kBlue);
    EXPECT_EQ(*GetGunToolColor(), kBlue);
    ASSERT_NE(dynamic_cast<CGunTool*>(run.Choose(CGunTool::kPaletteId)), nullptr);
    const std::vector<DWORD> beforeSpray = PaintToolsProgram::Pixels();
    run.Post(WM_LBUTTONDOWN, PaintToolsProgram::At(150, 45), MK_LBUTTON);
    for (int i = 0; i < 5; ++i) ::PostMessage(run.canvas->m_hWnd, WM_TIMER, CGunTool::kTimerId, 0);
    run.Post(WM_LBUTTONUP, PaintToolsProgram::At(150, 45), 0);
    PumpWaitingMessages();
    EXPECT_FALSE(PaintToolsProgram::Pixels() == beforeSpray);

    // 7. Two undo steps take back the spray and the fill.
    run.app->GetMainFrame()->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    run.app->GetMainFrame()->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    PumpWaitingMessages();
    EXPECT_TRUE(PaintToolsProgram::Pixels() == beforeFill);
    EXPECT_TRUE(PaintToolsProgram::Shows(PaintToolsProgram::At(150, 45), kRed));
    std::vector<CFPoint> now;
    for (const auto& polygon : area.GetPolygons())
        for (const CFPoint& p : *polygon) now.push_back(p);
    ASSERT_EQ(now.size(), turned.size());
    for (std::size_t i = 0; i < now.size(); ++i) {
        EXPECT_FLOAT_EQ(now[i].x, turned[i].x);
        EXPECT_FLOAT_EQ(now[i].y, turned[i].y);
    }
    EXPECT_EQ(*GetFillToolColor(), kBlue);
}
