#include "platform/ThumbnailIcons.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// A picture larger than this is not read for its thumbnail.
constexpr qint64 kMaxThumbnailBytes = 64 << 20;

// One picture's read, shared by the dialog and the thread that reads it: the thread may outlive
// the dialog (a read that never returns), so it keeps what it writes to alive itself.
struct ThumbnailRead {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    QImage image;
};

QImage Shrunk(const QImage& image)
{
    if (image.isNull()) return image;
    return image.scaled(QSize(ThumbnailIcons::kSide, ThumbnailIcons::kSide), Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The program's own readers say nothing of a picture they cannot read (the toolkit's PNG reader
// writes libpng's complaints to standard error).
QImage ReadThumbnail(const CFileDialog::ThumbnailReader& read, const QString& path)
{
    std::vector<DWORD> pixels;
    int width = 0, height = 0;
    if (!read(path.toStdString(), pixels, width, height) || width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return {};
    const QImage wrapped(reinterpret_cast<const uchar*>(pixels.data()), width, height, width * 4, QImage::Format_ARGB32);
    return Shrunk(wrapped).copy();
}

// Qt's picture readers share one lock, which a reader holds while it looks at a file's first
// bytes to tell its format: a reader stuck in a read held up every picture of the program (the
// style's icons too). So the bytes are read here first, and the picture read from memory.
QImage ReadThumbnail(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxThumbnailBytes) return {};
    QByteArray bytes = file.read(kMaxThumbnailBytes);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.width() <= 0 || size.height() <= 0) return {};
    reader.setScaledSize(size.scaled(ThumbnailIcons::kSide, ThumbnailIcons::kSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return reader.read();
}

// A name a picture reader knows by its ending; anything else is not read at all.
bool HasPictureName(const QFileInfo& info)
{
    const QByteArray suffix = info.suffix().toLower().toLatin1();
    return !suffix.isEmpty() && QImageReader::supportedImageFormats().contains(suffix);
}

} // namespace

QIcon ThumbnailIcons::icon(const QFileInfo& info) const
{
    if (m_gaveUp || !info.isFile() || !HasPictureName(info)) return NameOnlyIcons::icon(info);
    auto read = std::make_shared<ThumbnailRead>();
    std::thread([read, reader = m_reader, path = info.absoluteFilePath()] {
        QImage image;
        try {
            image = reader ? ReadThumbnail(reader, path) : ReadThumbnail(path);
        } catch (...) {
            image = QImage();  // a picture too large to hold has no thumbnail
        }
        std::lock_guard<std::mutex> guard(read->lock);
        read->image = std::move(image);
        read->finished = true;
        read->done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> guard(read->lock);
    if (!read->done.wait_for(guard, kWait, [&] { return read->finished; })) {
        m_gaveUp = true;
        return NameOnlyIcons::icon(info);
    }
    if (!read->image.isNull()) return QIcon(QPixmap::fromImage(read->image));
    return NameOnlyIcons::icon(info);
}
