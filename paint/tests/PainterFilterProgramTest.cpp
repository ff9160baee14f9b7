// The painter filters in the running program, as a new user meets them: strokes on the start-up
// painter, a rectangle selection, Blur moved to 10 with its live preview, Brightness/Contrast,
// and both undone.

#include "geometry/AffineMatrix.h"
#include "geometry/ValueControl.h"
#include "geometry/ViewTransform.h"
#include "model/Comandmanger.h"
#include "model/FrameOperations.h"
#include "model/Scene.h"
#include "paint/Painter.h"
#include "paint/PainterFilter.h"
#include "paint/PainterFilterList.h"
#include "paint/SelectionArea.h"
#include "panels/AdjustFilters.h"
#include "panels/FilterSetupDlg.h"
#include "panels/SliderCtrlBar.h"
#include "platform/TestFolder.h"
#include "shell/MainFrm.h"
#include "shell/SceneWnd.h"
#include "shell/tests/EmptyProject.h"
#include "shell/tests/ProgramRun.h"
#include "tools/BrushTool.h"
#include "tools/Tool.h"
#include "tools/ToolManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::vector<DWORD> Pixels()
{
    auto* painter = dynamic_cast<CPainter*>(GetScene().GetCurrentObject());
    if (!painter || !painter->GetImage()) return {};
    const CArgbImage& image = *painter->GetImage();
    return std::vector<DWORD>(image.pixels, image.pixels + image.PixelCount());
}

POINT At(int x, int y)
{
    CAffineMatrix toCanvas;
    GetViewTransform().GetMatrix(toCanvas);
    const CFPoint p = toCanvas.MapPointValue(CFPoint(static_cast<float>(x), static_cast<float>(y)));
    return POINT{static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y))};
}

class FilterProgram {
public:
    FilterProgram()
    {
        ResetProgramState();
        CopyShippedFiles(folder);
        started = StartProgram(app);
        if (!started) return;
        PumpUntil([] { return false; }, 30);
        CModalScript::Reset();
        EmptyTheStartingProject();
        GetScene().SetCanvasSize(120, 90);
        CreateEmptyPainter(GetScene().GetCurFrame(), 0xFFFFFFFFu);
        GetComandManager().Clear();
        canvas = app->GetCanvas();
    }
    ~FilterProgram() { StopProgram(app); }

    void Stroke(DWORD colour, POINT from, POINT to)
    {
        CToolManager& tools = GetScene().GetToolManager();
        tools.SelectTool(tools.IndexOfTool(CBrushTool::kPaletteId));
        PumpWaitingMessages();
        auto* brush = dynamic_cast<CBrushTool*>(GetCurrentToolResolved());
        ASSERT_NE(brush, nullptr);
        CPaintBrush b = *brush->GetBrush();
        b.width = 12.0f;
        b.colour.type = CFillStyle::kColor;
        b.colour.color = colour;
        brush->SetOptions(b, 0, 0);
        ::PostMessage(canvas->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
        for (int k = 1; k <= 4; ++k)
            ::PostMessage(canvas->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON,
                          MAKELPARAM(from.x + (to.x - from.x) * k / 4, from.y + (to.y - from.y) * k / 4));
        ::PostMessage(canvas->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
        PumpWaitingMessages();
    }
    void Command(UINT id)
    {
        app->m_pMainWnd->SendMessage(WM_COMMAND, id, 0);
        PumpWaitingMessages();
    }

    CTestFolder folder;
    std::unique_ptr<CVexaloomApp> app;
    CSceneWnd* canvas = nullptr;
    bool started = false;
};

// Moves a slider of the dialog as a drag that ends there.
void DragSlider(CWnd* dialog, int id, int value)
{
    auto* slider = dynamic_cast<CSliderCtrlBar*>(dialog->GetDlgItem(id));
    ASSERT_NE(slider, nullptr);
    slider->SetPos(value);
    NMHDR header{slider->m_hWnd, static_cast<UINT_PTR>(id), SLN_RELEASE};
    dialog->SendMessage(WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&header));
}

}  // namespace

TEST(PainterFilterProgramRun, BlurWithPreviewThenBrightnessThenUndo)
{
    FilterProgram run;
    ASSERT_TRUE(run.started);
    ASSERT_NE(GetSelectedPainter(), nullptr);
    // 1. Strokes and a rectangle selection over part of them.
    run.Stroke(0xFFFF0000u, At(20, 30), At(100, 30));
    run.Stroke(0xFF0000FFu, At(20, 60), At(100, 60));
    CSelectionArea& area = GetScene().GetSelectionArea();
    // The area takes canvas points, as the selection tools give them.
    const POINT from = At(10, 20), to = At(60, 70);
    area.SetRectangle(RECT{from.x, from.y, to.x, to.y});
    area.BuildMask(0);
    const std::vector<DWORD> start = Pixels();
    ASSERT_FALSE(start.empty());

    // 2. Paint Filter > Blur, the slider to 10: the painter shows the preview before OK.
    std::vector<DWORD> previewed;
    ModalAnswer blur;
    blur.result = IDOK;
    blur.act = [&](CWnd* dialog) {
        EXPECT_EQ(dialog->GetWindowText(), "Blur");
        DragSlider(dialog, CFilterSetupDlg::IDC_SLIDER, 10);
        EXPECT_EQ(static_cast<CFilterSetupDlg*>(dialog)->m_value, 10);
        PumpUntil([&] { return Pixels() != start; }, 5000);
        previewed = Pixels();
    };
    CModalScript::Push(ModalKind::Dialog, blur);
    run.Command(CPainterFilterList::kFirstId + 0);
    EXPECT_NE(previewed, start);
    const std::vector<DWORD> blurred = Pixels();
    EXPECT_NE(blurred, start);
    // The strokes are still there, softened.
    auto reddish = [](const std::vector<DWORD>& v) {
        return std::count_if(v.begin(), v.end(), [](DWORD c) { return ((c >> 16) & 0xFF) > ((c >> 8) & 0xFF) + 60; });
    };
    EXPECT_GT(reddish(start), 50);
    EXPECT_GT(reddish(blurred), reddish(start) / 2);
    // Outside the selection nothing moved.
    auto* painter = dynamic_cast<CPainter*>(GetSelectedPainter());
    ASSERT_TRUE(painter && painter->IsUntransformed());
    const RECT image = painter->GetImageRect();
    const POINT offset = painter->GetPixelOffset();
    const RECT selection = painter->GetSelectionRect();
    const LONG dx = image.left + offset.x, dy = image.top + offset.y;
    const RECT inside{selection.left - dx, selection.top - dy, selection.right - dx, selection.bottom - dy};
    ASSERT_GT(inside.right - inside.left, 0);
    const int width = image.right - image.left;
    for (std::size_t i = 0; i < start.size(); ++i) {
        const POINT p{static_cast<LONG>(i % width), static_cast<LONG>(i / width)};
        if (p.x < inside.left || p.x >= inside.right || p.y < inside.top || p.y >= inside.bottom) ASSERT_EQ(blurred[i], start[i]) << p.x << "," << p.y;
    }

    // 3. Color > Brightness/Contrast at brightness 30, with its preview.
    ModalAnswer bright;
    bright.result = IDOK;
    bright.act = [&](CWnd* dialog) {
        auto* d = static_cast<CBrightnessContrastDlg*>(dialog);
        d->m_brightness = 30;
        d->UpdateData(FALSE);
        d->SendMessage(WM_COMMAND, MAKEWPARAM(CBrightnessContrastDlg::IDC_BRIGHTNESS, CCN_CHANGE), 0);
        PumpUntil([&] { return Pixels() != blurred; }, 5000);
    };
    CModalScript::Push(ModalKind::Dialog, bright);
    run.Command(CPainterFilterList::kFirstId + 5);
    EXPECT_NE(Pixels(), blurred);
    EXPECT_EQ(CModalScript::Records(ModalKind::Dialog).size(), 2u);

    // 4. Undo twice: the painter as it was, outside the selection never touched.
    run.Command(ID_EDIT_UNDO);
    EXPECT_EQ(Pixels(), blurred);
    run.Command(ID_EDIT_UNDO);
    EXPECT_EQ(Pixels(), start);
}
