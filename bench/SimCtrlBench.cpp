// Also the maker page itself: one Apply (a keystroke in its text box) on a 320 x 240 List Box of
// twenty lines and on a Month Calendar, against the bare capture of the same control; and one
// copy of an Animation of a Progress with count 20.
//
// The maker page recaptures a simulated control and records an undo pair on every keystroke:
// one capture (control window made, painted off screen, read back, destroyed) plus one record of
// the object, for a 640 x 480 Dialog and a 120 x 30 Button, against zlib's compress2 at level 9
// of the same pixel bytes alone (the packing every record does) in the same run.

#include "geometry/CanvasWindow.h"
#include "model/Scene.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"
#include "platform/Wnd.h"
#include "model/FrameList.h"
#include "panels/AddFramesDlg.h"
#include "panels/EditCtrl.h"
#include "platform/ModalScript.h"
#include "tools/SimCtrlMakerPage.h"
#include "tools/SimCtrlObject.h"
#include "tools/SimCtrlRegistry.h"
#include "tools/SimCtrlTool.h"
#include "tools/SimCtrlTypes.h"
#include "tools/ToolWindows.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct Canvas {
    CWnd window;
    CWnd panel;
    Canvas()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        window.CreateEx(0, "AfxWnd", "Bench", WS_OVERLAPPED, 0, 0, 800, 600, nullptr, 0);
        panel.CreateEx(0, "AfxWnd", "Options", WS_POPUP, 0, 0, 300, 800, nullptr, 0);
        SetCanvasWnd(&window);
        SetToolOptionsPanel(&panel);
        GetScene().Initialize(&window);
        GetScene().GetFrameList()->SetFrameCount(2, 0, 0);
    }
    // The window layer's per-thread state goes before the statics at exit: the figures are
    // out, the process ends here.
    ~Canvas()
    {
        std::fflush(nullptr);
        std::_Exit(0);
    }
};

Canvas& TheCanvas()
{
    static Canvas canvas;
    return canvas;
}

std::unique_ptr<CSimCtrlObject> MakeObject(int type, RECT rect)
{
    TheCanvas();
    auto object = std::make_unique<CSimCtrlObject>();
    std::unique_ptr<CSimCtrl> control = type == kSimDialog ? std::unique_ptr<CSimCtrl>(std::make_unique<CSimDialog>())
                                                           : std::make_unique<CSimButton>();
    control->rect = rect;
    object->SetControl(std::move(control));
    RecaptureSimCtrl(*object, true);
    return object;
}

RECT RectOf(int type)
{
    return type == kSimDialog ? RECT{0, 0, 640, 480} : RECT{0, 0, 120, 30};
}

void BM_CaptureAndRecord(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    auto object = MakeObject(type, RectOf(type));
    std::size_t bytes = 0;
    for (auto _ : state) {
        RecaptureSimCtrl(*object, false);
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        object->Serialize(ar);
        ar.Close();
        bytes = static_cast<std::size_t>(file.GetLength());
    }
    state.counters["record_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CaptureAndRecord)->Arg(kSimDialog)->Arg(kSimButton)->Unit(benchmark::kMillisecond);

void BM_Compress2Level9(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    auto object = MakeObject(type, RectOf(type));
    const CArgbImage* image = object->GetImage();
    const std::size_t n = image->PixelCount() * 4;
    std::vector<Bytef> packed(SimCtrlPackBufferSize(n));
    for (auto _ : state) {
        uLongf length = static_cast<uLongf>(packed.size());
        compress2(packed.data(), &length, reinterpret_cast<const Bytef*>(image->pixels), static_cast<uLong>(n), 9);
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(BM_Compress2Level9)->Arg(kSimDialog)->Arg(kSimButton)->Unit(benchmark::kMillisecond);

// The maker's page over one selected object of the type, as the user leaves it after a drag.
struct MakerScene {
    CSimCtrlTool tool;
    CSimCtrlObject* object = nullptr;
    CSimCtrlMakerPage* page = nullptr;
    MakerScene(int type, RECT rect, const std::string& caption)
    {
        TheCanvas();
        GetScene().DeleteAllObjects();
        auto control = CSimCtrlRegistry::Instance().Create(static_cast<UINT>(type));
        control->rect = rect;
        if (!caption.empty()) control->caption = caption;
        auto owned = std::make_unique<CSimCtrlObject>();
        object = owned.get();
        object->SetControl(std::move(control));
        RecaptureSimCtrl(*object, true);
        GetScene().AddObject(std::move(owned));
        object->SetSelected(1);
        object->SetFrame(0, 1);
        tool.Activate();
        page = tool.GetPage();
    }
    ~MakerScene() { GetScene().DeleteAllObjects(); }
};

std::string TwentyLines()
{
    std::string lines;
    for (int i = 0; i < 20; ++i) lines += (i ? "\r\nItem " : "Item ") + std::to_string(i + 1);
    return lines;
}

RECT MakerRect(int type)
{
    return type == kSimListBox ? RECT{0, 0, 320, 240} : RECT{0, 0, 240, 200};
}

void BM_MakerApply(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    MakerScene scene(type, MakerRect(type), type == kSimListBox ? TwentyLines() : std::string());
    if (!scene.page) {
        state.SkipWithError("no maker page");
        return;
    }
    for (auto _ : state) scene.page->Apply();
}
BENCHMARK(BM_MakerApply)->Arg(kSimListBox)->Arg(kSimMonthCal)->Unit(benchmark::kMillisecond);

// The baseline: the bare capture of the same control (window made, painted, read back, ended).
void BM_BareCapture(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    MakerScene scene(type, MakerRect(type), type == kSimListBox ? TwentyLines() : std::string());
    for (auto _ : state) RecaptureSimCtrl(*scene.object, false);
}
BENCHMARK(BM_BareCapture)->Arg(kSimListBox)->Arg(kSimMonthCal)->Unit(benchmark::kMillisecond);

// One Animation of a Progress with count 20 per iteration: 19 copies, each written, read back,
// animated, captured and packed at zlib level 9. The counter gives the time a copy.
void BM_AnimationOfTwenty(benchmark::State& state)
{
    MakerScene scene(kSimProgress, RECT{0, 0, 200, 24}, std::string());
    if (!scene.page) {
        state.SkipWithError("no maker page");
        return;
    }
    for (auto _ : state) {
        ModalAnswer answer;
        answer.result = IDOK;
        answer.act = [](CWnd* dialog) {
            if (auto* field = dynamic_cast<CEditCtrl*>(dialog->GetDlgItem(CAddFramesDlg::IDC_COUNT))) field->SetValue(20);
        };
        CModalScript::Push(ModalKind::Dialog, answer);
        scene.page->OnAnimation();
        state.PauseTiming();
        while (GetScene().GetObjectCount() > 1) GetScene().DeleteObjectAt(GetScene().GetObjectCount() - 1);
        CModalScript::Reset();
        state.ResumeTiming();
    }
    state.counters["ms_per_copy"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 19.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimationOfTwenty)->Unit(benchmark::kMillisecond);

} // namespace
