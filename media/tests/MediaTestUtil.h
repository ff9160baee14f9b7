#pragma once

// Helpers of the media tests: byte builders for fixtures, files in a temporary folder, and
// reading a picture the way every caller does (Open, GetRect, ReadPixels, Close).

#include "media/ImageFile.h"
#include "platform/TestFolder.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

struct Bytes {
    std::vector<BYTE> v;
    Bytes& u8(int x) { v.push_back(static_cast<BYTE>(x)); return *this; }
    Bytes& u16(int x) { return u8(x & 0xFF).u8((x >> 8) & 0xFF); }
    Bytes& u32(std::uint32_t x) { return u16(x & 0xFFFF).u16(x >> 16); }
    Bytes& be16(int x) { return u8((x >> 8) & 0xFF).u8(x & 0xFF); }
    Bytes& be32(std::uint32_t x) { return be16(x >> 16).be16(x & 0xFFFF); }
    Bytes& str(const std::string& s) { v.insert(v.end(), s.begin(), s.end()); return *this; }
    Bytes& fill(std::size_t n, int x) { v.insert(v.end(), n, static_cast<BYTE>(x)); return *this; }
    Bytes& add(const std::vector<BYTE>& b) { v.insert(v.end(), b.begin(), b.end()); return *this; }
};

inline void WriteFile(const std::string& path, const std::vector<BYTE>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<BYTE> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A picture read the way callers read one; width and height are 0 when any step failed.
struct ReadResult {
    int open = 0;
    int rect = 0;
    int read = 0;
    int width = 0;
    int height = 0;
    std::vector<DWORD> pixels;
};

inline ReadResult ReadPicture(const std::string& path)
{
    ReadResult r;
    CImageFile file;
    r.open = file.Open(path);
    int left = 0, top = 0;
    r.rect = file.GetRect(left, top, r.width, r.height);
    if (r.rect && r.width > 0 && r.height > 0) {
        r.pixels.assign(static_cast<std::size_t>(r.width) * r.height, 0xDEADBEEF);
        r.read = file.ReadPixels(r.pixels.data(), r.width, r.height);
    }
    file.Close();
    if (!r.read) r.pixels.clear();
    return r;
}

// A small test picture: a gradient with varying alpha.
inline std::vector<DWORD> Gradient(int w, int h, bool alpha = true)
{
    std::vector<DWORD> p(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            DWORD a = alpha ? static_cast<DWORD>(255 - (x * 200) / (w > 1 ? w - 1 : 1)) : 255;
            DWORD r = static_cast<DWORD>((x * 255) / (w > 1 ? w - 1 : 1));
            DWORD g = static_cast<DWORD>((y * 255) / (h > 1 ? h - 1 : 1));
            DWORD b = static_cast<DWORD>((x + y) * 37 % 256);
            p[static_cast<std::size_t>(y) * w + x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    return p;
}
