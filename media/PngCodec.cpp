// PNG through libpng. libpng reports errors by longjmp, so the functions below keep every object
// with a destructor outside the stretch between setjmp and the last libpng call.

#include "media/ImageCodecs.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace {

struct MemoryInput {
    const BYTE* data;
    std::size_t size;
    std::size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep dst, png_size_t n)
{
    auto* in = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (n > in->size - in->pos) png_error(png, "truncated");
    std::memcpy(dst, in->data + in->pos, n);
    in->pos += n;
}

void WriteToVector(png_structp png, png_bytep src, png_size_t n)
{
    auto* out = static_cast<std::vector<BYTE>*>(png_get_io_ptr(png));
    out->insert(out->end(), src, src + n);
}

void NoFlush(png_structp) {}
// libpng's own handlers write "libpng error: …" and its warnings to standard error; the caller
// tells of a picture that cannot be read in its own words, so libpng says nothing.
void QuietWarning(png_structp, png_const_charp) {}
[[noreturn]] void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

}  // namespace

namespace {

// Where a decode puts its pixels: width x height values (null when they cannot be had), asked
// for once the header is read.
using PixelTarget = DWORD* (*)(void* context, int width, int height);

// Decodes into what target gives; libpng writes every value of it (four bytes a pixel, filler
// included), so the target need not be cleared first.
bool DecodePngTo(const BYTE* data, std::size_t size, bool sizeOnly, int& width, int& height, PixelTarget target,
                 void* context)
{
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    MemoryInput input{data, size, 0};
    std::vector<png_bytep> rows;
    bool ok = false;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &input, ReadFromMemory);
    png_set_user_limits(png, 1u << 20, 1u << 20);
    png_read_info(png, info);
    {
        png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        DWORD* pixels = nullptr;
        if (sizeOnly) {
            ok = true;
        } else if ((pixels = target(context, width, height)) != nullptr) {
            int colour = png_get_color_type(png, info);
            if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
            if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
            if (colour == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) png_set_expand_gray_1_2_4_to_8(png);
            if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
            if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
            png_set_bgr(png);  // memory order B, G, R, A: the 0xAARRGGBB words of the program
            png_set_interlace_handling(png);
            png_read_update_info(png, info);
            if (png_get_rowbytes(png, info) == static_cast<png_size_t>(w) * 4) {
                rows.resize(h);
                for (png_uint_32 y = 0; y < h; ++y)
                    rows[y] = reinterpret_cast<png_bytep>(pixels + static_cast<std::size_t>(y) * w);
                png_read_image(png, rows.data());
                ok = true;
            }
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

}  // namespace

bool DecodePng(const BYTE* data, std::size_t size, DecodedImage& out, bool sizeOnly)
{
    out.pixels.clear();
    const auto allocate = [](void* context, int w, int h) -> DWORD* {
        auto& image = *static_cast<DecodedImage*>(context);
        return image.Allocate(w, h) ? image.pixels.data() : nullptr;
    };
    const bool ok = DecodePngTo(data, size, sizeOnly, out.width, out.height, allocate, &out);
    if (!ok) out.pixels.clear();
    return ok;
}

bool DecodePngBuffer(const BYTE* data, std::size_t size, int& width, int& height, std::unique_ptr<DWORD[]>& pixels)
{
    pixels.reset();
    const auto allocate = [](void* context, int w, int h) -> DWORD* {
        if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) return nullptr;
        auto& buffer = *static_cast<std::unique_ptr<DWORD[]>*>(context);
        buffer.reset(new DWORD[static_cast<std::size_t>(w) * static_cast<std::size_t>(h)]);
        return buffer.get();
    };
    const bool ok = DecodePngTo(data, size, false, width, height, allocate, &pixels);
    if (!ok) pixels.reset();
    return ok;
}

bool EncodePng(const DWORD* pixels, int width, int height, std::vector<BYTE>& out)
{
    if (width <= 0 || height <= 0) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(const_cast<DWORD*>(pixels + static_cast<std::size_t>(y) * width));
    std::size_t start = out.size();
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.resize(start);
        return false;
    }
    png_set_write_fn(png, &out, WriteToVector, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}
