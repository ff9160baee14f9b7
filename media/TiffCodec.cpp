// TIFF through libtiff, read from memory. Plain 8-bit RGB, RGBA and grey strips are read by
// scan line, so the colours come out as stored; every other layout goes through libtiff's RGBA
// interface. TIFF pictures come out opaque.

#include "media/ImageCodecs.h"

#include <tiffio.h>

#include <cstring>
#include <mutex>

namespace {

// The handle libtiff gives back to every callback below. It does not own data, which must outlive
// the open TIFF.
struct MemoryTiff {
    const BYTE* data;
    toff_t size;
    toff_t pos;
};

tmsize_t TiffRead(thandle_t h, void* buf, tmsize_t n)
{
    auto* m = static_cast<MemoryTiff*>(h);
    if (n < 0) return -1;
    // A seek may have left pos beyond the end; then nothing is left and the read returns 0. With
    // size 100 and pos 90, a request for 20 bytes gets 10.
    toff_t left = m->pos < m->size ? m->size - m->pos : 0;
    toff_t count = static_cast<toff_t>(n) < left ? static_cast<toff_t>(n) : left;
    if (count) std::memcpy(buf, m->data + m->pos, count);
    m->pos += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t TiffWrite(thandle_t, void*, tmsize_t) { return -1; }

toff_t TiffSeek(thandle_t h, toff_t off, int whence)
{
    auto* m = static_cast<MemoryTiff*>(h);
    toff_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : m->size;
    // toff_t is unsigned, so a negative offset arrives wrapped and the addition wraps it back: pos
    // 10 and -4 give 6. The result is not clamped; TiffRead copes with a position past the end.
    m->pos = base + off;
    return m->pos;
}

int TiffClose(thandle_t) { return 0; }
toff_t TiffSize(thandle_t h) { return static_cast<MemoryTiff*>(h)->size; }
// Returning 0 says that there is no mapping, so libtiff uses the read callback.
int TiffMap(thandle_t, void**, toff_t*) { return 0; }
void TiffUnmap(thandle_t, void*, toff_t) {}

void SilenceLibTiff()
{
    // The handlers are global to libtiff, so setting them once serves every later decode.
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
}

// Needs out already allocated. False means "use the RGBA interface", not that the file is bad;
// some rows may have been written by then, and the caller overwrites them all.
bool ReadStrips(TIFF* tif, DecodedImage& out)
{
    uint16_t bits = 0, samples = 0, photometric = 0, planar = 0, extra = 0;
    uint16_t* extraTypes = nullptr;
    // The Defaulted calls fill in the standard's value when a tag is absent. Photometric has no
    // default, so a file without it is turned down here.
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extra, &extraTypes);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) return false;
    if (TIFFIsTiled(tif) || bits != 8 || planar != PLANARCONFIG_CONTIG) return false;
    bool rgb = photometric == PHOTOMETRIC_RGB && samples >= 3;
    bool grey = (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE) && samples >= 1;
    if (!rgb && !grey) return false;
    // Associated alpha means premultiplied colours; those go through libtiff's own conversion.
    if (extra && extraTypes && extraTypes[0] == EXTRASAMPLE_ASSOCALPHA) return false;
    tmsize_t lineSize = TIFFScanlineSize(tif);
    // Keeps the pixel loop inside the line: each pixel steps by samples bytes, which also passes
    // over extra channels such as plain alpha.
    if (lineSize < static_cast<tmsize_t>(out.width) * samples) return false;
    std::vector<BYTE> line(static_cast<std::size_t>(lineSize));
    for (int y = 0; y < out.height; ++y) {
        // Rows are asked for in rising order, as libtiff requires for compressed strips it cannot
        // enter at random.
        if (TIFFReadScanline(tif, line.data(), static_cast<uint32_t>(y), 0) < 0) return false;
        DWORD* dst = out.pixels.data() + static_cast<std::size_t>(y) * out.width;
        for (int x = 0; x < out.width; ++x) {
            const BYTE* s = line.data() + static_cast<std::size_t>(x) * samples;
            if (rgb) {
                dst[x] = 0xFF000000u | (static_cast<DWORD>(s[0]) << 16) | (s[1] << 8) | s[2];
            } else {
                // In min-is-white files 0 is white, so the value is inverted: 0 becomes 255.
                DWORD g = photometric == PHOTOMETRIC_MINISWHITE ? 255u - s[0] : s[0];
                dst[x] = 0xFF000000u | g * 0x010101u;
            }
        }
    }
    return true;
}

}  // namespace

bool DecodeTiff(const BYTE* data, std::size_t size, DecodedImage& out, bool sizeOnly)
{
    if (SniffImageFormat(data, size) != ImageFormat::Tiff) return false;
    SilenceLibTiff();
    MemoryTiff mem{data, static_cast<toff_t>(size), 0};
    // The "m" in the mode turns memory mapping off. mem lives on this stack frame, so the TIFF
    // must be closed before returning.
    TIFF* tif = TIFFClientOpen("memory", "rm", &mem, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize, TiffMap, TiffUnmap);
    if (!tif) return false;
    uint32_t w = 0, h = 0;
    // The upper limit keeps both values positive when they are cast to int below.
    bool ok = TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) && TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h) && w && h &&
              w <= 0x7FFFFFFF && h <= 0x7FFFFFFF;
    out.pixels.clear();
    if (ok) {
        out.width = static_cast<int>(w);
        out.height = static_cast<int>(h);
        if (!sizeOnly) {
            ok = out.Allocate(out.width, out.height);
            if (ok && !ReadStrips(tif, out)) {
                std::vector<uint32_t> rgba(static_cast<std::size_t>(w) * h);
                // Top-left is requested because libtiff's default puts the bottom row first. The
                // final 0 lets it carry on after a decoding error and keep what it could read.
                ok = TIFFReadRGBAImageOriented(tif, w, h, rgba.data(), ORIENTATION_TOPLEFT, 0) != 0;
                for (std::size_t i = 0; ok && i < rgba.size(); ++i) {
                    uint32_t p = rgba[i];  // A, B, G, R from the high byte down
                    out.pixels[i] = 0xFF000000u | (TIFFGetR(p) << 16) | (TIFFGetG(p) << 8) | TIFFGetB(p);
                }
            }
        }
    }
    TIFFClose(tif);
    // A failed decode leaves no pixels, though width and height may already be set.
    if (!ok) out.pixels.clear();
    return ok;
}
