#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A mounted volume that may hold a card, as the drive selector lists it.
struct CardVolume
{
    enum class Kind { Removable, Fixed, Optical, Network, Ram };

    QString rootPath; // the mount point, as the system gives it
    QString label;    // empty where the volume has none
    Kind kind = Kind::Fixed;
};

// False for the system's own mounts and package images, which never hold a card.
bool mayHoldCard(const QString &rootPath, const QByteArray &fileSystemType);

// The mounted, ready volumes that may hold a card, sorted by mount point.
QList<CardVolume> cardVolumes();
