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

// One line of the system's mount table.
struct Mount
{
    QString rootPath; // the mount point
    QByteArray fileSystemType;
    QByteArray device; // the mount's source, for example /dev/sdb1
};

// The mounts of a table in the format of /proc/self/mountinfo, in the table's order.
QList<Mount> parseMountTable(const QByteArray &mountInfo);

// The mount point of the volume that holds the folder: the deepest one at or above it.
QString mountPointOf(const QString &folder, const QList<Mount> &mounts);

// False for the system's own mounts, package images and the kernel's pseudo file systems, which
// never hold a card.
bool mayHoldCard(const QString &rootPath, const QByteArray &fileSystemType);

// The mounted volumes of the table that may hold a card, sorted by mount point; from the table
// alone, without asking any of them.
QList<CardVolume> cardVolumes(const QList<Mount> &mounts);
