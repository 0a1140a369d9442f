#pragma once

#include <QString>

// Where the playlist last went, and so where the save dialog opens next time. The dialog offers
// the last file's folder only while the volume shown in the selector is the one that file went
// to: after the user has picked another card, the playlist belongs on that card, not on the
// first one, whose tracks it would not name.
class PlaylistLocation
{
public:
    // Before the first choice: the default name, no folder.
    explicit PlaylistLocation(QString defaultName);

    // The full path the user chose in the dialog.
    void remember(const QString &filePath);

    // The folder the dialog opens in and the name it offers, for the volume shown now
    // ("/media/anna/CARD/", or empty when none is shown): the last file's folder while that
    // folder is there on the same volume; else the shown volume's root; with no volume shown,
    // the program's current folder.
    QString folderFor(const QString &shownRoot) const;
    QString fileName() const;

private:
    QString m_filePath;
    QString m_volumeRoot; // of the volume the last file went to; empty before the first choice
};
