/*
 * Reads picture files into 32-bit pixel buffers and writes such buffers back to files. Apart from
 * the BMP header reader, the readers load the whole file into memory, try the decoder they expect
 * and let the file's signature choose another if that one refuses. Header readers ask for the size
 * only, while pixel readers decode fully and copy into the caller's buffer through CopyOut.
 * Nothing is kept between calls, so reading a header and then the pixels opens the file twice.
 * Writers encode in memory first and touch the disk only once that has succeeded.
 */
#include "media/ImageReaders.h"

#include "media/TgaReader.h"
#include "gif/GifImage.h"
#include "gif/MemoryStream.h"
#include "platform/Metafile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <vector>

// Takes the last three characters without looking for a dot, so "a.tiff" yields "iff" and "a.jpeg"
// yields "peg". The cast to unsigned char is needed because tolower is undefined for negative char
// values.
std::string LowerExtension3(const std::string& path)
{
    if (path.size() < 3) return {};
    std::string ext = path.substr(path.size() - 3);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

namespace {

// The first frame of a GIF through the GIF engine; pixels of the transparent index become
// 0x00000000, all others take their palette colour with alpha 255.
bool DecodeGif(const BYTE* d, std::size_t n, DecodedImage& out, bool sizeOnly)
{
    CMemoryStream stream(d, n);
    CGifImage gif;
    // The first frame is decoded even when only the size is wanted, as the size is taken from the
    // decoded image.
    if (!gif.DecodeFirst(&stream) || !gif.IsValid()) return false;
    int w = gif.GetWidth(), h = gif.GetHeight();
    if (sizeOnly) {
        out.width = w;
        out.height = h;
        out.pixels.clear();
        return w > 0 && h > 0;
    }
    if (!out.Allocate(w, h)) return false;
    LONG trans = gif.GetTransIndex();
    if (gif.GetBpp() <= 8 && gif.GetNumColors() > 0) {
        // A paletted frame goes a row of indices at a time through its table of 32-bit
        // colours, the transparent one already cleared: a 4096-pixel square is 16 million
        // pixels, too many for two calls each.
        DWORD colours[256] = {};
        // Entries beyond the palette stay 0, so an index without a colour comes out fully
        // transparent. Indices are bytes, so they cannot run past the 256 entries.
        for (DWORD i = 0; i < std::min<DWORD>(gif.GetNumColors(), 256); ++i)
            colours[i] = 0xFF000000u | (gif.GetPaletteColor(static_cast<int>(i)) & 0x00FFFFFFu);
        // A negative index means that no colour is transparent.
        if (trans >= 0 && trans < 256) colours[trans] = 0x00000000;
        std::vector<BYTE> indices(static_cast<std::size_t>(w));
        for (int y = 0; y < h; ++y) {
            gif.GetRowIndices(y, 0, w, indices.data());
            // The image's rows run from the bottom of the picture up.
            DWORD* dst = out.pixels.data() + static_cast<std::size_t>(h - 1 - y) * w;
            for (int x = 0; x < w; ++x) dst[x] = colours[indices[static_cast<std::size_t>(x)]];
        }
        return true;
    }
    // Frames deeper than 8 bits or without a palette cannot use the table and are read pixel by
    // pixel.
    for (int y = 0; y < h; ++y) {
        // The image's rows run from the bottom of the picture up.
        DWORD* dst = out.pixels.data() + static_cast<std::size_t>(h - 1 - y) * w;
        for (int x = 0; x < w; ++x) {
            if (trans >= 0 && gif.GetPixelIndex(x, y) == trans)
                dst[x] = 0x00000000;
            else
                dst[x] = 0xFF000000u | (gif.GetPixelColor(x, y) & 0x00FFFFFFu);
        }
    }
    return true;
}

// The size comes from the metafile itself and is also the size it is rendered at. The flag chooses
// between the enhanced (EMF) and the older (WMF) form.
bool DecodeMetafile(bool enhanced, const BYTE* d, std::size_t n, DecodedImage& out, bool sizeOnly)
{
    int w = 0, h = 0;
    if (!GetMetafileSize(d, n, enhanced, w, h)) return false;
    out.width = w;
    out.height = h;
    out.pixels.clear();
    if (sizeOnly) return true;
    if (!out.Allocate(w, h)) return false;
    return RenderMetafile(d, n, enhanced, w, h, out.pixels);
}

bool DecodeAs(ImageFormat f, const BYTE* d, std::size_t n, DecodedImage& out, bool sizeOnly)
{
    switch (f) {
    case ImageFormat::Bmp: return DecodeBmp(d, n, out, sizeOnly);
    case ImageFormat::Png: return DecodePng(d, n, out, sizeOnly);
    case ImageFormat::Jpeg: return DecodeJpeg(d, n, out, sizeOnly);
    case ImageFormat::Tiff: return DecodeTiff(d, n, out, sizeOnly);
    case ImageFormat::Pcx: return DecodePcx(d, n, out, sizeOnly);
    case ImageFormat::Ico: return DecodeIco(d, n, out, sizeOnly);
    case ImageFormat::Wbmp: return DecodeWbmp(d, n, out, sizeOnly);
    case ImageFormat::Gif: return DecodeGif(d, n, out, sizeOnly);
    case ImageFormat::Wmf: return DecodeMetafile(false, d, n, out, sizeOnly);
    case ImageFormat::Emf: return DecodeMetafile(true, d, n, out, sizeOnly);
    // Unknown ends here as a refusal, like a decoder that rejects the bytes.
    default: return false;
    }
}

// Decodes as the format asked for; when that decoder refuses the bytes, the file's signature
// chooses another decoder.
// A picture larger than the program reads is reported by its size only (no pixels), so that the
// size test refuses it without decoding or allocating it.
bool DecodeWithFallback(ImageFormat asked, const std::vector<BYTE>& bytes, DecodedImage& out, bool sizeOnly)
{
    // Asks for the size first and decodes pixels only within kMaxImageSide, so a successful full
    // read costs two calls to the decoder.
    auto attempt = [&](ImageFormat f) {
        if (!DecodeAs(f, bytes.data(), bytes.size(), out, true)) return false;
        // True does not promise pixels: a picture over the limit also succeeds here, carrying its
        // size alone. CopyOut later refuses it because the pixel list is empty.
        if (sizeOnly || out.width > kMaxImageSide || out.height > kMaxImageSide) return true;
        return DecodeAs(f, bytes.data(), bytes.size(), out, false);
    };
    if (attempt(asked)) return true;
    ImageFormat found = SniffImageFormat(bytes.data(), bytes.size());
    // The format already tried is not tried again.
    if (found != asked && found != ImageFormat::Unknown && attempt(found)) return true;
    // A decoder that failed midway may have left a size or some pixels behind; callers get an
    // empty picture instead.
    out = DecodedImage{};
    return false;
}

// Only these endings are accepted by the kit; "jpg" and "gif" give Unknown and have their own
// readers below. A "bmp" file is tried as WBMP first, so one of another kind depends on the
// signature fall-back.
ImageFormat KitFormatOfExtension(const std::string& ext)
{
    if (ext == "pcx") return ImageFormat::Pcx;
    if (ext == "png") return ImageFormat::Png;
    if (ext == "ico") return ImageFormat::Ico;
    if (ext == "tif") return ImageFormat::Tiff;
    if (ext == "wmf") return ImageFormat::Wmf;
    if (ext == "emf") return ImageFormat::Emf;
    if (ext == "bmp") return ImageFormat::Wbmp;
    return ImageFormat::Unknown;
}

void FillInfo(const DecodedImage& image, ImageInfo& info)
{
    info = ImageInfo{};
    info.width = image.width;
    info.height = image.height;
    // Describes the decoded buffer, not the depth stored in the file.
    info.bitsPerPixel = 32;
}

// The buffer's capacity is known only through width and height, so the sizes must match exactly;
// otherwise nothing is copied.
bool CopyOut(const DecodedImage& image, DWORD* buffer, int width, int height)
{
    if (image.pixels.empty() || image.width != width || image.height != height || !buffer) return false;
    std::copy(image.pixels.begin(), image.pixels.end(), buffer);
    return true;
}

}  // namespace

bool DecodeKitFile(const std::string& path, DecodedImage& image, bool sizeOnly)
{
    std::string ext = LowerExtension3(path);
    ImageFormat asked = KitFormatOfExtension(ext);
    std::vector<BYTE> bytes;
    // An ending the kit does not know is refused before the file is read.
    if (asked == ImageFormat::Unknown || !ReadFileBytes(path, bytes)) return false;
    if (!DecodeWithFallback(asked, bytes, image, sizeOnly)) return false;
    // The path's ending decides, not the format found: a PNG named "x.bmp" loses its alpha, while
    // a GIF named "x.png" keeps its transparent pixels.
    if (ext != "png") image.MakeOpaque();
    return true;
}

// The path's ending is not looked at. The signature fall-back may deliver a format with alpha, so
// the result is made opaque whichever decoder produced it.
bool DecodeJpegFile(const std::string& path, DecodedImage& image, bool sizeOnly)
{
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(path, bytes) || !DecodeWithFallback(ImageFormat::Jpeg, bytes, image, sizeOnly)) return false;
    image.MakeOpaque();
    return true;
}

// Alpha is left alone here, since it is what marks the transparent pixels.
bool DecodeGifFile(const std::string& path, DecodedImage& image, bool sizeOnly)
{
    std::vector<BYTE> bytes;
    return ReadFileBytes(path, bytes) && DecodeWithFallback(ImageFormat::Gif, bytes, image, sizeOnly);
}

bool ReadKitHeader(const std::string& path, ImageInfo& info)
{
    DecodedImage image;
    if (!DecodeKitFile(path, image, true)) return false;
    FillInfo(image, info);
    return true;
}

bool ReadKitPixels(const std::string& path, DWORD* buffer, int width, int height)
{
    DecodedImage image;
    return DecodeKitFile(path, image, false) && CopyOut(image, buffer, width, height);
}

bool ReadJpegHeader(const std::string& path, ImageInfo& info)
{
    DecodedImage image;
    if (!DecodeJpegFile(path, image, true)) return false;
    FillInfo(image, info);
    return true;
}

bool ReadJpegPixels(const std::string& path, DWORD* buffer, int width, int height)
{
    DecodedImage image;
    // TGA goes straight to its own decoder, without the signature fall-back or the size pass of
    // DecodeWithFallback.
    if (LowerExtension3(path) == "tga") {
        std::vector<BYTE> bytes;
        if (!ReadFileBytes(path, bytes) || !DecodeTga(bytes.data(), bytes.size(), image, false)) return false;
        image.MakeOpaque();
    } else if (!DecodeJpegFile(path, image, false)) {
        return false;
    }
    return CopyOut(image, buffer, width, height);
}

bool ReadGifHeader(const std::string& path, ImageInfo& info)
{
    DecodedImage image;
    if (!DecodeGifFile(path, image, true)) return false;
    FillInfo(image, info);
    return true;
}

bool ReadGifPixels(const std::string& path, DWORD* buffer, int width, int height)
{
    DecodedImage image;
    return DecodeGifFile(path, image, false) && CopyOut(image, buffer, width, height);
}

// Reads only the start of the file and reports the header's values as they stand, without decoding
// or checking the sizes. A negative height is passed on with its sign, so callers must be ready
// for it.
bool ReadBmpHeader(const std::string& path, ImageInfo& info)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    BYTE bytes[54];
    // 54 bytes are the 14 of the file header and the 40 of the info header; a shorter file fails,
    // even one with the 12-byte core header.
    if (!in.read(reinterpret_cast<char*>(bytes), sizeof bytes)) return false;
    if (bytes[0] != 'B' || bytes[1] != 'M') return false;
    CByteReader r(bytes + 14, 40);
    DWORD size, width, height, compression = 0;
    WORD planes, bits;
    r.U32(size);
    if (size == 12) {  // the old core header: 16-bit sizes, no compression
        WORD w16, h16;
        r.U16(w16);
        r.U16(h16);
        width = w16;
        // Widened through a signed 16-bit value so that the sign survives: 0xFF9C becomes -100,
        // not 65436. The width above is taken as unsigned.
        height = static_cast<DWORD>(static_cast<std::int32_t>(static_cast<std::int16_t>(h16)));
        r.U16(planes);
        r.U16(bits);
    } else {
        r.U32(width);
        r.U32(height);
        r.U16(planes);
        r.U16(bits);
        r.U32(compression);
    }
    info = ImageInfo{};
    info.width = static_cast<std::int32_t>(width);
    info.height = static_cast<std::int32_t>(height);
    info.bitsPerPixel = static_cast<BYTE>(bits);
    info.compression = static_cast<std::int32_t>(compression);
    return true;
}

// The position arguments are ignored. If encoding fails, WriteFileReplacing is not reached and an
// existing file at the path stays as it was.
bool WriteBmpFile(const std::string& path, int, int, int width, int height, const DWORD* pixels)
{
    std::vector<BYTE> file;
    return EncodeBmp(pixels, width, height, file) && WriteFileReplacing(path, file);
}

bool WriteJpegFile(const std::string& path, int, int, int width, int height, const DWORD* pixels, int quality)
{
    std::vector<BYTE> file;
    return pixels && EncodeJpeg(pixels, width, height, quality, file) && WriteFileReplacing(path, file);
}

bool WriteKitImage(const std::string& path, int, int, int width, int height, const DWORD* pixels)
{
    // Any ending but "png" is refused before anything is encoded or written.
    if (LowerExtension3(path) != "png" || !pixels) return false;
    std::vector<BYTE> file;
    return EncodePng(pixels, width, height, file) && WriteFileReplacing(path, file);
}
