// The painting tools in the running program, as a new user meets them:
// - two colours painted with the Brush tool, both picked up by the Magic wand, a copy dragged
//   away and turned with the selection tools, a green fill and a sprayed blue inside it, and the
//   last two steps undone;
// - a brush taken from the "Brush Style" library, edited, kept as a favourite across a restart,
//   and a Photoshop brush file imported and painted with.

#include "geometry/AffineMatrix.h"
#include "geometry/ArgbImage.h"
#include "geometry/ValueControl.h"
#include "geometry/ViewTransform.h"
#include "model/Comandmanger.h"
#include "model/FrameOperations.h"
#include "model/Scene.h"
#include "paint/BrushDrawCtrl.h"
#include "paint/BrushLibrary.h"
#include "paint/tests/AbrFixtures.h"
#include "paint/Painter.h"
#include "paint/SelectionArea.h"
#include "panels/BrushEditDlg.h"
#include "panels/BrushLibraryDlg.h"
#include "panels/ImageListCtrl.h"
#include "platform/ScreenPixel.h"
#include "shell/MainFrm.h"
#include "shell/SceneWnd.h"
#include "shell/VexaloomApp.h"
#include "platform/TestFolder.h"
#include "shell/tests/CanvasProgramRun.h"
#include "tools/BrushOptionsPage.h"
#include "tools/BrushTool.h"
#include "tools/FillTool.h"
#include "tools/GunTool.h"
#include "tools/Tool.h"
#include "tools/ToolManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <vector>

namespace {

constexpr DWORD kRed = 0xffff0000u, kBlue = 0xff0000ffu, kGreen = 0xff00ff00u;

class PaintToolsProgram : public CanvasProgramRun {
public:
    PaintToolsProgram() : CanvasProgramRun(200, 150, false)
    {
        if (started) AddEmptyPainter(0);
    }
    ~PaintToolsProgram()
    {
        SetScreenPixelSource(nullptr);
        ClearKeyStateOverrides();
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
        ASSERT_TRUE(run.BrushStroke(colour, 30.0f, from, to));
    }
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

namespace {

std::vector<std::string> LibraryNames()
{
    std::vector<std::string> names;
    if (CBrushLibraryDlg* library = CBrushLibraryDlg::Instance())
        for (const CPaintBrush& b : library->Brushes()) names.push_back(b.name);
    return names;
}

// The library window's entry double-clicked, as the user picks a brush.
void DoubleClickEntry(int index)
{
    CImageListCtrl* list = CBrushLibraryDlg::Instance()->List();
    const CPoint centre = list->CellRect(index).CenterPoint();
    const LPARAM at = MAKELPARAM(centre.x, centre.y);
    ::PostMessage(list->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessage(list->m_hWnd, WM_LBUTTONUP, 0, at);
    ::PostMessage(list->m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    ::PostMessage(list->m_hWnd, WM_LBUTTONUP, 0, at);
    PumpWaitingMessages();
}

// The painter's pixels that the last paint changed.
int ChangedPixels(const std::vector<DWORD>& before, const std::vector<DWORD>& after)
{
    int changed = 0;
    for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i) changed += before[i] != after[i];
    return changed;
}

}  // namespace

TEST(PaintToolsProgramRun, BrushStyleLibraryEditFavouriteRestartAndPhotoshopTips)
{
    PaintToolsProgram run;
    ASSERT_TRUE(run.started);
    CBrushTool* tool = dynamic_cast<CBrushTool*>(run.Choose(CBrushTool::kPaletteId));
    ASSERT_NE(tool, nullptr);
    CBrushOptionsPage* page = CBrushOptionsPage::TargetPage();
    ASSERT_NE(page, nullptr);
    CWnd* frame = run.app->GetMainFrame();

    // 1. View > Brush Style, "FX Brushs" from the window's menu, a brush double-clicked: the
    //    Brush page takes its settings.
    frame->SendMessage(WM_COMMAND, 1715, 0);
    CBrushLibraryDlg* library = CBrushLibraryDlg::Instance();
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(library->IsWindowVisible());
    library->SendMessage(WM_COMMAND, 1674, 0);
    ASSERT_GE(library->Brushes().size(), 2u) << "the shipped FX library is empty";
    const CPaintBrush picked = library->Brushes()[1];
    DoubleClickEntry(1);
    EXPECT_EQ(page->GetBrush().width, picked.width);
    EXPECT_EQ(page->GetBrush().style, picked.style);

    // 2. A stroke with it.
    std::vector<DWORD> before = PaintToolsProgram::Pixels();
    run.Drag(PaintToolsProgram::At(30, 40), PaintToolsProgram::At(120, 40));
    EXPECT_GT(ChangedPixels(before, PaintToolsProgram::Pixels()), 50) << "the library's brush painted nothing";

    // 3. "Edit Brush...": Style "Chalk", Width 30, OK.
    ModalAnswer edit;
    edit.result = IDOK;
    edit.act = [](CWnd* w) {
        auto* editor = dynamic_cast<CBrushEditDlg*>(w);
        if (!editor) return;
        CWnd* base = editor->Page(0);
        base->GetDlgItem(1055)->SendMessage(CB_SETCURSEL, CPaintBrush::kChalk, 0);
        base->SendMessage(WM_COMMAND, MAKEWPARAM(1055, CBN_SELCHANGE), reinterpret_cast<LPARAM>(base->GetDlgItem(1055)->m_hWnd));
        CDataExchange dx(base, FALSE);
        int width = 30;
        DDX_SliderEditInt(&dx, 426, width);
        base->SendMessage(WM_COMMAND, MAKEWPARAM(426, CCN_CHANGE), reinterpret_cast<LPARAM>(base->GetDlgItem(426)->m_hWnd));
    };
    CModalScript::Push(ModalKind::Dialog, edit);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(964, 0), 0);
    EXPECT_EQ(page->GetBrush().style, CPaintBrush::kChalk);
    EXPECT_EQ(page->GetBrush().width, 30.0f);

    // 4. The preview's menu: "Add to Favorite Style Libray", named "Mine".
    ModalAnswer name;
    name.result = IDOK;
    name.act = [](CWnd* dialog) {
        if (CWnd* field = dialog->GetDlgItem(CBrushNameDlg::kNameId)) field->SetWindowText("Mine");
    };
    CModalScript::Push(ModalKind::Dialog, name);
    CBrushDrawCtrl* preview = dynamic_cast<CBrushDrawCtrl*>(page->GetDlgItem(CBrushOptionsPage::kPreviewId));
    ASSERT_NE(preview, nullptr);
    preview->SendMessage(WM_COMMAND, CBrushLibraryDlg::kAddCmd, 0);
    PumpWaitingMessages();
    ASSERT_FALSE(LibraryNames().empty());
    EXPECT_EQ(LibraryNames().back(), "Mine");

    // 5. The library switched away and back, then the program restarted: "Mine" is still there,
    //    with the edited settings.
    library->SendMessage(WM_COMMAND, 1673, 0);
    library->SendMessage(WM_COMMAND, 1674, 0);
    EXPECT_EQ(LibraryNames().back(), "Mine");
    StopProgram(run.app);
    ASSERT_TRUE(StartProgram(run.app));
    PumpUntil([] { return false; }, 30);
    CModalScript::Reset();
    EmptyTheStartingProject();
    GetScene().SetCanvasSize(200, 150);
    CreateEmptyPainter(GetScene().GetCurFrame(), 0);
    run.canvas = run.app->GetCanvas();
    frame = run.app->GetMainFrame();
    tool = dynamic_cast<CBrushTool*>(run.Choose(CBrushTool::kPaletteId));
    ASSERT_NE(tool, nullptr);
    page = CBrushOptionsPage::TargetPage();
    ASSERT_NE(page, nullptr);
    frame->SendMessage(WM_COMMAND, 1715, 0);
    library = CBrushLibraryDlg::Instance();
    ASSERT_NE(library, nullptr);
    library->SendMessage(WM_COMMAND, 1674, 0);
    ASSERT_FALSE(LibraryNames().empty());
    EXPECT_EQ(LibraryNames().back(), "Mine");
    EXPECT_EQ(library->Brushes().back().style, CPaintBrush::kChalk);
    EXPECT_EQ(library->Brushes().back().width, 30.0f);

    // 6. "Photoshop Brushs" while empty opens the import; a version 6 file with three tips.
    const std::string abr = run.folder.File("tips.abr");
    const abrfixture::Bytes v6 = abrfixture::V6ThreeSamples();
    std::ofstream(abr, std::ios::binary).write(reinterpret_cast<const char*>(v6.data()), static_cast<std::streamsize>(v6.size()));
    SendCommandWithFile(library, 1725, abr);
    EXPECT_EQ(LibraryNames(), (std::vector<std::string>{"Brush_1", "Brush_2", "Brush_3"}));

    // 7. One dab of the widest tip (8 x 5, its grey a saw-tooth along each row): the painter
    //    shows a patch of the tip's width whose levels rise, fall sharply and rise again along a
    //    row, as the tip's do and no round brush's can.
    ASSERT_EQ(library->Brushes().size(), 3u);
    const CPaintBrushArray& tips = library->Brushes();
    const int widest = static_cast<int>(std::max_element(tips.begin(), tips.end(), [](const CPaintBrush& a, const CPaintBrush& b) {
                                            return a.width < b.width;
                                        }) - tips.begin());
    DoubleClickEntry(widest);
    CPaintBrush tip = page->GetBrush();
    EXPECT_EQ(tip.width, 6.0f);  // the mean of the tip's sides
    tip.colour.type = CFillStyle::kColor;
    tip.colour.color = 0xff000000u;
    tool->SetOptions(tip, 0, 0);
    before = PaintToolsProgram::Pixels();
    run.Click(PaintToolsProgram::At(100, 100));
    const std::vector<DWORD> after = PaintToolsProgram::Pixels();
    const CArgbImage& image = *PaintToolsProgram::Painter()->GetImage();
    int left = image.Width(), right = -1, sawRows = 0;
    for (int y = 0; y < image.Height(); ++y) {
        bool rose = false, fell = false, roseAgain = false;
        int last = -1;
        for (int x = 0; x < image.Width(); ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * image.Width() + x;
            if (after[i] == before[i]) continue;
            left = std::min(left, x), right = std::max(right, x);
            const int level = static_cast<int>(after[i] >> 24);
            if (last >= 0 && level > last) (fell ? roseAgain : rose) = true;
            if (last >= 0 && level < last - 100 && rose) fell = true;
            last = level;
        }
        sawRows += rose && fell && roseAgain;
    }
    ASSERT_GE(right, left) << "the imported tip painted nothing";
    EXPECT_LE(right - left, static_cast<int>(tip.width)) << "the dab is wider than the tip";
    EXPECT_GE(sawRows, 2) << "the dab does not show the tip's saw-tooth";
}
