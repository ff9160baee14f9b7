#pragma once

// Internal to the platform layer: the icons and type texts of every file dialog, taken from the
// names alone. Qt's own provider asks the mime database about each listed file, and the mime
// database reads the file's first bytes to tell its type. It does so on the UI thread, once per
// row: a file whose read blocks (a device under /proc, a pipe behind a link, a slow mount) froze
// the dialog and the program with it for good. A name and a stat never block that way.

#include <QFileIconProvider>

class NameOnlyIcons : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo& info) const override;
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QString type(const QFileInfo& info) const override;
};
