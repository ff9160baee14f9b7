#pragma once

// Internal to the platform layer: the icons of the picture file dialogs. Picture files show as
// small pictures of themselves; everything else as the toolkit's style shows it, so that folders
// and other files always have an icon (the dialog's side bar scales each place's icon, and a
// place without one would be scaled from nothing).

#include <QFileIconProvider>

class ThumbnailIcons : public QFileIconProvider {
public:
    static constexpr int kSide = 64;

    QIcon icon(const QFileInfo& info) const override;
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
};
