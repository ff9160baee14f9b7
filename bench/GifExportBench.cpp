// The GIF export at full size, against ffmpeg's palette filters on the same frames:
//
//   photo 256:  60 frames of 256 x 256, a photo-like landscape panned slowly;
//   photo 1024: 60 frames of 1024 x 768 of the same pan;
//   cartoon:    100 frames of 640 x 480 of a flat cartoon in 6 colours.
//
// Ours runs the export path's own functions with the export's defaults (a palette per frame,
// 256 colours, Floyd-Steinberg at 100 %, whole frames): every frame reduced by
// QuantizeFramePixels on the frame pool, then CGifImage::EncodeToFile. The baseline is
// `ffmpeg -filter_complex palettegen/paletteuse` on the same frames, read as raw video: with a
// palette per frame (stats_mode=single, new=1, Floyd-Steinberg), the same work as ours, and with
// ffmpeg's usual one palette for the whole clip. The 1024 x 768 pan also runs in global-palette
// mode (the palette cut over all frames, then every frame mapped onto it), and both modes report
// their peak resident memory against the frames' own bytes. On one thread the same export shows
// the speed of a single core.
//
// The LZW coder runs on the indices of the reduced 1024 x 768 frames: our encoder (the whole
// file, frames compressed on every core, and the frames' image blocks on one thread) and decoder
// in pixels per second, against giflib's EGifPutLine and DGifSlurp on the same indices.
//
// Frames are generated here (gif/tests/SyntheticFrames.h); the last benchmark prints the table
// of medians and ratios.

#include "../gif/tests/SyntheticFrames.h"
#include "gif/GifImage.h"
#include "gif/MemoryStream.h"
#include "gif/QuantizeFrame.h"
#if __has_include("gif/FramePool.h")
#include "gif/FramePool.h"
#include "gif/GlobalPalette.h"
#define VEXALOOM_FRAME_POOL 1
#else
#include "gif/ColorBoxList.h"
#endif

#include "ScratchDir.h"

#include "bench/BenchSmoke.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Workload {
    const char* name;
    bool photo;
    int width, height, frames;
};
const Workload kWorkloads[] = {
    {"photo 256", true, BenchSize(256, 32), BenchSize(256, 32), BenchSize(60, 2)},
    {"photo 1024", true, BenchSize(1024, 64), BenchSize(768, 48), BenchSize(60, 2)},
    {"cartoon", false, BenchSize(640, 64), BenchSize(480, 48), BenchSize(100, 3)},
};

using Frame = std::vector<DWORD>;

std::map<std::string, std::vector<double>> g_seconds;
std::map<std::string, double> g_peakRatio;

double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string Dir()
{
    return BenchScratchDir();
}

// One workload's frames at a time, so that the peak memory of an export counts no other's.
const std::vector<Frame>& Frames(int w)
{
    static std::map<int, std::vector<Frame>> cache;
    auto it = cache.find(w);
    if (it != cache.end()) return it->second;
    cache.clear();
    const Workload& wl = kWorkloads[w];
    std::vector<Frame> frames;
    // A camera's grain of a few levels, as in a photograph that has been scaled down.
    for (int f = 0; f < wl.frames; ++f) frames.push_back(synth::Frame(wl.photo, wl.width, wl.height, f, 4));
    return cache.emplace(w, std::move(frames)).first->second;
}

// The raw-video file that ffmpeg reads, written once.
std::string RawFile(int w)
{
    const std::string path = Dir() + "/frames" + std::to_string(w) + ".bgra";
    if (!std::filesystem::exists(path)) {
        std::ofstream out(path, std::ios::binary);
        for (const Frame& f : Frames(w))
            out.write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size() * 4));
    }
    return path;
}

// Resets the peak resident size, so that the next reading covers only what follows.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double PeakBytes()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) * 1024.0;
    return 0;
}

// Reduces every frame as the export does and returns the paletted images in frame order.
std::vector<std::unique_ptr<CDibImage>> Reduce(const std::vector<Frame>& frames, int width, int height, bool global,
                                               int threads)
{
    FrameQuantizeSettings settings;
    settings.perFramePalettes = !global;
    FrameQuantizeInfo info;
    info.delay = 4;
    info.disposal = 1;
    std::vector<std::unique_ptr<CDibImage>> out(frames.size());
    std::vector<CPaletteData> palettes(frames.size());
    CPaletteData globalPalette;
    if (global) {
        DWORD colours[256] = {};
        int count;
#ifdef VEXALOOM_FRAME_POOL
        std::vector<PixelSpan> spans;
        for (const Frame& f : frames) spans.push_back(PixelSpan{f.data(), f.size()});
        count = CutGlobalPalette(spans, 256, false, 0, colours);
#else
        // As the frame list did it: the frames side by side in one picture.
        std::vector<DWORD> all;
        for (const Frame& f : frames) all.insert(all.end(), f.begin(), f.end());
        CColorBoxList cut(256);
        cut.Build(all.data(), width, height * static_cast<LONG>(frames.size()));
        count = cut.GetPalette(colours);
#endif
        globalPalette.SetColors(colours, count);
    }
    auto compute = [&](int i) {
        CPaletteData* palette = global ? &globalPalette : &palettes[static_cast<std::size_t>(i)];
        out[static_cast<std::size_t>(i)] = QuantizeFramePixels(info, settings, frames[static_cast<std::size_t>(i)].data(),
                                                               width, height, 256, 0, palette);
    };
#ifdef VEXALOOM_FRAME_POOL
    RunFramesInOrder(static_cast<int>(frames.size()), compute, [](int) {}, [] { return false; }, threads);
#else
    (void)threads;
    for (int i = 0; i < static_cast<int>(frames.size()); ++i) compute(i);
#endif
    return out;
}

std::size_t WriteGif(const std::vector<std::unique_ptr<CDibImage>>& images, bool localTables, const std::string& path)
{
    std::vector<CDibImage*> frames;
    for (const auto& i : images) frames.push_back(i.get());
    CGifImage gif;
    gif.SetLoops(0);
    gif.SetDisposal(1);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    gif.EncodeToFile(file, frames.data(), static_cast<int>(frames.size()), localTables);
    const long size = std::ftell(file);
    std::fclose(file);
    return static_cast<std::size_t>(std::max(size, 0L));
}

void BM_OurExport(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0));
    const bool global = state.range(1) != 0;
    const int threads = static_cast<int>(state.range(2));
    const Workload& wl = kWorkloads[w];
    const std::vector<Frame>& frames = Frames(w);
    const std::string key = std::string("ours ") + wl.name + (global ? " global" : "") + (threads == 1 ? " 1 thread" : "");
    for (auto _ : state) {
        ResetPeak();
        const auto t0 = std::chrono::steady_clock::now();
        auto images = Reduce(frames, wl.width, wl.height, global, threads);
        const std::size_t bytes = WriteGif(images, !global, Dir() + "/ours.gif");
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        g_seconds[key].push_back(s);
        const double frameBytes = static_cast<double>(wl.width) * wl.height * 4 * wl.frames;
        g_peakRatio[key] = std::max(g_peakRatio[key], PeakBytes() / frameBytes);
        state.counters["gif_bytes"] = static_cast<double>(bytes);
    }
    state.SetLabel(key);
}

void BM_Ffmpeg(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0));
    const bool perFrame = state.range(1) != 0;
    const Workload& wl = kWorkloads[w];
    const std::string raw = RawFile(w);
    const std::string filter = perFrame
        ? "split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=dither=floyd_steinberg:new=1"
        : "split[a][b];[a]palettegen[p];[b][p]paletteuse=dither=floyd_steinberg";
    const std::string command = "ffmpeg -nostdin -v error -y -f rawvideo -pix_fmt bgra -s " + std::to_string(wl.width) +
                                "x" + std::to_string(wl.height) + " -framerate 25 -i " + raw + " -filter_complex \"" +
                                filter + "\" " + Dir() + "/ffmpeg.gif >/dev/null 2>&1";
    const std::string key = std::string("ffmpeg ") + wl.name + (perFrame ? "" : " one palette");
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const int rc = std::system(command.c_str());
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (rc != 0) state.SkipWithError("ffmpeg failed");
        state.SetIterationTime(s);
        g_seconds[key].push_back(s);
    }
    state.SetLabel(key);
}

// The reduced 1024 x 768 frames, made once, for the coder benchmarks.
const std::vector<std::unique_ptr<CDibImage>>& PhotoIndices()
{
    static const std::vector<std::unique_ptr<CDibImage>> images = [] {
        return Reduce(Frames(1), kWorkloads[1].width, kWorkloads[1].height, false, 0);
    }();
    return images;
}

const std::vector<BYTE>& PhotoGif()
{
    static const std::vector<BYTE> bytes = [] {
        std::vector<CDibImage*> frames;
        for (const auto& i : PhotoIndices()) frames.push_back(i.get());
        CGifImage gif;
        CMemoryStream out;
        gif.EncodeFrames(&out, frames.data(), static_cast<int>(frames.size()), true);
        return out.Data();
    }();
    return bytes;
}

double PhotoPixels()
{
    return static_cast<double>(kWorkloads[1].width) * kWorkloads[1].height * kWorkloads[1].frames;
}

// The coders write into and read from buffers made before the clock starts (ours and giflib's
// alike), so that the figures are the coders' and not the first touch of a fresh 30 MB buffer.
void BM_LzwEncode(benchmark::State& state)
{
    std::vector<CDibImage*> frames;
    for (const auto& i : PhotoIndices()) frames.push_back(i.get());
    CMemoryStream out;
    for (auto _ : state) {
        out.Seek(0, SEEK_SET);
        const auto t0 = std::chrono::steady_clock::now();
        CGifImage gif;
        gif.EncodeFrames(&out, frames.data(), static_cast<int>(frames.size()), true);
        benchmark::DoNotOptimize(out.Data().data());
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        g_seconds["lzw encode"].push_back(s);
    }
    state.counters["px_per_s"] = benchmark::Counter(PhotoPixels() * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The encoder alone on one thread: every frame's image block, one after another.
void BM_LzwEncodeOneThread(benchmark::State& state)
{
    CMemoryStream out;
    for (auto _ : state) {
        out.Seek(0, SEEK_SET);
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto& frame : PhotoIndices()) {
            CGifImage view;
            view.Ghost(frame.get());
            view.WriteImage(&out, true);
        }
        benchmark::DoNotOptimize(out.Data().data());
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        g_seconds["lzw encode 1 thread"].push_back(s);
    }
    state.counters["px_per_s"] = benchmark::Counter(PhotoPixels() * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_LzwDecode(benchmark::State& state)
{
    const std::vector<BYTE>& bytes = PhotoGif();
    CMemoryStream in(bytes.data(), bytes.size());
    for (auto _ : state) {
        in.Seek(0, SEEK_SET);
        const auto t0 = std::chrono::steady_clock::now();
        CGifImage gif;
        std::vector<CDibImage> frames;
        const bool ok = gif.Decode(&in, &frames, true, nullptr);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!ok) state.SkipWithError("decode failed");
        state.SetIterationTime(s);
        g_seconds["lzw decode"].push_back(s);
    }
    state.counters["px_per_s"] = benchmark::Counter(PhotoPixels() * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

int WriteToVector(GifFileType* gif, const GifByteType* data, int n)
{
    auto* out = static_cast<std::vector<BYTE>*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

struct ReadState {
    const std::vector<BYTE>* bytes;
    std::size_t pos;
};

int ReadFromVector(GifFileType* gif, GifByteType* data, int n)
{
    auto* s = static_cast<ReadState*>(gif->UserData);
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(n), s->bytes->size() - s->pos);
    std::memcpy(data, s->bytes->data() + s->pos, k);
    s->pos += k;
    return static_cast<int>(k);
}

void BM_GiflibEncode(benchmark::State& state)
{
    const auto& images = PhotoIndices();
    const int w = kWorkloads[1].width, h = kWorkloads[1].height;
    std::vector<BYTE> out;
    for (auto _ : state) {
        out.clear();
        const auto t0 = std::chrono::steady_clock::now();
        int error = 0;
        GifFileType* gif = EGifOpen(&out, WriteToVector, &error);
        EGifPutScreenDesc(gif, w, h, 8, 0, nullptr);
        std::vector<GifByteType> row(static_cast<std::size_t>(w));
        for (const auto& img : images) {
            GifColorType colours[256] = {};
            ColorMapObject* map = GifMakeMapObject(256, colours);
            EGifPutImageDesc(gif, 0, 0, w, h, false, map);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) row[static_cast<std::size_t>(x)] = img->GetPixelIndex(x, h - 1 - y);
                EGifPutLine(gif, row.data(), w);
            }
            GifFreeMapObject(map);
        }
        EGifCloseFile(gif, &error);
        benchmark::DoNotOptimize(out.data());
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        g_seconds["giflib encode"].push_back(s);
    }
    state.counters["px_per_s"] = benchmark::Counter(PhotoPixels() * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_GiflibDecode(benchmark::State& state)
{
    const std::vector<BYTE>& bytes = PhotoGif();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        ReadState rs{&bytes, 0};
        int error = 0;
        GifFileType* gif = DGifOpen(&rs, ReadFromVector, &error);
        const bool ok = gif && DGifSlurp(gif) == GIF_OK;
        if (gif) DGifCloseFile(gif, &error);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!ok) state.SkipWithError("giflib failed");
        state.SetIterationTime(s);
        g_seconds["giflib decode"].push_back(s);
    }
    state.counters["px_per_s"] = benchmark::Counter(PhotoPixels() * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Summary(benchmark::State& state)
{
    for (auto _ : state) {
    }
    std::printf("\n%-22s %10s %12s %10s %14s %10s\n", "workload", "ours s", "ffmpeg s", "ffmpeg/ours", "one palette s", "peak/frames");
    for (const Workload& wl : kWorkloads) {
        for (const char* variant : {"", " global", " 1 thread"}) {
            const std::string ours = std::string("ours ") + wl.name + variant;
            if (!g_seconds.count(ours)) continue;
            const double o = Median(g_seconds[ours]);
            const double f = Median(g_seconds[std::string("ffmpeg ") + wl.name]);
            const double g = Median(g_seconds[std::string("ffmpeg ") + wl.name + " one palette"]);
            std::printf("%-22s %10.3f %12.3f %10.2f %14.3f %10.2f\n", (std::string(wl.name) + variant).c_str(), o, f,
                        o > 0 ? f / o : 0.0, g, g_peakRatio[ours]);
        }
    }
    const double px = PhotoPixels();
    auto rate = [&](const char* k) { return g_seconds.count(k) ? px / Median(g_seconds[k]) / 1e6 : 0.0; };
    std::printf("LZW on photo indices (1e6 px/s): encode %.1f on every core, %.1f on one (giflib %.1f, ratio %.2f), "
                "decode %.1f (giflib %.1f, ratio %.2f)\n",
                rate("lzw encode"), rate("lzw encode 1 thread"), rate("giflib encode"),
                rate("lzw encode 1 thread") / std::max(rate("giflib encode"), 1e-9),
                rate("lzw decode"), rate("giflib decode"), rate("lzw decode") / std::max(rate("giflib decode"), 1e-9));
}

void Workloads(benchmark::internal::Benchmark* b)
{
    for (int w = 0; w < 3; ++w) b->Args({w, 0, 0});
    b->Args({1, 1, 0});  // global palette
    for (int w = 0; w < 3; ++w) b->Args({w, 0, 1});
}

}  // namespace

BENCHMARK(BM_OurExport)->Apply(Workloads)->UseManualTime()->Iterations(BenchIterations(1))->Repetitions(BenchIterations(3))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ffmpeg)->Args({0, 1})->Args({1, 1})->Args({2, 1})->Args({0, 0})->Args({1, 0})->Args({2, 0})
    ->UseManualTime()->Iterations(BenchIterations(1))->Repetitions(BenchIterations(3))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzwEncode)->UseManualTime()->Iterations(BenchIterations(3))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzwEncodeOneThread)->UseManualTime()->Iterations(BenchIterations(3))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GiflibEncode)->UseManualTime()->Iterations(BenchIterations(3))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzwDecode)->UseManualTime()->Iterations(BenchIterations(3))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GiflibDecode)->UseManualTime()->Iterations(BenchIterations(3))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Summary)->Iterations(BenchIterations(1));
