#pragma once

#include "driveicons.h"

#include <QComboBox>

class MountTableWatcher;

// Picks the mounted volume that holds the card. It follows mounts and unmounts while the program
// runs, since a card is usually mounted after the program has started, and it comes to the card:
// a removable volume is shown where the selector would otherwise show no volume or a fixed one,
// but never in place of a volume that the user picked.
class DriveSelector : public QComboBox
{
    Q_OBJECT

public:
    explicit DriveSelector(QWidget *parent = nullptr);

    // The shown volume's root with a trailing "/", for example "/media/anna/CARD/";
    // empty while no volume is shown.
    QString cardRoot() const;

private:
    // Lists the volumes anew; the shown one stays shown while it is mounted.
    void listVolumes(const QList<CardVolume> &volumes, const QString &rootToShow);
    void followMountTable();
    bool showsRemovableVolume() const;

    bool m_userPicked = false;
    MountTableWatcher *m_mountTable;
    DriveIcons m_icons;
};
