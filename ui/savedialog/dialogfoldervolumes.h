#pragma once

#include "card/fat/volume.h"

#include <QHash>
#include <QString>

#include <optional>

// The volume each folder was on when the save dialog showed it. The playlist goes into the folder
// the user chose, on the volume it was on then: a card unmounted while the dialog is open may leave
// its mount folder behind, empty, on the computer's own disk, and the playlist must not land there.
class DialogFolderVolumes
{
public:
    // Forgets the folders of the dialog's last use.
    void clear() { m_volumes.clear(); }
    // The dialog shows the folder now.
    void shown(const QString &folder);
    // The same, with the volume the folder is on, already known.
    void shown(const QString &folder, std::optional<card::VolumeId> volume);
    // The volume the folder was on when the dialog showed it; for a folder it never showed (a path
    // the user typed), the one it is on now. Nothing when the folder cannot be reached at all.
    std::optional<card::VolumeId> volumeWhenShown(const QString &folder) const;

private:
    QHash<QString, std::optional<card::VolumeId>> m_volumes;
};
