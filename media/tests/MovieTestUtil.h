#pragma once

// Helpers of the movie tests: ffmpeg as the judge of what we write and the maker of what we read.

#include "media/tests/AudioTestUtil.h"

#include <cstdint>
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

}  // namespace movietest
