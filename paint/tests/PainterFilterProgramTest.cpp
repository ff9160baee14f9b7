// The painter filters in the running program, as a new user meets them: strokes on the start-up
// painter, a rectangle selection, then each filter chosen from the Paint Filter menu with its
// live preview, its result checked inside and outside the selection, and undone.

#include "geometry/ValueControl.h"
#include "model/Comandmanger.h"
#include "model/Scene.h"
#include "paint/Painter.h"
#include "paint/PainterFilter.h"
#include "paint/PainterFilterList.h"
#include "paint/SelectionArea.h"
#include "paint/TextureEffectRegistry.h"
#include "panels/AdjustFilters.h"
#include "panels/ColorDlg.h"
#include "panels/ColorEmbossFilter.h"
#include "panels/ColorIconCtrl.h"
#include "panels/ColorTextureDlg.h"
#include "panels/CurverCtrl.h"
#include "panels/EyeLightDlg.h"
#include "panels/FillFilter.h"
#include "panels/FilterSetupDlg.h"
#include "panels/SliderCtrlBar.h"
#include "panels/TextureProcessFilter.h"
#include "platform/CmdUI.h"
#include "platform/TestFolder.h"
#include "shell/AppCommands.h"
#include "shell/MainFrm.h"
#include "shell/tests/CanvasProgramRun.h"
#include "tools/Tool.h"
#include "tools/ToolManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

std::vector<DWORD> Pixels()
{
    auto* painter = dynamic_cast<CPainter*>(GetScene().GetCurrentObject());
    if (!painter || !painter->GetImage()) return {};
    const CArgbImage& image = *painter->GetImage();
    return std::vector<DWORD>(image.pixels, image.pixels + image.PixelCount());
}

POINT At(int x, int y) { return CanvasProgramRun::At(static_cast<float>(x), static_cast<float>(y)); }

class FilterProgram : public CanvasProgramRun {
public:
    FilterProgram() : CanvasProgramRun(120, 90)
    {
        if (started) AddEmptyPainter(0xFFFFFFFFu);
    }

    void Stroke(DWORD colour, POINT from, POINT to) { ASSERT_TRUE(BrushStroke(colour, 12.0f, from, to)); }
    void Command(UINT id)
    {
        app->m_pMainWnd->SendMessage(WM_COMMAND, id, 0);
        PumpWaitingMessages();
    }
};

// Step 1 of every run: two strokes on the start-up painter and a rectangle selection over part
// of them. Returns the painter's pixels after it.
std::vector<DWORD> PaintAndSelect(FilterProgram& run)
{
    run.Stroke(0xFFFF0000u, At(20, 30), At(100, 30));
    run.Stroke(0xFF0000FFu, At(20, 60), At(100, 60));
    CSelectionArea& area = GetScene().GetSelectionArea();
    // The area takes canvas points, as the selection tools give them.
    const POINT from = At(10, 20), to = At(60, 70);
    area.SetRectangle(RECT{from.x, from.y, to.x, to.y});
    area.BuildMask(0);
    return Pixels();
}

// The selection's rectangle in the painter's image, and the image's width.
struct SelectedPart {
    RECT inside{};
    int width = 0;
    bool Contains(std::size_t i) const
    {
        const LONG x = static_cast<LONG>(i % static_cast<std::size_t>(width)), y = static_cast<LONG>(i / static_cast<std::size_t>(width));
        return x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom;
    }
};

SelectedPart SelectionInImage()
{
    SelectedPart part;
    auto* painter = dynamic_cast<CPainter*>(GetSelectedPainter());
    if (!painter || !painter->IsUntransformed()) return part;
    const RECT image = painter->GetImageRect();
    const POINT offset = painter->GetPixelOffset();
    const RECT selection = painter->GetSelectionRect();
    const LONG dx = image.left + offset.x, dy = image.top + offset.y;
    part.inside = RECT{selection.left - dx, selection.top - dy, selection.right - dx, selection.bottom - dy};
    part.width = image.right - image.left;
    return part;
}

// Outside the selection the pixels are those of `was`.
void ExpectOutsideUnchanged(const std::vector<DWORD>& now, const std::vector<DWORD>& was, const char* step)
{
    const SelectedPart part = SelectionInImage();
    ASSERT_GT(part.inside.right - part.inside.left, 0) << step;
    ASSERT_EQ(now.size(), was.size()) << step;
    for (std::size_t i = 0; i < now.size(); ++i)
        if (!part.Contains(i)) ASSERT_EQ(now[i], was[i]) << step << " at " << i % part.width << "," << i / part.width;
}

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
    const std::vector<DWORD> start = PaintAndSelect(run);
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
    ExpectOutsideUnchanged(blurred, start, "Blur");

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

namespace {

// Whether the main frame shows the command enabled (its menu item, its key).
bool CommandEnabled(FilterProgram& run, UINT id)
{
    CTestCmdUI state;
    state.m_nID = id;
    run.app->m_pMainWnd->OnCmdMsg(id, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr);
    return state.m_bEnabled != FALSE;
}

// A drag of one end of a curve control from one corner of its rectangle to the other (the
// control moves the point one event behind the cursor, so the drag ends with a second move).
void DragCurveEnd(CWnd* curve, POINT from, POINT to)
{
    curve->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    curve->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    curve->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x + (from.x < to.x ? -1 : 1), to.y));
    curve->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
}

constexpr UINT kFillCommand = CPainterFilterList::kFirstId + 1;
constexpr UINT kCurveAdjustCommand = CPainterFilterList::kFirstId + 3;
constexpr UINT kColorEmbossCommand = CPainterFilterList::kFirstId + 4;
constexpr UINT kTextureProcessCommand = CPainterFilterList::kFirstId + 6;

}  // namespace

// Fill, Curve Adjust, Color Emboss and Texture Process from the menu, each previewed and
// applied to the selected part, then undone one by one. While the Color Fill dialog is open the
// main frame stays usable, but nothing that changes the project can run behind it.
TEST(PainterFilterProgramRun, FillCurveEmbossTextureThenUndo)
{
    FilterProgram run;
    ASSERT_TRUE(run.started);
    ASSERT_NE(GetSelectedPainter(), nullptr);
    const std::vector<DWORD> start = PaintAndSelect(run);
    ASSERT_FALSE(start.empty());
    ASSERT_TRUE(CommandEnabled(run, ID_EDIT_UNDO));
    ASSERT_TRUE(CommandEnabled(run, ID_EDIT_DELETE));
    ASSERT_TRUE(CommandEnabled(run, ID_NEW_BLANK_FRAME));

    // 2. Fill with an opaque colour picked in the swatch.
    constexpr DWORD kFill = 0xFF336699u;
    ModalAnswer fill;
    fill.result = IDOK;
    fill.act = [&](CWnd* wnd) {
        auto* dialog = static_cast<CColorFillDlg*>(wnd);
        EXPECT_EQ(dialog->GetWindowText(), "Color Fill");
        EXPECT_TRUE(run.app->m_pMainWnd->IsWindowEnabled());
        EXPECT_FALSE(run.canvas->IsWindowEnabled());
        for (UINT id : {ID_EDIT_UNDO, ID_EDIT_DELETE, ID_NEW_BLANK_FRAME, ID_REMOVE_FRAMES, ID_SELECT_ALL, kFillCommand})
            EXPECT_FALSE(CommandEnabled(run, id)) << id;
        EXPECT_TRUE(CommandEnabled(run, ID_VIEW_COLOR_TEXTURE));
        // Undo chosen behind the dialog does nothing.
        const int undo = GetComandManager().GetUndoCount();
        run.Command(ID_EDIT_UNDO);
        EXPECT_EQ(GetComandManager().GetUndoCount(), undo);
        EXPECT_EQ(GetComandManager().GetRedoCount(), 0);
        auto* swatch = dynamic_cast<CColorIconCtrl*>(dialog->GetDlgItem(CColorFillDlg::IDC_FILL));
        ASSERT_NE(swatch, nullptr);
        CFillStyle picked;
        picked.type = CFillStyle::kColor;
        picked.color = kFill;
        swatch->SetFill(picked);
        NMHDR header{swatch->m_hWnd, CColorFillDlg::IDC_FILL, 0};
        dialog->SendMessage(WM_NOTIFY, CColorFillDlg::IDC_FILL, reinterpret_cast<LPARAM>(&header));
        EXPECT_TRUE(PumpUntil([&] { return Pixels() != start; }, 5000)) << "no fill preview";
    };
    CModalScript::Push(ModalKind::Dialog, fill);
    run.Command(kFillCommand);
    EXPECT_TRUE(run.canvas->IsWindowEnabled());
    EXPECT_TRUE(CommandEnabled(run, ID_EDIT_UNDO));
    const std::vector<DWORD> filled = Pixels();
    ExpectOutsideUnchanged(filled, start, "Fill");
    const SelectedPart part = SelectionInImage();
    for (std::size_t i = 0; i < filled.size(); ++i)
        if (part.Contains(i)) ASSERT_EQ(filled[i], kFill) << i;

    // 3. Color > Curve Adjust: the master curve dragged from rising to falling inverts the colour.
    ModalAnswer curve;
    curve.result = IDOK;
    curve.act = [&](CWnd* wnd) {
        EXPECT_EQ(wnd->GetWindowText(), "Curve Adjust");
        auto* control = dynamic_cast<CCurverCtrl*>(wnd->GetDlgItem(CCurveAdjustDlg::IDC_CURVE));
        ASSERT_NE(control, nullptr);
        // Reset is offered exactly while the channel shown is off the diagonal.
        CWnd* reset = wnd->GetDlgItem(CCurveAdjustDlg::IDC_RESET);
        ASSERT_NE(reset, nullptr);
        EXPECT_FALSE(reset->IsWindowEnabled());
        const RECT r = control->GetModel().GetRect();
        DragCurveEnd(control, POINT{r.left, r.bottom}, POINT{r.left, r.top});
        DragCurveEnd(control, POINT{r.right, r.top}, POINT{r.right, r.bottom});
        EXPECT_TRUE(PumpUntil([&] { return Pixels() != filled; }, 5000)) << "no curve preview";
        EXPECT_TRUE(reset->IsWindowEnabled());
        CWnd* channel = wnd->GetDlgItem(CCurveAdjustDlg::IDC_CHANNEL);
        ASSERT_NE(channel, nullptr);
        for (const auto& [index, offered] : {std::pair{1, false}, std::pair{0, true}}) {
            channel->SendMessage(CB_SETCURSEL, index, 0);
            wnd->SendMessage(WM_COMMAND, MAKEWPARAM(CCurveAdjustDlg::IDC_CHANNEL, CBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(channel->m_hWnd));
            EXPECT_EQ(reset->IsWindowEnabled(), offered) << "channel " << index;
        }
    };
    CModalScript::Push(ModalKind::Dialog, curve);
    run.Command(kCurveAdjustCommand);
    const std::vector<DWORD> inverted = Pixels();
    ExpectOutsideUnchanged(inverted, start, "Curve Adjust");
    for (std::size_t i = 0; i < inverted.size(); ++i)
        if (part.Contains(i)) ASSERT_EQ(inverted[i], kFill ^ 0x00FFFFFFu) << i;

    // 4. Color Emboss: Light opens the eye and light dialog, a light moves, OK twice.
    ModalAnswer emboss;
    emboss.result = IDOK;
    emboss.act = [&](CWnd* wnd) {
        auto* dialog = static_cast<CColorEmbossDlg*>(wnd);
        EXPECT_EQ(dialog->GetWindowText(), "Color Emboss");
        EXPECT_TRUE(run.app->m_pMainWnd->IsWindowEnabled());
        EXPECT_TRUE(PumpUntil([&] { return Pixels() != inverted; }, 5000)) << "no emboss preview";
        const std::vector<DWORD> first = Pixels();
        ModalAnswer lights;
        lights.result = IDOK;
        lights.act = [&](CWnd*) {
            CLight moved[3];
            CVector3f eye;
            TheEyeLightDlg().GetLights(moved, eye);
            for (CLight& light : moved) light.position.x = -light.position.x - 0.5f;
            TheEyeLightDlg().SetLights(moved, eye);
            dialog->OnLightsChanged();
        };
        CModalScript::Push(ModalKind::Dialog, lights);
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(CColorEmbossDlg::IDC_LIGHT, BN_CLICKED), 0);
        EXPECT_TRUE(PumpUntil([&] { return Pixels() != first; }, 5000)) << "the preview did not follow the light";
        // The Background swatch opens the colour window; a drag in its colour field, not yet
        // released, already shows in the preview.
        const std::vector<DWORD> lit = Pixels();
        auto* background = dynamic_cast<CColorIconCtrl*>(dialog->GetDlgItem(CColorEmbossDlg::IDC_BACKGROUND));
        ASSERT_NE(background, nullptr);
        background->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(6, 10));
        background->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(6, 10));
        CColorTextureDlg& window = GetColorTextureDlg();
        ASSERT_EQ(window.GetBoundSwatch(), background);
        CWnd* field = window.ColorPage()->GetDlgItem(CColorDlg::kFieldId);
        ASSERT_NE(field, nullptr);
        field->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 10));
        field->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(120, 12));
        EXPECT_TRUE(PumpUntil([&] { return Pixels() != lit; }, 5000)) << "the preview waited for the release";
        field->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(120, 12));
        PumpWaitingMessages();
    };
    CModalScript::Push(ModalKind::Dialog, emboss);
    run.Command(kColorEmbossCommand);
    const std::vector<DWORD> embossed = Pixels();
    EXPECT_NE(embossed, inverted);
    ExpectOutsideUnchanged(embossed, start, "Color Emboss");

    // 5. Texture Process: "Wood" previewed and cancelled leaves the pixels; then applied.
    for (int answer : {IDCANCEL, IDOK}) {
        ModalAnswer texture;
        texture.result = answer;
        texture.act = [&](CWnd* wnd) {
            auto* dialog = static_cast<CTextureProcessDlg*>(wnd);
            EXPECT_EQ(dialog->m_effect.GetName(), "NoEffect");
            dialog->SelectEffect(GetTextureEffectRegistry().Find("Wood"));
            EXPECT_TRUE(PumpUntil([&] { return Pixels() != embossed; }, 5000)) << "no texture preview";
        };
        CModalScript::Push(ModalKind::Dialog, texture);
        run.Command(kTextureProcessCommand);
        if (answer == IDCANCEL) EXPECT_EQ(Pixels(), embossed);
    }
    const std::vector<DWORD> textured = Pixels();
    EXPECT_NE(textured, embossed);
    ExpectOutsideUnchanged(textured, start, "Texture Process");
    EXPECT_EQ(CModalScript::Records(ModalKind::Dialog).size(), 6u);

    // 6. Undo, one filter at a time.
    for (const std::vector<DWORD>* was : {&embossed, &inverted, &filled, &start}) {
        run.Command(ID_EDIT_UNDO);
        EXPECT_EQ(Pixels(), *was);
    }
}
