/*
 * Runs painter filters and checks the pixels, undo counts and dialog state they leave.
 * Whole-command tests put painters in the scene, queue a scripted answer for each dialog, call
 * RunPainterFilter and compare pixel copies taken before and after. Direct tests fill a filter's
 * source, set its current value, call Apply and read work. Threaded tests start the preview thread
 * by hand and steer it through SetPending. The scene, the selection area, the command manager and
 * the modal script are shared between tests, so they are reset around or inside them, and an
 * answer must be pushed before the command that opens its dialog.
 */
#include "PainterFixture.h"

#include "geometry/ParallelRows.h"

#include "formfx/Morpher.h"
#include "model/Comandmanger.h"
#include "paint/PainterFilterList.h"
#include "panels/AdjustFilters.h"
#include "panels/ColorEmbossFilter.h"
#include "panels/EyeLightDlg.h"
#include "panels/ColorTextureDlg.h"
#include "panels/FillFilter.h"
#include "panels/FilterSetupDlg.h"
#include "panels/PainterFilters.h"
#include "panels/TextureProcessFilter.h"
#include "paint/TextureEffectRegistry.h"
#include "platform/ComboBox.h"
#include "platform/ModalScript.h"

#include <atomic>
#include <functional>
#include <chrono>
#include <thread>

namespace {

// Returns a copy, not a view, so a snapshot stays valid when a filter or an undo later gives the
// painter another picture. The painter must have an image, since the pointer is dereferenced
// unchecked.
std::vector<DWORD> Pixels(const CPainter& p)
{
    const CArgbImage& im = *p.GetImage();
    return std::vector<DWORD>(im.pixels, im.pixels + im.PixelCount());
}

class PainterFilterTest : public PainterTest {
protected:
    void SetUp() override
    {
        // The base fixture comes up first and goes down last, so the clearing here happens while
        // it is in place. Without it, undo entries and unused dialog answers would carry over into
        // the next test, and a check for an absolute undo count of 0 would depend on test order.
        PainterTest::SetUp();
        GetComandManager().Clear();
        CModalScript::Reset();
    }
    void TearDown() override
    {
        CModalScript::Reset();
        GetComandManager().Clear();
        PainterTest::TearDown();
    }
    // Adds a patterned 12 by 8 painter centred on (6, 4), so scene and picture coordinates
    // coincide: scene pixel (x, y) is index y * 12 + x. The scene owns the painter; the returned
    // pointer is borrowed and must be fetched again after an undo, which may replace the object.
    // Painters added one after another lie on top of each other with equal pixels.
    CPainter* AddPainter(bool selected)
    {
        auto p = MakePainter(12, 8, CFPoint(6, 4), Pattern);
        CPainter* raw = p.get();
        raw->SetSelected(selected ? 1 : 0);
        GetScene().AddObject(std::move(p));
        return raw;
    }
};

TEST_F(PainterFilterTest, MenuHoldsTheFiltersInRegistrationOrder)
{
    const CPainterFilterList& list = GetPainterFilterList();
    std::vector<std::string> menu, color;
    // One pass splits the list by kind while keeping its order, so both expectations test
    // registration order within their own kind.
    for (int i = 0; i < list.GetCount(); ++i)
        (list.GetAt(i).kind == 0 ? menu : color).push_back(list.GetAt(i).name);
    EXPECT_EQ(menu, (std::vector<std::string>{"Blur", "Fill", "Color Emboss", "Texture Process", "Mirror", "Flip", "Emboss",
                                              "Edge", "Reverse Alpha", "Pencil Paint"}));
    EXPECT_EQ(color, (std::vector<std::string>{"Saturation/Hue Adjust", "Curve Adjust", "Brightness/Contrast", "Negative",
                                               "Pesudo Color", "Threshold", "Gamma", "Gray", "Sharpen", "Color Quantize"}));
    // The index counts both kinds together. Five colour filters precede Threshold, so seven of
    // kind 0 must be registered before it: 5 + 7 = 12. A filter inserted ahead of it shifts this
    // position even if it belongs to the other kind.
    EXPECT_EQ(list.GetAt(12).name, "Threshold");  // command 30012
}

// A filter and its undo each give the painter a new picture; a Morpher and its panel read the
// picture the painter has, not the one freed.
TEST_F(PainterFilterTest, FormEffectFollowsThePictureAFilterAndItsUndoReplace)
{
    // The effect is attached before the filter runs, because the point is whether it follows the
    // swap of pictures. The painter takes ownership of it.
    AddPainter(true)->SetFormEffect(std::make_unique<CMorpher>());
    // Undo may put a new painter in the old one's place: the scene's is checked.
    auto expectCurrent = [&] {
        auto* painter = dynamic_cast<CPainter*>(GetScene().GetObjectAt(0));
        // ASSERT leaves just this lambda; the test body goes on with the next step after a failure
        // here.
        ASSERT_NE(painter, nullptr);
        auto* morpher = dynamic_cast<CMorpher*>(painter->GetFormEffect());
        ASSERT_NE(morpher, nullptr);
        // Compares addresses, not contents: an equal copy of the old picture would not do.
        EXPECT_EQ(morpher->GetSourceImage(), painter->GetImage());
        const SIZE size = morpher->GetBitmapSize();
        EXPECT_EQ(size.cx, painter->GetImage()->Width());
        EXPECT_EQ(size.cy, painter->GetImage()->Height());
    };
    CEdgeFilter filter;
    RunPainterFilterObject(filter);
    expectCurrent();
    GetComandManager().Undo();
    expectCurrent();
}

TEST_F(PainterFilterTest, FilterWithoutDialogIsOneUndoPairOnTheCurrentPainter)
{
    CPainter* painter = AddPainter(true);
    AddPainter(false);
    const std::vector<DWORD> before = Pixels(*painter);
    const int undo = GetComandManager().GetUndoCount();
    // The filter is a local object rather than a RunPainterFilter template call, so its pass count
    // can be read afterwards. The count stays 0 because no dialog preview ran.
    CNegativeFilter filter;
    RunPainterFilterObject(filter);
    EXPECT_EQ(filter.PreviewPasses(), 0);
    std::vector<DWORD> negated = before;
    // The XOR flips the three colour bytes and leaves alpha alone: 0x80102030 becomes 0x80EFDFCF.
    for (DWORD& c : negated) c ^= 0x00FFFFFFu;
    EXPECT_EQ(Pixels(*painter), negated);
    // One command adds two entries, and the single Undo below takes both back.
    EXPECT_EQ(GetComandManager().GetUndoCount(), undo + 2);
    GetComandManager().Undo();
    EXPECT_EQ(Pixels(*dynamic_cast<CPainter*>(GetScene().GetObjectAt(0))), before);
}

TEST_F(PainterFilterTest, SeveralPaintersRunInsideTheProgressAsOneEntry)
{
    CPainter* a = AddPainter(true);
    CPainter* b = AddPainter(true);
    const std::vector<DWORD> before = Pixels(*a);
    const int undo = GetComandManager().GetUndoCount();
    RunPainterFilter<CMirrorFilter>();
    // Both painters were made from the same pattern, so one snapshot and one expected result serve
    // for the two.
    std::vector<DWORD> mirrored = before;
    MirrorPixels(mirrored.data(), 12, 8);
    EXPECT_EQ(Pixels(*a), mirrored);
    EXPECT_EQ(Pixels(*b), mirrored);
    // The count grows by 2, just as for one painter, so a single Undo has to restore both.
    EXPECT_EQ(GetComandManager().GetUndoCount(), undo + 2);
    GetComandManager().Undo();
    EXPECT_EQ(Pixels(*dynamic_cast<CPainter*>(GetScene().GetObjectAt(0))), before);
    EXPECT_EQ(Pixels(*dynamic_cast<CPainter*>(GetScene().GetObjectAt(1))), before);
}

TEST_F(PainterFilterTest, FiltersChangeOnlyTheSelectedPixels)
{
    // Pairs each menu command with the bare pixel function it should amount to, so the expected
    // picture is computed without the filter machinery.
    struct Case {
        const char* name;
        void (*command)();
        void (*kernel)(DWORD*, int, int);
    };
    const Case cases[] = {
        {"Negative", &RunPainterFilter<CNegativeFilter>, NegativePixels},
        {"Mirror", &RunPainterFilter<CMirrorFilter>, MirrorPixels},
        {"Edge", &RunPainterFilter<CEdgeFilter>, EdgePixels},
        {"Gray", &RunPainterFilter<CGrayFilter>, GrayPixels},
        {"Pesudo Color", &RunPainterFilter<CPseudoColorFilter>, PseudoColorPixels},
    };
    // Right and bottom are exclusive: x runs 2 to 6 and y 2 to 5, which gives the 5 by 4 block
    // used below.
    const RECT selection{2, 2, 7, 6};  // scene pixels; the painter covers 0..12 x 0..8
    for (const Case& c : cases) {
        for (bool selected : {false, true}) {
            // Each round starts from an empty scene, so the painter of the round before is not
            // selected and filtered along with the new one.
            DestroyScene();
            CPainter* painter = AddPainter(true);
            if (selected) {
                Area().SetRectangle(selection);
                Area().BuildMask(0);
            }
            const std::vector<DWORD> before = Pixels(*painter);
            c.command();
            std::vector<DWORD> expected = before;
            if (selected) {
                // The kernel gets the selected pixels packed as a picture of their own, because a
                // result that depends on position or neighbours must come from the block and not
                // from the pixels around it. Block index 0 is picture index 2 * 12 + 2 = 26, and
                // block index 19 is 5 * 12 + 6 = 66; the second loop writes the results back in
                // the same order.
                std::vector<DWORD> block;
                for (LONG y = selection.top; y < selection.bottom; ++y)
                    for (LONG x = selection.left; x < selection.right; ++x) block.push_back(before[y * 12 + x]);
                c.kernel(block.data(), 5, 4);
                for (LONG y = selection.top, i = 0; y < selection.bottom; ++y)
                    for (LONG x = selection.left; x < selection.right; ++x) expected[y * 12 + x] = block[static_cast<std::size_t>(i++)];
            } else {
                c.kernel(expected.data(), 12, 8);
            }
            EXPECT_EQ(Pixels(*painter), expected) << c.name << (selected ? " with a selection" : "");
            // The area outlives the scene, so it is cancelled here; otherwise the next case's
            // round without a selection would still be masked.
            Area().Cancel();
        }
    }
}

TEST_F(PainterFilterTest, ColourAdjustmentsKeepAlpha)
{
    struct Case {
        const char* name;
        float hue;
        float saturation;
        DWORD in;
        DWORD out;
    };
    // Hue 100 stands for half a turn of the colour circle, which takes red to cyan. Saturation
    // -100 raises the channels to the largest one, so FF, 80, 00 becomes FF, FF, FF and not a
    // weighted grey. The alphas 0x80 and 0x40 must come through unchanged.
    const Case cases[] = {
        {"hue 100 turns red to cyan", 100.0f, 0.0f, 0x80FF0000u, 0x8000FFFFu},
        {"saturation -100 greys", 0.0f, -100.0f, 0x40FF8000u, 0x40FFFFFFu},
    };
    for (const Case& c : cases) {
        CSaturationHueFilter filter;
        filter.source.Create(RECT{0, 0, 2, 1});
        filter.source.Fill(c.in);
        filter.current.adjust.hue = c.hue;
        filter.current.adjust.saturation = c.saturation;
        filter.Apply();
        EXPECT_EQ(filter.work.pixels[0], c.out) << c.name;
        EXPECT_EQ(filter.work.pixels[1], c.out) << c.name;
    }
}

// A blur whose every pass is slow, to see that quick changes are coalesced.
class SlowFilter : public CSelectionFilter {
public:
    std::string GetName() const override { return "Slow"; }
    void Apply() override
    {
        // The 20 ms pass is far longer than the loop of SetPending calls needs, so many values
        // arrive during one pass.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        work = source;
        applied = current;
    }
    // Atomic because Apply writes it on the preview thread while the test polls it. It starts at
    // -1, a value the test never sends.
    std::atomic<int> applied{-1};
};

TEST_F(PainterFilterTest, QuickChangesGiveAFewPassesEndingWithTheLastValue)
{
    SlowFilter filter;
    CFilterSetupDlg dialog(&filter, "Slow", false);
    filter.StartThread(&dialog);
    EXPECT_FALSE(IsFilterPreviewStopped());
    for (int i = 0; i < 100; ++i) filter.SetPending(i);
    // Polls for at most 500 * 10 ms = 5 s. Values in between may be skipped, but the last one, 99,
    // must reach Apply.
    for (int wait = 0; wait < 500 && filter.applied != 99; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The thread is stopped before the final checks, so no further pass can change what they read.
    filter.StopThread();
    EXPECT_TRUE(IsFilterPreviewStopped());
    EXPECT_EQ(filter.applied, 99);
    // One pass per value would make 100. The bound of 6 leaves room for the starting pass, the
    // last value and a few on a slow machine.
    EXPECT_LE(filter.PreviewPasses(), 6);
}

// A pass that waits, once it runs for value 1, until the test lets it go on; then it works in
// bands and stamps its value into the first pixel.
class GatedFilter : public CSelectionFilter {
public:
    std::string GetName() const override { return "Gated"; }
    void Apply() override
    {
        work = source;
        // Just the pass for value 1 waits at the gate, so the starting pass and the pass for 2 run
        // straight through. The wait ends after about 10 s at the latest, which keeps a failing
        // test from hanging.
        if (current == 1) {
            started = true;
            for (int wait = 0; wait < 10000 && !open; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::atomic<int> bands{0};
        // Asks for 64 rows in bands of at least one. The counter shows whether ParallelRows still
        // hands out work once the pass has been cancelled.
        ParallelRows(64, 1, [&](int, int) { ++bands; });
        // Recorded for value 1 alone, so the later pass cannot overwrite it. The initial -1 means
        // the pass never got this far, which differs from 0, meaning it got here and no band ran.
        if (current == 1) bandsOfOne = bands.load();
        work.pixels[0] = static_cast<DWORD>(current);
    }
    std::atomic<bool> started{false}, open{false};
    std::atomic<int> bandsOfOne{-1};
};

TEST_F(PainterFilterTest, ANewValueCancelsThePassInProgressWhichIsNeverShown)
{
    GatedFilter filter;
    // Apply writes to the first pixel, so the source must not be empty.
    filter.source.Create(RECT{0, 0, 4, 4});
    CFilterSetupDlg dialog(&filter, "Gated", false);
    filter.StartThread(&dialog);
    // Evaluates the condition once more after the loop, so the caller's ASSERT tells success from
    // a timeout.
    auto waitFor = [](const std::function<bool()>& done) {
        for (int wait = 0; wait < 10000 && !done(); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return done();
    };
    // Starting the thread brings one pass for the initial value. Waiting for it gives the later
    // count a known base of 1.
    ASSERT_TRUE(waitFor([&] { return filter.PreviewPasses() == 1; }));
    filter.SetPending(1);
    ASSERT_TRUE(waitFor([&] { return filter.started.load(); }));
    // The order matters: value 2 must be pending while the pass for 1 is held at the gate. Were
    // the gate opened first, that pass could finish and be counted before anything cancelled it.
    filter.SetPending(2);
    filter.open = true;
    ASSERT_TRUE(waitFor([&] { return filter.PreviewPasses() >= 2; }));
    filter.StopThread();
    // The pass of 1 stopped before its first band and was dropped: the next preview is 2's.
    EXPECT_EQ(filter.bandsOfOne, 0);
    // One pass for the initial value and one for 2. The cancelled pass does not count, and the
    // stamp in the first pixel confirms whose result was kept.
    EXPECT_EQ(filter.PreviewPasses(), 2);
    EXPECT_EQ(filter.result.pixels[0], 2u);
}

TEST_F(PainterFilterTest, DialogPreviewsThenCancelRestoresAndOkIsOneStep)
{
    CPainter* painter = AddPainter(true);
    const std::vector<DWORD> before = Pixels(*painter);
    std::vector<DWORD> previewed;
    // Builds the action that plays the user while the dialog is open. The value is captured by
    // copy because the parameter is gone by the time the script runs it; the painter and the
    // snapshot are test locals that outlive the command, so references suffice.
    auto moveTo = [&](int value) {
        return [&, value](CWnd* wnd) {
            auto* dialog = static_cast<CFilterSetupDlg*>(wnd);
            EXPECT_EQ(dialog->GetWindowText(), "Blur");
            EXPECT_EQ(dialog->GetDlgItemText(CFilterSetupDlg::IDC_MINIMUM), "0");
            EXPECT_EQ(dialog->GetDlgItemText(CFilterSetupDlg::IDC_MAXIMUM), "50");
            auto* filter = static_cast<CBlurFilter*>(dialog->GetFilter());
            filter->SetPending(value);
            // The first part of the condition waits for the thread to take up the value, the
            // second for a result to exist at all. The current value is already set while its pass
            // is running, so the extra 50 ms afterwards gives that pass time to end.
            for (int wait = 0; wait < 500 && (filter->GetCurrent() != value || !filter->result.pixels); ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // Applied by hand on the test's own thread, so the snapshot on the next line holds the
            // preview.
            dialog->ApplyPreview();
            previewed = Pixels(*painter);
        };
    };
    const int undo = GetComandManager().GetUndoCount();
    const CFPoint place = painter->GetTransform()->position;
    const RECT rect = painter->GetImageRect();
    CModalScript::Push(ModalKind::Dialog, ModalAnswer{.result = IDCANCEL, .act = moveTo(6)});
    RunPainterFilter<CBlurFilter>();
    // Shows that the preview did change the painter; without this the restore check below would
    // pass even if nothing had been previewed.
    EXPECT_NE(previewed, before);
    EXPECT_EQ(Pixels(*painter), before);
    // Restored where it was, not moved.
    EXPECT_EQ(painter->GetTransform()->position.x, place.x);
    EXPECT_EQ(painter->GetTransform()->position.y, place.y);
    EXPECT_EQ(painter->GetImageRect().left, rect.left);
    EXPECT_EQ(painter->GetImageRect().top, rect.top);
    EXPECT_EQ(GetComandManager().GetUndoCount(), undo);

    CModalScript::Push(ModalKind::Dialog, ModalAnswer{.result = IDOK, .act = moveTo(6)});
    RunPainterFilter<CBlurFilter>();
    // OK with the same value must leave exactly the pixels seen in the earlier preview, and one
    // pair of undo entries where Cancel left none.
    EXPECT_EQ(Pixels(*painter), previewed);
    EXPECT_EQ(painter->GetTransform()->position.x, place.x);
    EXPECT_EQ(painter->GetTransform()->position.y, place.y);
    EXPECT_EQ(GetComandManager().GetUndoCount(), undo + 2);
}

}  // namespace

namespace {

// Curve Adjust on one row of pixels, for curve sets built from point lists.
struct CurveCase {
    const char* name;
    // 0 is the master curve, which acts on red, green and blue; 1 is red and 3 is blue.
    int channel;                     // which curve gets the points
    std::vector<CFPoint> points;
    DWORD in;
    DWORD out;
};

TEST(CurveAdjustFilter, TablesFromTheCurves)
{
    // A point's x is the input level and its y the output, so (0, 255) to (255, 0) maps v to 255 -
    // v: 0x10 gives 0xEF, 0x20 gives 0xDF and 0x30 gives 0xCF. An empty point list leaves the
    // curves at identity.
    const CurveCase cases[] = {
        {"identity curves", 0, {}, 0x80102030u, 0x80102030u},
        {"master inverts all three", 0, {CFPoint(0, 255), CFPoint(255, 0)}, 0x80102030u, 0x80EFDFCFu},
        {"red curve inverts red only", 1, {CFPoint(0, 255), CFPoint(255, 0)}, 0x80102030u, 0x80EF2030u},
        {"blue curve inverts blue only", 3, {CFPoint(0, 255), CFPoint(255, 0)}, 0x00102030u, 0x001020CFu},
    };
    for (const CurveCase& c : cases) {
        CCurveAdjustFilter filter;
        if (!c.points.empty())
            filter.current.curves[c.channel].SetPoints(c.points.data(), static_cast<int>(c.points.size()));
        filter.source.Create(RECT{0, 0, 3, 1});
        filter.source.Fill(c.in);
        filter.Apply();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(filter.work.pixels[i], c.out) << c.name;
    }
    // A smoothed curve that overshoots 0..255 between its points gives clamped, defined bytes.
    CCurveAdjustFilter wild;
    const CFPoint zigzag[] = {CFPoint(0, 0), CFPoint(30, 255), CFPoint(60, 0), CFPoint(90, 255), CFPoint(255, 0)};
    wild.current.curves[0].SetPoints(zigzag, 5);
    wild.source.Create(RECT{0, 0, 256, 1});
    // Pixel i is the grey of level i, so all 256 table entries are used. Alpha is 0x7F because a
    // table value outside 0..255 would spill into the neighbouring bytes when packed, and a
    // changed alpha would show it.
    for (int i = 0; i < 256; ++i) wild.source.pixels[i] = 0x7F000000u | static_cast<DWORD>(i) * 0x010101u;
    wild.Apply();
    for (int i = 0; i < 256; ++i) EXPECT_EQ(wild.work.pixels[i] >> 24, 0x7Fu);
}

class CurveAdjustDialogTest : public PainterFilterTest {};

// Reset puts back the shown channel's identity and leaves the other curves; OK applies the rest.
TEST_F(CurveAdjustDialogTest, ResetRestoresTheSelectedChannelOnly)
{
    CPainter* painter = AddPainter(true);
    std::vector<DWORD> inverted = Pixels(*painter);
    for (DWORD& p : inverted) p ^= 0x00FFFFFFu;
    // The second opening follows an OK with changed curves, so it would catch a command that
    // remembered them.
    for (int opening = 0; opening < 2; ++opening) {
        CModalScript::Push(ModalKind::Dialog, ModalAnswer{.result = IDOK, .act = [](CWnd* wnd) {
            auto* dialog = static_cast<CCurveAdjustDlg*>(wnd);
            EXPECT_EQ(dialog->GetWindowText(), "Curve Adjust");
            // Every command starts from four identity curves.
            EXPECT_TRUE(dialog->m_curves == CurveSet());
            const CFPoint down[] = {CFPoint(0, 255), CFPoint(255, 0)};
            // Master and red both invert. If Reset failed to clear red, the red byte would be
            // inverted twice and return to its old value; with red cleared, the master alone
            // inverts the three colour bytes.
            dialog->m_curves.curves[0].SetPoints(down, 2);
            dialog->m_curves.curves[1].SetPoints(down, 2);
            // The channel must be chosen before Reset is pressed, as Reset acts on the one shown.
            dialog->GetDlgItem(CCurveAdjustDlg::IDC_CHANNEL)->SendMessage(CB_SETCURSEL, 1, 0);
            dialog->SendMessage(WM_COMMAND, MAKEWPARAM(CCurveAdjustDlg::IDC_RESET, BN_CLICKED), 0);
            EXPECT_EQ(dialog->Channel(), 1);
        }});
        const std::vector<DWORD> before = Pixels(*painter);
        RunPainterFilter<CCurveAdjustFilter>();
        EXPECT_EQ(Pixels(*painter), inverted) << "master inverted, red reset: every colour byte inverted";
        GetComandManager().Undo();
        // The undo may have put a new painter in the scene, so the pointer is renewed before the
        // next round uses it.
        painter = dynamic_cast<CPainter*>(GetScene().GetObjectAt(0));
        ASSERT_NE(painter, nullptr);
        EXPECT_EQ(Pixels(*painter), before);
    }
}

TEST(TextureProcessFilter, NoEffectKeepsThePixelsAndAnEffectMatchesItsOwnApply)
{
    CTextureProcessFilter filter;
    EXPECT_EQ(filter.current.GetName(), "NoEffect");
    filter.source.Create(RECT{0, 0, 16, 12});
    // The multiplication scatters the index over the colour bytes, so neighbouring pixels differ,
    // and the OR keeps them opaque. A plain fill could hide pixels that were moved.
    for (std::size_t i = 0; i < filter.source.PixelCount(); ++i) filter.source.pixels[i] = 0xFF000000u | static_cast<DWORD>(i * 2654435761u >> 8);
    filter.Apply();
    EXPECT_EQ(std::vector<DWORD>(filter.work.pixels, filter.work.pixels + filter.work.PixelCount()),
              std::vector<DWORD>(filter.source.pixels, filter.source.pixels + filter.source.PixelCount()));

    ASSERT_TRUE(filter.current.SetName("Wood"));
    filter.Apply();
    // A separate reference to the same effect gives the expected picture from its starting
    // settings. It works in place, hence the copy of the source.
    CTextureEffectRef own;
    ASSERT_TRUE(own.SetName("Wood"));
    CArgbImage expected = filter.source;
    own.GetEffect()->Apply(expected);
    EXPECT_EQ(std::vector<DWORD>(filter.work.pixels, filter.work.pixels + filter.work.PixelCount()),
              std::vector<DWORD>(expected.pixels, expected.pixels + expected.PixelCount()));
}

class TextureProcessDialogTest : public PainterFilterTest {};

// The dialog fits each effect's page: OK and Cancel 10 pixels under it, the dialog's bottom 15
// under OK. Cancel leaves the painter as it was; the next command starts with "NoEffect" again.
TEST_F(TextureProcessDialogTest, PageFitsAndCancelKeepsThePixels)
{
    CPainter* painter = AddPainter(true);
    const std::vector<DWORD> before = Pixels(*painter);
    for (int opening = 0; opening < 2; ++opening) {
        CModalScript::Push(ModalKind::Dialog, ModalAnswer{.result = IDCANCEL, .act = [](CWnd* wnd) {
            auto* dialog = static_cast<CTextureProcessDlg*>(wnd);
            EXPECT_EQ(dialog->GetWindowText(), "Texture Effect Setup");
            EXPECT_EQ(dialog->m_effect.GetName(), "NoEffect");
            dialog->SelectEffect(GetTextureEffectRegistry().Find("Wood"));
            EXPECT_EQ(dialog->m_effect.GetName(), "Wood");
            ASSERT_NE(dialog->Page(), nullptr);
            CRect page, ok, cancel, window;
            dialog->Page()->GetWindowRect(&page);
            dialog->GetDlgItem(IDOK)->GetWindowRect(&ok);
            dialog->GetDlgItem(IDCANCEL)->GetWindowRect(&cancel);
            dialog->GetWindowRect(&window);
            // The rectangles all come from GetWindowRect, so they can be compared directly. With a
            // page ending at 200 the buttons start at 210; an OK button 23 high ends at 233 and
            // the dialog at 248.
            EXPECT_EQ(ok.top, page.bottom + 10);
            EXPECT_EQ(cancel.top, page.bottom + 10);
            EXPECT_EQ(window.bottom, ok.bottom + 15);
        }});
        RunPainterFilter<CTextureProcessFilter>();
        EXPECT_EQ(Pixels(*painter), before);
    }
}

}  // namespace

namespace {

class FillFilterTest : public PainterFilterTest {};

// A colour fill covers the selected pixels (all of them without a selection), alpha included.
// Cancel leaves the painter and hides the Color And Texture window; OK is one undo step.
TEST_F(FillFilterTest, ColourFillCoversTheSelectionAndCancelKeepsThePixels)
{
    // The alpha of 0x80 shows that the fill replaces pixels: blending it over the picture would
    // give other bytes. Being constexpr, it can be used in the lambdas below without a capture.
    constexpr DWORD kFill = 0x80336699u;
    const RECT selection{2, 2, 7, 6};
    for (bool selected : {false, true}) {
        DestroyScene();
        // The history goes together with the scene, so the later Undo concerns this round's fill
        // alone.
        GetComandManager().Clear();
        CPainter* painter = AddPainter(true);
        if (selected) {
            Area().SetRectangle(selection);
            Area().BuildMask(0);
        }
        const std::vector<DWORD> before = Pixels(*painter);
        auto pick = [](int answer) {
            return ModalAnswer{.result = answer, .act = [](CWnd* wnd) {
                auto* dialog = static_cast<CColorFillDlg*>(wnd);
                EXPECT_EQ(dialog->GetWindowText(), "Color Fill");
                auto* filter = static_cast<CFillFilter*>(dialog->GetFilter());
                CFillStyle fill;
                fill.type = CFillStyle::kColor;
                fill.color = kFill;
                // The fill goes both to the dialog's own field and to the filter's pending value.
                // The action returns without waiting for a preview, so OK itself has to bring the
                // last value to the painter.
                dialog->m_fill = fill;
                filter->SetPending(fill);
            }};
        };
        CModalScript::Push(ModalKind::Dialog, pick(IDCANCEL));
        RunPainterFilter<CFillFilter>();
        EXPECT_EQ(Pixels(*painter), before);
        // Passes both when the window was never created and when it exists but is hidden.
        EXPECT_FALSE(GetColorTextureDlg().GetSafeHwnd() && GetColorTextureDlg().IsWindowVisible());

        CModalScript::Push(ModalKind::Dialog, pick(IDOK));
        RunPainterFilter<CFillFilter>();
        std::vector<DWORD> expected = before;
        for (LONG y = 0; y < 8; ++y)
            for (LONG x = 0; x < 12; ++x)
                if (!selected || (x >= selection.left && x < selection.right && y >= selection.top && y < selection.bottom))
                    expected[static_cast<std::size_t>(y * 12 + x)] = kFill;
        EXPECT_EQ(Pixels(*painter), expected) << (selected ? "with a selection" : "whole painter");
        GetComandManager().Undo();
        EXPECT_EQ(Pixels(*dynamic_cast<CPainter*>(GetScene().GetObjectAt(0))), before);
        Area().Cancel();
    }
}

}  // namespace

namespace {

// The preview and the restore stay on the painter the command started with: the selection moved
// to another painter behind the dialog does not take the preview along, and the painter deleted
// behind the dialog is neither previewed nor restored (nothing reads it after it is freed).
TEST_F(FillFilterTest, PreviewStaysOnThePainterTheCommandStartedWith)
{
    constexpr DWORD kFill = 0xFF336699u;
    CPainter* first = AddPainter(true);
    CPainter* second = AddPainter(false);
    const std::vector<DWORD> secondBefore = Pixels(*second);
    const std::vector<DWORD> filled(secondBefore.size(), kFill);
    CModalScript::Push(ModalKind::Dialog, ModalAnswer{.result = IDCANCEL, .act = [&](CWnd* wnd) {
        auto* dialog = static_cast<CColorFillDlg*>(wnd);
        auto* filter = static_cast<CFillFilter*>(dialog->GetFilter());
        CFillStyle fill;
        fill.type = CFillStyle::kColor;
        fill.color = kFill;
        filter->SetPending(fill);
        // Each turn gives the preview thread 10 ms and then applies whatever it has finished, for
        // 5 s at most. The comparison is with a full picture of the fill colour, as nothing
        // restricts the area.
        for (int wait = 0; wait < 500 && Pixels(*first) != filled; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            dialog->ApplyPreview();
        }
        ASSERT_EQ(Pixels(*first), filled);
        // The selection changes hands while the dialog is open; the preview message that follows
        // must still go to the first painter.
        first->SetSelected(0);
        second->SetSelected(1);
        ApplyFilterPreviewMessage(dialog);
        EXPECT_EQ(Pixels(*first), filled);
        EXPECT_EQ(Pixels(*second), secondBefore);
        // The pointer to the first painter dangles from here on, so just the second one is read
        // below. The Cancel that ends the dialog then finds no painter to restore.
        GetScene().DeleteObjectAt(GetScene().IndexOfObject(first));
        ApplyFilterPreviewMessage(dialog);
        EXPECT_EQ(Pixels(*second), secondBefore);
    }});
    RunPainterFilter<CFillFilter>();
    EXPECT_EQ(Pixels(*second), secondBefore);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 0);
}

}  // namespace

namespace {

// Color Emboss on small sources: the relief's interior, its edges and its alpha.
std::vector<DWORD> Emboss(int w, int h, DWORD sourceColour, const std::function<void(CColorEmbossStyle&)>& set)
{
    CColorEmbossFilter filter;
    if (set) set(filter.current);
    filter.source.Create(RECT{0, 0, w, h});
    filter.source.Fill(sourceColour);
    filter.Apply();
    return std::vector<DWORD>(filter.work.pixels, filter.work.pixels + filter.work.PixelCount());
}

// True for pixels that get relief: the border is two pixels wide at the left and top but one at
// the right and bottom. For 12 by 10 that leaves x from 2 to 10 and y from 2 to 8; a width of 3
// leaves none.
bool Interior(int x, int y, int w, int h) { return x >= 2 && y >= 2 && x < w - 1 && y < h - 1; }

TEST(ColorEmbossFilter, ReliefFromTheLuminanceInTheBackgroundsColours)
{
    constexpr DWORD kBackground = 0xffaf8f00u;
    const int w = 12, h = 10;
    // A black source is flat: inside, a surface facing up (the lights stand at different places
    // above it, so the shade moves by a level or two), the background's alpha; the background on
    // the edge rows and columns.
    const std::vector<DWORD> flat = Emboss(w, h, 0xFF000000u, nullptr);
    // The pixel at (5, 5) is the reference for the rest of the interior, whose blue, green and red
    // may each differ from it by up to 2.
    const DWORD inside = flat[static_cast<std::size_t>(5 * w + 5)];
    EXPECT_NE(inside, kBackground);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const DWORD p = flat[static_cast<std::size_t>(y * w + x)];
            EXPECT_EQ(p >> 24, 0xFFu);
            if (!Interior(x, y, w, h)) {
                EXPECT_EQ(p, kBackground) << x << "," << y;
                continue;
            }
            for (int shift : {0, 8, 16})
                EXPECT_LE(std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((inside >> shift) & 0xFF)), 2)
                    << x << "," << y;
        }

    struct Case {
        const char* name;
        int w, h;
        std::function<void(CColorEmbossStyle&)> set;
        // Gets whether the pixel is interior as well, since a case may expect different colours on
        // the edges.
        std::function<bool(DWORD pixel, bool interior)> holds;
    };
    const Case cases[] = {
        {"narrower than 4 pixels: the background", 3, 8, nullptr, [](DWORD p, bool) { return p == kBackground; }},
        {"transparent background: transparent", w, h, [](CColorEmbossStyle& s) { s.background.color = 0x00406080u; },
         [](DWORD p, bool) { return (p >> 24) == 0; }},
        {"no lights: black inside, background on the edges", w, h,
         [](CColorEmbossStyle& s) { for (CLight& l : s.lights) l.enabled = 0; },
         [](DWORD p, bool interior) { return interior ? p == 0xFF000000u : p == kBackground; }},
    };
    for (const Case& c : cases) {
        const std::vector<DWORD> out = Emboss(c.w, c.h, 0xFF000000u, c.set);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                EXPECT_TRUE(c.holds(out[static_cast<std::size_t>(y * c.w + x)], Interior(x, y, c.w, c.h)))
                    << c.name << " at " << x << "," << y;
    }

    // A bright source is a plateau: its border bevel takes more pixels as the width grows.
    auto bevelled = [&](float width) {
        const std::vector<DWORD> out = Emboss(40, 40, 0xFFFFFFFFu, [width](CColorEmbossStyle& s) { s.width = width; });
        const DWORD top = out[static_cast<std::size_t>(20 * 40 + 20)];
        int n = 0;
        for (int y = 2; y < 39; ++y)
            for (int x = 2; x < 39; ++x) n += out[static_cast<std::size_t>(y * 40 + x)] != top;
        return n;
    };
    EXPECT_LT(bevelled(10.0f), bevelled(60.0f));
}

class ColorEmbossDialogTest : public PainterFilterTest {};

// Cancel in the eye and light dialog puts back the lights the style had when Light was pressed,
// after the preview followed the changed ones.
TEST_F(ColorEmbossDialogTest, CancelledLightsComeBack)
{
    CPainter* painter = AddPainter(true);
    const std::vector<DWORD> before = Pixels(*painter);
    CColorEmbossStyle start;
    CModalScript::Push(ModalKind::Dialog, ModalAnswer{.result = IDCANCEL, .act = [&](CWnd* wnd) {
        auto* dialog = static_cast<CColorEmbossDlg*>(wnd);
        EXPECT_EQ(dialog->GetWindowText(), "Color Emboss");
        EXPECT_TRUE(dialog->m_style == start);
        auto* filter = static_cast<CColorEmbossFilter*>(dialog->GetFilter());
        // The inner answer is queued while the outer dialog is already running, because it is the
        // Light button pressed below that uses it up.
        CModalScript::Push(ModalKind::Dialog, ModalAnswer{.result = IDCANCEL, .act = [dialog, filter](CWnd*) {
            EXPECT_EQ(ActiveEmbossDlg, dialog);
            CLight moved[3] = {dialog->m_style.lights[0], dialog->m_style.lights[1], dialog->m_style.lights[2]};
            moved[0].enabled = 0;
            moved[2].enabled = 1;
            TheEyeLightDlg().SetLights(moved, dialog->m_style.eye);
            // Called by hand in place of a user's change in the light dialog. The two checks after
            // it show that the changed lights reached the filter, so the later comparison with the
            // starting style proves a real restore.
            dialog->OnLightsChanged();
            EXPECT_EQ(filter->pending.lights[0].enabled, 0);
            EXPECT_EQ(filter->pending.lights[2].enabled, 1);
        }});
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(CColorEmbossDlg::IDC_LIGHT, BN_CLICKED), 0);
        // The button message returns after the light dialog has closed, so these checks see the
        // state after its Cancel: no active emboss dialog, and the starting style both in the
        // dialog and in the filter's pending value.
        EXPECT_EQ(ActiveEmbossDlg, nullptr);
        EXPECT_TRUE(dialog->m_style == start);
        EXPECT_TRUE(filter->pending == start);
    }});
    RunPainterFilter<CColorEmbossFilter>();
    EXPECT_EQ(Pixels(*painter), before);
}

}  // namespace
