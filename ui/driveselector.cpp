/*
 * Offers the mounted volumes in a combo box and keeps the list in step with the mount table. At
 * start it shows the volume of the working folder, or the one removable volume if there is exactly
 * one and the first choice is not removable. Later each change reported by the watcher rebuilds
 * the list through followMountTable(), which may move on to a newly mounted card. m_userPicked
 * holds that move back as long as the volume the user chose stays mounted.
 */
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
constexpr int removableRole = Qt::UserRole + 1;

// The style's icon is the fallback for a desktop theme that lacks the named one.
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
    // Screen readers name the selector by its caption and leave out what it shows: its
    // description tells the volume shown.
    connect(this, &QComboBox::currentTextChanged, this, &QWidget::setAccessibleDescription);
    const QList<CardVolume> volumes = cardVolumes();
    // If that volume is not listed, nothing is shown, which also counts as showing no removable
    // volume below.
    listVolumes(volumes, QStorageInfo(QDir::currentPath()).rootPath());
    // Started from a fixed disk with one card in the computer: that card is the one meant.
    if (!showsRemovableVolume()) {
        QStringList removable;
        for (const CardVolume &volume : volumes) {
            if (volume.kind == CardVolume::Kind::Removable)
                removable.append(volume.rootPath);
        }
        // With two or more removable volumes the selection stays as it was.
        if (removable.size() == 1)
            setCurrentIndex(findData(removable.first(), rootPathRole));
    }

    // Qt emits activated for a choice by the user but not for setCurrentIndex(), so selections
    // made by the code leave the flag alone.
    connect(this, &QComboBox::activated, this, [this] { m_userPicked = true; });
    auto *watcher = new MountTableWatcher(this);
    connect(watcher, &MountTableWatcher::changed, this, &DriveSelector::followMountTable);
}

QString DriveSelector::cardRoot() const
{
    // Without a current item the data is an invalid variant, which becomes the empty string. "/"
    // stays as it is, "/media/CARD" becomes "/media/CARD/".
    const QString root = currentData(rootPathRole).toString();
    if (root.isEmpty() || root.endsWith(u'/'))
        return root;
    return root + u'/';
}

void DriveSelector::listVolumes(const QList<CardVolume> &volumes, const QString &rootToShow)
{
    clear();
    for (const CardVolume &volume : volumes) {
        const QString text = volume.label.isEmpty() ? volume.rootPath : volume.rootPath + u" ["_s + volume.label + u']';
        addItem(iconFor(volume.kind, style()), text, volume.rootPath);
        setItemData(count() - 1, volume.kind == CardVolume::Kind::Removable, removableRole);
    }
    // Adding the first item to an empty combo box selects it, so the index is set at the end in
    // every case. findData() gives -1 for a volume no longer mounted, which leaves the box showing
    // nothing.
    setCurrentIndex(rootToShow.isEmpty() ? -1 : findData(rootToShow, rootPathRole));
}

void DriveSelector::followMountTable()
{
    // Must be collected before listVolumes() clears the items, or no volume could be recognised as
    // new.
    QStringList listedBefore;
    for (int item = 0; item < count(); ++item)
        listedBefore.append(itemData(item, rootPathRole).toString());
    const QList<CardVolume> volumes = cardVolumes();
    listVolumes(volumes, currentData(rootPathRole).toString());
    // The volume the user picked is gone; what shows now is nobody's choice.
    if (currentIndex() < 0)
        m_userPicked = false;
    if (m_userPicked || showsRemovableVolume())
        return;
    // With "/" shown and unpicked, mounting "/media/CARD" selects it. A removable volume that was
    // listed before is passed over, and of several new ones the first by path wins.
    for (const CardVolume &volume : volumes) {
        if (volume.kind == CardVolume::Kind::Removable && !listedBefore.contains(volume.rootPath)) {
            setCurrentIndex(findData(volume.rootPath, rootPathRole));
            return;
        }
    }
}

bool DriveSelector::showsRemovableVolume() const
{
    return currentData(removableRole).toBool();
}
