#include "cardvolumes.h"

#include "card/fat/mountline.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <optional>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

bool isAtOrBelow(QStringView path, QStringView folder)
{
    if (folder == u"/")
        return path.startsWith(u'/');
    return path.startsWith(folder) && (path.size() == folder.size() || path[folder.size()] == u'/');
}

// The kernel marks removable block devices in sysfs; a partition inherits it from its disk.
bool isRemovableDevice(const QByteArray &device)
{
    const QString name = QFileInfo(QFileInfo(QFile::decodeName(device)).canonicalFilePath()).fileName();
    if (name.isEmpty())
        return false;
    const QString block = u"/sys/class/block/"_s + name;
    for (const auto flag : {u"/removable", u"/../removable"}) {
        QFile file(block + QStringView(flag));
        if (file.open(QIODevice::ReadOnly))
            return file.readAll().trimmed() == "1";
    }
    return false;
}

CardVolume::Kind kindOf(const Mount &mount)
{
    static const QByteArrayList network = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "afs", "ncpfs", "fuse.sshfs"};
    const QByteArray &type = mount.fileSystemType;
    if (network.contains(type))
        return CardVolume::Kind::Network;
    if (type == "iso9660" || type == "udf")
        return CardVolume::Kind::Optical;
    // What the desktop mounts under /media is removable media, whatever its file system.
    const QString &root = mount.rootPath;
    if (isAtOrBelow(root, u"/media") || isAtOrBelow(root, u"/run/media") || isRemovableDevice(mount.device))
        return CardVolume::Kind::Removable;
    if (type == "tmpfs" || type == "ramfs")
        return CardVolume::Kind::Ram;
    return CardVolume::Kind::Fixed;
}

// The kernel's file systems that hold no files of anyone's, known by their type in the mount
// table: the selector never asks a volume itself, since a slow card or a network mount whose
// server is gone would keep the window waiting for its answer.
bool isPseudoFileSystem(const QByteArray &type)
{
    static const QByteArrayList pseudo = {
        "proc",        "sysfs",     "devpts",   "cgroup", "cgroup2",   "securityfs", "debugfs",
        "tracefs",     "pstore",    "bpf",      "mqueue", "configfs",  "fusectl",    "autofs",
        "binfmt_misc", "hugetlbfs", "efivarfs", "nsfs",   "selinuxfs", "rpc_pipefs", "nfsd"};
    return pseudo.contains(type);
}

// Undoes the escapes that udev (\xNN, hexadecimal) writes for the bytes of a name that its format
// cannot hold, such as a space.
QByteArray unescapedLabel(const QByteArray &text)
{
    QByteArray name;
    for (qsizetype at = 0; at < text.size(); ++at) {
        bool isEscape = false;
        const int byte =
            text.mid(at, 2) == "\\x" && at + 4 <= text.size() ? text.mid(at + 2, 2).toInt(&isEscape, 16) : 0;
        name.append(isEscape ? char(byte) : text[at]);
        at += isEscape ? 3 : 0;
    }
    return name;
}

// udev names each labelled volume's device in /dev/disk/by-label. Keyed by the device's canonical path.
QHash<QString, QString> labelsByDevice()
{
    QHash<QString, QString> labels;
    QDirIterator links(u"/dev/disk/by-label"_s, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    while (links.hasNext()) {
        const QFileInfo link = links.nextFileInfo();
        const QByteArray label = unescapedLabel(QFile::encodeName(link.fileName()));
        labels.insert(link.canonicalFilePath(), QString::fromUtf8(label));
    }
    return labels;
}

} // namespace

QList<Mount> parseMountTable(const QByteArray &mountInfo)
{
    QList<Mount> mounts;
    for (const QByteArray &line : mountInfo.split('\n')) {
        if (const std::optional<card::MountLine> mount =
                card::parseMountLine(std::string_view(line.constData(), std::size_t(line.size())))) {
            mounts.append({QFile::decodeName(QByteArray::fromStdString(mount->mountPoint)),
                           QByteArray::fromStdString(mount->fileSystem), QByteArray::fromStdString(mount->source)});
        }
    }
    return mounts;
}

QString mountPointOf(const QString &folder, const QList<Mount> &mounts)
{
    QString deepest;
    for (const Mount &mount : mounts) {
        if (isAtOrBelow(folder, mount.rootPath) && mount.rootPath.size() >= deepest.size())
            deepest = mount.rootPath;
    }
    return deepest;
}

bool mayHoldCard(const QString &rootPath, const QByteArray &fileSystemType)
{
    if (fileSystemType == "squashfs" || isPseudoFileSystem(fileSystemType))
        return false;
    if (isAtOrBelow(rootPath, u"/run/media"))
        return true;
    for (const QStringView systemFolder : {u"/proc", u"/sys", u"/dev", u"/run", u"/boot"}) {
        if (isAtOrBelow(rootPath, systemFolder))
            return false;
    }
    return true;
}

QList<CardVolume> cardVolumes(const QList<Mount> &mounts)
{
    // A volume mounted over another hides it: the later line of the table wins.
    QHash<QString, Mount> shown;
    for (const Mount &mount : mounts)
        shown.insert(mount.rootPath, mount);
    const QHash<QString, QString> labels = labelsByDevice();
    QList<CardVolume> volumes;
    for (const Mount &mount : std::as_const(shown)) {
        if (!mayHoldCard(mount.rootPath, mount.fileSystemType))
            continue;
        const QString device = QFileInfo(QFile::decodeName(mount.device)).canonicalFilePath();
        volumes.append({mount.rootPath, device.isEmpty() ? QString() : labels.value(device), kindOf(mount)});
    }
    std::sort(volumes.begin(), volumes.end(),
              [](const CardVolume &a, const CardVolume &b) { return a.rootPath < b.rootPath; });
    return volumes;
}
