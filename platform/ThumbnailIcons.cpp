#include "platform/ThumbnailIcons.h"

#include "platform/ReadWithin.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>

namespace {

// A picture larger than this is not read for its thumbnail.
constexpr qint64 kMaxThumbnailBytes = 64 << 20;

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
    const std::optional<QImage> image = ReadWithin<QImage>(kWait, [reader = m_reader, path = info.absoluteFilePath()] {
        return reader ? ReadThumbnail(reader, path) : ReadThumbnail(path);
    });
    if (!image) {
        m_gaveUp = true;
        return NameOnlyIcons::icon(info);
    }
    if (!image->isNull()) return QIcon(QPixmap::fromImage(*image));
    return NameOnlyIcons::icon(info);
}
