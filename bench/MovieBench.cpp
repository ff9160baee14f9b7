// Movie files on their hot paths, each against a baseline in the same run:
// - our 32-bit FLC: coding and reading in order 300 frames of 640 x 480 with a small moving
//   object, against memcpy of the same pixels;
// - an 8-bit FLC (byte run key frame, byte deltas) read in order through CFlcFile, against
//   libavcodec's flic decoder;
// - CAviReader reading a 300-frame MPEG-4 640 x 480 AVI in order, against bare libavformat,
//   libavcodec and sws_scale to the same 24-bit DIB;
// - the AVI movie decoder's ring handing out those 300 frames as texture pictures, one ring
//   picture each, against the same bare decode;
// - a 500-frame GIF (written by ffmpeg, so partial frames and transparency) opened and played
//   through its movie decoder's ring, against FFmpeg's GIF decoder.
// The closing lines print the ratios (min and median of the repetitions).

#include "media/AviReader.h"
#include "media/FlcFile.h"
#include "media/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include "bench/BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times whole passes over movie files and compares them by name. Before the benchmarks start, main
// makes the 8-bit FLC with WriteOldFlc and the AVI and GIF with the ffmpeg program; the 32-bit FLC
// is written by BM_Flc32Encode and then read by BM_Flc32Decode, so those two depend on their
// order. Timed runs a body that opens, reads and closes its file and appends the seconds to
// g_times, from which Ratio prints after the last run. The sizes and frame counts here are
// repeated in main's ffmpeg commands and must agree with them.
constexpr int kW = 640, kH = 480, kFrames = 300, kOldFrames = 100, kGifFrames = 500;

std::string TempPath(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

// Frame i: a still gradient with a 32 x 32 object moving across it.
const std::vector<std::vector<DWORD>>& Frames()
{
    // Held in memory for the whole run: 300 frames of 640 x 480 x 4 bytes, about 369 MB.
    static const std::vector<std::vector<DWORD>> frames = [] {
        std::vector<DWORD> back(static_cast<std::size_t>(kW) * kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) back[static_cast<std::size_t>(y) * kW + x] = 0xFF000000u | (x / 3) << 16 | (y / 2) << 8 | 0x40;
        std::vector<std::vector<DWORD>> all;
        for (int i = 0; i < kFrames; ++i) {
            std::vector<DWORD> f = back;
            // The modulo keeps the whole object inside the picture. Frame 149 has oy = 447; frame
            // 150 gives 450 % 448 = 2, so the object jumps back to the top.
            const int ox = (i * 2) % (kW - 32), oy = (i * 3) % (kH - 32);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) f[static_cast<std::size_t>(oy + y) * kW + ox + x] = 0xFFFF2020u + static_cast<DWORD>(x);
            all.push_back(std::move(f));
        }
        return all;
    }();
    return frames;
}

// Seconds of each timed pass by name, appended over all iterations and repetitions.
std::map<std::string, std::vector<double>> g_times;

template <typename F>
void Timed(benchmark::State& state, const char* name, F body)
{
    // The objects a body creates are destroyed before it returns, so their clean-up is part of the
    // measured time.
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!body()) state.SkipWithError("failed");
        g_times[name].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void BM_MemcpyFrames(benchmark::State& state)
{
    std::vector<DWORD> to(static_cast<std::size_t>(kW) * kH);
    Timed(state, "memcpy", [&] {
        // All 300 frames go into the same buffer; this is the cost of moving the pixels once, with
        // no file involved.
        for (const auto& f : Frames()) std::memcpy(to.data(), f.data(), f.size() * 4);
        benchmark::DoNotOptimize(to.data());
        return true;
    });
}

void BM_Flc32Encode(benchmark::State& state)
{
    Timed(state, "flc32 encode", [] {
        FlcHeader header;
        header.SetFrames(kFrames);
        header.SetWidth(kW);
        header.SetHeight(kH);
        CFlcFile file;
        if (!file.Create(TempPath("vexaloom-bench.flc"), header)) return false;
        for (int i = 0; i < kFrames; ++i)
            if (!file.WriteFrame(i, Frames()[static_cast<std::size_t>(i)].data(), kW)) return false;
        // Closing belongs to the coding time and completes the file that BM_Flc32Decode opens
        // next.
        file.Close();
        return true;
    });
}

void BM_Flc32Decode(benchmark::State& state)
{
    std::vector<DWORD> to(static_cast<std::size_t>(kW) * kH);
    Timed(state, "flc32 decode", [&] {
        CFlcFile file;
        if (!file.Open(TempPath("vexaloom-bench.flc"), nullptr, true)) return false;
        // Strictly ascending from 0, because delta frames build on the picture before them.
        for (int i = 0; i < kFrames; ++i)
            if (!file.ReadFrame(i, to.data(), kW)) return false;
        return true;
    });
}

// An 8-bit FLC of kOldFrames frames: a byte run key frame, then byte deltas of the moving object.
void WriteOldFlc(const std::string& path)
{
    // Room for the 128-byte file header, filled in at the end when the total size is known.
    std::vector<BYTE> out(128, 0);
    // Low byte first, as the format stores its numbers: 0xF1FA is written as FA F1.
    auto u16 = [](std::vector<BYTE>& v, int x) { v.push_back(static_cast<BYTE>(x)); v.push_back(static_cast<BYTE>(x >> 8)); };
    auto u32 = [&](std::vector<BYTE>& v, std::uint32_t x) { u16(v, static_cast<int>(x & 0xFFFF)); u16(v, static_cast<int>(x >> 16)); };
    auto chunk = [&](std::vector<BYTE>& frame, int type, const std::vector<BYTE>& body) {
        // A chunk's size counts its own 6 bytes of header, 4 for the size and 2 for the type.
        u32(frame, static_cast<std::uint32_t>(body.size() + 6));
        u16(frame, type);
        frame.insert(frame.end(), body.begin(), body.end());
    };
    auto frame = [&](std::initializer_list<std::pair<int, std::vector<BYTE>>> chunks) {
        std::vector<BYTE> body;
        for (const auto& [type, data] : chunks) chunk(body, type, data);
        // The frame's size likewise includes its 16-byte header: size 4, type 2, chunk count 2 and
        // 8 zero bytes.
        u32(out, static_cast<std::uint32_t>(body.size() + 16));
        u16(out, 0xF1FA);
        u16(out, static_cast<int>(chunks.size()));
        out.insert(out.end(), 8, 0);
        out.insert(out.end(), body.begin(), body.end());
    };
    std::vector<BYTE> palette;
    // One packet that skips no entries; in this format a colour count of 0 stands for 256, which
    // doesn't fit in a byte. The 256 triples follow.
    u16(palette, 1);
    palette.push_back(0);
    palette.push_back(0);
    for (int i = 0; i < 256; ++i) {
        palette.push_back(static_cast<BYTE>(i));
        palette.push_back(static_cast<BYTE>(255 - i));
        palette.push_back(static_cast<BYTE>(i / 2));
    }
    // Colour index of pixel (x, y) in frame i, with the object on the same path as in Frames.
    // Clearing the low bit joins two 40-pixel columns into one 80-pixel run: with y = 50, x = 100
    // gives 2 + 16 = 18 and x = 130 gives 19, which becomes 18. The background is always even, so
    // it never equals the object's 255.
    auto index = [](int x, int y, int i) {
        const int ox = (i * 2) % (kW - 32), oy = (i * 3) % (kH - 32);
        return (x >= ox && x < ox + 32 && y >= oy && y < oy + 32) ? 255 : (x / 40 + y / 40 * 16) & 0xFE;
    };
    std::vector<BYTE> brun;
    for (int y = 0; y < kH; ++y) {
        // The row's packet count byte is left at 0; a row ends when its packets have filled kW
        // pixels, which the loop below ensures.
        brun.push_back(0);
        for (int x = 0; x < kW;) {
            // The count is a signed byte in which positive means repeat the next byte, so a run
            // stops at 127. Row 0 of the first frame becomes 32 pixels of 255, 48 of 0, then seven
            // runs of 80: 640 in all.
            int n = 1;
            while (x + n < kW && n < 127 && index(x + n, y, 0) == index(x, y, 0)) ++n;
            brun.push_back(static_cast<BYTE>(n));
            brun.push_back(static_cast<BYTE>(index(x, y, 0)));
            x += n;
        }
    }
    frame({{4, palette}, {15, brun}});
    for (int i = 1; i < kOldFrames; ++i) {
        // Rows the object covers now or covered before, rewritten whole.
        const int top = std::min((i - 1) * 3 % (kH - 32), i * 3 % (kH - 32));
        const int bottom = std::max((i - 1) * 3 % (kH - 32), i * 3 % (kH - 32)) + 32;
        std::vector<BYTE> lc;
        // The delta starts with its first row and its number of rows; rows outside that band keep
        // the previous frame's pixels.
        u16(lc, top);
        u16(lc, bottom - top);
        for (int y = top; y < bottom; ++y) {
            // Packets for a row, rounded up: (640 + 99) / 100 = 7, six of 100 pixels and one of
            // 40.
            lc.push_back(static_cast<BYTE>((kW + 99) / 100));
            for (int x = 0; x < kW; x += 100) {
                const int n = std::min(100, kW - x);
                lc.push_back(0);
                // In this chunk a positive count means n literal bytes follow, the reverse of the
                // key frame's runs. 100 stays below the signed byte's limit of 127.
                lc.push_back(static_cast<BYTE>(n));
                for (int k = 0; k < n; ++k) lc.push_back(static_cast<BYTE>(index(x + k, y, i)));
            }
        }
        frame({{12, lc}});
    }
    std::vector<BYTE> head;
    // out already contains the reserved header, so its size is that of the whole file.
    u32(head, static_cast<std::uint32_t>(out.size()));
    u16(head, 0xAF12);
    u16(head, kOldFrames);
    u16(head, kW);
    u16(head, kH);
    u16(head, 8);
    u16(head, 3);
    u32(head, 40);
    // Overwrites the first 20 of the reserved bytes; the rest stay zero except for the one set
    // below.
    std::copy(head.begin(), head.end(), out.begin());
    // The offset of the first frame, which follows directly after the 128-byte header. The value
    // fits in the field's low byte.
    out[80] = 128;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
}

void BM_FlcDecode(benchmark::State& state)
{
    std::vector<DWORD> to(static_cast<std::size_t>(kW) * kH);
    Timed(state, "flc decode", [&] {
        CFlcFile file;
        if (!file.Open(TempPath("vexaloom-bench-old.flc"), nullptr, true)) return false;
        for (int i = 0; i < kOldFrames; ++i)
            if (!file.ReadFrame(i, to.data(), kW)) return false;
        return true;
    });
}

// Every frame of the file's video stream through libavcodec; with bgr, each scaled to a DIB.
bool FfmpegDecodeAll(const std::string& path, bool bgr, int expected)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return false;
    avformat_find_stream_info(format, nullptr);
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, format->streams[stream]->codecpar);
    // Has to be set before avcodec_open2. One thread keeps the baseline from gaining by the number
    // of cores.
    context->thread_count = 1;
    avcodec_open2(context, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* scaler = nullptr;
    // DIB rows are padded to a multiple of 4 bytes: 640 pixels take exactly 1920, while 321 would
    // take 963 and be padded to 964.
    const int row = (context->width * 3 + 3) & ~3;
    std::vector<BYTE> dib(static_cast<std::size_t>(row) * context->height);
    int frames = 0;
    auto take = [&] {
        // One packet may yield no frame or several, so this takes frames until the decoder asks
        // for more input or reaches its end.
        while (avcodec_receive_frame(context, frame) == 0) {
            if (bgr) {
                // Returns the same context as long as size and format stay the same, so the set-up
                // cost falls on the first frame.
                scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                              frame->width, frame->height, AV_PIX_FMT_BGR24,
                                              SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_BITEXACT, nullptr, nullptr, nullptr);
                // A DIB is stored bottom-up: the picture's top row goes to the last row of the
                // buffer, and the negative stride walks back from there.
                std::uint8_t* dst[4] = {dib.data() + static_cast<std::size_t>(frame->height - 1) * row};
                int stride[4] = {-row};
                sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, dst, stride);
            }
            ++frames;
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream) avcodec_send_packet(context, packet);
        // av_read_frame hands over a new reference each time; without this the previous packet's
        // data would leak.
        av_packet_unref(packet);
        take();
    }
    // An empty packet tells the decoder that the input has ended, so it gives out the frames it
    // still holds back. Without it the count could fall short.
    avcodec_send_packet(context, nullptr);
    take();
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    // A decode that stops early would look fast, so the pass counts as good only with the exact
    // number of frames.
    return frames == expected;
}

void BM_FfmpegFlicDecode(benchmark::State& state)
{
    // No scaling: the frames stay in the codec's own pixel format, so this is the bare decode.
    Timed(state, "ffmpeg flic", [] { return FfmpegDecodeAll(TempPath("vexaloom-bench-old.flc"), false, kOldFrames); });
}

void BM_AviReaderInOrder(benchmark::State& state)
{
    Timed(state, "avi reader", [] {
        CAviReader reader;
        if (!reader.Open(TempPath("vexaloom-bench.avi"))) return false;
        for (int i = 0; i < kFrames; ++i)
            if (!reader.GetFrame(i)) return false;
        return true;
    });
}

void BM_FfmpegAviDecode(benchmark::State& state)
{
    // Here each frame is also converted to 24-bit, to match what CAviReader delivers.
    Timed(state, "ffmpeg avi", [] { return FfmpegDecodeAll(TempPath("vexaloom-bench.avi"), true, kFrames); });
}

// Opens the movie's decoder and takes every picture of one pass through its ring.
bool PlayRing(const std::string& path, int pictures)
{
    std::unique_ptr<CVideoDecoder> decoder = CreateVideoDecoder(path);
    // The ring is started once for the path, then asked for one picture after another, so opening
    // the movie is part of the measured pass.
    if (!decoder->StartRing(path, 0)) return false;
    // pictures must be the movie's frame count, or the pass would not match the work of the FFmpeg
    // baseline.
    for (int i = 0; i < pictures; ++i)
        if (!decoder->NextRingPicture()) return false;
    decoder->StopRing();
    return true;
}

void BM_AviRingPictures(benchmark::State& state)
{
    Timed(state, "avi ring", [] { return PlayRing(TempPath("vexaloom-bench.avi"), kFrames); });
}

void BM_GifRingPictures(benchmark::State& state)
{
    Timed(state, "gif ring", [] { return PlayRing(TempPath("vexaloom-bench.gif"), kGifFrames); });
}

void BM_FfmpegGifDecode(benchmark::State& state)
{
    Timed(state, "ffmpeg gif", [] { return FfmpegDecodeAll(TempPath("vexaloom-bench.gif"), false, kGifFrames); });
}

// Interleaved so that each pair sees the same load of the machine.
BENCHMARK(BM_MemcpyFrames)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(1))->Repetitions(BenchIterations(5));
// With a fixed iteration count the library makes no trial runs, so g_times gets no extra samples.
BENCHMARK(BM_Flc32Encode)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(1))->Repetitions(BenchIterations(5));
// Must stay after BM_Flc32Encode, which writes its file; main doesn't make one, so a filter that
// picks this benchmark alone leaves it nothing to open.
BENCHMARK(BM_Flc32Decode)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(1))->Repetitions(BenchIterations(5));
BENCHMARK(BM_FlcDecode)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(1))->Repetitions(BenchIterations(5));
BENCHMARK(BM_FfmpegFlicDecode)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(1))->Repetitions(BenchIterations(5));
BENCHMARK(BM_AviReaderInOrder)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(1))->Repetitions(BenchIterations(5));
BENCHMARK(BM_FfmpegAviDecode)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(1))->Repetitions(BenchIterations(5));
BENCHMARK(BM_AviRingPictures)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(1))->Repetitions(BenchIterations(5));
BENCHMARK(BM_GifRingPictures)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(1))->Repetitions(BenchIterations(5));
BENCHMARK(BM_FfmpegGifDecode)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(1))->Repetitions(BenchIterations(5));

// Takes a copy because it sorts. With an even count it returns the upper of the two middle values:
// 1, 2, 3, 4 gives 3.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void Ratio(const char* what, const char* ours, const char* base)
{
    // operator[] adds an empty entry for a benchmark that did not run, and the check below then
    // skips the line. Adding the second entry does not invalidate the first reference, as std::map
    // keeps its elements in place.
    const auto& a = g_times[ours];
    const auto& b = g_times[base];
    if (a.empty() || b.empty()) return;
    // Minimum is compared with minimum and median with median, not run by run. The times are in
    // seconds, hence the factor 1000 for ms.
    std::printf("  %s: %s / %s = min %.2f, median %.2f (%.1f ms vs %.1f ms median)\n", what, ours, base,
                *std::min_element(a.begin(), a.end()) / *std::min_element(b.begin(), b.end()), Median(a) / Median(b),
                Median(a) * 1000, Median(b) * 1000);
}

}  // namespace

int main(int argc, char** argv)
{
    av_log_set_level(AV_LOG_QUIET);
    // Builds the frames now; otherwise the first benchmark to use them would have the building in
    // its time.
    Frames();
    WriteOldFlc(TempPath("vexaloom-bench-old.flc"));
    const std::string avi = TempPath("vexaloom-bench.avi");
    // The size and the 300 frames must equal kW, kH and kFrames, as the readers ask for exactly
    // that many. The quotes allow for spaces in the temporary path.
    const std::string make = "ffmpeg -v error -y -f lavfi -i testsrc2=size=640x480:rate=25 -frames:v 300 -c:v mpeg4 -q:v 4 \"" +
                             avi + "\"";
    // The run goes on without the fixture, so the benchmarks that don't need it still give
    // figures.
    if (std::system(make.c_str()) != 0) std::fprintf(stderr, "ffmpeg could not make the AVI fixture\n");
    // 500 must equal kGifFrames, which both GIF benchmarks expect.
    const std::string gif = "ffmpeg -v error -y -f lavfi -i testsrc2=size=320x240:rate=25 -frames:v 500 \"" +
                            TempPath("vexaloom-bench.gif") + "\"";
    if (std::system(gif.c_str()) != 0) std::fprintf(stderr, "ffmpeg could not make the GIF fixture\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The memcpy benchmark's samples stand for all, since the benchmarks are registered with the
    // same iterations and repetitions.
    std::printf("\nRatios (%zu runs each):\n", g_times["memcpy"].size());
    Ratio("0x0B02 coding of 300 frames 640 x 480", "flc32 encode", "memcpy");
    Ratio("0x0B02 reading in order", "flc32 decode", "memcpy");
    Ratio("8-bit FLC reading in order, 100 frames", "flc decode", "ffmpeg flic");
    Ratio("AVI reading in order, 300 MPEG-4 frames", "avi reader", "ffmpeg avi");
    Ratio("AVI ring pictures (each), 300 MPEG-4 frames", "avi ring", "ffmpeg avi");
    Ratio("GIF opened and played through the ring, 500 frames 320 x 240", "gif ring", "ffmpeg gif");
    // The error code keeps a missing file, such as a fixture that was never made, from throwing.
    std::error_code ec;
    for (const char* name : {"vexaloom-bench.flc", "vexaloom-bench-old.flc", "vexaloom-bench.avi", "vexaloom-bench.gif"})
        std::filesystem::remove(TempPath(name), ec);
    return 0;
}
