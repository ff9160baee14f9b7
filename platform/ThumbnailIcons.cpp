#include "platform/ThumbnailIcons.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>

QIcon ThumbnailIcons::icon(const QFileInfo& info) const
{
    if (info.isFile()) {
        QImageReader reader(info.absoluteFilePath());
        const QSize size = reader.size();
        if (reader.canRead() && size.isValid() && size.width() > 0 && size.height() > 0) {
            reader.setScaledSize(size.scaled(kSide, kSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
            const QImage image = reader.read();
            if (!image.isNull()) return QIcon(QPixmap::fromImage(image));
        }
    }
    return QFileIconProvider::icon(info);
}
