/*
 * Implements the GDI bitmap calls over QImage. The creating and loading functions put a 32-bit
 * image into a GdiBitmap, which a CBitmap adopts or CreateDIBSection returns as a bare handle. The
 * reading and writing functions look the GdiBitmap up again from the handle and give zero when
 * there is none. Row copies count on the 32-bit format, where a row is exactly width times 4
 * bytes.
 */
#include "platform/Bitmap.h"

#include "platform/Folders.h"
#include "platform/GdiImpl.h"
#include "platform/QtBridge.h"

#include <cstring>
#include <filesystem>

namespace {

GdiBitmap* NewBitmap(int width, int height, QImage::Format format)
{
    // The limit on each side also bounds the allocation; QImage reports one that fails as a null
    // image, and the handle is then freed here.
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768) return nullptr;
    auto* h = new GdiBitmap;
    h->image = QImage(width, height, format);
    if (h->image.isNull()) {
        delete h;
        return nullptr;
    }
    // QImage leaves new pixels uninitialised. RGB32 starts as opaque black, ARGB32 as fully
    // transparent.
    h->image.fill(format == QImage::Format_RGB32 ? 0xFF000000u : 0u);
    return h;
}

} // namespace

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height)
{
    GdiBitmap* h = NewBitmap(width, height, QImage::Format_RGB32);
    // Adoption comes only after the image exists, so a failed call leaves the object's current
    // handle as it was.
    if (!h) return FALSE;
    GdiAdopt(this, h);
    return TRUE;
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT, UINT bitCount, const void* bits)
{
    GdiBitmap* h = NewBitmap(width, height, bitCount == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (!h) return FALSE;
    // The source rows are packed top-down without padding: at width 4, row 2 starts at byte 32.
    if (bits && bitCount == 32) {
        for (int y = 0; y < height; ++y)
            std::memcpy(h->image.scanLine(y), static_cast<const BYTE*>(bits) + static_cast<size_t>(y) * width * 4,
                        static_cast<size_t>(width) * 4);
    }
    GdiAdopt(this, h);
    return TRUE;
}

BOOL CBitmap::LoadBitmapFile(const std::string& path)
{
    std::filesystem::path p(path);
    // A relative path names one of the shipped assets; the module folder is their folder.
    if (p.is_relative()) p = std::filesystem::path(GetModuleFolder()) / p;
    QImage image(QString::fromStdString(p.string()));
    if (image.isNull()) return FALSE;
    auto* h = new GdiBitmap;
    // Files may hold palettes or other depths; converting here lets the pixel functions rely on 4
    // bytes a pixel.
    h->image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    GdiAdopt(this, h);
    return TRUE;
}

BOOL CBitmap::LoadBitmap(UINT resourceId)
{
    // The first file that loads wins: id 128 tries bitmaps/128.bmp, then bitmaps/128.png, both
    // under the module folder.
    for (const char* ext : {".bmp", ".png"})
        if (LoadBitmapFile("bitmaps/" + std::to_string(resourceId) + ext)) return TRUE;
    return FALSE;
}

int CBitmap::GetBitmap(BITMAP* info) const
{
    GdiBitmap* b = BitmapOf(m_hObject);
    if (!b || !info) return 0;
    info->bmType = 0;
    info->bmWidth = b->image.width();
    info->bmHeight = b->image.height();
    info->bmWidthBytes = static_cast<LONG>(b->image.bytesPerLine());
    info->bmPlanes = 1;
    info->bmBitsPixel = 32;
    // Points into the live image, not at a copy; the non-const bits() first detaches it from any
    // QImage sharing the pixels.
    info->bmBits = b->image.bits();
    return sizeof(BITMAP);
}

CSize CBitmap::GetBitmapDimension() const
{
    GdiBitmap* b = BitmapOf(m_hObject);
    return b ? CSize(b->image.width(), b->image.height()) : CSize();
}

DWORD CBitmap::GetBitmapBits(DWORD count, void* bits) const
{
    GdiBitmap* b = BitmapOf(m_hObject);
    if (!b || !bits) return 0;
    const size_t row = static_cast<size_t>(b->image.width()) * 4;
    DWORD done = 0;
    // Only whole rows are copied: at width 10 a count of 100 gives two rows, and 80 is returned.
    for (int y = 0; y < b->image.height() && done + row <= count; ++y, done += static_cast<DWORD>(row))
        std::memcpy(static_cast<BYTE*>(bits) + done, b->image.constScanLine(y), row);
    return done;
}

DWORD CBitmap::SetBitmapBits(DWORD count, const void* bits)
{
    GdiBitmap* b = BitmapOf(m_hObject);
    if (!b || !bits) return 0;
    const size_t row = static_cast<size_t>(b->image.width()) * 4;
    DWORD done = 0;
    for (int y = 0; y < b->image.height() && done + row <= count; ++y, done += static_cast<DWORD>(row))
        std::memcpy(b->image.scanLine(y), static_cast<const BYTE*>(bits) + done, row);
    return done;
}

CBitmap* CBitmap::FromHandle(HBITMAP bitmap) { return GdiWrapper<CBitmap>(bitmap); }

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, void*, DWORD)
{
    if (!info || info->bmiHeader.biBitCount != 32) return nullptr;
    const LONG width = info->bmiHeader.biWidth;
    // The sign is dropped, so 480 and -480 both make 480 rows.
    const LONG height = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
    GdiBitmap* h = NewBitmap(width, height, QImage::Format_ARGB32);
    if (!h) return nullptr;
    // The caller keeps writing through this pointer, so the image must hold on to this buffer;
    // replacing or detaching it would leave the pointer on other memory.
    if (bits) *bits = h->image.bits();
    // The cast goes through GdiHandle first because GetObject turns a handle straight back into a
    // GdiHandle pointer, so the address must be that of the base.
    return reinterpret_cast<HBITMAP>(static_cast<GdiHandle*>(h));
}

int GetDIBits(HDC, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info, UINT)
{
    GdiBitmap* b = BitmapOf(bitmap);
    if (!b || !info) return 0;
    const QImage& img = b->image;
    if (!bits) {
        // Asked for the format only.
        info->bmiHeader.biWidth = img.width();
        info->bmiHeader.biHeight = img.height();
        info->bmiHeader.biBitCount = 32;
        info->bmiHeader.biSizeImage = static_cast<DWORD>(img.width() * img.height() * 4);
        return img.height();
    }
    const int bpp = info->bmiHeader.biBitCount;
    if (bpp != 32 && bpp != 24) return 0;
    if (info->bmiHeader.biWidth != img.width()) return 0;
    // A positive height means bottom-up: in an image of 100 rows, DIB row 0 is then image row 99.
    const bool bottomUp = info->bmiHeader.biHeight > 0;
    const LONG rowBytes = DibRowBytes(img.width(), bpp);
    int copied = 0;
    for (UINT i = 0; i < scanLines; ++i) {
        const int dibRow = static_cast<int>(startScan + i);
        if (dibRow >= img.height()) break;
        const int y = bottomUp ? img.height() - 1 - dibRow : dibRow;
        // Output is placed by i, not dibRow, so the buffer begins with the row startScan names.
        auto* out = static_cast<BYTE*>(bits) + static_cast<size_t>(i) * static_cast<size_t>(rowBytes);
        const auto* in = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = in[x];
            if (bpp == 32) {
                std::memcpy(out + x * 4, &px, 4);
            } else {
                // A 24-bit DIB stores blue, green, red, and alpha is dropped.
                out[x * 3] = static_cast<BYTE>(qBlue(px));
                out[x * 3 + 1] = static_cast<BYTE>(qGreen(px));
                out[x * 3 + 2] = static_cast<BYTE>(qRed(px));
            }
        }
        ++copied;
    }
    return copied;
}

int GetObject(HGDIOBJ object, int size, void* out)
{
    auto* h = static_cast<GdiHandle*>(object);
    if (!h || !out) return 0;
    // A size too small for the structure fails the test and ends in 0, with nothing written.
    if (auto* b = BitmapOf(object); b && size >= static_cast<int>(sizeof(BITMAP))) {
        CBitmap* wrapper = CBitmap::FromHandle(static_cast<HBITMAP>(object));
        return wrapper->GetBitmap(static_cast<BITMAP*>(out));
    }
    if (auto* f = FontOf(object); f && size >= static_cast<int>(sizeof(LOGFONT))) {
        *static_cast<LOGFONT*>(out) = f->lf;
        return sizeof(LOGFONT);
    }
    return 0;
}
