#pragma once

// Helpers shared by the GIF tests: synthetic paletted frames, encoding into memory, and the
// outside judges (giflib in-process, ImageMagick and gifsicle as programs).

#include "gif/GifImage.h"
#include "gif/MemoryStream.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace giftest {

// A paletted frame whose index at (x, y from the top) is f(x, y); palette entry i is a colour
// that differs for every i.
template <class F>
std::unique_ptr<CDibImage> MakeFrame(LONG w, LONG h, int colours, F f)
{
    const int bits = colours <= 2 ? 1 : colours <= 16 ? 4 : 8;
    auto img = std::make_unique<CDibImage>();
    img->Create(w, h, bits, 0, colours);
    for (int i = 0; i < colours; ++i)
        img->SetPaletteColor(i, static_cast<BYTE>(i * 37 + 5), static_cast<BYTE>(255 - i * 11), static_cast<BYTE>(i * 3 + 1));
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) img->SetPixelIndex(x, h - 1 - y, static_cast<BYTE>(f(x, y) % colours));
    return img;
}

inline std::vector<BYTE> Encode(CGifImage& gif, const std::vector<CDibImage*>& frames, bool local)
{
    CMemoryStream out;
    EXPECT_TRUE(gif.EncodeFrames(&out, frames.data(), static_cast<int>(frames.size()), local))
        << gif.GetLastError();
    return out.Data();
}

// Index of the first occurrence of pattern in bytes, or -1.
inline long Find(const std::vector<BYTE>& bytes, const std::vector<BYTE>& pattern, std::size_t from = 0)
{
    if (pattern.size() > bytes.size()) return -1;
    for (std::size_t i = from; i + pattern.size() <= bytes.size(); ++i)
        if (std::memcmp(bytes.data() + i, pattern.data(), pattern.size()) == 0) return static_cast<long>(i);
    return -1;
}

// giflib, reading from memory.
struct GiflibFile {
    GifFileType* gif = nullptr;
    std::vector<BYTE> bytes;
    std::size_t pos = 0;
    int error = 0;

    explicit GiflibFile(std::vector<BYTE> data) : bytes(std::move(data))
    {
        gif = DGifOpen(this, &ReadFn, &error);
        if (gif && DGifSlurp(gif) != GIF_OK) {
            error = gif->Error;
            int e = 0;
            DGifCloseFile(gif, &e);
            gif = nullptr;
        }
    }
    ~GiflibFile()
    {
        int e = 0;
        if (gif) DGifCloseFile(gif, &e);
    }
    GiflibFile(const GiflibFile&) = delete;
    GiflibFile& operator=(const GiflibFile&) = delete;

    static int ReadFn(GifFileType* g, GifByteType* buf, int n)
    {
        auto* self = static_cast<GiflibFile*>(g->UserData);
        const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(n), self->bytes.size() - self->pos);
        std::memcpy(buf, self->bytes.data() + self->pos, k);
        self->pos += k;
        return static_cast<int>(k);
    }

    // Every extension block of the file, wherever giflib attached it.
    std::vector<const ExtensionBlock*> Extensions() const
    {
        std::vector<const ExtensionBlock*> out;
        for (int i = 0; i < gif->ImageCount; ++i)
            for (int k = 0; k < gif->SavedImages[i].ExtensionBlockCount; ++k)
                out.push_back(&gif->SavedImages[i].ExtensionBlocks[k]);
        for (int k = 0; k < gif->ExtensionBlockCount; ++k) out.push_back(&gif->ExtensionBlocks[k]);
        return out;
    }

    // The NETSCAPE loop value, or -1 without a loop block.
    int Loops() const
    {
        const auto ext = Extensions();
        for (std::size_t i = 0; i + 1 < ext.size(); ++i)
            if (ext[i]->Function == APPLICATION_EXT_FUNC_CODE && ext[i]->ByteCount == 11 &&
                std::memcmp(ext[i]->Bytes, "NETSCAPE2.0", 11) == 0 && ext[i + 1]->ByteCount == 3)
                return ext[i + 1]->Bytes[1] | ext[i + 1]->Bytes[2] << 8;
        return -1;
    }

    std::string Comment() const
    {
        for (const ExtensionBlock* e : Extensions())
            if (e->Function == COMMENT_EXT_FUNC_CODE)
                return std::string(reinterpret_cast<const char*>(e->Bytes), static_cast<std::size_t>(e->ByteCount));
        return {};
    }

    // The colour table in force for image i, as packed colours.
    std::vector<DWORD> Table(int i) const
    {
        const ColorMapObject* map = gif->SavedImages[i].ImageDesc.ColorMap;
        if (!map) map = gif->SColorMap;
        std::vector<DWORD> out;
        if (!map) return out;
        for (int k = 0; k < map->ColorCount; ++k)
            out.push_back(static_cast<DWORD>(map->Colors[k].Blue) | static_cast<DWORD>(map->Colors[k].Green) << 8 |
                          static_cast<DWORD>(map->Colors[k].Red) << 16);
        return out;
    }
};

// One scratch folder per test program, removed when the program ends.
inline std::string TempDir()
{
    struct Holder {
        std::string path;
        Holder()
        {
            char tmpl[] = "/tmp/vexaloom-gif-XXXXXX";
            if (const char* d = mkdtemp(tmpl)) path = d;
        }
        ~Holder()
        {
            std::error_code ec;
            if (!path.empty()) std::filesystem::remove_all(path, ec);
        }
    };
    static Holder holder;
    return holder.path;
}

inline std::string WriteTemp(const std::string& name, const std::vector<BYTE>& bytes)
{
    const std::string path = TempDir() + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

inline std::vector<BYTE> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs a shell command and returns its standard output; status receives the exit status.
inline std::string Shell(const std::string& command, int* status = nullptr)
{
    std::string out;
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) {
        if (status) *status = -1;
        return out;
    }
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int rc = pclose(p);
    if (status) *status = rc;
    return out;
}

// ImageMagick's own programs, not a wrapper that might sit earlier on the path.
inline std::string Magick(const std::string& tool)
{
    const std::string direct = "/usr/bin/" + tool;
    return std::filesystem::exists(direct) ? direct : tool;
}

inline bool HaveTool(const std::string& tool)
{
    int status = 0;
    Shell("command -v " + tool + " >/dev/null 2>&1", &status);
    return status == 0;
}

}  // namespace giftest
