/*
 * Carries the Win32 clipboard calls over to Qt's clipboard. Between OpenClipboard and
 * CloseClipboard, EmptyClipboard starts a pending set of data, SetClipboardData adds to it, and
 * closing publishes it in one go. Reading goes straight to Qt's clipboard and needs no open. One
 * shared state holds the format numbers, the pending data and the blocks handed out to readers,
 * which the next publishing frees. The calls without handles skip the open and close steps and
 * replace the contents at once.
 */
#include "platform/Clipboard.h"

#include "platform/GdiImpl.h"
#include "platform/QtBridge.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

struct HGLOBAL__ {
    std::vector<BYTE> bytes;
};

namespace {

struct ClipboardState {
    std::mutex lock;
    std::map<std::string, UINT> formats; // lower-case name
    std::map<UINT, std::string> names;
    UINT next = 0xC000;
    bool open = false;
    std::unique_ptr<QMimeData> pending; // filled between EmptyClipboard and CloseClipboard
    // Keyed by format: fetching a format again frees the block handed out for it before.
    std::map<UINT, std::unique_ptr<HGLOBAL__>> fetched; // what GetClipboardData handed out
    std::unique_ptr<CBitmap> fetchedBitmap;
};

ClipboardState& C()
{
    static ClipboardState s;
    return s;
}

QClipboard* Board()
{
    // Qt's clipboard needs the application object, so that comes first.
    EnsureQtApplication();
    return QGuiApplication::clipboard();
}

QString Mime(UINT format) { return ToQ(ClipboardFormatMimeType(format)); }

// Turns a packed DIB (header, then rows) into an image. The result is a null image when the header
// is short, the depth is not 24 or 32 bits, a side is out of range or the bytes end before the
// last row.
QImage DibToImage(const std::vector<BYTE>& dib)
{
    if (dib.size() < 40) return {};
    auto read32 = [&](size_t at) { std::int32_t v; std::memcpy(&v, dib.data() + at, 4); return v; };
    const std::int32_t headerSize = read32(0), width = read32(4), height = read32(8);
    std::uint16_t bits = 0;
    std::memcpy(&bits, dib.data() + 14, 2);
    if (headerSize < 40 || width <= 0 || height == 0 || width > 32768 || std::abs(height) > 32768 || (bits != 32 && bits != 24))
        return {};
    const int h = std::abs(height);
    const size_t row = static_cast<size_t>(DibRowBytes(width, bits));
    if (dib.size() < static_cast<size_t>(headerSize) + row * static_cast<size_t>(h)) return {};
    QImage image(width, h, bits == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        // A positive height means the bottom row is stored first: of 3 rows, image row 0 reads
        // stored row 2. A negative height stores them top down.
        const BYTE* in = dib.data() + headerSize + row * static_cast<size_t>(height > 0 ? h - 1 - y : y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        // DIB pixels lie in memory as blue, green, red and, at 32 bits, alpha.
        for (int x = 0; x < width; ++x)
            out[x] = bits == 32 ? qRgba(in[x * 4 + 2], in[x * 4 + 1], in[x * 4], in[x * 4 + 3])
                                : qRgb(in[x * 3 + 2], in[x * 3 + 1], in[x * 3]);
    }
    return image;
}

std::vector<BYTE> ImageToDib(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    // 40 header bytes and 4 bytes a pixel: a 2 by 3 image takes 64. Rows of 32-bit pixels need no
    // padding, and the header fields not written below stay 0.
    std::vector<BYTE> dib(40 + static_cast<size_t>(image.width()) * image.height() * 4);
    auto write32 = [&](size_t at, std::int32_t v) { std::memcpy(dib.data() + at, &v, 4); };
    write32(0, 40);
    write32(4, image.width());
    write32(8, image.height()); // bottom-up, as DIBs on the clipboard are
    const std::uint16_t planes = 1, bits = 32;
    std::memcpy(dib.data() + 12, &planes, 2);
    std::memcpy(dib.data() + 14, &bits, 2);
    // Image row 0 goes last: in that 2 by 3 image, at offset 40 + 2 * 8 = 56.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(dib.data() + 40 + static_cast<size_t>(image.height() - 1 - y) * image.width() * 4, image.constScanLine(y),
                    static_cast<size_t>(image.width()) * 4);
    return dib;
}

// Blocks and bitmaps handed out by GetClipboardData become invalid here. Qt's clipboard takes
// ownership of the data, hence the release.
void Publish(std::unique_ptr<QMimeData> data)
{
    ClipboardState& s = C();
    s.fetched.clear();
    s.fetchedBitmap.reset();
    Board()->setMimeData(data.release());
}

} // namespace

// The flags are ignored: every block is zeroed, and nothing here moves its bytes until it is
// freed.
HGLOBAL GlobalAlloc(UINT, std::size_t bytes)
{
    auto* m = new HGLOBAL__;
    m->bytes.assign(bytes, 0);
    return m;
}

void* GlobalLock(HGLOBAL memory) { return memory ? memory->bytes.data() : nullptr; }
BOOL GlobalUnlock(HGLOBAL memory) { return memory != nullptr; }
std::size_t GlobalSize(HGLOBAL memory) { return memory ? memory->bytes.size() : 0; }
HGLOBAL GlobalFree(HGLOBAL memory)
{
    delete memory;
    return nullptr;
}

UINT RegisterClipboardFormat(const char* name)
{
    if (!name || !*name) return 0;
    ClipboardState& s = C();
    std::lock_guard guard(s.lock);
    std::string key(name);
    // Only the lookup key is lower-cased; the names table keeps the first spelling, which the MIME
    // type then carries.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto it = s.formats.find(key);
    if (it != s.formats.end()) return it->second;
    const UINT id = s.next++;
    s.formats[key] = id;
    s.names[id] = name;
    return id;
}

std::string ClipboardFormatMimeType(UINT format)
{
    switch (format) {
    case CF_TEXT: case CF_UNICODETEXT: return "text/plain";
    case CF_BITMAP: case CF_DIB: return "application/x-qt-image";
    default: break;
    }
    ClipboardState& s = C();
    std::lock_guard guard(s.lock);
    // A number nobody registered still gets a type of its own, made from the number.
    auto it = s.names.find(format);
    return it == s.names.end() ? "application/x-vexaloom-format-" + std::to_string(format)
                               : "application/x-vexaloom-" + it->second;
}

BOOL OpenClipboard(HWND)
{
    ClipboardState& s = C();
    // One flag serves the whole process: a second open fails until the first is closed, whichever
    // window asks.
    if (s.open) return FALSE;
    s.open = true;
    s.pending.reset();
    return TRUE;
}

BOOL EmptyClipboard()
{
    ClipboardState& s = C();
    if (!s.open) return FALSE;
    // Until this has run, SetClipboardData refuses and CloseClipboard leaves the clipboard as it
    // was.
    s.pending = std::make_unique<QMimeData>();
    return TRUE;
}

BOOL CloseClipboard()
{
    ClipboardState& s = C();
    if (!s.open) return FALSE;
    s.open = false;
    // Emptying without setting anything publishes an empty set, which clears the clipboard.
    if (s.pending) Publish(std::move(s.pending));
    return TRUE;
}

// On success the handle is consumed: its contents are copied, then it is freed, and the value
// returned only signals success. On null the caller still owns it.
HANDLE SetClipboardData(UINT format, HANDLE data)
{
    ClipboardState& s = C();
    if (!s.open || !s.pending || !data) return nullptr;
    if (format == CF_BITMAP) {
        GdiBitmap* b = BitmapOf(data);
        if (!b) return nullptr;
        s.pending->setImageData(b->image);
        DeleteObject(data);
        return data;
    }
    auto* memory = static_cast<HGLOBAL>(data);
    const QByteArray bytes(reinterpret_cast<const char*>(memory->bytes.data()), static_cast<qsizetype>(memory->bytes.size()));
    // Text ends at its first zero byte, so spare room behind it in the block is not copied.
    if (format == CF_TEXT || format == CF_UNICODETEXT) s.pending->setText(QString::fromUtf8(bytes.constData()));
    else if (format == CF_DIB) s.pending->setImageData(DibToImage(memory->bytes));
    else s.pending->setData(Mime(format), bytes);
    GlobalFree(memory);
    return data;
}

// The result stays the clipboard's: it lasts until the same format is fetched again or this
// program publishes new data.
HANDLE GetClipboardData(UINT format)
{
    ClipboardState& s = C();
    if (format == CF_BITMAP) {
        const QImage image = Board()->image();
        if (image.isNull()) return nullptr;
        s.fetchedBitmap = std::make_unique<CBitmap>();
        if (!GetClipboardBitmap(*s.fetchedBitmap)) return nullptr;
        return s.fetchedBitmap->m_hObject;
    }
    std::vector<BYTE> bytes;
    if (format == CF_DIB) {
        const QImage image = Board()->image();
        if (image.isNull()) return nullptr;
        bytes = ImageToDib(image);
    } else if (!GetClipboardBytes(format, bytes)) {
        return nullptr;
    }
    // GetClipboardBytes gives text without an end mark, while callers here read a C string: "abc"
    // comes out as 4 bytes.
    if (format == CF_TEXT || format == CF_UNICODETEXT) bytes.push_back(0);
    auto memory = std::make_unique<HGLOBAL__>();
    memory->bytes = std::move(bytes);
    HGLOBAL handle = memory.get();
    s.fetched[format] = std::move(memory);
    return handle;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    const QMimeData* data = Board()->mimeData();
    if (!data) return FALSE;
    if (format == CF_BITMAP || format == CF_DIB) return data->hasImage();
    if (format == CF_TEXT || format == CF_UNICODETEXT) return data->hasText();
    return data->hasFormat(Mime(format));
}

bool SetClipboardBytes(UINT format, const std::vector<BYTE>& bytes)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(Mime(format), QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    Publish(std::move(data));
    return true;
}

// On failure the caller's vector is left as it was.
bool GetClipboardBytes(UINT format, std::vector<BYTE>& bytes)
{
    const QMimeData* data = Board()->mimeData();
    if (!data) return false;
    if (format == CF_TEXT || format == CF_UNICODETEXT) {
        if (!data->hasText()) return false;
        const QByteArray text = data->text().toUtf8();
        bytes.assign(text.begin(), text.end());
        return true;
    }
    if (!data->hasFormat(Mime(format))) return false;
    const QByteArray raw = data->data(Mime(format));
    bytes.assign(raw.begin(), raw.end());
    return true;
}

bool SetClipboardText(const std::string& text)
{
    Board()->setText(ToQ(text));
    return true;
}

std::string GetClipboardText() { return FromQ(Board()->text()); }

bool SetClipboardBitmap(const CBitmap& bitmap)
{
    GdiBitmap* b = BitmapOf(bitmap.m_hObject);
    if (!b) return false;
    auto data = std::make_unique<QMimeData>();
    data->setImageData(b->image);
    Publish(std::move(data));
    return true;
}

bool GetClipboardBitmap(CBitmap& bitmap)
{
    const QImage image = Board()->image();
    if (image.isNull()) return false;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    if (!bitmap.CreateBitmap(argb.width(), argb.height(), 1, 32, nullptr)) return false;
    GdiBitmap* b = BitmapOf(bitmap.m_hObject);
    b->image = argb;
    return true;
}
