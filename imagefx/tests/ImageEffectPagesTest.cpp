// The image effects on an object: their settings pages from the templates with the undo pair of
// a drag, a list choice as one undo step, the reload request, and the In, Stay and Out key
// pattern.

#include "../../formfx/tests/EffectTestUtil.h"
#include "../../model/tests/SceneFixture.h"
#include "formfx/ScalarEffectParams.h"
#include "geometry/ValueControl.h"
#include "imagefx/ColorWipeEffect.h"
#include "imagefx/EmbossEffect.h"
#include "imagefx/FlareEffect.h"
#include "imagefx/GrayEffect.h"
#include "imagefx/ImageEffectDlg.h"
#include "imagefx/ImageEffectRegistry.h"
#include "imagefx/LightEffect.h"
#include "model/Comandmanger.h"
#include "model/FrameList.h"
#include "model/KeySet.h"
#include "panels/ColorIconCtrl.h"
#include "panels/ColorNotify.h"
#include "panels/CustomControls.h"
#include "panels/SliderCtrlEdit.h"
#include "platform/ComboBox.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class ImageEffectPagesTest : public SceneTest {};

std::unique_ptr<CImageEffect> Make(int id)
{
    return CImageEffectRegistry::Instance().CreateEffect(id);
}

} // namespace

TEST_F(ImageEffectPagesTest, EveryPageDragsAsOneUndoPairAndReloadsOnRequest)
{
    RegisterCustomControls(nullptr);
    CScene& s = InitializedScene();
    CCountingPage page;
    ASSERT_TRUE(page.CreateEx(0, "AfxWnd", "effect page", WS_OVERLAPPED, 0, 0, 400, 500, nullptr, 0));
    // One slider of each page with its range and the value a drag sets.
    const struct {
        int id, templateId, control;
        float value;
        int minimum, maximum;
    } cases[] = {{100, 1339, 591, 300.0f, 1, 1000}, {100, 1339, 593, 7.0f, 1, 256},  {102, 1341, 611, 40.0f, 0, 256},
                 {103, 1342, 615, 90.0f, 0, 360},   {200, 1359, 786, 30.0f, 0, 100}, {201, 1360, 263, 8.0f, 1, 10},
                 {201, 1360, 265, 6.0f, 0, 10},     {202, 1361, 791, -50.0f, -100, 100}, {203, 1359, 786, 60.0f, 0, 100},
                 {205, 1363, 797, 20.0f, 0, 100},   {300, 1359, 786, 70.0f, 0, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " control " << c.control);
        CGraphObj* o = AddSelectedEllipse(s, 0, 10);
        o->SetImageEffect(Make(c.id));
        CImageEffect* effect = o->GetImageEffect();
        std::unique_ptr<CImageEffectDlg> dialog = effect->CreateSettingsDialog(&page);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetTemplateId(), c.templateId);
        EXPECT_EQ(dialog->GetEffectType(), c.id);
        auto* slider = dynamic_cast<CSliderCtrlEdit*>(dialog->GetDlgItem(c.control));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->m_minimum, static_cast<float>(c.minimum));
        EXPECT_EQ(slider->m_maximum, static_cast<float>(c.maximum));
        const std::vector<BYTE> before = StoreRecord(*effect);

        // Dragged (begin, changes, end), then typed into the field (changes without a begin, the
        // end told on Return and again on leaving): one undo pair each.
        for (const bool typed : {false, true}) {
            GetComandManager().Clear();
            page.changes = 0;
            if (!typed) dialog->SendMessage(WM_COMMAND, MAKEWPARAM(c.control, CCN_BEGINCHANGE), 0);
            // Each road ends at a value of its own: one that ends where it began is no step.
            for (float v : typed ? std::vector<float>{c.value, c.value - 1.0f} : std::vector<float>{c.value - 1.0f, c.value}) {
                float value = v;
                slider->SendMessage(SLM_VALUE, 0, reinterpret_cast<LPARAM>(&value));
                dialog->SendMessage(WM_COMMAND, MAKEWPARAM(c.control, CCN_CHANGE), 0);
            }
            EXPECT_EQ(page.changes, 2);
            for (int end = 0; end < (typed ? 2 : 1); ++end)
                dialog->SendMessage(WM_COMMAND, MAKEWPARAM(c.control, CCN_ENDCHANGE), 0);
            EXPECT_EQ(GetComandManager().GetUndoCount(), 2) << (typed ? "typed" : "dragged");
        }
        EXPECT_NE(StoreRecord(*effect), before);

        // A reload request shows what the effect holds now.
        CMemFile file;
        file.Write(before.data(), static_cast<UINT>(before.size()));
        file.Seek(0, CFile::begin);
        {
            CArchive ar(&file, CArchive::load);
            effect->Serialize(ar);
        }
        NMHDR reload{dialog->GetSafeHwnd(), 0, static_cast<UINT>(EFFECTNOTIFY_RELOAD)};
        dialog->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&reload));
        float shown = 0.0f;
        slider->SendMessage(SLM_VALUE, 1, reinterpret_cast<LPARAM>(&shown));
        EXPECT_NE(shown, c.value);

        dialog.reset();
        EXPECT_EQ(effect->GetSettingsDialog(), nullptr);
        s.DeleteAllObjects();
    }
    page.DestroyWindow();
}

TEST_F(ImageEffectPagesTest, LightsStyleListIsOneUndoStepAndColorChangeHidesTwoSliders)
{
    RegisterCustomControls(nullptr);
    CScene& s = InitializedScene();
    CCountingPage page;
    ASSERT_TRUE(page.CreateEx(0, "AfxWnd", "effect page", WS_OVERLAPPED, 0, 0, 400, 500, nullptr, 0));
    CGraphObj* o = AddSelectedEllipse(s, 0, 10);
    o->SetImageEffect(Make(100));
    auto* light = dynamic_cast<CLightEffect*>(o->GetImageEffect());
    ASSERT_NE(light, nullptr);
    std::unique_ptr<CImageEffectDlg> dialog = light->CreateSettingsDialog(&page);
    ASSERT_NE(dialog, nullptr);
    auto* combo = static_cast<CComboBox*>(dialog->GetDlgItem(648));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetCount(), 4);
    EXPECT_EQ(combo->GetCurSel(), 2);
    GetComandManager().Clear();
    combo->SetCurSel(0);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(648, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
    EXPECT_EQ(light->style, 0);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
    EXPECT_EQ(page.changes, 1);
    dialog.reset();

    o->SetImageEffect(Make(103));
    dialog = o->GetImageEffect()->CreateSettingsDialog(&page);
    ASSERT_NE(dialog, nullptr);
    const auto shown = [&](int id) { return (dialog->GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0; };
    EXPECT_TRUE(shown(615));
    EXPECT_FALSE(shown(618));
    EXPECT_FALSE(shown(621));
    dialog.reset();
    page.DestroyWindow();
}

// A colour picked for a swatch comes to the swatch from the colour window or the colour popup,
// which the swatch passes on to its page: the effect takes it as one undo step and the page is
// told, so that the picture follows.
TEST_F(ImageEffectPagesTest, ASwatchColourIsOneUndoStep)
{
    RegisterCustomControls(nullptr);
    CScene& s = InitializedScene();
    CCountingPage page;
    ASSERT_TRUE(page.CreateEx(0, "AfxWnd", "effect page", WS_OVERLAPPED, 0, 0, 400, 500, nullptr, 0));
    const struct {
        int id, swatch;
        std::function<DWORD(CImageEffect&)> colour;
        DWORD initial;
    } cases[] = {
        {205, 1175, [](CImageEffect& e) { return static_cast<CFlareEffect&>(e).colour; }, 0xFFFFFFFF},
        {100, 1175, [](CImageEffect& e) { return static_cast<CLightEffect&>(e).Parameters().colour; }, 0xFFF0F0F0},
        {201, 399, [](CImageEffect& e) { return static_cast<CEmbossEffect&>(e).style.colour; }, 0xFFFFFFFF},
        {201, 401, [](CImageEffect& e) { return static_cast<CEmbossEffect&>(e).colour; }, 0xFF808080},
        {3001, 943, [](CImageEffect& e) { return static_cast<CColorWipeEffect&>(e).color.color; }, CFillStyle().color},
    };
    // The colour window (1158) and the colour popup (0) send their records to the swatch in their
    // own names; the swatch's own changes (its clear box) come to the page from the swatch (-1).
    // The swatches take turns with the senders.
    const int senders[] = {1158, 0, -1};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const int fromId = senders[i % std::size(senders)];
        SCOPED_TRACE(testing::Message() << c.id << " swatch " << c.swatch << " sender " << fromId);
        CGraphObj* o = AddSelectedEllipse(s, 0, 10);
        o->SetImageEffect(Make(c.id));
        CImageEffect* effect = o->GetImageEffect();
        std::unique_ptr<CImageEffectDlg> dialog = effect->CreateSettingsDialog(&page);
        ASSERT_NE(dialog, nullptr);
        CWnd* swatch = dialog->GetDlgItem(c.swatch);
        ASSERT_NE(swatch, nullptr);
        CFillStyle shown;
        swatch->SendMessage(CIM_FILL, 2, reinterpret_cast<LPARAM>(&shown));
        EXPECT_EQ(shown.color, c.initial);

        GetComandManager().Clear();
        page.changes = 0;
        FillNotify picked;
        picked.type = CFillStyle::kColor;
        picked.colour = 0xFF00C000;
        if (fromId >= 0) {
            picked.hdr = {nullptr, static_cast<UINT_PTR>(fromId), NM_FILLCHANGE};
            swatch->SendMessage(WM_NOTIFY, static_cast<WPARAM>(fromId), reinterpret_cast<LPARAM>(&picked));
        } else {
            CFillStyle green;
            green.type = CFillStyle::kColor;
            green.color = picked.colour;
            swatch->SendMessage(CIM_FILL, 1, reinterpret_cast<LPARAM>(&green));
            picked.hdr = {swatch->GetSafeHwnd(), static_cast<UINT_PTR>(c.swatch), NM_FILLCHANGE};
            dialog->SendMessage(WM_NOTIFY, static_cast<WPARAM>(c.swatch), reinterpret_cast<LPARAM>(&picked));
        }
        EXPECT_EQ(c.colour(*effect), 0xFF00C000u);
        EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
        EXPECT_EQ(page.changes, 1);
        dialog.reset();
        s.DeleteAllObjects();
    }
    page.DestroyWindow();
}

// A colour dragged in the colour window reaches the Light's picture at every step of the drag,
// not only at the release, and the whole drag is one undo step.
TEST_F(ImageEffectPagesTest, AColourDraggedForTheLightsSwatchReachesThePictureAtEveryStep)
{
    RegisterCustomControls(nullptr);
    CScene& s = InitializedScene();
    CCountingPage page;
    ASSERT_TRUE(page.CreateEx(0, "AfxWnd", "effect page", WS_OVERLAPPED, 0, 0, 400, 500, nullptr, 0));
    CGraphObj* o = AddSelectedEllipse(s, 0, 10);
    o->SetImageEffect(Make(100));
    auto& light = static_cast<CLightEffect&>(*o->GetImageEffect());
    std::unique_ptr<CImageEffectDlg> dialog = light.CreateSettingsDialog(&page);
    ASSERT_NE(dialog, nullptr);
    CWnd* swatch = dialog->GetDlgItem(1175);
    ASSERT_NE(swatch, nullptr);
    GetComandManager().Clear();
    page.changes = 0;
    const DWORD initial = light.Parameters().colour;
    int step = 0;
    for (DWORD colour : {0xFF00C000u, 0xFF0000C0u}) {
        NMCOLORPICK track;
        track.hdr = {nullptr, 1158, NM_COLORTRACK};
        track.colour = colour;
        swatch->SendMessage(WM_NOTIFY, 1158, reinterpret_cast<LPARAM>(&track));
        ++step;
        EXPECT_EQ(light.Parameters().colour, colour) << "step " << step;
        EXPECT_EQ(page.changes, step) << "the picture was not told at step " << step;
    }
    FillNotify released;
    released.type = CFillStyle::kColor;
    released.colour = 0xFF0000C0u;
    released.hdr = {nullptr, 1158, NM_FILLCHANGE};
    swatch->SendMessage(WM_NOTIFY, 1158, reinterpret_cast<LPARAM>(&released));
    EXPECT_EQ(light.Parameters().colour, 0xFF0000C0u);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2) << "the drag is one undo step";
    GetComandManager().Undo();
    auto* undone = dynamic_cast<CLightEffect*>(s.GetCurrentObject()->GetImageEffect());
    ASSERT_NE(undone, nullptr);
    EXPECT_EQ(undone->Parameters().colour, initial);
    dialog.reset();
    s.DeleteAllObjects();
    page.DestroyWindow();
}

TEST_F(ImageEffectPagesTest, InStayOutPatternOnGray)
{
    CScene& s = InitializedScene();
    s.GetFrameList()->SetFrameCount(50, 0, 0);
    CGraphObj* o = AddSelectedEllipse(s, 20, 50);
    const InOutPattern pattern{5, 10, 5};
    o->SetImageEffect(std::make_unique<CGrayEffect>(), &pattern);
    const struct {
        int frame;
        float degree;
    } cases[] = {{20, 100.0f}, {25, 0.0f}, {30, 0.0f}, {35, 0.0f}, {40, 100.0f}, {45, 100.0f}};
    for (const auto& c : cases) {
        o->SetFrame(c.frame, 0);
        EXPECT_EQ(static_cast<CScalarEffectParams&>(o->GetImageEffect()->GetParams()).GetValue(), c.degree) << c.frame;
    }
    o->SetFrame(22, 0);
    EXPECT_FLOAT_EQ(static_cast<CScalarEffectParams&>(o->GetImageEffect()->GetParams()).GetValue(), 60.0f);
}
