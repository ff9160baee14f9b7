// JPEG through libjpeg. Its error exit longjmps back here; objects with destructors stay outside
// the stretch between setjmp and the last libjpeg call.

#include "media/ImageCodecs.h"

#include <cstdio>
#include <cstdlib>
#include <csetjmp>

#include <jpeglib.h>

namespace {

// pub has to stay the first member: libjpeg only knows its address, and ErrorExit casts that
// address back to the whole structure to reach jump.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// libjpeg requires that this handler does not return, so it leaves through the jump, which makes
// setjmp return 1 in the codec function that is running.
void ErrorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Replaces the library's default, which prints its messages to stderr.
void QuietMessage(j_common_ptr) {}

}  // namespace

bool DecodeJpeg(const BYTE* data, std::size_t size, DecodedImage& out, bool sizeOnly)
{
    // Tests for the JPEG start marker FF D8. The size is tested first, so that a shorter buffer is
    // not read.
    if (size < 3 || data[0] != 0xFF || data[1] != 0xD8) return false;
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    // jpeg_std_error fills in all the default handlers, so the two replacements must follow it.
    // Both must be in place before the decompressor is created, as that call can already fail.
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.output_message = QuietMessage;
    std::vector<BYTE> line;
    out.pixels.clear();
    // A libjpeg failure further down comes back here. A half-decoded picture is dropped, but the
    // width and height read from the header may stay set in out.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        out.pixels.clear();
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    out.width = static_cast<int>(cinfo.image_width);
    out.height = static_cast<int>(cinfo.image_height);
    // With sizeOnly the header is all that is needed, and the pixels stay empty. Otherwise ok
    // turns true only after the last row, so a failed allocation or an unexpected component count
    // returns false.
    bool ok = sizeOnly;
    if (!sizeOnly && out.Allocate(out.width, out.height)) {
        bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
        // Must be set between reading the header and starting. libjpeg turns YCCK into CMYK but
        // neither of them into RGB, so that last step is done by hand below.
        cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
        jpeg_start_decompress(&cinfo);
        int comps = cinfo.output_components;
        if ((cmyk && comps == 4) || (!cmyk && comps == 3)) {
            line.resize(static_cast<std::size_t>(cinfo.output_width) * comps);
            while (cinfo.output_scanline < cinfo.output_height) {
                // Taken before the read, because jpeg_read_scanlines advances output_scanline.
                JDIMENSION y = cinfo.output_scanline;
                JSAMPROW row = line.data();
                jpeg_read_scanlines(&cinfo, &row, 1);
                DWORD* dst = out.pixels.data() + static_cast<std::size_t>(y) * out.width;
                for (int x = 0; x < out.width; ++x) {
                    const BYTE* s = line.data() + static_cast<std::size_t>(x) * comps;
                    DWORD r = s[0], g = s[1], b = s[2];
                    if (cmyk) {  // Adobe writes inverted inks: the samples are already 255 - ink
                        // Scales each colour by the black sample: 200, 100, 50 with black 128
                        // gives 100, 50, 25.
                        r = r * s[3] / 255;
                        g = g * s[3] / 255;
                        b = b * s[3] / 255;
                    }
                    dst[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
                }
            }
            jpeg_finish_decompress(&cinfo);
            ok = true;
        }
    }
    jpeg_destroy_decompress(&cinfo);
    if (!ok) out.pixels.clear();
    return ok;
}

bool EncodeJpeg(const DWORD* pixels, int width, int height, int quality, std::vector<BYTE>& out)
{
    if (width <= 0 || height <= 0) return false;
    jpeg_compress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.output_message = QuietMessage;
    std::vector<BYTE> line(static_cast<std::size_t>(width) * 3);
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // With a null buffer and zero length the library allocates the memory itself and enlarges it
    // as needed; this function has to free it.
    jpeg_mem_dest(&cinfo, &buffer, &length);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Comes after jpeg_set_defaults, which would otherwise put the default quality back. Values
    // outside the range are pulled in: -5 becomes 0, 150 becomes 100.
    jpeg_set_quality(&cinfo, quality < 0 ? 0 : quality > 100 ? 100 : quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        const DWORD* src = pixels + static_cast<std::size_t>(cinfo.next_scanline) * width;
        for (int x = 0; x < width; ++x) {
            // Unpacks 0xAARRGGBB into three bytes and drops the alpha: 0xFF112233 becomes 11, 22,
            // 33 in hex.
            line[3 * x] = static_cast<BYTE>(src[x] >> 16);
            line[3 * x + 1] = static_cast<BYTE>(src[x] >> 8);
            line[3 * x + 2] = static_cast<BYTE>(src[x]);
        }
        JSAMPROW row = line.data();
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Appends, so bytes already in out are kept. buffer and length are final only after
    // jpeg_finish_compress has flushed the rest.
    out.insert(out.end(), buffer, buffer + length);
    std::free(buffer);
    return true;
}
