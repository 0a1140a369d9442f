/*
 * Builds the list of mounted volumes that a card may be in. cardVolumes() goes through Qt's
 * mounted volumes, leaves out those that are not ready or that mayHoldCard() rules out by path or
 * file system, gives the rest a kind through kindOf(), and sorts them by root path. The kind comes
 * from the file system type, the mount path and the kernel's removable flag; nothing is kept
 * between calls.
 */
#include "cardvolumes.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The added slash keeps a mere common beginning from matching: "/run/x" is below "/run", "/runner"
// is not.
bool isAtOrBelow(const QString &path, QLatin1StringView folder)
{
    return path == folder || path.startsWith(folder + u'/');
}

// The kernel marks removable block devices in sysfs; a partition inherits it from its disk.
bool isRemovableDevice(const QByteArray &device)
{
    // Links to the device are resolved first, since sysfs knows it by its kernel name. A source
    // that is no existing file gives an empty name and counts as not removable.
    const QString name = QFileInfo(QFileInfo(QFile::decodeName(device)).canonicalFilePath()).fileName();
    if (name.isEmpty())
        return false;
    const QString block = u"/sys/class/block/"_s + name;
    // For sdb1 the first path does not exist, as the flag belongs to the disk.
    // /sys/class/block/sdb1 is a link into the disk's own folder, so ".." from there reaches the
    // flag of sdb.
    for (const auto flag : {u"/removable", u"/../removable"}) {
        QFile file(block + QStringView(flag));
        if (file.open(QIODevice::ReadOnly))
            return file.readAll().trimmed() == "1";
    }
    return false;
}

// The order of the tests decides: a network share or a disc mounted under /media keeps its own
// kind, while a tmpfs there counts as removable.
CardVolume::Kind kindOf(const QStorageInfo &volume)
{
    static const QByteArrayList network = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "afs", "ncpfs", "fuse.sshfs"};
    const QByteArray type = volume.fileSystemType();
    if (network.contains(type))
        return CardVolume::Kind::Network;
    if (type == "iso9660" || type == "udf")
        return CardVolume::Kind::Optical;
    // What the desktop mounts under /media is removable media, whatever its file system.
    const QString root = volume.rootPath();
    if (isAtOrBelow(root, "/media"_L1) || isAtOrBelow(root, "/run/media"_L1) || isRemovableDevice(volume.device()))
        return CardVolume::Kind::Removable;
    if (type == "tmpfs" || type == "ramfs")
        return CardVolume::Kind::Ram;
    return CardVolume::Kind::Fixed;
}

} // namespace

bool mayHoldCard(const QString &rootPath, const QByteArray &fileSystemType)
{
    if (fileSystemType == "squashfs")
        return false;
    // Must stay ahead of the loop, whose "/run" would rule these mounts out.
    if (isAtOrBelow(rootPath, "/run/media"_L1))
        return true;
    for (QLatin1StringView systemFolder : {"/proc"_L1, "/sys"_L1, "/dev"_L1, "/run"_L1, "/boot"_L1}) {
        if (isAtOrBelow(rootPath, systemFolder))
            return false;
    }
    return true;
}

QList<CardVolume> cardVolumes()
{
    QList<CardVolume> volumes;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady() && mayHoldCard(volume.rootPath(), volume.fileSystemType()))
            volumes.append({volume.rootPath(), volume.name(), kindOf(volume)});
    }
    std::sort(volumes.begin(), volumes.end(),
              [](const CardVolume &a, const CardVolume &b) { return a.rootPath < b.rootPath; });
    return volumes;
}
