// Photoshop brush tips and brush libraries.
// - UnpackBits over 16 MB of expanded bytes made of mixed runs and literals, in MB/s of output,
//   against a memcpy of the same expanded bytes in the same run.
// - Showing a 100-brush library: the file read and every entry's preview strip drawn, against
//   reading the same file alone.

#include "geometry/ArgbImage.h"
#include "paint/AbrImport.h"
#include "paint/BrushDrawCtrl.h"
#include "paint/BrushLibrary.h"
#include "platform/TestFolder.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr std::size_t kExpanded = 16u << 20;

// Runs of 2..129 and literals of 1..128 bytes, alternating at random, expanding to kExpanded.
const std::vector<BYTE>& Packed()
{
    static const std::vector<BYTE> packed = [] {
        std::vector<BYTE> out;
        std::mt19937 random(7);
        std::size_t made = 0;
        while (made < kExpanded) {
            if (random() & 1) {
                const std::size_t n = std::min<std::size_t>(2 + random() % 128, kExpanded - made);
                if (n < 2) break;
                out.push_back(static_cast<BYTE>(257 - n));  // (255 - b) & 127 + 2 == n
                out.push_back(static_cast<BYTE>(random()));
                made += n;
            } else {
                const std::size_t n = std::min<std::size_t>(1 + random() % 128, kExpanded - made);
                out.push_back(static_cast<BYTE>(n - 1));
                for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<BYTE>(random()));
                made += n;
            }
        }
        return out;
    }();
    return packed;
}

void BM_UnpackBits(benchmark::State& state)
{
    const std::vector<BYTE>& packed = Packed();
    std::vector<BYTE> out;
    for (auto _ : state) {
        UnpackBits(packed.data(), packed.size(), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_UnpackBits)->Unit(benchmark::kMillisecond);

// The baseline: copying the expanded bytes once.
void BM_MemcpyExpanded(benchmark::State& state)
{
    std::vector<BYTE> from(kExpanded, 1), to(kExpanded);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kExpanded);
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kExpanded));
}
BENCHMARK(BM_MemcpyExpanded)->Unit(benchmark::kMillisecond);

struct LibraryFile {
    CTestFolder folder;
    std::string path = UserBrushLibraryPath("Bench.Sys");
    LibraryFile()
    {
        CPaintBrushArray brushes(100);
        for (int i = 0; i < 100; ++i) {
            brushes[static_cast<std::size_t>(i)].width = static_cast<float>(4 + i % 60);
            brushes[static_cast<std::size_t>(i)].style = i % 7;
            brushes[static_cast<std::size_t>(i)].name = "Brush " + std::to_string(i);
        }
        WriteBrushLibrary(brushes, path);
    }
};

LibraryFile& Library()
{
    static LibraryFile file;
    return file;
}

void BM_SwitchTo100BrushLibrary(benchmark::State& state)
{
    const std::string& path = Library().path;
    for (auto _ : state) {
        CPaintBrushArray brushes;
        ReadBrushLibrary(brushes, path);
        for (const CPaintBrush& brush : brushes) {
            CArgbImage strip;
            benchmark::DoNotOptimize(RenderLibraryStrip(brush, 38, 40, strip));
        }
    }
}
BENCHMARK(BM_SwitchTo100BrushLibrary)->Unit(benchmark::kMillisecond);

// The baseline: reading the same file alone.
void BM_Read100BrushLibrary(benchmark::State& state)
{
    const std::string& path = Library().path;
    for (auto _ : state) {
        CPaintBrushArray brushes;
        ReadBrushLibrary(brushes, path);
        benchmark::DoNotOptimize(brushes.data());
    }
}
BENCHMARK(BM_Read100BrushLibrary)->Unit(benchmark::kMillisecond);

}  // namespace
