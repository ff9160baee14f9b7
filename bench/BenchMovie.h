#pragma once

// A test movie for the movie benchmarks, made by ffmpeg once per program in the temporary
// folder: its test pattern at 25 frames a second, MPEG-4 in AVI.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string MakeBenchMovie(const std::string& name, int width, int height, int frames)
{
    const std::string p = (std::filesystem::temp_directory_path() / name).string();
    const std::string cmd = "ffmpeg -v error -y -f lavfi -i testsrc2=size=" + std::to_string(width) + "x" +
                            std::to_string(height) + ":rate=25 -frames:v " + std::to_string(frames) +
                            " -c:v mpeg4 -q:v 3 \"" + p + "\"";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "ffmpeg could not make the movie\n");
    return p;
}
