#pragma once

// Internal to the platform layer: the icons of the picture file dialogs. Picture files show as
// small pictures of themselves; everything else by its name, as every file dialog shows it.
//
// A thumbnail means reading the file, which the UI thread never does: each picture is read on a
// thread of its own, and the dialog waits for it a moment at most. A picture not read by then
// (a pipe behind a picture's name, a slow mount) shows its name's icon, and from then on this
// dialog shows every picture so: a folder of slow files costs one wait, not one per file.

#include "platform/FileDialog.h"
#include "platform/NameOnlyIcons.h"
#include "platform/ReadWithin.h"

#include <atomic>
#include <chrono>

class ThumbnailIcons : public NameOnlyIcons {
public:
    static constexpr int kSide = 64;
    static constexpr std::chrono::milliseconds kWait = kFileDialogReadWait;

    // Pictures are read by `reader` when given, else by the toolkit's readers.
    explicit ThumbnailIcons(CFileDialog::ThumbnailReader reader = {}) : m_reader(std::move(reader)) {}
    QIcon icon(const QFileInfo& info) const override;
    QIcon icon(IconType type) const override { return NameOnlyIcons::icon(type); }

private:
    CFileDialog::ThumbnailReader m_reader;
    mutable std::atomic<bool> m_gaveUp{false};
};
