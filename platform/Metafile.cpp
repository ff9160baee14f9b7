#include "platform/Metafile.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

extern "C" {
#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>
}

namespace {

std::uint32_t Le32(const BYTE* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::int32_t LeI32(const BYTE* p)
{
    return static_cast<std::int32_t>(Le32(p));
}

std::uint16_t Le16(const BYTE* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

constexpr int kLargest = 1 << 15;

// An enhanced metafile: header record first, every record a multiple of four bytes inside the
// file, an end-of-file record last.
bool CheckEmf(const BYTE* d, std::size_t n)
{
    if (n < 88 || Le32(d) != 1 || std::memcmp(d + 40, " EMF", 4) != 0) return false;
    // The header's own size and the description it points to lie inside the file.
    std::uint32_t headerSize = Le32(d + 4), descriptionChars = Le32(d + 60), descriptionAt = Le32(d + 64);
    if (headerSize < 88 || headerSize > n || Le32(d + 48) > n) return false;
    if (descriptionChars && (descriptionAt > headerSize || descriptionChars > (headerSize - descriptionAt) / 2)) return false;
    std::size_t pos = 0;
    while (pos + 8 <= n) {
        std::uint32_t type = Le32(d + pos), length = Le32(d + pos + 4);
        if (length < 8 || length % 4 || length > n - pos) return false;
        pos += length;
        if (type == 14) return true;  // EMR_EOF
    }
    return false;
}

bool EmfSize(const BYTE* d, int& width, int& height)
{
    std::int32_t bl = LeI32(d + 8), bt = LeI32(d + 12), br = LeI32(d + 16), bb = LeI32(d + 20);
    std::int32_t fl = LeI32(d + 24), ft = LeI32(d + 28), fr = LeI32(d + 32), fb = LeI32(d + 36);
    std::int32_t devX = LeI32(d + 72), devY = LeI32(d + 76), mmX = LeI32(d + 80), mmY = LeI32(d + 84);
    // The frame is kept in hundredths of a millimetre; the reference device gives pixels per mm.
    double w = 0, h = 0;
    if (devX > 0 && devY > 0 && mmX > 0 && mmY > 0) {
        w = (static_cast<double>(fr) - fl) * devX / (mmX * 100.0);
        h = (static_cast<double>(fb) - ft) * devY / (mmY * 100.0);
    }
    if (!(w >= 1 && h >= 1)) {
        w = static_cast<double>(br) - bl + 1;
        h = static_cast<double>(bb) - bt + 1;
    }
    if (!(w >= 1 && h >= 1 && w < kLargest && h < kLargest)) return false;
    width = static_cast<int>(std::lround(w));
    height = static_cast<int>(std::lround(h));
    return width > 0 && height > 0;
}

// A Windows metafile, with or without its 22-byte placeable header: the standard header, then
// records of a size in words, the last one the end record.
bool CheckWmf(const BYTE* d, std::size_t n, std::size_t& start)
{
    start = 0;
    if (n >= 22 && Le32(d) == 0x9AC6CDD7u) start = 22;
    if (n < start + 18) return false;
    const BYTE* h = d + start;
    if ((Le16(h) != 1 && Le16(h) != 2) || Le16(h + 2) != 9) return false;
    // libwmf sizes its record buffer by the header's largest record: it must be the truth.
    std::uint32_t maxRecord = Le32(h + 12);
    std::uint64_t largest = 0;
    std::size_t pos = start + 18;
    while (pos + 6 <= n) {
        std::uint64_t words = Le32(d + pos);
        std::uint16_t function = Le16(d + pos + 4);
        if (words < 3 || words * 2 > n - pos) return false;
        largest = std::max(largest, words);
        pos += static_cast<std::size_t>(words * 2);
        if (function == 0) return maxRecord >= largest && maxRecord <= n / 2;  // META_EOF
    }
    return false;
}

struct WmfApi {
    wmfAPI* api = nullptr;
    ~WmfApi()
    {
        if (api) wmf_api_destroy(api);
    }
};

// libwmf keeps process-wide state in places; one conversion at a time.
std::mutex g_libraryLock;

bool WmfToSvg(const BYTE* d, std::size_t n, QByteArray* svg, int& width, int& height)
{
    std::size_t start;
    if (!CheckWmf(d, n, start)) return false;
    std::lock_guard<std::mutex> guard(g_libraryLock);
    WmfApi holder;
    wmfAPI_Options options;
    std::memset(&options, 0, sizeof options);
    options.function = wmf_svg_function;
    unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&holder.api, flags, &options) != wmf_E_None) return false;
    std::vector<BYTE> copy(d, d + n);  // libwmf reads through a non-const pointer
    if (wmf_mem_open(holder.api, copy.data(), static_cast<long>(copy.size())) != wmf_E_None) return false;
    wmfD_Rect bbox;
    if (wmf_scan(holder.api, 0, &bbox) != wmf_E_None) return false;
    unsigned int w = 0, h = 0;
    if (wmf_display_size(holder.api, &w, &h, 96, 96) != wmf_E_None || w == 0 || h == 0 || w >= kLargest ||
        h >= kLargest)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    if (!svg) return true;
    if (start) {
        // A placeable file names its frame; libwmf's scan only finds what is drawn. Its device
        // units are points.
        std::int16_t left = static_cast<std::int16_t>(Le16(d + 6)), top = static_cast<std::int16_t>(Le16(d + 8));
        std::int16_t right = static_cast<std::int16_t>(Le16(d + 10)), bottom = static_cast<std::int16_t>(Le16(d + 12));
        std::uint16_t inch = Le16(d + 14);
        if (inch > 0 && right > left && bottom > top) {
            float scale = 72.0f / inch;
            bbox.TL.x = left * scale;
            bbox.TL.y = top * scale;
            bbox.BR.x = right * scale;
            bbox.BR.y = bottom * scale;
        }
    }
    wmf_svg_t* device = WMF_SVG_GetData(holder.api);
    device->out = wmf_stream_create(holder.api, nullptr);
    static char description[] = "metafile";
    device->Description = description;
    device->bbox = bbox;
    device->width = w;
    device->height = h;
    bool played = wmf_play(holder.api, 0, &bbox) == wmf_E_None;
    char* text = nullptr;
    unsigned long length = 0;
    wmf_stream_destroy(holder.api, device->out, &text, &length);
    if (played && text) *svg = QByteArray(text, static_cast<qsizetype>(length));
    if (text) wmf_free(holder.api, text);
    return played && !svg->isEmpty();
}

bool EmfToSvg(const BYTE* d, std::size_t n, int width, int height, QByteArray& svg)
{
    std::lock_guard<std::mutex> guard(g_libraryLock);
    generatorOptions options;
    std::memset(&options, 0, sizeof options);
    static char nameSpace[] = "svg";
    options.nameSpace = nameSpace;
    options.svgDelimiter = true;
    options.emfplus = true;
    options.imgWidth = width;
    options.imgHeight = height;
    std::vector<char> copy(d, d + n);
    char* out = nullptr;
    size_t length = 0;
    int ok = emf2svg(copy.data(), copy.size(), &out, &length, &options);
    if (ok && out) svg = QByteArray(out, static_cast<qsizetype>(length));
    std::free(out);
    return ok && !svg.isEmpty();
}

// Without a GUI application (command-line tools, test programs) Qt has no fonts and aborts on the
// first text it is asked to draw, so the text is left out there.
void DropTextWithoutFonts(QByteArray& svg)
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    static const QRegularExpression element(
        QStringLiteral("<(svg:)?text\\b[^>]*/>|<(svg:)?text\\b.*?</(svg:)?text\\s*>"),
        QRegularExpression::DotMatchesEverythingOption);
    QString text = QString::fromUtf8(svg);
    text.remove(element);
    svg = text.toUtf8();
}

}  // namespace

bool GetMetafileSize(const BYTE* data, std::size_t size, bool enhanced, int& width, int& height)
{
    if (!data) return false;
    if (enhanced) return CheckEmf(data, size) && EmfSize(data, width, height);
    return WmfToSvg(data, size, nullptr, width, height);
}

bool RenderMetafile(const BYTE* data, std::size_t size, bool enhanced, int width, int height,
                    std::vector<DWORD>& pixels)
{
    int w = 0, h = 0;
    if (!GetMetafileSize(data, size, enhanced, w, h) || w != width || h != height) return false;
    QByteArray svg;
    if (enhanced ? !EmfToSvg(data, size, w, h, svg) : !WmfToSvg(data, size, &svg, w, h)) return false;
    DropTextWithoutFonts(svg);
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) return false;
    QImage image(w, h, QImage::Format_ARGB32);
    if (image.isNull()) return false;
    image.fill(Qt::white);  // the page a metafile is drawn on
    {
        QPainter painter(&image);
        renderer.render(&painter, QRectF(0, 0, w, h));
    }
    pixels.resize(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) pixels[static_cast<std::size_t>(y) * w + x] = row[x] | 0xFF000000u;
    }
    return true;
}
