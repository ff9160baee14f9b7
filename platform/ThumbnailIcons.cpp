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
    std::thread([read, path = info.absoluteFilePath()] {
        QImage image = ReadThumbnail(path);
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
