// A painter filter's preview as the user waits for it, in the running program (started headless,
// as the shell tests start it) on an 800 x 600 painter holding a photo-like picture: one change
// in the filter's dialog (a slider drag, a typed value, a new fill) until the canvas shows the
// new preview and the UI thread has nothing left to do. The filters without a dialog are timed
// from their menu command to the same point (each followed by an untimed Undo).
//
// The steps of one preview are timed alone too: the filter's Apply on its own, the preview put on
// the painter, and one canvas redraw.
//
// Baseline, in the same run: a plain copy of the 800 x 600 picture. Counters: median_ms (the
// median change), x_copy (median_ms / the copy's median).

#include "BenchTiming.h"
#include "geometry/ValueControl.h"
#include "model/Comandmanger.h"
#include "model/Scene.h"
#include "paint/Painter.h"
#include "paint/PainterFilter.h"
#include "paint/PainterFilterList.h"
#include "panels/AdjustFilters.h"
#include "panels/ColorEmbossFilter.h"
#include "panels/FillFilter.h"
#include "panels/FilterSetupDlg.h"
#include "panels/PainterFilters.h"
#include "panels/SliderCtrlBar.h"
#include "shell/AppCommands.h"
#include "shell/tests/CanvasProgramRun.h"

#include "bench/BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kW = 800;
constexpr int kH = 600;


// Smooth gradients with detail and noise, as a photograph has.
void Photo(DWORD* p, int w, int h)
{
    std::uint32_t noise = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = static_cast<int>((noise >> 24) & 15) - 8;
            const double fx = static_cast<double>(x) / w, fy = static_cast<double>(y) / h;
            const int r = std::clamp(static_cast<int>(128 + 100 * std::sin(fx * 6.0 + fy * 2.0)) + n, 0, 255);
            const int g = std::clamp(static_cast<int>(128 + 100 * std::cos(fy * 5.0 - fx)) + n, 0, 255);
            const int b = std::clamp(static_cast<int>(255 * fx * fy) + n, 0, 255);
            p[static_cast<std::size_t>(y) * w + x] = 0xFF000000u | static_cast<DWORD>(r) << 16 | static_cast<DWORD>(g) << 8 | static_cast<DWORD>(b);
        }
}

// The baseline: the median of a plain copy of the picture, in ms.
double CopyMs() { return BenchCopyMs(static_cast<std::size_t>(kW) * kH * sizeof(DWORD)); }

struct Program {
    std::unique_ptr<CanvasProgramRun> run;
    Program()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        run = std::make_unique<CanvasProgramRun>(kW, kH);
        if (!run->started) return;
        CanvasProgramRun::AddEmptyPainter(0xFFFFFFFFu);
        CPainter* painter = Painter();
        if (!painter) return;
        CArgbImage& image = *painter->GetImage();
        Photo(image.pixels, image.Width(), image.Height());
        painter->Invalidate(1);
        GetScene().UpdateAllViews(nullptr, ChangeKind::Objects);
        PumpWaitingMessages();
    }
    // The project's one painter, looked up afresh each time: an undone filter puts the painter
    // of its record in place of the object it changed, so a pointer kept from before is gone.
    CPainter* Painter() const
    {
        if (!run || !run->started || GetScene().GetObjectCount() != 1) return nullptr;
        auto* painter = dynamic_cast<CPainter*>(GetScene().GetObjectAt(0));
        return painter && painter->GetImage() ? painter : nullptr;
    }
    // The window layer's per-thread state goes before the statics at exit: the figures are out,
    // the process ends here.
    ~Program()
    {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    void Command(UINT id)
    {
        run->app->m_pMainWnd->SendMessage(WM_COMMAND, id, 0);
        PumpWaitingMessages();
    }
};

Program& TheProgram()
{
    static Program program;
    return program;
}

void Report(benchmark::State& state, const std::vector<double>& times)
{
    const double median = BenchMedian(times);
    state.counters["median_ms"] = median;
    state.counters["copy_ms"] = CopyMs();
    state.counters["x_copy"] = median / CopyMs();
}

// Pumps the UI thread until the canvas showed one more preview than `shown`; false after 10 s.
bool WaitForPreview(int shown)
{
    const auto end = BenchClock::now() + std::chrono::seconds(10);
    while (FilterPreviewsShown() == shown) {
        PumpWaitingMessages();
        if (BenchClock::now() > end) return false;
        if (FilterPreviewsShown() == shown) std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    // The redraws the preview asked for.
    PumpWaitingMessages();
    return true;
}

// One filter's dialog opened from the menu; `change` makes the user's change on the dialog (the
// one value or the other, by turns), each iteration waits for its preview on the canvas.
void DialogPreview(benchmark::State& state, int index, const std::function<void(CWnd*, bool)>& change)
{
    Program& program = TheProgram();
    CPainter* painter = program.Painter();
    if (!painter) {
        state.SkipWithError("the program did not start");
        return;
    }
    std::vector<double> times;
    bool failed = false;
    ModalAnswer answer;
    answer.result = IDCANCEL;
    const int before = FilterPreviewsShown();
    answer.act = [&](CWnd* dialog) {
        // The first preview, computed when the dialog opened.
        if (!WaitForPreview(before)) {
            failed = true;
            state.SkipWithError("no first preview");
            return;
        }
        bool other = false;
        for (auto _ : state) {
            const int shown = FilterPreviewsShown();
            const auto t0 = BenchClock::now();
            change(dialog, other);
            other = !other;
            if (!WaitForPreview(shown)) {
                failed = true;
                state.SkipWithError("no preview");
                break;
            }
            const double ms = BenchMs(t0, BenchClock::now());
            times.push_back(ms);
            state.SetIterationTime(ms / 1000.0);
        }
    };
    CModalScript::Push(ModalKind::Dialog, answer);
    program.Command(CPainterFilterList::kFirstId + index);
    if (!failed) Report(state, times);
}

// A slider of the one-value dialog dragged to a value.
void DragTo(CWnd* dialog, int value)
{
    auto* d = static_cast<CFilterSetupDlg*>(dialog);
    auto* slider = dynamic_cast<CSliderCtrlBar*>(d->GetDlgItem(CFilterSetupDlg::IDC_SLIDER));
    if (!slider) return;
    slider->SetPos(value);
    NMHDR header{slider->m_hWnd, static_cast<UINT_PTR>(CFilterSetupDlg::IDC_SLIDER), SLN_DRAG};
    d->SendMessage(WM_NOTIFY, static_cast<WPARAM>(CFilterSetupDlg::IDC_SLIDER), reinterpret_cast<LPARAM>(&header));
}

void BM_Blur(benchmark::State& state)
{
    DialogPreview(state, 0, [](CWnd* d, bool other) { DragTo(d, other ? 11 : 10); });
}
void BM_Threshold(benchmark::State& state)
{
    DialogPreview(state, 12, [](CWnd* d, bool other) { DragTo(d, other ? 130 : 120); });
}
void BM_Gamma(benchmark::State& state)
{
    DialogPreview(state, 13, [](CWnd* d, bool other) { DragTo(d, other ? 150 : 140); });
}
void BM_ColorQuantize(benchmark::State& state)
{
    DialogPreview(state, 18, [](CWnd* d, bool other) { DragTo(d, other ? 9 : 8); });
}
void BM_SaturationHue(benchmark::State& state)
{
    DialogPreview(state, 2, [](CWnd* dialog, bool other) {
        auto* d = static_cast<CSaturationHueDlg*>(dialog);
        d->m_adjust.hue = other ? 20 : -20;
        d->UpdateData(FALSE);
        d->SendMessage(WM_COMMAND, MAKEWPARAM(CSaturationHueDlg::IDC_HUE, CCN_CHANGE), 0);
    });
}
void BM_BrightnessContrast(benchmark::State& state)
{
    DialogPreview(state, 5, [](CWnd* dialog, bool other) {
        auto* d = static_cast<CBrightnessContrastDlg*>(dialog);
        d->m_brightness = other ? 30 : 31;
        d->UpdateData(FALSE);
        d->SendMessage(WM_COMMAND, MAKEWPARAM(CBrightnessContrastDlg::IDC_BRIGHTNESS, CCN_CHANGE), 0);
    });
}
void BM_ColorEmboss(benchmark::State& state)
{
    DialogPreview(state, 4, [](CWnd* dialog, bool other) {
        auto* d = static_cast<CColorEmbossDlg*>(dialog);
        d->m_style.width = other ? 41.0f : 40.0f;
        d->UpdateData(FALSE);
        d->SendMessage(WM_COMMAND, MAKEWPARAM(CColorEmbossDlg::IDC_WIDTH, CCN_ENDCHANGE), 0);
    });
}
void BM_Fill(benchmark::State& state)
{
    DialogPreview(state, 1, [](CWnd* dialog, bool other) {
        auto* d = static_cast<CColorFillDlg*>(dialog);
        d->m_fill.type = CFillStyle::kColor;
        d->m_fill.color = other ? 0xFF336699u : 0xFF996633u;
        d->UpdateData(FALSE);
        NMHDR header{nullptr, static_cast<UINT_PTR>(CColorFillDlg::IDC_FILL), 0};
        d->SendMessage(WM_NOTIFY, static_cast<WPARAM>(CColorFillDlg::IDC_FILL), reinterpret_cast<LPARAM>(&header));
    });
}
BENCHMARK(BM_Blur)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_Threshold)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_Gamma)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_ColorQuantize)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_SaturationHue)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_BrightnessContrast)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_ColorEmboss)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_Fill)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));

// A filter without a dialog: its menu command until the canvas shows the result; then Undo,
// untimed.
void MenuFilter(benchmark::State& state, int index)
{
    Program& program = TheProgram();
    CPainter* painter = program.Painter();
    if (!painter) {
        state.SkipWithError("the program did not start");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = BenchClock::now();
        program.Command(CPainterFilterList::kFirstId + index);
        const double ms = BenchMs(t0, BenchClock::now());
        times.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
        program.Command(ID_EDIT_UNDO);
    }
    Report(state, times);
}
void BM_Mirror(benchmark::State& state) { MenuFilter(state, 7); }
void BM_Negative(benchmark::State& state) { MenuFilter(state, 9); }
void BM_Emboss(benchmark::State& state) { MenuFilter(state, 11); }
void BM_Gray(benchmark::State& state) { MenuFilter(state, 14); }
void BM_Sharpen(benchmark::State& state) { MenuFilter(state, 16); }
BENCHMARK(BM_Mirror)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_Negative)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_Emboss)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_Gray)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_Sharpen)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));

// The steps alone. Apply of a filter on the painter's picture, on the calling thread.
template <class F, class P>
void StepApply(benchmark::State& state, const P& a, const P& b)
{
    Program& program = TheProgram();
    CPainter* painter = program.Painter();
    if (!painter) {
        state.SkipWithError("the program did not start");
        return;
    }
    F filter;
    filter.source = *painter->GetImage();
    std::vector<double> times;
    bool other = false;
    for (auto _ : state) {
        filter.current = other ? b : a;
        other = !other;
        const auto t0 = BenchClock::now();
        filter.Apply();
        const double ms = BenchMs(t0, BenchClock::now());
        times.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    Report(state, times);
}
void BM_ApplyOnly_Blur(benchmark::State& state) { StepApply<CBlurFilter>(state, 10, 11); }
void BM_ApplyOnly_Threshold(benchmark::State& state) { StepApply<CThresholdFilter>(state, 120, 130); }
void BM_ApplyOnly_Gamma(benchmark::State& state) { StepApply<CGammaFilter>(state, 140, 150); }
void BM_ApplyOnly_ColorQuantize(benchmark::State& state) { StepApply<CColorQuantizeFilter>(state, 8, 9); }
void BM_ApplyOnly_SaturationHue(benchmark::State& state)
{
    HueSaturation a, b;
    a.adjust.hue = 20;
    b.adjust.hue = -20;
    StepApply<CSaturationHueFilter>(state, a, b);
}
void BM_ApplyOnly_ColorEmboss(benchmark::State& state)
{
    CColorEmbossStyle a, b;
    a.width = 40.0f;
    b.width = 41.0f;
    StepApply<CColorEmbossFilter>(state, a, b);
}
void BM_ApplyOnly_Sharpen(benchmark::State& state) { StepApply<CSharpenFilter>(state, 0, 0); }
BENCHMARK(BM_ApplyOnly_Blur)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyOnly_Threshold)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyOnly_Gamma)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyOnly_ColorQuantize)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyOnly_SaturationHue)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyOnly_ColorEmboss)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyOnly_Sharpen)->UseManualTime()->Unit(benchmark::kMillisecond);

// The preview put on the painter (the canvas's answer to a preview, without its redraw), and
// one canvas redraw of the scene.
void BM_ApplyFilterResultOnly(benchmark::State& state)
{
    Program& program = TheProgram();
    CPainter* painter = program.Painter();
    if (!painter) {
        state.SkipWithError("the program did not start");
        return;
    }
    const CArgbImage backup = *painter->GetImage();
    CArgbImage result = backup;
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = BenchClock::now();
        painter->ApplyFilterResult(&backup, result);
        const double ms = BenchMs(t0, BenchClock::now());
        times.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    PumpWaitingMessages();
    Report(state, times);
}
BENCHMARK(BM_ApplyFilterResultOnly)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CanvasRedrawOnly(benchmark::State& state)
{
    Program& program = TheProgram();
    CPainter* painter = program.Painter();
    if (!painter) {
        state.SkipWithError("the program did not start");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        painter->Invalidate(1);
        const auto t0 = BenchClock::now();
        program.run->canvas->Redraw();
        const double ms = BenchMs(t0, BenchClock::now());
        times.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    PumpWaitingMessages();
    Report(state, times);
}
BENCHMARK(BM_CanvasRedrawOnly)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
