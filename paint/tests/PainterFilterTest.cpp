#include "PainterFixture.h"

#include "model/Comandmanger.h"
#include "paint/PainterFilterList.h"
#include "panels/AdjustFilters.h"
#include "panels/FilterSetupDlg.h"
#include "panels/PainterFilters.h"
#include "platform/ModalScript.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::vector<DWORD> Pixels(const CPainter& p)
{
    const CArgbImage& im = *p.GetImage();
    return std::vector<DWORD>(im.pixels, im.pixels + im.PixelCount());
}

class PainterFilterTest : public PainterTest {
protected:
    void SetUp() override
    {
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
    for (int i = 0; i < list.GetCount(); ++i)
        (list.GetAt(i).kind == 0 ? menu : color).push_back(list.GetAt(i).name);
    EXPECT_EQ(menu, (std::vector<std::string>{"Blur", "Fill", "Color Emboss", "Texture Process", "Mirror", "Flip", "Emboss",
                                              "Edge", "Reverse Alpha", "Pencil Paint"}));
    EXPECT_EQ(color, (std::vector<std::string>{"Saturation/Hue Adjust", "Curve Adjust", "Brightness/Contrast", "Negative",
                                               "Pesudo Color", "Threshold", "Gamma", "Gray", "Sharpen", "Color Quantize"}));
    EXPECT_EQ(list.GetAt(12).name, "Threshold");  // command 30012
}

TEST_F(PainterFilterTest, FilterWithoutDialogIsOneUndoPairOnTheCurrentPainter)
{
    CPainter* painter = AddPainter(true);
    AddPainter(false);
    const std::vector<DWORD> before = Pixels(*painter);
    const int undo = GetComandManager().GetUndoCount();
    CNegativeFilter filter;
    RunPainterFilterObject(filter);
    EXPECT_EQ(filter.PreviewPasses(), 0);
    std::vector<DWORD> negated = before;
    for (DWORD& c : negated) c ^= 0x00FFFFFFu;
    EXPECT_EQ(Pixels(*painter), negated);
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
    std::vector<DWORD> mirrored = before;
    MirrorPixels(mirrored.data(), 12, 8);
    EXPECT_EQ(Pixels(*a), mirrored);
    EXPECT_EQ(Pixels(*b), mirrored);
    EXPECT_EQ(GetComandManager().GetUndoCount(), undo + 2);
    GetComandManager().Undo();
    EXPECT_EQ(Pixels(*dynamic_cast<CPainter*>(GetScene().GetObjectAt(0))), before);
    EXPECT_EQ(Pixels(*dynamic_cast<CPainter*>(GetScene().GetObjectAt(1))), before);
}

TEST_F(PainterFilterTest, FiltersChangeOnlyTheSelectedPixels)
{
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
    const RECT selection{2, 2, 7, 6};  // scene pixels; the painter covers 0..12 x 0..8
    for (const Case& c : cases) {
        for (bool selected : {false, true}) {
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
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        work = source;
        applied = current;
    }
    std::atomic<int> applied{-1};
};

TEST_F(PainterFilterTest, QuickChangesGiveAFewPassesEndingWithTheLastValue)
{
    SlowFilter filter;
    CFilterSetupDlg dialog(&filter, "Slow", false);
    filter.StartThread(&dialog);
    EXPECT_FALSE(IsFilterPreviewStopped());
    for (int i = 0; i < 100; ++i) filter.SetPending(i);
    for (int wait = 0; wait < 500 && filter.applied != 99; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    filter.StopThread();
    EXPECT_TRUE(IsFilterPreviewStopped());
    EXPECT_EQ(filter.applied, 99);
    EXPECT_LE(filter.PreviewPasses(), 6);
}

TEST_F(PainterFilterTest, DialogPreviewsThenCancelRestoresAndOkIsOneStep)
{
    CPainter* painter = AddPainter(true);
    const std::vector<DWORD> before = Pixels(*painter);
    std::vector<DWORD> previewed;
    auto moveTo = [&](int value) {
        return [&, value](CWnd* wnd) {
            auto* dialog = static_cast<CFilterSetupDlg*>(wnd);
            EXPECT_EQ(dialog->GetWindowText(), "Blur");
            EXPECT_EQ(dialog->GetDlgItemText(CFilterSetupDlg::IDC_MINIMUM), "0");
            EXPECT_EQ(dialog->GetDlgItemText(CFilterSetupDlg::IDC_MAXIMUM), "50");
            auto* filter = static_cast<CBlurFilter*>(dialog->GetFilter());
            filter->SetPending(value);
            for (int wait = 0; wait < 500 && (filter->GetCurrent() != value || !filter->result.pixels); ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            dialog->ApplyPreview();
            previewed = Pixels(*painter);
        };
    };
    const int undo = GetComandManager().GetUndoCount();
    const CFPoint place = painter->GetTransform()->position;
    const RECT rect = painter->GetImageRect();
    CModalScript::Push(ModalKind::Dialog, ModalAnswer{.result = IDCANCEL, .act = moveTo(6)});
    RunPainterFilter<CBlurFilter>();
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
    EXPECT_EQ(Pixels(*painter), previewed);
    EXPECT_EQ(painter->GetTransform()->position.x, place.x);
    EXPECT_EQ(painter->GetTransform()->position.y, place.y);
    EXPECT_EQ(GetComandManager().GetUndoCount(), undo + 2);
}

}  // namespace
