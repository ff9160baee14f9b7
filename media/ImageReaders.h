#pragma once

// The readers and writers behind CImageFile, by file path. Readers of headers fill an
// ImageInfo; readers of pixels fill a caller buffer of width x height 0xAARRGGBB values, rows top
// to bottom, and fail unless the caller's size is the picture's size. Writers take the same layout.
//
// The "kit" readers decode by the path's extension (pcx, png, ico, tif, wmf, emf, and "bmp" as
// WBMP); when that decoder refuses the bytes, the file's signature picks another one. Of these,
// only "png" keeps its alpha; the others come out opaque.

#include "media/ImageCodecs.h"
#include "platform/WinTypes.h"

#include <string>

struct ImageInfo {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    BYTE bitsPerPixel = 0;
    std::int32_t compression = 0;
    std::int32_t reserved = 0;
};

bool ReadBmpHeader(const std::string& path, ImageInfo& info);
bool WriteBmpFile(const std::string& path, int left, int top, int width, int height, const DWORD* pixels);

// Decodes a file through the kit by extension, or as JPEG or GIF. The size-only forms fill the
// info record; DecodeKitFile keeps the whole picture (as the kit rules give its alpha).
bool DecodeKitFile(const std::string& path, DecodedImage& image, bool sizeOnly);
bool DecodeJpegFile(const std::string& path, DecodedImage& image, bool sizeOnly);
bool DecodeGifFile(const std::string& path, DecodedImage& image, bool sizeOnly);

bool ReadKitHeader(const std::string& path, ImageInfo& info);
bool ReadKitPixels(const std::string& path, DWORD* buffer, int width, int height);
bool ReadJpegHeader(const std::string& path, ImageInfo& info);
// JPEG pixels; for a path ending in "tga", the TGA fall-back decoder (alpha 255).
bool ReadJpegPixels(const std::string& path, DWORD* buffer, int width, int height);
bool ReadGifHeader(const std::string& path, ImageInfo& info);
// The first frame; pixels of the transparent index become 0x00000000.
bool ReadGifPixels(const std::string& path, DWORD* buffer, int width, int height);

bool WriteJpegFile(const std::string& path, int left, int top, int width, int height, const DWORD* pixels, int quality);
// Writes the kit format of the extension; only "png" is written (with alpha, at its exact width).
bool WriteKitImage(const std::string& path, int left, int top, int width, int height, const DWORD* pixels);

// The lower-case last three characters of a path ("" when shorter).
std::string LowerExtension3(const std::string& path);
