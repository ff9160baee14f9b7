#pragma once

// Helpers of the movie tests: ffmpeg as the judge of what we write and the maker of what we read.

#include "media/tests/AudioTestUtil.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace movietest {

using audiotest::RunCommand;

// Every frame ffmpeg decodes from path, as raw pixels of the given format, one after another.
// Colours are converted as our decoders convert them: nearest pixel, exact rounding, full chroma.
inline std::vector<BYTE> FfmpegFrames(const std::string& path, const std::string& pixelFormat)
{
    const std::string out = RunCommand("ffmpeg -v error -i \"" + path +
                                       "\" -sws_flags neighbor+accurate_rnd+full_chroma_int+bitexact -fps_mode passthrough "
                                       "-f rawvideo -pix_fmt " + pixelFormat + " - 2>/dev/null");
    return std::vector<BYTE>(out.begin(), out.end());
}

// ffprobe's value of one stream entry of the first video stream (codec_name, nb_read_frames ...).
inline std::string ProbeVideo(const std::string& path, const std::string& entry, bool countFrames = false)
{
    std::string v = RunCommand("ffprobe -v error -select_streams v:0 " + std::string(countFrames ? "-count_frames " : "") +
                               "-show_entries stream=" + entry + " -of default=nw=1:nk=1 \"" + path + "\" 2>/dev/null");
    while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
    return v;
}

// Largest difference of any byte between two equally long pictures; 256 when sizes differ.
inline int MaxDifference(const BYTE* a, const BYTE* b, std::size_t size)
{
    int worst = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const int d = a[i] > b[i] ? a[i] - b[i] : b[i] - a[i];
        if (d > worst) worst = d;
    }
    return worst;
}

// Frame i of the test movies: a colour of its own and a white marker at column i of the top row,
// as 0xAARRGGBB words.
inline DWORD FrameColour(int i)
{
    return 0xFF000000u | (static_cast<DWORD>(i * 37 % 256) << 16) | (static_cast<DWORD>(255 - i * 3 % 256) << 8) |
           static_cast<DWORD>(i * 11 % 256);
}

inline std::vector<DWORD> TestFrame(int i, int w, int h)
{
    std::vector<DWORD> f(static_cast<std::size_t>(w) * h, FrameColour(i));
    f[static_cast<std::size_t>(i % w)] = 0xFFFFFFFFu;
    return f;
}

// The test frames encoded by ffmpeg at `rate` frames a second with the given output options
// (the default is an exact rawvideo AVI).
inline std::string MakeTestMovie(const std::string& folder, const std::string& name, int frames, int w, int h,
                                 int rate = 20, const std::string& codec = "-c:v rawvideo -pix_fmt bgr24")
{
    const std::string raw = folder + "/" + name + ".rgb";
    {
        std::ofstream out(raw, std::ios::binary);
        for (int i = 0; i < frames; ++i)
            for (DWORD p : TestFrame(i, w, h)) {
                const char bgr[3] = {static_cast<char>(p), static_cast<char>(p >> 8), static_cast<char>(p >> 16)};
                out.write(bgr, 3);
            }
    }
    const std::string path = folder + "/" + name;
    RunCommand("ffmpeg -v error -y -f rawvideo -pix_fmt bgr24 -s " + std::to_string(w) + "x" + std::to_string(h) +
               " -r " + std::to_string(rate) + " -i \"" + raw + "\" " + codec + " \"" + path + "\" 2>&1");
    std::remove(raw.c_str());
    return path;
}

}  // namespace movietest
