#include "driveselector.h"

#include "cardvolumes.h"
#include "mounttablewatcher.h"

#include <QDir>
#include <QIcon>
#include <QStorageInfo>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

constexpr int rootPathRole = Qt::UserRole;

QIcon iconFor(CardVolume::Kind kind, const QStyle *style)
{
    switch (kind) {
    case CardVolume::Kind::Removable:
        return QIcon::fromTheme(u"drive-removable-media"_s, style->standardIcon(QStyle::SP_DriveFDIcon));
    case CardVolume::Kind::Optical:
        return QIcon::fromTheme(u"drive-optical"_s, style->standardIcon(QStyle::SP_DriveCDIcon));
    case CardVolume::Kind::Network:
        return QIcon::fromTheme(u"folder-remote"_s, style->standardIcon(QStyle::SP_DriveNetIcon));
    case CardVolume::Kind::Ram:
        return QIcon::fromTheme(u"media-memory"_s, style->standardIcon(QStyle::SP_DriveHDIcon));
    case CardVolume::Kind::Fixed:
        break;
    }
    return QIcon::fromTheme(u"drive-harddisk"_s, style->standardIcon(QStyle::SP_DriveHDIcon));
}

} // namespace

DriveSelector::DriveSelector(QWidget *parent) : QComboBox(parent)
{
    listVolumes(QStorageInfo(QDir::currentPath()).rootPath());
    auto *watcher = new MountTableWatcher(this);
    connect(watcher, &MountTableWatcher::changed, this,
            [this] { listVolumes(currentData(rootPathRole).toString()); });
}

QString DriveSelector::cardRoot() const
{
    const QString root = currentData(rootPathRole).toString();
    if (root.isEmpty() || root.endsWith(u'/'))
        return root;
    return root + u'/';
}

void DriveSelector::listVolumes(const QString &rootToShow)
{
    clear();
    for (const CardVolume &volume : cardVolumes()) {
        const QString text = volume.label.isEmpty() ? volume.rootPath : volume.rootPath + u" ["_s + volume.label + u']';
        addItem(iconFor(volume.kind, style()), text, volume.rootPath);
    }
    setCurrentIndex(rootToShow.isEmpty() ? -1 : findData(rootToShow, rootPathRole));
}
