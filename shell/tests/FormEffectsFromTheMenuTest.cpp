// The grid form effects reached the user's way: the Effect menu's items in id order, chosen
// through the attribute panel's effect page with "Keyframes Setup", their settings dialogs on
// that page with keys and undo pairs, and the GIF export of a rippled object judged by giflib
// against the frames the program renders.

#include "../../model/tests/GoldenImage.h"
#include "formfx/FeatureForm.h"
#include "formfx/FlyEffect.h"
#include "formfx/DeformToolState.h"
#include "formfx/FormEffectRegistry.h"
#include "formfx/FreeForm.h"
#include "formfx/Morpher.h"
#include "formfx/MorpherDlg.h"
#include "formfx/tests/FeatureLineTestUtil.h"
#include "formfx/PathFormEffect.h"
#include "formfx/ScalarEffectParams.h"
#include "formfx/TwirlEffect.h"
#include "formfx/WaterWobbleForm.h"
#include "fx3d/FireEffect.h"
#include "fx3d/ParticleEffect.h"
#include "fx3d/TileEffect.h"
#include "gif/tests/GifTestUtil.h"
#include "imagefx/ColorWipeEffect.h"
#include "imagefx/EmbossEffect.h"
#include "imagefx/GrayEffect.h"
#include "imagefx/LightEffect.h"
#include "imagefx/MosaicEffect.h"
#include "imagefx/ImageEffectDlg.h"
#include "imagefx/ImageEffectRegistry.h"
#include "imagefx/WipeEffect.h"
#include "media/ImageFile.h"
#include "geometry/AffineMatrix.h"
#include "geometry/ViewTransform.h"
#include "model/Comandmanger.h"
#include "model/Decoration.h"
#include "model/DecorationSet.h"
#include "model/Ellipse.h"
#include "paint/Gradient.h"
#include "model/Frame.h"
#include "model/Key.h"
#include "model/KeySet.h"
#include "model/KeyTrack.h"
#include "model/Star.h"
#include "geometry/ValueControl.h"
#include "panels/AttributePanel.h"
#include "panels/ColorIconCtrl.h"
#include "panels/EditCtrl.h"
#include "panels/EffectPage.h"
#include "panels/EffectSettingsPage.h"
#include "panels/CurverCtrl.h"
#include "panels/GraphTableCtrl.h"
#include "panels/ParticleDlg.h"
#include "panels/SliderCtrlEdit.h"
#include "platform/Button.h"
#include "platform/ComboBox.h"
#include "platform/Menu.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"
#include "shell/AppCommands.h"
#include "shell/MainFrm.h"
#include "shell/tests/CentredEllipse.h"
#include "shell/SceneWnd.h"
#include "tools/ImageFxTool.h"
#include "tools/ToolManager.h"
#include "shell/tests/EmptyProject.h"
#include "shell/tests/ProgramRun.h"
#include "shell/VexaloomApp.h"

#include <gif_lib.h>

#include <algorithm>
#include <filesystem>

namespace {

// The GIF's frames as the viewer shows them: each image drawn over what the previous one left.
std::vector<std::vector<DWORD>> Composite(const giftest::GiflibFile& file)
{
    GifFileType* gif = file.gif;
    const int w = gif->SWidth, h = gif->SHeight;
    std::vector<DWORD> canvas(static_cast<size_t>(w * h), 0);
    std::vector<std::vector<DWORD>> frames;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        GraphicsControlBlock gcb{};
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &gcb);
        const std::vector<DWORD> table = file.Table(i);
        const std::vector<DWORD> before = canvas;
        const GifImageDesc& d = image.ImageDesc;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[y * d.Width + x];
                if (index == gcb.TransparentColor || index >= static_cast<int>(table.size())) continue;
                const int cx = d.Left + x, cy = d.Top + y;
                if (cx < w && cy < h) canvas[static_cast<size_t>(cy * w + cx)] = 0xFF000000u | table[static_cast<size_t>(index)];
            }
        frames.push_back(canvas);
        if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = d.Top; y < d.Top + d.Height && y < h; ++y)
                for (int x = d.Left; x < d.Left + d.Width && x < w; ++x) canvas[static_cast<size_t>(y * w + x)] = 0;
        } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
            canvas = before;
        }
    }
    return frames;
}

// Mean absolute difference of the colour channels where the rendered frame is opaque.
double MeanDifference(const std::vector<DWORD>& a, const DWORD* b, size_t n)
{
    double sum = 0.0;
    size_t count = 0;
    for (size_t k = 0; k < n; ++k) {
        if ((b[k] >> 24) == 0) continue;
        for (int shift = 0; shift < 24; shift += 8)
            sum += std::abs(static_cast<int>((a[k] >> shift) & 0xFF) - static_cast<int>((b[k] >> shift) & 0xFF));
        ++count;
    }
    return count ? sum / (3.0 * static_cast<double>(count)) : 0.0;
}

} // namespace

struct FormEffectsFromTheMenuTest : ::testing::Test {
    CTestFolder folder;
    std::unique_ptr<CVexaloomApp> app;
    CMainFrame* frame = nullptr;

    void SetUp() override { ResetProgramState(); }
    void TearDown() override { StopProgram(app); }
    void Start()
    {
        ASSERT_TRUE(StartProgram(app));
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
        PumpUntil([] { return false; }, 30);
        CModalScript::Reset();
        EmptyTheStartingProject();
    }
    // The command of the registered form effect of id.
    static UINT CommandOf(int id)
    {
        for (const auto& entry : CFormEffectRegistry::Instance().List())
            if (entry.id == id) return static_cast<UINT>(entry.commandId);
        return 0;
    }
    golden::CGoldenPicture* AddPicture(int frames)
    {
        CScene& s = GetScene();
        s.SetCanvasSize(golden::kCanvasWidth, golden::kCanvasHeight);
        s.GetProjectSet().outputWidth = golden::kCanvasWidth;
        s.GetProjectSet().outputHeight = golden::kCanvasHeight;
        s.GetFrameList()->SetFrameCount(frames, 0, 0);
        auto o = std::make_unique<golden::CGoldenPicture>(golden::kCanvasWidth / 2.0f, golden::kCanvasHeight / 2.0f);
        o->SetFrameRange(0, frames);
        o->SetFrame(0, 1);
        auto* raw = o.get();
        s.AddObject(std::move(o));
        raw->SetSelected(1);
        return raw;
    }
    // The command of the registered image effect of id.
    static UINT ImageCommandOf(int id)
    {
        for (const auto& entry : CImageEffectRegistry::Instance().List())
            if (entry.id == id) return static_cast<UINT>(entry.commandId);
        return 0;
    }
    // Chooses the effect in the Effect menu and confirms "Keyframes Setup" with the times.
    void Choose(int id, int in, int stay, int out) { ChooseCommand(CommandOf(id), in, stay, out); }
    void ChooseCommand(UINT command, int in, int stay, int out)
    {
        ModalAnswer a;
        a.result = IDOK;
        a.act = [=](CWnd* dialog) {
            for (auto [control, value] : {std::pair{418, in}, std::pair{422, stay}, std::pair{425, out}})
                if (auto* field = dynamic_cast<CEditCtrl*>(dialog->GetDlgItem(control))) field->SetValue(value);
            dialog->UpdateData(TRUE);
        };
        CModalScript::Push(ModalKind::Dialog, a);
        frame->SendMessage(WM_COMMAND, command, 0);
        PumpWaitingMessages();
    }
    // Chooses the effect with in, stay and out spans: "Keyframes Setup" is asked on template
    // 1367, four keys are made, and the effect's settings sit over the effect page's settings area.
    void ChooseWithInStayAndOut(golden::CGoldenPicture* picture, int id, int in, int stay, int out)
    {
        CModalScript::Reset();
        Choose(id, in, stay, out);
        ASSERT_EQ(picture->GetFormEffect()->GetType(), id);
        const auto dialogs = CModalScript::Records(ModalKind::Dialog);
        ASSERT_FALSE(dialogs.empty());
        EXPECT_EQ(dialogs.back().flags, 1367u);
        EXPECT_EQ(picture->GetKeySet().GetFormEffectTrack()->GetKeyCount(), 4);
        CEffectSettingsDlg* dialog = picture->GetFormEffect()->GetSettingsDialog();
        ASSERT_NE(dialog, nullptr);
        CEffectPage* page = GetAttributePanel()->GetFormEffectPage();
        EXPECT_EQ(dialog->GetParent(), page);
        EXPECT_EQ(page->TypeAt(page->GetSelectedIndex()), id);
        CRect area, shown;
        page->GetDlgItem(CEffectPage::kSettingsArea)->GetWindowRect(&area);
        dialog->GetWindowRect(&shown);
        EXPECT_EQ(shown.TopLeft(), area.TopLeft());
    }
    // The program started on a picture over six frames, and that exported without an effect.
    golden::CGoldenPicture* StartWithSixFrames(std::vector<std::vector<DWORD>>& plainFrames)
    {
        Start();
        golden::CGoldenPicture* picture = AddPicture(6);
        GetScene().SetFrameRange(0, 6);
        plainFrames = Export(folder.File("plain.gif"));
        return picture;
    }
    static bool HasKeyAt(CGraphObj* object, int frame)
    {
        CEffectKeyTrack& track = *object->GetKeySet().GetFormEffectTrack();
        for (int k = 0; k < track.GetKeyCount(); ++k)
            if (track.GetKey(k)->GetFrame() == frame) return true;
        return false;
    }
    // File > Export Animation > GIF Animation to path; the file's frames as giflib reads them.
    std::vector<std::vector<DWORD>> Export(const std::string& path)
    {
        SendCommandWithFile(frame, ID_EXPORT_GIF, path);
        giftest::GiflibFile file(giftest::ReadAll(path));
        EXPECT_NE(file.gif, nullptr) << path;
        return file.gif ? Composite(file) : std::vector<std::vector<DWORD>>{};
    }
    // Each exported frame lies within 4 levels of the frame the program renders, and the frames
    // listed differ from the pass-through export.
    void ExpectRenderedFrames(const std::vector<std::vector<DWORD>>& frames,
                              const std::vector<std::vector<DWORD>>& plainFrames, int count,
                              const std::vector<int>& differing)
    {
        ASSERT_EQ(frames.size(), static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const auto& exported = frames[static_cast<size_t>(i)];
            CFrame* f = GetScene().GetFrameList()->GetAt(i);
            f->Render(i, 0);
            const CArgbImage* rendered = f->GetArgbImage();
            ASSERT_NE(rendered, nullptr);
            ASSERT_EQ(static_cast<size_t>(rendered->PixelCount()), exported.size());
            EXPECT_LE(MeanDifference(exported, rendered->pixels, exported.size()), 4.0) << "frame " << i;
            if (std::find(differing.begin(), differing.end(), i) != differing.end() && static_cast<size_t>(i) < plainFrames.size())
                EXPECT_NE(exported, plainFrames[static_cast<size_t>(i)]) << "frame " << i;
        }
    }
};

TEST_F(FormEffectsFromTheMenuTest, TheEffectsAreListedInIdOrderAndAskForTheirKeyframes)
{
    Start();
    std::vector<int> ids;
    for (const auto& entry : CFormEffectRegistry::Instance().List()) ids.push_back(entry.id);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    for (int id : {3, 7, 3008}) EXPECT_NE(CommandOf(id), 0u) << id;
    EXPECT_LT(CommandOf(3), CommandOf(7));
    EXPECT_LT(CommandOf(7), CommandOf(3008));

    golden::CGoldenPicture* picture = AddPicture(30);
    const struct {
        int id;
        UINT templateId;
    } cases[] = {{7, 1459}, {3, 1459}, {3008, 1367}};
    for (const auto& c : cases) {
        CModalScript::Reset();
        Choose(c.id, 5, 10, 5);
        ASSERT_EQ(picture->GetFormEffect()->GetType(), c.id);
        const auto dialogs = CModalScript::Records(ModalKind::Dialog);
        ASSERT_FALSE(dialogs.empty());
        EXPECT_EQ(dialogs.back().flags, c.templateId) << c.id;
        // The settings dialog sits on the Tool bar's effect page, which shows the effect chosen.
        CEffectSettingsDlg* dialog = picture->GetFormEffect()->GetSettingsDialog();
        ASSERT_NE(dialog, nullptr) << c.id;
        CEffectPage* page = GetAttributePanel()->GetFormEffectPage();
        EXPECT_EQ(dialog->GetParent(), page) << c.id;
        ASSERT_NE(page->GetSettingsPage(), nullptr);
        EXPECT_EQ(page->GetSettingsPage()->GetWindow(), dialog) << c.id;
        EXPECT_EQ(page->TypeAt(page->GetSelectedIndex()), c.id);
        EXPECT_TRUE(page->GetStyle() & WS_VISIBLE);
    }
}

TEST_F(FormEffectsFromTheMenuTest, ASliderReleaseKeysTheCurrentFrameAsOneUndoStep)
{
    Start();
    golden::CGoldenPicture* picture = AddPicture(30);
    Choose(7, 0, 20, 0);
    auto* effect = dynamic_cast<CWaterWobbleForm*>(picture->GetFormEffect());
    ASSERT_NE(effect, nullptr);
    CEffectSettingsDlg* page = effect->GetSettingsDialog();
    ASSERT_NE(page, nullptr);
    GetScene().SetCurrentFrame(7, 1);
    GetComandManager().Clear();
    const int keys = picture->GetKeySet().GetFormEffectTrack()->GetKeyCount();
    float value = 120.0f;
    page->GetDlgItem(690)->SendMessage(SLM_VALUE, 0, reinterpret_cast<LPARAM>(&value));
    page->SendMessage(WM_COMMAND, MAKEWPARAM(690, CCN_ENDCHANGE), 0);
    PumpWaitingMessages();
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
    CEffectKeyTrack& track = *picture->GetKeySet().GetFormEffectTrack();
    EXPECT_EQ(track.GetKeyCount(), keys + 1);
    EXPECT_TRUE(HasKeyAt(picture, 7));
}

TEST_F(FormEffectsFromTheMenuTest, TheSimpleMeshEffectsAskForInStayAndOutAndShowTheirPagesOverTheSettingsArea)
{
    Start();
    const int ids[] = {20, 36, 204, 1000, 1200, 1201, 3007, 3009, 3010};
    for (size_t k = 0; k + 1 < std::size(ids); ++k) EXPECT_LT(CommandOf(ids[k]), CommandOf(ids[k + 1])) << ids[k];
    golden::CGoldenPicture* picture = AddPicture(30);
    for (int id : ids) {
        SCOPED_TRACE(id);
        ChooseWithInStayAndOut(picture, id, 5, 10, 5);
        if (HasFatalFailure()) return;
    }
}

TEST_F(FormEffectsFromTheMenuTest, TwirlsDegreeDragKeysTheCurrentFrameAsOneUndoStep)
{
    Start();
    golden::CGoldenPicture* picture = AddPicture(30);
    Choose(204, 0, 30, 0);
    CEffectSettingsDlg* page = picture->GetFormEffect()->GetSettingsDialog();
    ASSERT_NE(page, nullptr);
    GetScene().SetCurrentFrame(7, 1);
    GetComandManager().Clear();
    const int keys = picture->GetKeySet().GetFormEffectTrack()->GetKeyCount();
    page->SendMessage(WM_COMMAND, MAKEWPARAM(792, CCN_BEGINCHANGE), 0);
    float value = 60.0f;
    page->GetDlgItem(792)->SendMessage(SLM_VALUE, 0, reinterpret_cast<LPARAM>(&value));
    page->SendMessage(WM_COMMAND, MAKEWPARAM(792, CCN_CHANGE), 0);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(792, CCN_ENDCHANGE), 0);
    PumpWaitingMessages();
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
    CEffectKeyTrack& track = *picture->GetKeySet().GetFormEffectTrack();
    EXPECT_EQ(track.GetKeyCount(), keys + 1);
    EXPECT_TRUE(HasKeyAt(picture, 7));
    picture->SetFrame(7, 0);
    EXPECT_EQ(dynamic_cast<CTwirlEffect*>(picture->GetFormEffect())->Value(), 60.0f);
}

TEST_F(FormEffectsFromTheMenuTest, TwirlAndFlyExportAsTheFramesTheProgramRenders)
{
    std::vector<std::vector<DWORD>> plainFrames;
    golden::CGoldenPicture* picture = StartWithSixFrames(plainFrames);

    // Twirl keyed from 0 at frame 0 to 100 at frame 5.
    Choose(204, 0, 5, 0);
    auto* twirl = dynamic_cast<CTwirlEffect*>(picture->GetFormEffect());
    ASSERT_NE(twirl, nullptr);
    ASSERT_EQ(picture->GetKeySet().GetFormEffectTrack()->GetKeyCount(), 2);
    twirl->SetValue(0.0f);
    picture->SetFrame(0, 1);
    twirl->SetValue(100.0f);
    picture->SetFrame(5, 1);
    GetScene().GetFrameList()->InvalidateObjectFrames(picture);
    ExpectRenderedFrames(Export(folder.File("twirl.gif")), plainFrames, 6, {1, 2, 3, 4, 5});

    // Fly, "Right to left", in 2, stay 2, out 2: keys at 0, 2, 4 and 6, which make the project a
    // frame longer; whole in the stay.
    Choose(20, 2, 2, 2);
    ASSERT_EQ(dynamic_cast<CFlyEffect*>(picture->GetFormEffect())->direction, 1);
    ASSERT_EQ(GetScene().GetFrameList()->GetCount(), 7);
    GetScene().SetFrameRange(0, 7);
    GetScene().GetFrameList()->InvalidateObjectFrames(picture);
    ExpectRenderedFrames(Export(folder.File("fly.gif")), plainFrames, 7, {0, 1, 5});
}

namespace {
// Share of the picture's pixels (those unlike the background at the corner of `plain`) whose
// colour differs by more than 8 levels between a and b.
double ChangedShare(const std::vector<DWORD>& a, const std::vector<DWORD>& b, const std::vector<DWORD>& plain)
{
    size_t changed = 0, count = 0;
    for (size_t k = 0; k < a.size(); ++k) {
        if (plain[k] == plain[0]) continue;
        ++count;
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(static_cast<int>((a[k] >> shift) & 0xFF) - static_cast<int>((b[k] >> shift) & 0xFF)) > 8) {
                ++changed;
                break;
            }
    }
    return count ? static_cast<double>(changed) / static_cast<double>(count) : 0.0;
}
} // namespace

// Color Wipe from Effect > Image Effect with in 5, stay 5 and out 5, another mask chosen through
// the page's Mask swatch and Replace Color ticked: the GIF's frames are the frames the program
// renders; the first and last show the fill, the middle one the picture as without the effect.
// Wipe ("Clock Change"), Crack and Dissolve the same way hide or break the picture at both ends.
TEST_F(FormEffectsFromTheMenuTest, TransitionImageEffectsExportAsTheFramesTheProgramRenders)
{
    Start();
    golden::CGoldenPicture* picture = AddPicture(16);
    GetScene().SetFrameRange(0, 16);
    const std::vector<std::vector<DWORD>> plainFrames = Export(folder.File("plain.gif"));
    ASSERT_EQ(plainFrames.size(), 16u);
    std::filesystem::create_directories(folder.File("Wipe"));
    std::vector<DWORD> ramp(64 * 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) ramp[static_cast<size_t>(y * 64 + x)] = 0xFF000000u | static_cast<DWORD>(x * 4) * 0x010101u;
    const std::string mask = folder.File("Wipe/Ramp.png");
    ASSERT_TRUE(CImageFile().Save(mask, 0, 0, 64, 48, ramp.data()));

    CModalScript::Reset();
    ChooseCommand(ImageCommandOf(CColorWipeEffect::kTypeId), 5, 5, 5);
    auto* wipe = dynamic_cast<CColorWipeEffect*>(picture->GetImageEffect());
    ASSERT_NE(wipe, nullptr);
    const auto dialogs = CModalScript::Records(ModalKind::Dialog);
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.back().flags, 1367u);
    CImageEffectDlg* page = wipe->GetSettingsDialog();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetTemplateId(), 1418);
    auto* swatch = dynamic_cast<CColorIconCtrl*>(page->GetDlgItem(395));
    ASSERT_NE(swatch, nullptr);
    ModalAnswer chosen;
    chosen.result = IDOK;
    chosen.files = {mask};
    CModalScript::Push(ModalKind::FileDialog, chosen);
    swatch->OpenEditor(0);
    PumpWaitingMessages();
    EXPECT_EQ(wipe->mask, mask);
    auto* replace = dynamic_cast<CButton*>(page->GetDlgItem(993));
    ASSERT_NE(replace, nullptr);
    replace->SetCheck(BST_CHECKED);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(993, BN_CLICKED), 0);
    PumpWaitingMessages();
    ASSERT_EQ(wipe->replaceColor, 1);
    GetScene().GetFrameList()->InvalidateObjectFrames(picture);
    std::vector<std::vector<DWORD>> frames = Export(folder.File("color-wipe.gif"));
    ExpectRenderedFrames(frames, plainFrames, 16, {0, 1, 2, 3, 4, 11, 12, 13, 14, 15});
    ASSERT_EQ(frames.size(), 16u);
    EXPECT_LE(MeanDifference(frames[7], plainFrames[7].data(), frames[7].size()), 4.0);
    EXPECT_LE(MeanDifference(frames[0], frames[15].data(), frames[0].size()), 4.0);
    const std::vector<DWORD>& plain = plainFrames[7];
    EXPECT_GT(ChangedShare(frames[0], frames[7], plain), 0.5);
    // Between, the ramp's order: more of the fill shows from frame 4 to frame 1.
    EXPECT_LT(ChangedShare(frames[4], frames[7], plain), ChangedShare(frames[1], frames[7], plain));

    // The others through the same menu, each hiding or breaking the picture at both ends.
    for (int id : {CWipeFx::kTypeId, 3000, 3002}) {
        SCOPED_TRACE(id);
        ChooseCommand(ImageCommandOf(id), 5, 5, 5);
        ASSERT_NE(picture->GetImageEffect(), nullptr);
        ASSERT_EQ(picture->GetImageEffect()->GetType(), id);
        if (auto* w = dynamic_cast<CWipeFx*>(picture->GetImageEffect())) w->type = CWipeFx::kClock;
        GetScene().GetFrameList()->InvalidateObjectFrames(picture);
        frames = Export(folder.File("transition-" + std::to_string(id) + ".gif"));
        ASSERT_EQ(frames.size(), 16u);
        EXPECT_GT(ChangedShare(frames[0], frames[7], plain), 0.5);
        EXPECT_GT(ChangedShare(frames[15], frames[7], plain), 0.5);
    }
}

// An ellipse with a gradient face over 16 frames, Gray from Effect > Image Effect with in 5,
// stay 5 and out 5; frame 7 chosen and the page's Degree dragged to 30; then held on the canvas
// with the image effect tool for 20 ticks and undone: frame 7's key is 30 again. The GIF giflib
// reads is the frames the program renders, grey at frame 0 and coloured at frame 7; Emboss, Light
// and Mosaic chosen the same way export frames that differ from the export without an effect.
TEST_F(FormEffectsFromTheMenuTest, GrayIsKeyedSteppedWithTheToolUndoneAndExportedAndTheOthersChangeTheGif)
{
    Start();
    CScene& s = GetScene();
    constexpr int kWidth = 160, kHeight = 120, kFrames = 16;
    s.SetCanvasSize(kWidth, kHeight);
    s.GetProjectSet().outputWidth = kWidth;
    s.GetProjectSet().outputHeight = kHeight;
    s.GetFrameList()->SetFrameCount(kFrames, 0, 0);
    s.SetFrameRange(0, kFrames);
    auto [ellipse, face] = MakeCentredEllipse(kWidth, kHeight, 120, 90, kFrames);
    face->fill.type = CFillStyle::kGradient;
    face->fill.SetGradient(CGradient());
    CGraphObj* object = ellipse.get();
    s.AddObject(std::move(ellipse));
    object->SetFrame(0, 1);
    object->SetSelected(1);
    s.GetFrameList()->InvalidateObjectFrames(object);
    const std::vector<std::vector<DWORD>> plainFrames = Export(folder.File("plain.gif"));
    ASSERT_EQ(plainFrames.size(), static_cast<size_t>(kFrames));

    // Gray with its four keys; frame 7's Degree dragged to 30 on the page.
    CModalScript::Reset();
    ChooseCommand(ImageCommandOf(kGrayEffectId), 5, 5, 5);
    auto* gray = dynamic_cast<CGrayEffect*>(object->GetImageEffect());
    ASSERT_NE(gray, nullptr);
    EXPECT_NE(dynamic_cast<CImageFxTool*>(GetCurrentToolResolved()), nullptr) << "the menu did not make the image effect tool current";
    EXPECT_EQ(object->GetKeySet().GetImageEffectTrack()->GetKeyCount(), 4);
    s.SetCurrentFrame(7, 1);
    CImageEffectDlg* page = gray->GetSettingsDialog();
    ASSERT_NE(page, nullptr);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(786, CCN_BEGINCHANGE), 0);
    float value = 30.0f;
    page->GetDlgItem(786)->SendMessage(SLM_VALUE, 0, reinterpret_cast<LPARAM>(&value));
    page->SendMessage(WM_COMMAND, MAKEWPARAM(786, CCN_CHANGE), 0);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(786, CCN_ENDCHANGE), 0);
    PumpWaitingMessages();
    const auto degreeAt7 = [&] {
        CGraphObj* current = s.GetCurrentObject();
        current->SetFrame(7, 0);
        return static_cast<CScalarEffectParams&>(current->GetImageEffect()->GetParams()).GetValue();
    };
    ASSERT_EQ(degreeAt7(), 30.0f);

    // The image effect tool held on the ellipse's middle for 20 ticks (the tool's own timer
    // slowed so that only the posted ticks count), released, then Undo.
    CToolManager& tools = s.GetToolManager();
    tools.SelectTool(tools.IndexOfTool(CImageFxTool::kId));
    PumpWaitingMessages();
    auto* tool = dynamic_cast<CImageFxTool*>(GetCurrentToolResolved());
    ASSERT_NE(tool, nullptr);
    tool->SetTimerPeriod(60000);
    CAffineMatrix toCanvas;
    GetViewTransform().GetMatrix(toCanvas);
    const CFPoint middle = toCanvas.MapPointValue(CFPoint(kWidth / 2.0f, kHeight / 2.0f));
    const LPARAM at = MAKELPARAM(std::lround(middle.x), std::lround(middle.y));
    CSceneWnd* canvas = app->GetCanvas();
    ::PostMessage(canvas->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    for (int i = 0; i < 20; ++i) ::PostMessage(canvas->m_hWnd, WM_TIMER, 1, 0);
    ::PostMessage(canvas->m_hWnd, WM_LBUTTONUP, 0, at);
    PumpWaitingMessages();
    EXPECT_EQ(tool->GetLastStepCount(), 20);
    EXPECT_EQ(degreeAt7(), 50.0f);
    frame->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    PumpWaitingMessages();
    EXPECT_EQ(degreeAt7(), 30.0f);

    // The GIF: the rendered frames; inside the ellipse frame 0 grey and frame 7 coloured.
    CGraphObj* keyed = s.GetCurrentObject();
    ASSERT_NE(keyed, nullptr);
    s.GetFrameList()->InvalidateObjectFrames(keyed);
    const std::vector<std::vector<DWORD>> frames = Export(folder.File("gray.gif"));
    ExpectRenderedFrames(frames, plainFrames, kFrames, {0, 7});
    ASSERT_EQ(frames.size(), static_cast<size_t>(kFrames));
    const auto spread = [&](const std::vector<DWORD>& f) {
        int most = 0;
        for (int y = 40; y < 80; ++y)
            for (int x = 45; x < 115; ++x) {
                const DWORD p = f[static_cast<size_t>(y * kWidth + x)];
                const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                most = std::max({most, std::abs(r - g), std::abs(g - b), std::abs(r - b)});
            }
        return most;
    };
    EXPECT_LE(spread(frames[0]), 6);
    EXPECT_GT(spread(frames[7]), 20);

    // Emboss, Light and Mosaic from the same menu: frames unlike the pass-through export.
    for (int id : {CEmbossEffect::kTypeId, CLightParams::kTypeId, CMosaicEffect::kTypeId}) {
        SCOPED_TRACE(id);
        ChooseCommand(ImageCommandOf(id), 5, 5, 5);
        CGraphObj* current = s.GetCurrentObject();
        ASSERT_NE(current, nullptr);
        ASSERT_NE(current->GetImageEffect(), nullptr);
        ASSERT_EQ(current->GetImageEffect()->GetType(), id);
        s.GetFrameList()->InvalidateObjectFrames(current);
        const std::vector<std::vector<DWORD>> changed = Export(folder.File("effect-" + std::to_string(id) + ".gif"));
        ExpectRenderedFrames(changed, plainFrames, kFrames, {0});
    }
}

TEST_F(FormEffectsFromTheMenuTest, PathFormIsTheLastEffectAndSlidesThePictureAlongItsPathIntoTheGif)
{
    std::vector<std::vector<DWORD>> plainFrames;
    golden::CGoldenPicture* picture = StartWithSixFrames(plainFrames);
    EXPECT_EQ(CFormEffectRegistry::Instance().List().back().id, CPathFormEffect::kTypeId);

    CModalScript::Reset();
    Choose(CPathFormEffect::kTypeId, 0, 5, 0);
    auto* effect = dynamic_cast<CPathFormEffect*>(picture->GetFormEffect());
    ASSERT_NE(effect, nullptr);
    const auto dialogs = CModalScript::Records(ModalKind::Dialog);
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.back().flags, 1367u);
    CEffectPage* page = GetAttributePanel()->GetFormEffectPage();
    CEffectSettingsDlg* dialog = effect->GetSettingsDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTemplateId(), 1461);
    EXPECT_EQ(page->TypeAt(page->GetSelectedIndex()), CPathFormEffect::kTypeId);
    CRect area, shown;
    page->GetDlgItem(CEffectPage::kSettingsArea)->GetWindowRect(&area);
    dialog->GetWindowRect(&shown);
    EXPECT_EQ(shown.TopLeft(), area.TopLeft());
    ASSERT_EQ(picture->GetKeySet().GetFormEffectTrack()->GetKeyCount(), 2);

    // A gentle S about 1.6 times the picture's width; Position 0 at frame 0, 100 at frame 5.
    const RECT r = effect->GetRect();
    const float x0 = static_cast<float>(r.left), y0 = static_cast<float>(r.top);
    auto node = [](CFPoint p, CFPoint in, CFPoint out) {
        CPathNode n;
        n.point = p;
        n.control1 = in;
        n.control2 = out;
        n.smooth = 1;
        return n;
    };
    CBezierNodeArray s;
    s.Add(node({x0 - 30, y0 + 60}, {x0 - 30, y0 + 60}, {x0 + 20, y0 + 20}));
    s.Add(node({x0 + 66, y0 + 50}, {x0 + 36, y0 + 74}, {x0 + 96, y0 + 26}));
    s.Add(node({x0 + 166, y0 + 40}, {x0 + 116, y0 + 80}, {x0 + 166, y0 + 40}));
    for (const auto& [frameIndex, position] : {std::pair{0, 0.0f}, std::pair{5, 100.0f}}) {
        effect->Params().Key().nodes.Copy(s);
        effect->Params().Key().position = position;
        picture->SetFrame(frameIndex, 1);
    }
    // Between the keys the position tweens and the path stays.
    picture->SetFrame(2, 0);
    EXPECT_FLOAT_EQ(effect->Params().Key().position, 40.0f);
    EXPECT_EQ(effect->Params().Key().nodes.GetSize(), 3);
    picture->SetFrame(0, 0);
    GetScene().GetFrameList()->InvalidateObjectFrames(picture);
    const std::vector<std::vector<DWORD>> frames = Export(folder.File("pathform.gif"));
    ExpectRenderedFrames(frames, plainFrames, 6, {0, 1, 2, 3, 4, 5});

    // The picture travels to the right along the path, frame by frame.
    double previous = -1.0;
    for (const auto& f : frames) {
        double sum = 0.0, count = 0.0;
        for (int y = 0; y < golden::kCanvasHeight; ++y)
            for (int x = 0; x < golden::kCanvasWidth; ++x)
                if ((f[static_cast<size_t>(y * golden::kCanvasWidth + x)] & 0xFFFFFFu) != 0) {
                    sum += x;
                    count += 1.0;
                }
        ASSERT_GT(count, 0.0);
        EXPECT_GT(sum / count, previous + 1.0);
        previous = sum / count;
    }
}

TEST_F(FormEffectsFromTheMenuTest, Rotate3DSitsUnderThe3DFormEffectsAndExportsTurning)
{
    Start();
    // Listed in the "3D Form Effect" submenu of the Effect menu.
    CMenu* effects = frame->GetMenu() ? frame->GetMenu()->GetSubMenu(4) : nullptr;
    ASSERT_NE(effects, nullptr);
    CMenu* threeD = effects->GetSubMenu(3);
    ASSERT_NE(threeD, nullptr);
    EXPECT_EQ(threeD->GetMenuString(CommandOf(10), MF_BYCOMMAND), "Rotate 3D");

    // In 2, stay 2 and out 2 keys frames 0, 2, 4 and 6.
    golden::CGoldenPicture* picture = AddPicture(7);
    GetScene().SetFrameRange(0, 7);
    const std::string plainPath = folder.File("plain.gif");
    ModalAnswer answer;
    answer.result = IDOK;
    answer.files = {plainPath};
    CModalScript::Push(ModalKind::FileDialog, answer);
    frame->SendMessage(WM_COMMAND, ID_EXPORT_GIF, 0);
    PumpWaitingMessages();

    // In 2, stay 2, out 2: the card turns in and out again around two flat frames; the times
    // are asked on template 1367 and the settings sit on the effect page.
    CModalScript::Reset();
    Choose(10, 2, 2, 2);
    ASSERT_EQ(picture->GetFormEffect()->GetType(), 10);
    const auto dialogs = CModalScript::Records(ModalKind::Dialog);
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.back().flags, 1367u);
    ASSERT_NE(picture->GetFormEffect()->GetSettingsDialog(), nullptr);
    EXPECT_EQ(picture->GetFormEffect()->GetSettingsDialog()->GetTemplateId(), 1343);
    GetScene().GetFrameList()->InvalidateObjectFrames(picture);
    const std::string path = folder.File("rotate.gif");
    answer.files = {path};
    CModalScript::Push(ModalKind::FileDialog, answer);
    frame->SendMessage(WM_COMMAND, ID_EXPORT_GIF, 0);
    PumpWaitingMessages();

    giftest::GiflibFile turned(giftest::ReadAll(path));
    giftest::GiflibFile plain(giftest::ReadAll(plainPath));
    ASSERT_NE(turned.gif, nullptr);
    ASSERT_NE(plain.gif, nullptr);
    ASSERT_EQ(turned.gif->ImageCount, 7);
    const auto frames = Composite(turned);
    const auto plainFrames = Composite(plain);
    ASSERT_EQ(plainFrames.size(), 7u);
    int differing = 0;
    for (int i = 0; i < 7; ++i) {
        CFrame* f = GetScene().GetFrameList()->GetAt(i);
        f->Render(i, 0);
        const CArgbImage* rendered = f->GetArgbImage();
        ASSERT_NE(rendered, nullptr);
        const auto& gifFrame = frames[static_cast<size_t>(i)];
        ASSERT_EQ(static_cast<size_t>(rendered->PixelCount()), gifFrame.size());
        EXPECT_LE(MeanDifference(gifFrame, rendered->pixels, gifFrame.size()), 4.0) << "frame " << i;
        differing += MeanDifference(gifFrame, plainFrames[static_cast<size_t>(i)].data(), gifFrame.size()) > 4.0;
    }
    // Half-way in and out the card is turned (90, 90, 90); fully applied it lies flat.
    EXPECT_GT(MeanDifference(frames[1], plainFrames[1].data(), frames[1].size()), 4.0);
    EXPECT_LE(MeanDifference(frames[2], plainFrames[2].data(), frames[2].size()), 4.0);
    EXPECT_GE(differing, 2);
}

TEST_F(FormEffectsFromTheMenuTest, TileKeyedFromNoneToWholeExportsAssemblingTheObject)
{
    std::vector<std::vector<DWORD>> plainFrames;
    golden::CGoldenPicture* picture = StartWithSixFrames(plainFrames);

    // Tile keyed from 0 at frame 0 (no tile drawn) to 100 at frame 5 (the whole picture).
    Choose(1001, 0, 5, 0);
    ASSERT_NE(dynamic_cast<CTileEffect*>(picture->GetFormEffect()), nullptr);
    CEffectKeyTrack& track = *picture->GetKeySet().GetFormEffectTrack();
    ASSERT_EQ(track.GetKeyCount(), 2);
    for (int k = 0; k < 2; ++k) {
        auto* key = dynamic_cast<CEffectKey*>(track.GetKey(k));
        ASSERT_NE(key, nullptr);
        auto* degree = dynamic_cast<CScalarEffectParams*>(key->value.params.get());
        ASSERT_NE(degree, nullptr);
        degree->SetValue(key->GetFrame() == 0 ? 0.0f : 100.0f);
    }
    GetScene().GetFrameList()->InvalidateObjectFrames(picture);
    const std::vector<std::vector<DWORD>> frames = Export(folder.File("tile.gif"));
    // From Degree 80 on (frame 4) every row has finished its turn: 3 rows' phases are 2, 1.5, 1.
    ExpectRenderedFrames(frames, plainFrames, 6, {0, 1, 2, 3});
    for (size_t i : {4u, 5u}) EXPECT_LE(MeanDifference(frames[i], plainFrames[i].data(), frames[i].size()), 4.0) << i;
}

TEST_F(FormEffectsFromTheMenuTest, FireAndTheBlursAreSpecialEffectsThatExportBurningAndBlurred)
{
    Start();
    EXPECT_LT(CommandOf(5000), CommandOf(5001));
    EXPECT_LT(CommandOf(5001), CommandOf(10001));
    golden::CGoldenPicture* picture = AddPicture(17);
    GetScene().SetFrameRange(0, 17);
    const std::vector<std::vector<DWORD>> plainFrames = Export(folder.File("plain.gif"));
    CEffectPage* page = GetAttributePanel()->GetFormEffectPage();
    for (int id : {5000, 5001, 10001}) {
        SCOPED_TRACE(id);
        ChooseWithInStayAndOut(picture, id, 3, 10, 3);
        if (HasFatalFailure()) return;
    }
    // Fire: a drag of "Number" at frame 8 keys that frame as one undo step; "Add Mix Mode " unticked.
    auto* fire = dynamic_cast<CFireEffect*>(picture->GetFormEffect());
    ASSERT_NE(fire, nullptr);
    CEffectSettingsDlg* dialog = fire->GetSettingsDialog();
    GetScene().SetCurrentFrame(8, 1);
    // The page shows the values of the frame it is told of; a slider change takes them all.
    page->OnObjectChanged(picture);
    GetComandManager().Clear();
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1037, CCN_BEGINCHANGE), 0);
    float number = 2000.0f;
    dialog->GetDlgItem(1037)->SendMessage(SLM_VALUE, 0, reinterpret_cast<LPARAM>(&number));
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1037, CCN_CHANGE), 0);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1037, CCN_ENDCHANGE), 0);
    PumpWaitingMessages();
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
    EXPECT_TRUE(HasKeyAt(picture, 8));
    dynamic_cast<CButton*>(dialog->GetDlgItem(723))->SetCheck(BST_UNCHECKED);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(723, BN_CLICKED), 0);
    EXPECT_EQ(fire->mixMode, CFireSystem::kAlphaBlend);
    GetScene().SetCurrentFrame(0, 1);

    // Flames show beside the picture in the stay frames, none in frame 0 where Alpha is 0.
    const std::vector<std::vector<DWORD>> burning = Export(folder.File("fire.gif"));
    ASSERT_EQ(burning.size(), 17u);
    const auto flamesBeside = [&](size_t i) {
        int count = 0;
        for (int y = 0; y < golden::kCanvasHeight; ++y)
            for (int x = 0; x < golden::kCanvasWidth; ++x) {
                const bool onPicture = x >= 32 && x < 160 && y >= 32 && y < 128;
                const size_t k = static_cast<size_t>(y * golden::kCanvasWidth + x);
                const DWORD a = burning[i][k], b = plainFrames[i][k];
                int diff = 0;
                for (int shift = 0; shift < 24; shift += 8)
                    diff = std::max(diff, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
                if (!onPicture && diff > 24) ++count;
            }
        return count;
    };
    EXPECT_EQ(flamesBeside(0), 0);
    for (size_t i : {4u, 8u, 12u}) EXPECT_GT(flamesBeside(i), 50) << i;

    // Rotate Blur at 60 over the stay span: every frame as the program renders it, the stay
    // frames blurred.
    Choose(5000, 3, 10, 3);
    CEffectKeyTrack& track = *picture->GetKeySet().GetFormEffectTrack();
    for (int k = 0; k < track.GetKeyCount(); ++k) {
        auto* key = dynamic_cast<CEffectKey*>(track.GetKey(k));
        auto* degree = key ? dynamic_cast<CScalarEffectParams*>(key->value.params.get()) : nullptr;
        ASSERT_NE(degree, nullptr);
        if (key->GetFrame() == 3 || key->GetFrame() == 13) degree->SetValue(60.0f);
    }
    GetScene().GetFrameList()->InvalidateObjectFrames(picture);
    ExpectRenderedFrames(Export(folder.File("blur.gif")), plainFrames, 17, {3, 5, 8, 11, 13});
}

// A star with Particle from the menu, its stay 20; in the page "Fire work", its second emitter's
// "Number" raised in the curve editor, the shape "Firgure" and "Progress" 50. giflib reads sprites
// beside the star in every frame, each frame unlike the one before; saved and opened again, the
// project keeps all of it and exports the same way.
TEST_F(FormEffectsFromTheMenuTest, ParticlesStreamFromAStarIntoTheGifAndComeBackWithTheProject)
{
    Start();
    CScene& s = GetScene();
    s.SetCanvasSize(golden::kCanvasWidth, golden::kCanvasHeight);
    s.GetProjectSet().outputWidth = golden::kCanvasWidth;
    s.GetProjectSet().outputHeight = golden::kCanvasHeight;
    s.GetFrameList()->SetFrameCount(1, 0, 0);
    auto made = std::make_unique<CStar>();
    made->SetRadius(40.0f);
    made->SetShape(0.5f, 5, 0.0f, 0.0f, 1);
    made->TransformField().position = CFPoint(golden::kCanvasWidth / 2.0f, golden::kCanvasHeight / 2.0f);
    made->SetFrameRange(0, 1);
    made->SetFrame(0, 1);
    CStar* star = made.get();
    s.AddObject(std::move(made));
    star->SetSelected(1);
    s.SetFrameRange(0, 1);
    const std::vector<std::vector<DWORD>> plain = Export(folder.File("star.gif"));
    ASSERT_EQ(plain.size(), 1u);
    // Pixels off the star (where the plain export shows the background) that differ from it.
    const auto beside = [&](const std::vector<DWORD>& f) {
        int n = 0;
        for (size_t k = 0; k < f.size() && k < plain[0].size(); ++k)
            n += (plain[0][k] & 0xFFFFFF) == (plain[0][0] & 0xFFFFFF) && (f[k] & 0xFFFFFF) != (plain[0][k] & 0xFFFFFF);
        return n;
    };

    Choose(kParticleEffectId, 0, 20, 0);
    auto* effect = dynamic_cast<CParticleEffect*>(star->GetFormEffect());
    ASSERT_NE(effect, nullptr);
    effect->Random().Seed(7);
    ASSERT_EQ(s.GetFrameList()->GetCount(), 21);
    auto* page = dynamic_cast<CParticleDlg*>(effect->GetSettingsDialog());
    ASSERT_NE(page, nullptr);
    {
        // The page's last control lies inside the Tool bar, where the user can reach it.
        CRect panel, last;
        GetAttributePanel()->GetWindowRect(&panel);
        page->GetDlgItem(CParticleDlg::kHideObject)->GetWindowRect(&last);
        EXPECT_LE(last.bottom, panel.bottom) << "the page runs " << last.bottom - panel.bottom << " pixels below the Tool bar";
    }
    CTreeCtrl& tree = page->Tree();
    const auto child = [&](HTREEITEM parent, const std::string& text) {
        for (HTREEITEM i = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); i; i = tree.GetNextSiblingItem(i))
            if (tree.GetItemText(i) == text) return i;
        return static_cast<HTREEITEM>(nullptr);
    };
    HTREEITEM fireWork = child(nullptr, "Fire work");
    ASSERT_NE(fireWork, nullptr);
    tree.SelectItem(fireWork);
    PumpWaitingMessages();
    ASSERT_EQ(effect->GetPreset()->GetId(), 10);
    HTREEITEM number = child(child(fireWork, "Paticle 1"), "Number");
    ASSERT_NE(number, nullptr);
    tree.SelectItem(number);
    PumpWaitingMessages();
    auto* editor = dynamic_cast<CGraphTableCtrl*>(page->GetDlgItem(CParticleDlg::kCurveEditor));
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->GetWindowText(), "Number");
    CGraphTable table = editor->Table();
    ASSERT_GT(table.Points().GetSize(), 0);
    const float raised = table.Points()[0].y + 30.0f;
    table.Points()[0].y = raised;
    editor->SetTable(table);
    NMHDR changed{editor->GetSafeHwnd(), static_cast<UINT_PTR>(CParticleDlg::kCurveEditor), CVN_CHANGED};
    page->SendMessage(WM_NOTIFY, CParticleDlg::kCurveEditor, reinterpret_cast<LPARAM>(&changed));
    auto* shape = dynamic_cast<CComboBox*>(page->GetDlgItem(CParticleDlg::kShape));
    ASSERT_NE(shape, nullptr);
    shape->SetCurSel(shape->FindStringExact(-1, "Firgure"));
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CParticleDlg::kShape, CBN_SELCHANGE), reinterpret_cast<LPARAM>(shape->GetSafeHwnd()));
    auto* progress = dynamic_cast<CEditCtrl*>(page->GetDlgItem(CParticleDlg::kProgress));
    ASSERT_NE(progress, nullptr);
    progress->SetValue(50);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CParticleDlg::kProgress, CCN_CHANGE), 0);
    PumpWaitingMessages();
    // The project file does not keep "Progress": a reopened effect has the cycle of 100 steps.
    const auto expectSettings = [&](CParticleEffect& e, int cycleLength) {
        EXPECT_EQ(e.GetPreset()->GetId(), 10);
        EXPECT_EQ(e.System().shape, kShapeFigure);
        EXPECT_EQ(e.cycleLength, cycleLength);
        EXPECT_EQ(e.GetPreset()->emitters[1]->Curve(kCurveNumber).table.Points()[0].y, raised);
    };
    expectSettings(*effect, 50);

    // Every frame from the second on streams sprites off the star and differs from the one before.
    const auto expectStreaming = [&](const std::vector<std::vector<DWORD>>& frames) {
        ASSERT_EQ(frames.size(), 21u);
        for (size_t i = 1; i < frames.size(); ++i) {
            EXPECT_GT(beside(frames[i]), 20) << "frame " << i;
            EXPECT_NE(frames[i], frames[i - 1]) << "frame " << i;
        }
    };
    expectStreaming(Export(folder.File("particles.gif")));

    const std::string project = folder.File("particles.anb");
    SendCommandWithFile(frame, ID_FILE_SAVE_AS, project);
    ASSERT_TRUE(std::filesystem::exists(project));
    EmptyTheStartingProject();
    s.SetModifiedFlag(FALSE);
    SendCommandWithFile(frame, ID_FILE_OPEN, project);
    ASSERT_EQ(s.GetObjectCount(), 1);
    auto* reopened = dynamic_cast<CParticleEffect*>(s.GetObjectAt(0)->GetFormEffect());
    ASSERT_NE(reopened, nullptr);
    expectSettings(*reopened, 100);
    reopened->Random().Seed(7);
    expectStreaming(Export(folder.File("reopened.gif")));
}

TEST_F(FormEffectsFromTheMenuTest, AWaterWaveExportsAsTheFramesTheProgramRenders)
{
    std::vector<std::vector<DWORD>> plainFrames;
    golden::CGoldenPicture* picture = StartWithSixFrames(plainFrames);

    // Water wave keyed from Progress 0 at frame 0 to 20 at frame 5.
    Choose(7, 0, 5, 0);
    auto* effect = dynamic_cast<CWaterWobbleForm*>(picture->GetFormEffect());
    ASSERT_NE(effect, nullptr);
    CEffectKeyTrack& track = *picture->GetKeySet().GetFormEffectTrack();
    ASSERT_EQ(track.GetKeyCount(), 2);
    effect->Wave().Key().progress = 20.0f;
    picture->SetFrame(5, 1);
    GetScene().GetFrameList()->InvalidateObjectFrames(picture);
    ExpectRenderedFrames(Export(folder.File("wave.gif")), plainFrames, 6, {1, 2, 3, 4, 5});
}

TEST_F(FormEffectsFromTheMenuTest, TheHandEditedFormsShowTheirPanelsAndAFreeFormStrokeExportsKeyed)
{
    Start();
    golden::CGoldenPicture* picture = AddPicture(5);
    GetScene().SetFrameRange(0, 5);
    const std::vector<std::vector<DWORD>> plainFrames = Export(folder.File("plain.gif"));
    const struct {
        int id, templateId;
    } cases[] = {{1, 564}, {4, 1153}, {0, 387}};
    for (const auto& c : cases) {
        CModalScript::Reset();
        Choose(c.id, 0, 4, 0);
        ASSERT_EQ(picture->GetFormEffect()->GetType(), c.id);
        const auto dialogs = CModalScript::Records(ModalKind::Dialog);
        ASSERT_FALSE(dialogs.empty());
        EXPECT_EQ(dialogs.back().flags, 1459u) << c.id;
        CEffectSettingsDlg* dialog = picture->GetFormEffect()->GetSettingsDialog();
        ASSERT_NE(dialog, nullptr) << c.id;
        EXPECT_EQ(dialog->GetTemplateId(), c.templateId);
        CEffectPage* page = GetAttributePanel()->GetFormEffectPage();
        EXPECT_EQ(page->TypeAt(page->GetSelectedIndex()), c.id);
        CRect area, shown;
        page->GetDlgItem(CEffectPage::kSettingsArea)->GetWindowRect(&area);
        dialog->GetWindowRect(&shown);
        EXPECT_EQ(shown.TopLeft(), area.TopLeft()) << c.id;
    }

    // Free form at rest at frame 0, after an Enlarge stroke at frame 4.
    auto* form = dynamic_cast<CFreeForm*>(picture->GetFormEffect());
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(picture->GetKeySet().GetFormEffectTrack()->GetKeyCount(), 2);
    SetDeformTool(static_cast<int>(DeformTool::Enlarge));
    form->SetToolRadius(30.0f);
    form->SetStrength(60.0f);
    const RECT r = form->GetRect();
    const CFPoint c(static_cast<float>(r.left + r.right) / 2.0f, static_cast<float>(r.top + r.bottom) / 2.0f);
    for (int tick = 0; tick < 10; ++tick) form->ApplyTimerTool(c);
    form->SetDirty(1);
    picture->SetFrame(4, 1);
    GetScene().GetFrameList()->InvalidateObjectFrames(picture);
    ExpectRenderedFrames(Export(folder.File("free_form.gif")), plainFrames, 5, {1, 2, 3, 4});
}

// Feature Form with one form line moved at its last key, and Morpher keyed from 0 (the
// destination picture) to 100 (the object) over six frames: giflib reads the frames the
// program renders.
TEST_F(FormEffectsFromTheMenuTest, FeatureFormAndMorpherExportAsTheFramesTheProgramRenders)
{
    std::vector<std::vector<DWORD>> plainFrames;
    golden::CGoldenPicture* picture = StartWithSixFrames(plainFrames);

    // Feature Form: a bent line over the picture's middle, pulled down by 20 at frame 5.
    Choose(1005, 0, 5, 0);
    auto* feature = dynamic_cast<CFeatureForm*>(picture->GetFormEffect());
    ASSERT_NE(feature, nullptr);
    const RECT r = feature->GetRect();
    const float cx = static_cast<float>(r.left + r.right) / 2, cy = static_cast<float>(r.top + r.bottom) / 2;
    const std::vector<CFPoint> line = {{cx - 25, cy - 10}, {cx, cy}, {cx + 25, cy - 10}};
    AddLine(feature->FeatureLines(), line);
    AddLine(feature->FormLines(), line);
    picture->SetFrame(0, 1);
    feature->FormLines().GetLineArray()[0]->points[1].y += 20.0f;
    picture->SetFrame(5, 1);
    GetScene().GetFrameList()->InvalidateObjectFrames(picture);
    ExpectRenderedFrames(Export(folder.File("feature.gif")), plainFrames, 6, {1, 2, 3, 4, 5});

    // Morpher over the six frames, towards a plain red destination.
    const int w = r.right - r.left, h = r.bottom - r.top;
    std::vector<DWORD> red(static_cast<size_t>(w * h), 0xFFE02020u);
    const std::string destination = folder.File("red.tga");
    ASSERT_TRUE(CImageFile().Save(destination, 0, 0, w, h, red.data()));
    Choose(2, 0, 5, 0);
    auto* morpher = dynamic_cast<CMorpher*>(picture->GetFormEffect());
    ASSERT_NE(morpher, nullptr);
    morpher->SetDestinationPath(destination);
    CEffectKeyTrack& track = *picture->GetKeySet().GetFormEffectTrack();
    ASSERT_EQ(track.GetKeyCount(), 2);
    for (int k = 0; k < 2; ++k) {
        auto* key = dynamic_cast<CEffectKey*>(track.GetKey(k));
        ASSERT_NE(key, nullptr);
        auto* progress = dynamic_cast<CMorpherKey*>(key->value.params.get());
        ASSERT_NE(progress, nullptr);
        progress->progress = key->GetFrame() == 0 ? 0.0f : 100.0f;
    }
    GetScene().GetFrameList()->InvalidateObjectFrames(picture);
    const std::vector<std::vector<DWORD>> frames = Export(folder.File("morpher.gif"));
    ExpectRenderedFrames(frames, plainFrames, 6, {0, 1, 2, 3, 4});
    ASSERT_EQ(frames.size(), 6u);
    // Frame 0 is the destination where the picture stands, frame 5 the object itself.
    int redPixels = 0, picturePixels = 0;
    const size_t width = static_cast<size_t>(golden::kCanvasWidth);
    const int mx = golden::kCanvasWidth / 2, my = golden::kCanvasHeight / 2;
    for (int y = my - h / 4; y < my + h / 4; ++y)
        for (int x = mx - w / 4; x < mx + w / 4; ++x) {
            const DWORD p = frames[0][static_cast<size_t>(y) * width + static_cast<size_t>(x)];
            redPixels += ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) < 0x50 && (p & 0xFF) < 0x50;
            ++picturePixels;
        }
    EXPECT_GT(redPixels, picturePixels * 9 / 10);
    EXPECT_LE(MeanDifference(frames[5], plainFrames[5].data(), frames[5].size()), 4.0);
}

// At the main window's first size the attribute panel is shorter than the Morpher's panel
// template: the views give up height so that Progress, "Warp" and Zoom stay on the page.
TEST_F(FormEffectsFromTheMenuTest, TheMorphersPanelFitsItsControlsIntoTheVisiblePage)
{
    Start();
    golden::CGoldenPicture* picture = AddPicture(5);
    Choose(2, 0, 4, 0);
    ASSERT_NE(dynamic_cast<CMorpher*>(picture->GetFormEffect()), nullptr);
    auto* panel = dynamic_cast<CMorpherDlg*>(picture->GetFormEffect()->GetSettingsDialog());
    ASSERT_NE(panel, nullptr);
    PumpWaitingMessages();
    CEffectPage* page = GetAttributePanel()->GetFormEffectPage();
    CRect visible, shown;
    page->GetClientRect(&visible);
    page->ClientToScreen(&visible);
    panel->GetWindowRect(&shown);
    CRect area;
    page->GetDlgItem(CEffectPage::kSettingsArea)->GetWindowRect(&area);
    ASSERT_LT(visible.bottom, area.bottom) << "the page shows the whole template here; the case is not met";
    EXPECT_LE(shown.bottom, visible.bottom);
    for (int id : {CMorpherDlg::kProgress, CMorpherDlg::kWarp, CMorpherDlg::kZoom, CMorpherDlg::kHScroll, CMorpherDlg::kVScroll}) {
        CWnd* control = panel->GetDlgItem(id);
        ASSERT_NE(control, nullptr) << id;
        CRect r;
        control->GetWindowRect(&r);
        EXPECT_GE(r.top, shown.top) << id;
        EXPECT_LE(r.bottom, visible.bottom) << id;
    }
    // The two views share what is left, one above the other, and stay above the bars.
    CRect source, destination, bar;
    panel->SourceView().GetWindowRect(&source);
    panel->DestinationView().GetWindowRect(&destination);
    panel->HorizontalBar().GetWindowRect(&bar);
    EXPECT_EQ(source.bottom, destination.top);
    EXPECT_LE(destination.bottom, bar.top);
    EXPECT_GE(source.Height(), 40);
    EXPECT_LE(std::abs(source.Height() - destination.Height()), 1);
}
