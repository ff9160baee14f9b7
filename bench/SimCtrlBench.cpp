// The maker page recaptures a simulated control and records an undo pair on every keystroke:
// one capture (control window made, painted off screen, read back, destroyed) plus one record of
// the object, for a 640 x 480 Dialog and a 120 x 30 Button, against zlib's compress2 at level 9
// of the same pixel bytes alone (the packing every record does) in the same run.

#include "geometry/CanvasWindow.h"
#include "model/Scene.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"
#include "platform/Wnd.h"
#include "tools/SimCtrlObject.h"
#include "tools/SimCtrlTypes.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct Canvas {
    CWnd window;
    Canvas()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        window.CreateEx(0, "AfxWnd", "Bench", WS_OVERLAPPED, 0, 0, 800, 600, nullptr, 0);
        SetCanvasWnd(&window);
        GetScene().Initialize(&window);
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

} // namespace
