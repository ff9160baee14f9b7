// Any file opened and read through CImageFile, as callers do: the first byte picks the file
// name's extension, the rest is the file.
#include "media/ImageFile.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const char* const kExtensions[] = {"tga", "bmp", "png", "jpg", "gif", "psd", "pcx",
                                              "ico", "tif", "wbmp", "wmf", "emf", "xyz"};
    if (size < 1) return 0;
    const char* ext = kExtensions[data[0] % (sizeof kExtensions / sizeof kExtensions[0])];
    // One folder per process, removed at exit.
    static const struct Folder {
        std::string path;
        Folder()
        {
            path = (std::filesystem::temp_directory_path() / ("vexaloom-fuzz-" + std::to_string(::getpid()))).string();
            std::filesystem::create_directories(path);
        }
        ~Folder()
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } folder;
    std::string path = folder.path + "/input." + ext;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    CImageFile file;
    int left = 0, top = 0, width = 0, height = 0;
    if (file.Open(path) && file.GetRect(left, top, width, height) && width <= 1024 && height <= 1024) {
        std::vector<DWORD> pixels(static_cast<std::size_t>(width) * height);
        // A picture that opened is read whole; one that cannot be must not have opened.
        if (!file.ReadPixels(pixels.data(), width, height)) __builtin_trap();
    }
    file.Close();
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return 0;
}
