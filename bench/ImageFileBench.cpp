// Reading 2048 x 2048 pictures through CImageFile (the cache off) against QImage loading the same
// files, a cache hit against a plain copy of the same pixels, and the whole-file read every
// picture reader starts with (ReadFileBytes of the PNG file) against one std::fread of it. The
// closing lines print the ratios.

#include "media/ImageCache.h"
#include "media/ImageFile.h"
#include "media/ImageFileWatcher.h"
#include "platform/FileBytes.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// Times picture reads and prints how they compare. Folder, Picture and File build the test data on
// first use, so a benchmark that needs a file asks for it by extension before its clock starts.
// Each benchmark adds up its own steady_clock spans and hands the total to Record, which keeps a
// mean per name in g_seconds. Once the benchmarks have run, main divides pairs of those means and
// deletes the folder, so the names given to Record must match the strings main looks up.
constexpr int kSide = 2048;

std::string Folder()
{
    // The static's initialiser creates the directory on the first call; later calls return the
    // same string.
    static const std::string folder = [] {
        auto dir = std::filesystem::temp_directory_path() / "vexaloom-bench-images";
        std::filesystem::create_directories(dir);
        return dir.string();
    }();
    return folder;
}

// A picture with smooth areas and some texture, so the codecs have real work to do.
const std::vector<DWORD>& Picture()
{
    static const std::vector<DWORD> pixels = [] {
        std::vector<DWORD> p(static_cast<std::size_t>(kSide) * kSide);
        std::uint32_t seed = 12345;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // The fixed seed and the 32-bit wrap-around give the same noise in each run, so
                // the files hold the same pixels from one run to the next.
                seed = seed * 214013u + 2531011u;
                DWORD noise = (seed >> 16) & 15;
                // The mask keeps a channel in its byte and lets it wrap: at x = 1024 with noise 5,
                // r is 127 + 5 = 132; at x = 2047 with noise 15 it is 254 + 15 = 269, which
                // becomes 13.
                DWORD r = (x * 255 / kSide + noise) & 255, g = (y * 255 / kSide + noise) & 255, b = ((x ^ y) & 255);
                p[static_cast<std::size_t>(y) * kSide + x] = 0xFF000000u | (r << 16) | (g << 8) | b;
            }
        return p;
    }();
    return pixels;
}

std::string File(const char* ext)
{
    std::string path = Folder() + "/picture." + ext;
    // The file is written on the first request and reused by later benchmarks. A file already in
    // the folder is taken as it is, so after changing Picture or the save settings, delete any
    // folder left by an interrupted run.
    if (!std::filesystem::exists(path)) {
        CImageFile file;
        file.SetQuality(90);
        file.Save(path, 0, 0, kSide, kSide, Picture().data());
        if (std::string(ext) == "tga") {
            // Qt's TGA plug-in reads only files with the TGA 2.0 footer; our reader ignores it.
            std::ofstream out(path, std::ios::binary | std::ios::app);
            // 26 bytes: two 4-byte offsets, zero because the file has no extension or developer
            // area, then the 16-letter signature, a full stop and a zero. It has to be the very
            // end of the file, hence the append mode.
            const char footer[26] = {0, 0, 0, 0, 0, 0, 0, 0, 'T', 'R', 'U', 'E', 'V', 'I', 'S', 'I', 'O',
                                     'N', '-', 'X', 'F', 'I', 'L', 'E', '.', 0};
            out.write(footer, sizeof footer);
        }
    }
    return path;
}

// Filled by Record and read by main after the last benchmark.
std::map<std::string, double> g_seconds;  // mean seconds per iteration, by benchmark name

void Record(benchmark::State& state, const std::string& name, std::chrono::steady_clock::duration total)
{
    // The library may call a benchmark several times while it looks for an iteration count; each
    // call overwrites the entry, so the last run's mean is the one that stays.
    if (state.iterations() > 0)
        g_seconds[name] = std::chrono::duration<double>(total).count() / static_cast<double>(state.iterations());
}

bool ReadOnce(const std::string& path, std::vector<DWORD>& buffer)
{
    // A new object for each read, so opening the file is part of the cost. The buffer must already
    // hold w * h pixels; callers size it for kSide x kSide, the size File saves.
    CImageFile file;
    int l, t, w, h;
    // The order matters: GetRect fills w and h, which ReadPixels then uses, and a failed step
    // stops the chain before the next.
    return file.Open(path) && file.GetRect(l, t, w, h) && file.ReadPixels(buffer.data(), w, h);
}

// Times reads of the file through CImageFile, as callers make them.
std::chrono::steady_clock::duration TimeReads(benchmark::State& state, const std::string& path)
{
    std::vector<DWORD> buffer(static_cast<std::size_t>(kSide) * kSide);
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        bool ok = ReadOnce(path, buffer);
        // The clock stops before the result is checked, so that only the read itself is counted.
        total += std::chrono::steady_clock::now() - start;
        if (!ok) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(buffer.data());
    }
    return total;
}

void ReadThroughImageFile(benchmark::State& state, const char* ext)
{
    auto total = TimeReads(state, File(ext));
    // A failed run leaves no entry, and main then prints no ratio for this format.
    if (!state.error_occurred()) Record(state, std::string("ours ") + ext, total);
}

void ReadThroughQImage(benchmark::State& state, const char* ext)
{
    std::string path = File(ext);
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        QImage image(QString::fromStdString(path));
        // The conversion is inside the timed span so that both sides end with 32-bit pixels. A
        // failed load gives a null image, which stays null here, so the one check below covers
        // both steps.
        QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        total += std::chrono::steady_clock::now() - start;
        if (argb.isNull()) state.SkipWithError("QImage could not read the file (TGA needs qt6-image-formats-plugins)");
        benchmark::DoNotOptimize(argb.constBits());
    }
    if (!state.error_occurred()) Record(state, std::string("qimage ") + ext, total);
}

void CacheHit(benchmark::State& state)
{
    // The watch is on for this benchmark alone and stopped again at its end; the other reads run
    // without it.
    EnableFileWatch();
    std::string path = File("tga");
    std::vector<DWORD> buffer(static_cast<std::size_t>(kSide) * kSide);
    ReadOnce(path, buffer);  // fills the cache
    // Taken after the read that fills the cache, so the difference below counts the timed reads
    // alone.
    int hits = GetImageCache().GetHitCount();
    auto total = TimeReads(state, path);
    // Each timed read must raise the hit count by exactly one; otherwise the figure would mix in
    // real file reads.
    if (GetImageCache().GetHitCount() - hits != static_cast<int>(state.iterations())) state.SkipWithError("not served by the cache");
    Record(state, "cache hit", total);
    StopFileWatch();
}

void PlainCopy(benchmark::State& state)
{
    std::vector<DWORD> buffer(static_cast<std::size_t>(kSide) * kSide);
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        std::copy(Picture().begin(), Picture().end(), buffer.begin());
        total += std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize(buffer.data());
    }
    Record(state, "plain copy", total);
}

void ReadFileWhole(benchmark::State& state)
{
    const std::string path = File("png");
    // Declared outside the loop, so the same vector is handed to ReadFileBytes in each iteration.
    std::vector<BYTE> bytes;
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const bool ok = ReadFileBytes(path, bytes);
        total += std::chrono::steady_clock::now() - start;
        if (!ok) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(bytes.data());
    }
    Record(state, "ReadFileBytes", total);
}

void FreadWhole(benchmark::State& state)
{
    const std::string path = File("png");
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        // Asking for the size and allocating the vector are timed too, as a caller reading a whole
        // file has to do both.
        std::vector<BYTE> bytes(static_cast<std::size_t>(std::filesystem::file_size(path)));
        std::FILE* f = std::fopen(path.c_str(), "rb");
        // A failed open counts as 0 bytes, so the size comparison below reports it like a short
        // read.
        const std::size_t got = f ? std::fread(bytes.data(), 1, bytes.size(), f) : 0;
        if (f) std::fclose(f);
        total += std::chrono::steady_clock::now() - start;
        if (got != bytes.size()) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(bytes.data());
    }
    Record(state, "fread", total);
}

}  // namespace

BENCHMARK(ReadFileWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(FreadWhole)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadThroughImageFile, png, "png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadThroughQImage, png, "png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadThroughImageFile, jpg, "jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadThroughQImage, jpg, "jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadThroughImageFile, tga, "tga")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadThroughQImage, tga, "tga")->Unit(benchmark::kMillisecond);
BENCHMARK(CacheHit)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);  // QImage finds its format plug-ins through the application
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nRatios (time of ours / time of the other; below 1 means ours is faster):\n");
    for (const char* ext : {"png", "jpg", "tga"}) {
        double ours = g_seconds[std::string("ours ") + ext], theirs = g_seconds[std::string("qimage ") + ext];
        // operator[] yields 0 for a name that was never recorded, so benchmarks left out by a
        // filter simply print no ratio, and there is no division by zero.
        if (ours > 0 && theirs > 0) std::printf("  %s: CImageFile / QImage = %.2f\n", ext, ours / theirs);
    }
    if (g_seconds["ReadFileBytes"] > 0 && g_seconds["fread"] > 0)
        std::printf("  whole file: ReadFileBytes / one fread = %.2f\n", g_seconds["ReadFileBytes"] / g_seconds["fread"]);
    if (g_seconds["cache hit"] > 0 && g_seconds["plain copy"] > 0)
        std::printf("  cache hit / plain copy of the pixels = %.2f\n", g_seconds["cache hit"] / g_seconds["plain copy"]);
    // With an error code, a file that can't be deleted does not end the program with an exception.
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
    return 0;
}
