#pragma once

// Decoders and encoders of the ordinary picture formats, working on bytes in memory.
//
// Every decoder delivers the program's common picture layout: 32-bit values 0xAARRGGBB,
// rows from top to bottom, width x height values without padding. With sizeOnly set, a decoder
// checks the header and fills only the width and height, so that an oversized picture is
// refused by its size before anything is allocated. A decoder never trusts a length, count or
// offset of the file: it fails (returns false) rather than read past the bytes it was given.

#include "platform/FileBytes.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class CDibImage;

// The largest side the program reads. Larger pictures are reported by size only.
constexpr int kMaxImageSide = 4096;

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<DWORD> pixels;  // width x height, top row first; empty after a size-only decode

    // Allocates width x height pixels of one value; false when the size is out of range.
    bool Allocate(int w, int h, DWORD fill = 0xFF000000);
    // Sets the alpha byte of every pixel to 255.
    void MakeOpaque();
};

// The formats that the content of a file can be recognised by.
enum class ImageFormat { Unknown, Bmp, Png, Jpeg, Gif, Tiff, Pcx, Ico, Wbmp, Wmf, Emf, Tga, Psd };

// Recognises a format from the first bytes of a file; Unknown when no signature matches.
// WBMP and TGA carry no real signature and are never reported.
ImageFormat SniffImageFormat(const BYTE* data, std::size_t size);

bool DecodeBmp(const BYTE* data, std::size_t size, DecodedImage& out, bool sizeOnly);
// A device-independent bitmap without its file header (as stored in ICO files). heightScale is 2
// for icon images, whose stated height covers the colour and the mask bitmaps.
bool DecodeDib(const BYTE* data, std::size_t size, DecodedImage& out, bool sizeOnly, int heightScale);
bool DecodeIco(const BYTE* data, std::size_t size, DecodedImage& out, bool sizeOnly);
bool DecodePcx(const BYTE* data, std::size_t size, DecodedImage& out, bool sizeOnly);
bool DecodeWbmp(const BYTE* data, std::size_t size, DecodedImage& out, bool sizeOnly);
bool DecodePng(const BYTE* data, std::size_t size, DecodedImage& out, bool sizeOnly);
// The same pixels as DecodePng, in a buffer of their own (new[]) that a caller can hand on whole;
// false, and no buffer, for what DecodePng refuses and for a side above kMaxImageSide.
bool DecodePngBuffer(const BYTE* data, std::size_t size, int& width, int& height, std::unique_ptr<DWORD[]>& pixels);
bool DecodeJpeg(const BYTE* data, std::size_t size, DecodedImage& out, bool sizeOnly);
bool DecodeTiff(const BYTE* data, std::size_t size, DecodedImage& out, bool sizeOnly);
// Any TGA the format defines: uncompressed and run-length, colour-mapped, true colour and grey.
bool DecodeTga(const BYTE* data, std::size_t size, DecodedImage& out, bool sizeOnly);

// Encoders append the encoded file to out; false when the library refuses the picture.
bool EncodePng(const DWORD* pixels, int width, int height, std::vector<BYTE>& out);
bool EncodeJpeg(const DWORD* pixels, int width, int height, int quality, std::vector<BYTE>& out);
// BMP files, uncompressed with rows bottom first. EncodeBmp writes 24 bits per pixel from the
// common layout (alpha dropped); EncodeDibAsBmp writes the bitmap's own palette and rows as they
// are kept, with its resolution and colour count. Both refuse an empty picture or a file past 4 GB.
bool EncodeBmp(const DWORD* pixels, int width, int height, std::vector<BYTE>& out);
bool EncodeDibAsBmp(const CDibImage& image, std::vector<BYTE>& out);

// The whole-file writer (its reader, ReadFileBytes, comes with platform/FileBytes.h). WriteFileReplacing
// writes to a temporary file beside the target and renames it over the target, so an existing
// file survives every failure; it refuses a target that exists and is read-only.
bool WriteFileReplacing(const std::string& path, const std::vector<BYTE>& bytes);

// Little- and big-endian field readers over a checked byte range.
class CByteReader {
public:
    CByteReader(const BYTE* data, std::size_t size) : m_data(data), m_size(size) {}

    std::size_t Pos() const { return m_pos; }
    std::size_t Size() const { return m_size; }
    std::size_t Left() const { return m_size - m_pos; }
    bool Has(std::size_t n) const { return n <= m_size - m_pos; }
    bool Seek(std::size_t pos)
    {
        if (pos > m_size) return false;
        m_pos = pos;
        return true;
    }
    bool Skip(std::size_t n)
    {
        if (!Has(n)) return false;
        m_pos += n;
        return true;
    }
    const BYTE* Ptr() const { return m_data + m_pos; }

    bool U8(BYTE& v);
    bool U16(WORD& v);       // little-endian
    bool U32(DWORD& v);      // little-endian
    bool U16BE(WORD& v);
    bool U32BE(DWORD& v);
    bool Bytes(void* dst, std::size_t n);

private:
    const BYTE* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};
