// The GIF engine against outside tools, on the same frames: 100 frames of 640 x 480 from a fixed
// synthetic animation (gradients, noise, moving shapes).
//
//   encoder:     EncodeFrames of the 100 paletted frames, against gifsicle -O1 (which decodes
//                our GIF first and recompresses it) and ImageMagick writing them as GIF (also
//                reading our GIF first);
//   median cut:  CColorBoxList at 256 colours plus CreatePalettedImage at strength 1.0 on the
//                32-bit frames, against ImageMagick -dither FloydSteinberg -colors 256 (which
//                also reads and writes PPM files); our reduction of the decoded 256-colour frames
//                to 16 colours, against gifsicle --colors 16 --dither on our GIF;
//   decoder:     Decode of all frames, composed and raw (as the importers take them), against
//                giflib's DGifSlurp in-process;
//   import:      CScene::ImportGifFile of the file as a new project (decode, composition, one
//                painter a frame, the frames rendered), against DGifSlurp plus a plain
//                composition of every frame onto the screen.
//   LZW alone:   one 1024 x 768 frame of 256 colours, flat (bands and discs) and noisy (a
//                gradient under strong noise): Decode against DGifSlurp of the same bytes, and a
//                single-thread encode in pixels a second against giflib's EGifPutLine and a plain
//                copy of the indices (BM_Lzw*, summed up by BM_LzwSummary; run them alone with
//                --benchmark_filter=Lzw).
//
// Every outside run also times a 1 x 1 input, so that process start-up shows apart. The last
// benchmark prints the ratios, the output sizes and the mean squared error of each reduced
// result against its source.

#include "gif/ColorBoxList.h"
#include "gif/GifImage.h"
#include "gif/MemoryStream.h"
#include "gif/PalettedImage.h"
#include "geometry/CanvasWindow.h"
#include "model/Scene.h"
#include "platform/Wnd.h"

#include "ScratchDir.h"

#include "bench/BenchSmoke.h"
#include "bench/GiflibFrames.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Times the GIF code and its rivals on shared inputs and collects seconds, output sizes and errors
// in g_results under text labels, which the two summaries look up again to print ratios. The
// inputs are built once, on first use: SourceFrames feeds Prep, which also writes the files that
// the outside commands read, and LzwPic holds the two pictures of the codec runs. A label must be
// spelled alike where it is recorded and where it is read. Benchmarks run in the order of
// registration at the end, so each summary has to be registered after the runs it reports.
const int kW = BenchSize(640, 64);
const int kH = BenchSize(480, 48);
// The second argument is the reduced size for a smoke run. The shapes in SourceFrames have fixed
// coordinates meant for 640 x 480; at 64 x 48 and 3 frames they all lie outside the picture, which
// leaves gradient and noise.
const int kFrames = BenchSize(100, 3);

// Keyed by label. The maps are read with operator[], so a label that was never recorded counts as
// 0, and their sorted order is the order in which the summary lists sizes and errors.
struct Results {
    std::map<std::string, double> seconds;  // one full run
    std::map<std::string, std::size_t> bytes;
    std::map<std::string, double> mse;
};
Results g_results;

std::string Dir()
{
    return BenchScratchDir();
}

// Prefers the copy in /usr/bin and otherwise returns the bare name, which leaves the search to the
// shell's PATH.
std::string Magick(const std::string& tool)
{
    const std::string direct = "/usr/bin/" + tool;
    return std::filesystem::exists(direct) ? direct : tool;
}

// Wall time of one shell command, including the start of the shell and of the tool, which is why
// callers also time a 1 x 1 input. The command's output is discarded. A non-zero status is printed
// to stderr, and the elapsed time is returned either way.
double RunCommand(const std::string& command)
{
    const auto t0 = std::chrono::steady_clock::now();
    const int rc = std::system((command + " >/dev/null 2>&1").c_str());
    const auto t1 = std::chrono::steady_clock::now();
    if (rc != 0) std::fprintf(stderr, "command failed (%d): %s\n", rc, command.c_str());
    return std::chrono::duration<double>(t1 - t0).count();
}

// Stream buffer iterators take the bytes as they are, without skipping white space. A file that
// cannot be opened gives an empty vector, so its size is recorded as 0.
std::vector<BYTE> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const void* data, std::size_t n)
{
    // The temporary stream closes at the end of the statement, so the file is complete before an
    // outside tool opens it.
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
}

// The fixed animation: a drifting two-way gradient, noise, and three shapes moving across.
const std::vector<Frame>& SourceFrames()
{
    // Built by the first caller and kept until the process ends, so references to the frames stay
    // valid. Callers fetch them before starting a clock.
    static const std::vector<Frame> frames = [] {
        std::vector<Frame> out(kFrames, Frame(static_cast<std::size_t>(kW) * kH));
        // The fixed seed repeats the same noise from run to run, which keeps times, sizes and
        // errors comparable.
        std::mt19937 rng(20261212);
        std::uniform_int_distribution<int> noise(-12, 12);
        for (int f = 0; f < kFrames; ++f) {
            Frame& px = out[static_cast<std::size_t>(f)];
            // The disc moves 4 pixels to the right each frame, from x = 100 to 496 in frame 99,
            // while its centre swings up to 120 rows around row 240.
            const double cx = 100 + 4.0 * f, cy = 240 + 120 * std::sin(f * 0.1);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    // Red follows x and green follows y; blue follows the diagonal and drifts with
                    // the frame. The mask wraps it: x = 639, y = 479, f = 99 gives 1613 / 4 = 403,
                    // stored as 147.
                    int r = (x * 255) / kW, g = (y * 255) / kH, b = ((x + y + f * 5) / 4) & 0xFF;
                    const double dx = x - cx, dy = y - cy;
                    if (dx * dx + dy * dy < 60 * 60) {
                        r = 240;
                        // Shades the disc from 200 at its centre to 141 at the rim, so it is no
                        // flat area.
                        g = 200 - static_cast<int>(std::sqrt(dx * dx + dy * dy));
                        b = 30;
                    }
                    // A grey box of 79 x 99 pixels that moves 3 pixels to the left each frame and
                    // brightens by one step. Drawn after the disc, it covers it where they meet.
                    if (x > 500 - f * 3 && x < 580 - f * 3 && y > 60 && y < 160) r = g = b = 20 + f;
                    // A diagonal band 15 pixels wide that moves 2 pixels to the right each frame.
                    // It raises green alone, so the red and blue of what lies below show through.
                    if (std::abs((x - 2 * f) - (y - 300)) < 8) g = 255;
                    // One value serves all three channels, so the noise changes brightness rather
                    // than hue, except where clamping cuts a channel off. It is drawn once for
                    // each pixel, so changing the loop order changes the pictures.
                    const int n = noise(rng);
                    auto clamp = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
                    px[static_cast<std::size_t>(y) * kW + x] = 0xFF000000 | static_cast<DWORD>(clamp(r + n)) << 16 |
                                                              static_cast<DWORD>(clamp(g + n)) << 8 | static_cast<DWORD>(clamp(b + n));
                }
        }
        return out;
    }();
    return frames;
}

// Builds colour boxes from the frame, takes their palette and dithers the pixels onto it. The bit
// depth is the smallest of 1, 4 and 8 that holds the requested colours: 256 gives 8 bits, 16 gives
// 4, and 2 gives 1. The pixels are copied first because CreatePalettedImage takes a writable
// pointer and callers compare against the source afterwards.
std::unique_ptr<CDibImage> Reduce(const Frame& source, int colours)
{
    CColorBoxList boxes(colours);
    boxes.Build(source.data(), kW, kH);
    DWORD pal[256] = {};
    const int n = boxes.GetPalette(pal);
    Frame work = source;
    return CreatePalettedImage(work.data(), kW, kH, colours > 16 ? 8 : colours > 2 ? 4 : 1, n, pal, 1.0f);
}

// Turns palette indices back into opaque pixels with the top row first. The image counts its rows
// from the other end, hence the flip: in a picture of 480 rows, output row 0 reads row 479.
Frame ToArgb(const CDibImage& img)
{
    Frame out(static_cast<std::size_t>(img.GetWidth()) * img.GetHeight());
    for (LONG y = 0; y < img.GetHeight(); ++y)
        for (LONG x = 0; x < img.GetWidth(); ++x)
            out[static_cast<std::size_t>(y) * img.GetWidth() + x] = 0xFF000000 | img.GetPixelColor(x, img.GetHeight() - 1 - y);
    return out;
}

// Averages the squared difference over blue, green and red and leaves alpha out. One pixel that is
// off by 3 in one channel gives 9 / 3 = 3. Surplus frames or pixels on either side are ignored, so
// an empty frame adds nothing, and 0 comes back when nothing could be compared.
double Mse(const std::vector<Frame>& a, const std::vector<Frame>& b)
{
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t f = 0; f < a.size() && f < b.size(); ++f)
        for (std::size_t i = 0; i < a[f].size() && i < b[f].size(); ++i)
            for (int s : {0, 8, 16}) {
                const double d = static_cast<double>((a[f][i] >> s) & 0xFF) - static_cast<double>((b[f][i] >> s) & 0xFF);
                sum += d * d;
                ++n;
            }
    return n ? sum / static_cast<double>(n) : 0;
}

// Our 256-colour frames and the GIF made of them, built once.
struct Prepared {
    // Owns the images; the encoder gets plain pointers to them, so they have to outlive each
    // EncodeFrames call.
    std::vector<std::unique_ptr<CDibImage>> paletted;
    std::vector<Frame> reduced;  // their colours, for the 16-colour comparisons
    std::vector<BYTE> gif;
    std::string gifPath, onePixelGif, onePixelPpm;
};

// The first call does the reduction, the encoding and the file writing, so benchmarks call it
// before their loop. Commands that read files from the scratch directory depend on it having run.
const Prepared& Prep()
{
    static const Prepared p = [] {
        Prepared r;
        for (const Frame& f : SourceFrames()) {
            r.paletted.push_back(Reduce(f, 256));
            r.reduced.push_back(ToArgb(*r.paletted.back()));
        }
        std::vector<CDibImage*> frames;
        for (auto& f : r.paletted) {
            f->SetFrameDelay(4);
            // The pointer is to the heap object, so it stays good while the vector of owners
            // grows.
            frames.push_back(f.get());
        }
        CGifImage gif;
        CMemoryStream out;
        gif.EncodeFrames(&out, frames.data(), kFrames, true);
        r.gif = out.Data();
        r.gifPath = Dir() + "/ours.gif";
        WriteAll(r.gifPath, r.gif.data(), r.gif.size());

        // The smallest possible input: a tool's time on it is nearly all process start-up, which
        // Ratio subtracts from the time of the full run.
        auto one = std::make_unique<CDibImage>(1, 1, 1, 0);
        one->SetColorLimit(2);
        CDibImage* single[] = {one.get()};
        CGifImage g1;
        g1.SetLoops(1);
        CMemoryStream o1;
        g1.EncodeFrames(&o1, single, 1, false);
        r.onePixelGif = Dir() + "/one.gif";
        WriteAll(r.onePixelGif, o1.Data().data(), o1.Data().size());
        r.onePixelPpm = Dir() + "/one.ppm";
        const char ppm[] = "P6\n1 1\n255\n\x10\x20\x30";
        // The size less one drops the string's closing zero: 11 bytes of header and 3 of colour
        // make a file of 14 bytes.
        WriteAll(r.onePixelPpm, ppm, sizeof ppm - 1);

        for (int f = 0; f < kFrames; ++f) {
            // Binary PPM: a text header, then red, green and blue bytes from the top row down,
            // without alpha.
            std::string data = "P6\n" + std::to_string(kW) + " " + std::to_string(kH) + "\n255\n";
            for (DWORD px : SourceFrames()[static_cast<std::size_t>(f)]) {
                data.push_back(static_cast<char>((px >> 16) & 0xFF));
                data.push_back(static_cast<char>((px >> 8) & 0xFF));
                data.push_back(static_cast<char>(px & 0xFF));
            }
            char name[64];
            // Three digits with leading zeros make the shell's alphabetical expansion of src-*.ppm
            // match the frame order.
            std::snprintf(name, sizeof name, "/src-%03d.ppm", f);
            WriteAll(Dir() + name, data.data(), data.size());
        }
        return r;
    }();
    return p;
}


// Overwrites, so with several iterations the last one is what the summary shows. RecordBest keeps
// the fastest instead.
void Record(benchmark::State&, const std::string& name, double seconds)
{
    g_results.seconds[name] = seconds;
}

void BM_OurMedianCutDither256(benchmark::State& state)
{
    const auto& src = SourceFrames();
    for (auto _ : state) {
        std::vector<Frame> reduced;
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<std::unique_ptr<CDibImage>> images;
        for (const Frame& f : src) images.push_back(Reduce(f, 256));
        // The clock stops before the conversion back to pixels and the error measurement, which
        // are checks rather than part of the reduction.
        const auto t1 = std::chrono::steady_clock::now();
        Record(state, "ours median cut 256", std::chrono::duration<double>(t1 - t0).count());
        state.SetIterationTime(g_results.seconds["ours median cut 256"]);
        for (auto& i : images) reduced.push_back(ToArgb(*i));
        g_results.mse["ours median cut 256"] = Mse(reduced, src);
    }
}

void BM_ImageMagickDither256(benchmark::State& state)
{
    // Called for its files: the command below reads the src-*.ppm frames.
    Prep();
    for (auto _ : state) {
        // The path is left unquoted so that the shell expands the pattern. With +adjoin the tool
        // writes one numbered file a frame, which the loop below reads back by the same pattern.
        const double t = RunCommand(Magick("convert") + " " + Dir() + "/src-*.ppm -dither FloydSteinberg -colors 256 +adjoin " +
                                    Dir() + "/im256-%03d.ppm");
        Record(state, "ImageMagick -colors 256", t);
        std::vector<Frame> reduced;
        for (int f = 0; f < kFrames; ++f) {
            char name[64];
            std::snprintf(name, sizeof name, "/im256-%03d.ppm", f);
            const auto bytes = ReadAll(Dir() + name);
            Frame px;
            // The header's length may differ from ours, so the pixels are taken from the end of
            // the file: the last 921600 bytes for 640 x 480. This relies on one byte a channel and
            // nothing after the pixels.
            if (bytes.size() >= static_cast<std::size_t>(kW) * kH * 3) {
                const std::size_t at = bytes.size() - static_cast<std::size_t>(kW) * kH * 3;
                for (std::size_t i = 0; i < static_cast<std::size_t>(kW) * kH; ++i)
                    px.push_back(0xFF000000 | static_cast<DWORD>(bytes[at + i * 3]) << 16 |
                                 static_cast<DWORD>(bytes[at + i * 3 + 1]) << 8 | bytes[at + i * 3 + 2]);
            }
            // Pushed even when the file was missing or short, to keep the frame numbers in step
            // with SourceFrames; Mse then passes over the empty frame.
            reduced.push_back(px);
        }
        g_results.mse["ImageMagick -colors 256"] = Mse(reduced, SourceFrames());
        Record(state, "ImageMagick 1x1 (start-up)", RunCommand(Magick("convert") + " " + Prep().onePixelPpm +
                                                               " -dither FloydSteinberg -colors 256 " + Dir() + "/one-out.ppm"));
        state.SetIterationTime(g_results.seconds["ImageMagick -colors 256"]);
    }
}

void BM_OurEncode(benchmark::State& state)
{
    const Prepared& p = Prep();
    std::vector<CDibImage*> frames;
    for (auto& f : p.paletted) frames.push_back(f.get());
    for (auto _ : state) {
        // A new encoder and an empty stream for each iteration, so nothing carries over from the
        // last one and the growth of the output is part of the time.
        CGifImage gif;
        CMemoryStream out;
        const auto t0 = std::chrono::steady_clock::now();
        gif.EncodeFrames(&out, frames.data(), kFrames, true);
        const auto t1 = std::chrono::steady_clock::now();
        Record(state, "ours encode", std::chrono::duration<double>(t1 - t0).count());
        state.SetIterationTime(g_results.seconds["ours encode"]);
        g_results.bytes["ours encode"] = out.Data().size();
    }
}

void BM_GifsicleEncode(benchmark::State& state)
{
    const Prepared& p = Prep();
    for (auto _ : state) {
        Record(state, "gifsicle -O1 (decode + encode)", RunCommand("gifsicle -O1 " + p.gifPath + " -o " + Dir() + "/gifsicle.gif"));
        // Read after RunCommand has stopped its clock, so loading the result does not count
        // against the tool.
        g_results.bytes["gifsicle -O1 (decode + encode)"] = ReadAll(Dir() + "/gifsicle.gif").size();
        // The same options as the full run, so that the subtracted start-up belongs to the same
        // mode of the tool.
        Record(state, "gifsicle 1x1 (start-up)", RunCommand("gifsicle -O1 " + p.onePixelGif + " -o " + Dir() + "/one-gs.gif"));
        state.SetIterationTime(g_results.seconds["gifsicle -O1 (decode + encode)"]);
    }
}

void BM_ImageMagickEncode(benchmark::State& state)
{
    const Prepared& p = Prep();
    for (auto _ : state) {
        // The file extension tells ImageMagick to write GIF, so it decodes our file and compresses
        // it again.
        Record(state, "ImageMagick GIF (decode + encode)", RunCommand(Magick("convert") + " " + p.gifPath + " " + Dir() + "/im.gif"));
        g_results.bytes["ImageMagick GIF (decode + encode)"] = ReadAll(Dir() + "/im.gif").size();
        Record(state, "ImageMagick GIF 1x1 (start-up)", RunCommand(Magick("convert") + " " + p.onePixelGif + " " + Dir() + "/one-im.gif"));
        state.SetIterationTime(g_results.seconds["ImageMagick GIF (decode + encode)"]);
    }
}

void BM_OurDecode(benchmark::State& state)
{
    const Prepared& p = Prep();
    for (auto _ : state) {
        CMemoryStream in(p.gif.data(), p.gif.size());
        CGifImage gif;
        std::vector<CDibImage> frames;
        // The stream and the decoder are set up before the clock starts, and the frames are freed
        // after it stops.
        const auto t0 = std::chrono::steady_clock::now();
        gif.Decode(&in, &frames, true, nullptr);
        const auto t1 = std::chrono::steady_clock::now();
        Record(state, "ours decode", std::chrono::duration<double>(t1 - t0).count());
        state.SetIterationTime(g_results.seconds["ours decode"]);
        benchmark::DoNotOptimize(frames.data());
    }
}

// The frames as the importers take them (raw: each its own rectangle, nothing composed), every
// one handed to its slot but the last.
void BM_OurDecodeRaw(benchmark::State& state)
{
    const Prepared& p = Prep();
    for (auto _ : state) {
        CMemoryStream in(p.gif.data(), p.gif.size());
        CGifImage gif;
        // Has to precede Decode, which it switches from composed frames to raw ones.
        gif.SetRawFrames(true);
        std::vector<CDibImage> frames;
        const auto t0 = std::chrono::steady_clock::now();
        gif.Decode(&in, &frames, true, nullptr);
        const auto t1 = std::chrono::steady_clock::now();
        Record(state, "ours decode raw frames", std::chrono::duration<double>(t1 - t0).count());
        state.SetIterationTime(g_results.seconds["ours decode raw frames"]);
        benchmark::DoNotOptimize(frames.data());
    }
}

void BM_GiflibDecode(benchmark::State& state)
{
    const Prepared& p = Prep();
    for (auto _ : state) {
        GiflibSource src{&p.gif};
        const auto t0 = std::chrono::steady_clock::now();
        int err = 0;
        // Opening is timed too, since giflib reads the screen header there. A null handle means it
        // failed, and the steps that need a handle are skipped.
        GifFileType* g = src.Open(&err);
        if (g) DGifSlurp(g);
        const auto t1 = std::chrono::steady_clock::now();
        // Closing frees the saved images and is kept off the clock, as the freeing of our frames
        // is in BM_OurDecode.
        if (g) DGifCloseFile(g, &err);
        Record(state, "giflib DGifSlurp", std::chrono::duration<double>(t1 - t0).count());
        state.SetIterationTime(g_results.seconds["giflib DGifSlurp"]);
    }
}

void BM_OurReduce16(benchmark::State& state)
{
    const Prepared& p = Prep();
    for (auto _ : state) {
        CMemoryStream in(p.gif.data(), p.gif.size());
        CGifImage gif;
        std::vector<CDibImage> decoded;
        gif.Decode(&in, &decoded, true, nullptr);
        std::vector<Frame> argb;
        for (const CDibImage& f : decoded) argb.push_back(ToArgb(f));
        // Decoding and conversion are already done here, so our figure covers the reduction alone,
        // while the gifsicle run it is set against also reads and writes a GIF.
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<std::unique_ptr<CDibImage>> images;
        for (const Frame& f : argb) images.push_back(Reduce(f, 16));
        const auto t1 = std::chrono::steady_clock::now();
        Record(state, "ours 256 -> 16 colours", std::chrono::duration<double>(t1 - t0).count());
        state.SetIterationTime(g_results.seconds["ours 256 -> 16 colours"]);
        std::vector<Frame> reduced;
        for (auto& i : images) reduced.push_back(ToArgb(*i));
        // The error is taken against the 256-colour frames, not the original animation, because
        // those are what both reducers started from.
        g_results.mse["ours 256 -> 16 colours"] = Mse(reduced, p.reduced);
    }
}

void BM_Gifsicle16(benchmark::State& state)
{
    const Prepared& p = Prep();
    for (auto _ : state) {
        Record(state, "gifsicle --colors 16 --dither",
               RunCommand("gifsicle --colors 16 --dither " + p.gifPath + " -o " + Dir() + "/gs16.gif"));
        const auto bytes = ReadAll(Dir() + "/gs16.gif");
        g_results.bytes["gifsicle --colors 16 --dither"] = bytes.size();
        // The output is decoded and composed through giflib first, because a GIF frame may cover
        // only part of the screen, and then measured against the same frames as ours.
        g_results.mse["gifsicle --colors 16 --dither"] = Mse(GiflibFrames(bytes), p.reduced);
        Record(state, "gifsicle --colors 16 1x1 (start-up)",
               RunCommand("gifsicle --colors 16 --dither " + p.onePixelGif + " -o " + Dir() + "/one-gs16.gif"));
        state.SetIterationTime(g_results.seconds["gifsicle --colors 16 --dither"]);
    }
}

// A scene on an offscreen canvas, as after start-up; it lives until the process ends.
CScene& ImportScene()
{
    static CScene* scene = [] {
        // Has to be set before the window is created. The final 0 keeps a value that the
        // environment already holds.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        auto* canvas = new CWnd;
        canvas->CreateEx(0, "AfxWnd", "Bench", WS_OVERLAPPED, 0, 0, 900, 600, nullptr, 0);
        // The canvas is registered before the scene is fetched and initialised with it.
        SetCanvasWnd(canvas);
        CScene& s = GetScene();
        s.Initialize(canvas);
        return &s;
    }();
    return *scene;
}

void BM_OurImportGif(benchmark::State& state)
{
    const Prepared& p = Prep();
    // Fetched before the loop, so the set-up of window and scene is not timed. The iterations all
    // import into this one scene.
    CScene& scene = ImportScene();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = scene.ImportGifFile(p.gifPath, true);
        const auto t1 = std::chrono::steady_clock::now();
        // Marks the run as failed but does not leave the loop: the rest of the body and any
        // further iterations still run.
        if (!ok) state.SkipWithError("import failed");
        Record(state, "ours ImportGifFile", std::chrono::duration<double>(t1 - t0).count());
        state.SetIterationTime(g_results.seconds["ours ImportGifFile"]);
    }
    // From the last iteration alone: an import of 0.5 s over 100 frames shows as 5 ms.
    state.counters["ms/frame"] = g_results.seconds["ours ImportGifFile"] * 1000.0 / kFrames;
}

void BM_GiflibSlurpCompose(benchmark::State& state)
{
    const Prepared& p = Prep();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Opening, decoding and composing all lie inside the clock, to match an import that also
        // composes its frames.
        std::vector<Frame> frames = GiflibFrames(p.gif);
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(frames.data());
        Record(state, "giflib DGifSlurp + composition", std::chrono::duration<double>(t1 - t0).count());
        state.SetIterationTime(g_results.seconds["giflib DGifSlurp + composition"]);
    }
}

// Prints one comparison; above 1 means ours is faster. With ours 0.5 s, theirs 2.0 s and a
// start-up of 0.1 s the ratio is 4.00, and (2.0 - 0.1) / 0.5 = 3.80 without start-up. An empty
// start-up label leaves that part out, for rivals that run in-process. If our time was never
// recorded, the ratio prints as 0 instead of dividing by zero.
void Ratio(const char* what, const std::string& ours, const std::string& theirs, const std::string& startup)
{
    const double a = g_results.seconds[ours], b = g_results.seconds[theirs];
    const double s = startup.empty() ? 0 : g_results.seconds[startup];
    std::printf("  %-34s ours %8.3f s  %-34s %8.3f s  ratio %.2f", what, a, theirs.c_str(), b, a > 0 ? b / a : 0);
    if (!startup.empty()) std::printf("  (start-up %.3f s; without it %.2f)", s, a > 0 ? (b - s) / a : 0);
    std::printf("\n");
}

void BM_Summary(benchmark::State& state)
{
    // The library expects each benchmark to run through its state, so the loop is there but empty,
    // and the printing stands outside it.
    for (auto _ : state) {
    }
    std::printf("\nGIF engine against the outside tools (ratio = their time / our time):\n");
    Ratio("encode 100 frames", "ours encode", "gifsicle -O1 (decode + encode)", "gifsicle 1x1 (start-up)");
    Ratio("encode 100 frames", "ours encode", "ImageMagick GIF (decode + encode)", "ImageMagick GIF 1x1 (start-up)");
    Ratio("median cut + dither 256", "ours median cut 256", "ImageMagick -colors 256", "ImageMagick 1x1 (start-up)");
    Ratio("256 -> 16 colours", "ours 256 -> 16 colours", "gifsicle --colors 16 --dither", "gifsicle --colors 16 1x1 (start-up)");
    Ratio("decode 100 frames", "ours decode", "giflib DGifSlurp", "");
    Ratio("decode 100 raw frames", "ours decode raw frames", "giflib DGifSlurp", "");
    Ratio("import 100 frames", "ours ImportGifFile", "giflib DGifSlurp + composition", "");
    std::printf("  import: %.2f ms a frame\n", g_results.seconds["ours ImportGifFile"] * 1000.0 / kFrames);
    std::printf("Output sizes:\n");
    for (const auto& [k, v] : g_results.bytes) std::printf("  %-40s %10zu bytes\n", k.c_str(), v);
    std::printf("Mean squared error against the source (per channel):\n");
    for (const auto& [k, v] : g_results.mse) std::printf("  %-40s %10.2f\n", k.c_str(), v);
}

// ---------------------------------------------------------------------------------------------
// LZW alone, on one large frame: what the codec costs without colour reduction or composition.

const int kLzwW = BenchSize(1024, 128);
const int kLzwH = BenchSize(768, 96);

struct LzwPicture {
    std::unique_ptr<CDibImage> image;
    std::vector<BYTE> indices;  // top-down, kLzwW a row
    std::vector<BYTE> gif;      // our encoding of it
};

// Builds the picture of the wanted kind on its first call and returns the stored one afterwards.
// It also encodes the picture and checks that both decoders give it back, so callers fetch it
// before timing.
const LzwPicture& LzwPic(bool noisy)
{
    static LzwPicture pics[2];
    LzwPicture& p = pics[noisy ? 1 : 0];
    // The image pointer doubles as the mark that this picture was already built.
    if (p.image) return p;
    p.indices.resize(static_cast<std::size_t>(kLzwW) * kLzwH);
    std::mt19937 rng(noisy ? 7 : 11);
    std::uniform_int_distribution<int> noise(-40, 40);
    for (int y = 0; y < kLzwH; ++y)
        for (int x = 0; x < kLzwW; ++x) {
            int v;
            if (noisy) {
                // A diagonal ramp from 0 to 254 with up to 40 added or taken away, clamped to the
                // index range. Neighbouring pixels seldom repeat, which leaves LZW few long
                // matches.
                v = std::clamp((x + y) * 255 / (kLzwW + kLzwH) + noise(rng), 0, 255);
            } else {
                // Flat tiles of 256 x 48 pixels, each with its own index: x = 600, y = 100 gives 2
                // * 16 + 2 = 34. The long runs are the easy case for LZW.
                v = (y / 48) * 16 + (x / 256);
                for (int d = 0; d < 6; ++d) {
                    // Six discs, 150 pixels apart with a radius of 70, so they never touch. Their
                    // indices 200 to 205 are used by no tile, whose low four bits stay within 0 to
                    // 3.
                    const int cx = 150 + d * 150, cy = 380 + static_cast<int>(200 * std::sin(d));
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < 70 * 70) v = 200 + d;
                }
            }
            p.indices[static_cast<std::size_t>(y) * kLzwW + x] = static_cast<BYTE>(v);
        }
    p.image = std::make_unique<CDibImage>(kLzwW, kLzwH, 8, 0);
    p.image->SetColorLimit(256);
    // Each index gets a colour of its own, for example 10 becomes (10, 245, 5), so the colour
    // comparison with giflib below would show a wrong index.
    for (int i = 0; i < 256; ++i) p.image->SetPaletteColor(i, static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2));
    // The image counts rows from the bottom and the indices from the top, hence the reversed row
    // number.
    for (int y = 0; y < kLzwH; ++y) p.image->SetRowIndices(kLzwH - 1 - y, 0, kLzwW, p.indices.data() + static_cast<std::size_t>(y) * kLzwW);
    CDibImage* frames[] = {p.image.get()};
    CGifImage gif;
    gif.SetLoops(1);
    CMemoryStream out;
    gif.EncodeFrames(&out, frames, 1, false);
    p.gif = out.Data();
    // A fast decoder that reads wrong is no use: both read the picture back first.
    CMemoryStream in(p.gif.data(), p.gif.size());
    CGifImage back;
    std::vector<BYTE> row(kLzwW);
    bool same = back.DecodeFirst(&in);
    // Compares indices row by row with the same flip as on writing, and stops at the first row
    // that differs.
    for (int y = 0; y < kLzwH && same; ++y) {
        back.GetRowIndices(kLzwH - 1 - y, 0, kLzwW, row.data());
        same = std::memcmp(row.data(), p.indices.data() + static_cast<std::size_t>(y) * kLzwW, kLzwW) == 0;
    }
    std::vector<Frame> theirs = GiflibFrames(p.gif);
    // giflib's frames arrive as colours, so they are compared with our decoded picture turned into
    // colours. The count is tested first, because theirs[0] needs a frame to exist.
    same = same && theirs.size() == 1 && theirs[0] == ToArgb(back);
    // A mismatch is only reported; the benchmarks still run on the picture.
    if (!same) std::fprintf(stderr, "the %s picture does not read back as written\n", noisy ? "noisy" : "flat");
    return p;
}

// These words end the labels, and BM_LzwSummary builds its labels from the same two, so they must
// stay alike.
const char* LzwKind(const benchmark::State& state)
{
    return state.range(0) ? "noisy" : "flat";
}

// The fastest of the runs: what the code can do, not what the machine's other work left it.
void RecordBest(const std::string& name, double seconds)
{
    // Looked up with find because operator[] would insert a 0, which no measured time could beat.
    auto it = g_results.seconds.find(name);
    if (it == g_results.seconds.end() || seconds < it->second) g_results.seconds[name] = seconds;
}

// Calls the body once an iteration between two clock readings. Whatever the body constructs and
// destroys is timed; anything prepared by the caller beforehand is not. The fastest iteration goes
// to g_results, while the library gets each one.
template <class Body> void TimeLzw(benchmark::State& state, const std::string& name, Body body)
{
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        body();
        const auto t1 = std::chrono::steady_clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        RecordBest(name, s);
        state.SetIterationTime(s);
    }
    // The total of pixels in millions, which the library divides by the measured time: 786432
    // pixels an iteration at 4 ms each show as about 197 Mpx/s.
    state.counters["Mpx/s"] = benchmark::Counter(static_cast<double>(kLzwW) * kLzwH * static_cast<double>(state.iterations()) / 1e6,
                                                 benchmark::Counter::kIsRate);
}

void BM_LzwDecodeOurs(benchmark::State& state)
{
    const LzwPicture& p = LzwPic(state.range(0) != 0);
    TimeLzw(state, std::string("ours decode ") + LzwKind(state), [&] {
        // Stream and decoder are created and destroyed inside the body, as giflib's handle is
        // opened and closed inside its own, so both sides pay for set-up and freeing.
        CMemoryStream in(p.gif.data(), p.gif.size());
        CGifImage gif;
        if (!gif.DecodeFirst(&in)) std::fprintf(stderr, "decode failed\n");
        benchmark::DoNotOptimize(gif.GetBits());
    });
}

void BM_LzwDecodeGiflib(benchmark::State& state)
{
    const LzwPicture& p = LzwPic(state.range(0) != 0);
    TimeLzw(state, std::string("giflib decode ") + LzwKind(state), [&] {
        GiflibSource src{&p.gif};
        int err = 0;
        GifFileType* g = src.Open(&err);
        if (g) DGifSlurp(g);
        if (g) benchmark::DoNotOptimize(g->SavedImages);
        if (g) DGifCloseFile(g, &err);
    });
}

// One frame through EncodeFrames: a single frame is compressed on the calling thread.
void BM_LzwEncodeOurs(benchmark::State& state)
{
    const LzwPicture& p = LzwPic(state.range(0) != 0);
    CDibImage* frames[] = {p.image.get()};
    TimeLzw(state, std::string("ours encode ") + LzwKind(state), [&] {
        CGifImage gif;
        gif.SetLoops(1);
        CMemoryStream out;
        // Twice the known output size, so that buffer growth does not enter the time. The giflib
        // side reserves the same amount.
        out.Reserve(p.gif.size() * 2);
        gif.EncodeFrames(&out, frames, 1, false);
        benchmark::DoNotOptimize(out.Data().data());
    });
}

void BM_LzwEncodeGiflib(benchmark::State& state)
{
    const LzwPicture& p = LzwPic(state.range(0) != 0);
    TimeLzw(state, std::string("giflib encode ") + LzwKind(state), [&] {
        std::vector<BYTE> sink;
        sink.reserve(p.gif.size() * 2);
        int err = 0;
        // giflib takes a plain function pointer, so the lambda captures nothing and reaches the
        // vector through UserData. Returning n reports the whole block as written; giflib treats
        // any other count as a write error.
        GifFileType* g = EGifOpen(&sink, [](GifFileType* f, const GifByteType* b, int n) {
            auto* v = static_cast<std::vector<BYTE>*>(f->UserData);
            v->insert(v->end(), b, b + n);
            return n;
        }, &err);
        // The colours are left unset because the LZW codes depend on the indices alone. The 256
        // entries allow the full range of indices.
        ColorMapObject* map = GifMakeMapObject(256, nullptr);
        // giflib demands this order: screen descriptor, image descriptor, then the lines. The
        // image passes no colour map of its own and so uses the global one.
        EGifPutScreenDesc(g, kLzwW, kLzwH, 8, 0, map);
        EGifPutImageDesc(g, 0, 0, kLzwW, kLzwH, false, nullptr);
        std::vector<GifPixelType> line(kLzwW);
        for (int y = 0; y < kLzwH; ++y) {
            // EGifPutLine takes a writable pointer, so each row is copied and the shared picture
            // stays untouched for the other benchmarks.
            std::memcpy(line.data(), p.indices.data() + static_cast<std::size_t>(y) * kLzwW, kLzwW);
            EGifPutLine(g, line.data(), kLzwW);
        }
        // Closing writes the trailer and frees the handle. The map is freed separately, because
        // giflib made its own copy for the screen.
        EGifCloseFile(g, &err);
        GifFreeMapObject(map);
        benchmark::DoNotOptimize(sink.data());
    });
}

// The floor for both codecs: moving the same indices once with no coding at all. The summary gives
// our encoding time as a multiple of it.
void BM_LzwCopyIndices(benchmark::State& state)
{
    const LzwPicture& p = LzwPic(state.range(0) != 0);
    std::vector<BYTE> copy(p.indices.size());
    TimeLzw(state, std::string("memcpy of the indices ") + LzwKind(state), [&] {
        std::memcpy(copy.data(), p.indices.data(), p.indices.size());
        benchmark::ClobberMemory();
    });
}

void BM_LzwSummary(benchmark::State& state)
{
    for (auto _ : state) {
    }
    const double px = static_cast<double>(kLzwW) * kLzwH;
    std::printf("\nLZW on one %d x %d frame (best run; ratio = their time / our time):\n", kLzwW, kLzwH);
    for (const char* kind : {"flat", "noisy"}) {
        const std::string k = kind;
        const double od = g_results.seconds["ours decode " + k], gd = g_results.seconds["giflib decode " + k];
        const double oe = g_results.seconds["ours encode " + k], ge = g_results.seconds["giflib encode " + k];
        const double mc = g_results.seconds["memcpy of the indices " + k];
        // Pixels over seconds over a million: 786432 pixels in 0.004 s print as 196.6. The guards
        // keep the ratio at 0 when our run was not recorded.
        std::printf("  %-5s decode: ours %7.1f Mpx/s  giflib DGifSlurp %7.1f Mpx/s  ratio %.2f\n", kind, px / od / 1e6,
                    px / gd / 1e6, od > 0 ? gd / od : 0);
        std::printf("  %-5s encode (one thread): ours %7.1f Mpx/s  giflib EGifPutLine %7.1f Mpx/s  ratio %.2f;"
                    "  memcpy %8.0f Mpx/s (ours takes %.0fx its time)\n",
                    kind, px / oe / 1e6, px / ge / 1e6, oe > 0 ? ge / oe : 0, px / mc / 1e6, mc > 0 ? oe / mc : 0);
    }
    // Fetching the pictures here builds them if a filter left out the runs that would have done
    // so.
    std::printf("  encoded sizes: flat %zu bytes, noisy %zu bytes\n", LzwPic(false).gif.size(), LzwPic(true).gif.size());
}

}  // namespace

// Argument 0 is the flat picture and 1 the noisy one. Manual time makes the library use the values
// given to SetIterationTime instead of timing the whole loop.
BENCHMARK(BM_LzwDecodeOurs)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_LzwDecodeGiflib)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_LzwEncodeOurs)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_LzwEncodeGiflib)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
BENCHMARK(BM_LzwCopyIndices)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5));
// Stands after the LZW runs, whose best times it reads.
BENCHMARK(BM_LzwSummary)->Iterations(BenchIterations(1));

BENCHMARK(BM_OurEncode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(3));
// One iteration, since each starts whole processes and works through the full animation.
BENCHMARK(BM_GifsicleEncode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(1));
BENCHMARK(BM_ImageMagickEncode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(1));
BENCHMARK(BM_OurMedianCutDither256)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(1));
BENCHMARK(BM_ImageMagickDither256)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(1));
BENCHMARK(BM_OurReduce16)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(1));
BENCHMARK(BM_Gifsicle16)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(1));
BENCHMARK(BM_OurDecode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(3));
BENCHMARK(BM_OurDecodeRaw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(3));
BENCHMARK(BM_GiflibDecode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(3));
BENCHMARK(BM_OurImportGif)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(3));
BENCHMARK(BM_GiflibSlurpCompose)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(3));
// Registered last, so that the labels it looks up have been filled by the runs above.
BENCHMARK(BM_Summary)->Iterations(BenchIterations(1));
