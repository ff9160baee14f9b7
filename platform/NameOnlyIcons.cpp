#include "platform/NameOnlyIcons.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace {

// The type the file's name gives it; the database's default type for a name it does not know.
QMimeType TypeByName(const QFileInfo& info)
{
    return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}

} // namespace

QIcon NameOnlyIcons::icon(const QFileInfo& info) const
{
    if (info.isRoot()) return icon(Drive);
    if (info.isDir()) return icon(Folder);
    // Every other entry has an icon, from the theme by its name's type or the plain file's:
    // the side bar scales each place's icon, and a null one would be scaled from nothing.
    const QIcon themed = QIcon::fromTheme(TypeByName(info).iconName());
    return themed.isNull() ? icon(File) : themed;
}

QString NameOnlyIcons::type(const QFileInfo& info) const
{
    if (!info.isFile()) return QFileIconProvider::type(info);  // folders, links and devices by their mode
    const QMimeType mime = TypeByName(info);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}
