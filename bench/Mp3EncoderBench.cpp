// Encoding 60 s of stereo 44100 Hz sound at 128 kbit/s through CMp3Encoder against libmp3lame's
// lame_encode_buffer_interleaved called directly with the same settings, both writing the file
// and its Info tag. The closing lines print the ratio (min and median of the repetitions) and
// the real-time factor.

#include "media/Mp3Encoder.h"

#include <lame/lame.h>

#include "bench/BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 60;

const std::vector<short>& Sound()
{
    // Built once: 44100 x 60 x 2 = 5,292,000 interleaved shorts, left at even and right at odd
    // indices. The two tones of a channel add up to at most 8000 + 2000 = 10000, well inside the
    // range of a short, so nothing clips.
    static const std::vector<short> samples = [] {
        std::vector<short> s(static_cast<std::size_t>(kRate) * kSeconds * 2);
        for (std::size_t i = 0; i < s.size() / 2; ++i) {
            const double t = static_cast<double>(i) / kRate;
            s[2 * i] = static_cast<short>(8000 * std::sin(2 * M_PI * 440 * t) + 2000 * std::sin(2 * M_PI * 3100 * t));
            s[2 * i + 1] = static_cast<short>(8000 * std::sin(2 * M_PI * 660 * t) + 1500 * std::sin(2 * M_PI * 5000 * t));
        }
        return s;
    }();
    return samples;
}

std::string OutPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

// Seconds per full encode, one entry per iteration, collected over all repetitions for main's
// summary.
std::vector<double> g_ours, g_lame;

void BM_Mp3Encoder(benchmark::State& state)
{
    const std::vector<short>& sound = Sound();
    const WAVEFORMATEX format = MakePcmFormat(2, kRate, 16);
    for (auto _ : state) {
        // The clock covers set-up, opening the file, encoding and Finish, matching the span timed
        // in BM_LameDirect.
        const auto start = std::chrono::steady_clock::now();
        CMp3Encoder encoder;
        encoder.SetFormat(format);
        encoder.SetPath(OutPath("vexaloom-bench-ours.mp3"));
        encoder.m_bitrate = 128;
        if (!encoder.Open(0)) state.SkipWithError("open failed");
        // GetChunkSize is halved to turn bytes into 16-bit samples, the unit in which the loop
        // steps through the sound. Only full chunks are passed on; a shorter rest at the end is
        // left out.
        const std::size_t chunk = encoder.GetChunkSize() / 2;
        for (std::size_t at = 0; at + chunk <= sound.size(); at += chunk) encoder.EncodeChunk(sound.data() + at);
        encoder.Finish();
        g_ours.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void BM_LameDirect(benchmark::State& state)
{
    const std::vector<short>& sound = Sound();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        lame_global_flags* flags = lame_init();
        lame_set_in_samplerate(flags, kRate);
        // 0 lets libmp3lame choose the output rate itself.
        lame_set_out_samplerate(flags, 0);
        lame_set_num_channels(flags, 2);
        lame_set_mode(flags, STEREO);
        lame_set_VBR(flags, vbr_off);
        lame_set_brate(flags, 128);
        lame_set_original(flags, 1);
        // Without the bit reservoir no frame borrows space from earlier ones.
        lame_set_disable_reservoir(flags, 1);
        lame_set_bWriteVbrTag(flags, 1);
        // Must follow all the setters, since it fixes the settings; the frame size read next
        // depends on it.
        lame_init_params(flags);
        const int frame = lame_get_framesize(flags);
        // Room for the worst case libmp3lame names, 1.25 x samples + 7200 bytes: a frame of 1152
        // samples gives 1152 + 288 + 7200 = 8640.
        std::vector<unsigned char> out(static_cast<std::size_t>(frame + frame / 4 + 7200));
        // Opened for reading as well as writing, because lame_mp3_tags_fid goes back into the
        // finished file.
        std::FILE* file = std::fopen(OutPath("vexaloom-bench-lame.mp3").c_str(), "wb+");
        // Two shorts per sample frame: 1152 gives chunks of 2304, so 2296 full chunks are encoded
        // and the last 2016 shorts are left out.
        const std::size_t chunk = static_cast<std::size_t>(frame) * 2;
        for (std::size_t at = 0; at + chunk <= sound.size(); at += chunk) {
            const int n = lame_encode_buffer_interleaved(flags, const_cast<short*>(sound.data() + at), frame, out.data(),
                                                         static_cast<int>(out.size()));
            // A return of 0 is normal while the encoder is still buffering; negative values are
            // errors, and neither writes anything.
            if (n > 0) std::fwrite(out.data(), 1, static_cast<std::size_t>(n), file);
        }
        const int n = lame_encode_flush(flags, out.data(), static_cast<int>(out.size()));
        if (n > 0) std::fwrite(out.data(), 1, static_cast<std::size_t>(n), file);
        std::fflush(file);
        // Fills in the Info tag at the start of the file, so it has to come after the last flushed
        // bytes are written and before lame_close frees the flags.
        lame_mp3_tags_fid(flags, file);
        std::fclose(file);
        lame_close(flags);
        g_lame.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// Interleaved so that both see the same load of the machine.
BENCHMARK(BM_Mp3Encoder)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(1))->Repetitions(BenchIterations(7));
BENCHMARK(BM_LameDirect)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(1))->Repetitions(BenchIterations(7));

// Works on a copy, leaving the caller's list in run order; seven values give the one at index 3.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    // Builds the samples before any benchmark starts its clock.
    Sound();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // min_element on an empty list has nothing to dereference, so the summary needs results from
    // both benchmarks; a filter may have left one out.
    if (!g_ours.empty() && !g_lame.empty()) {
        const double oursMin = *std::min_element(g_ours.begin(), g_ours.end());
        const double lameMin = *std::min_element(g_lame.begin(), g_lame.end());
        std::printf("\n60 s of stereo 44100 Hz at 128 kbit/s (%zu runs each):\n", g_ours.size());
        std::printf("  CMp3Encoder: min %.1f ms, median %.1f ms\n", oursMin * 1000, Median(g_ours) * 1000);
        std::printf("  lame_encode_buffer_interleaved: min %.1f ms, median %.1f ms\n", lameMin * 1000, Median(g_lame) * 1000);
        std::printf("  ratio ours / libmp3lame: min %.3f, median %.3f\n", oursMin / lameMin, Median(g_ours) / Median(g_lame));
        // Seconds of sound per second of encoding: a median of 0.5 s would print 120.0 x.
        std::printf("  real-time factor of CMp3Encoder: %.1f x (median)\n", kSeconds / Median(g_ours));
    }
    // With an error_code, remove reports a failure there instead of throwing.
    std::error_code ec;
    std::filesystem::remove(OutPath("vexaloom-bench-ours.mp3"), ec);
    std::filesystem::remove(OutPath("vexaloom-bench-lame.mp3"), ec);
    return 0;
}
