#include "driveselector.h"

#include "cardvolumes.h"
#include "mounttablewatcher.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

constexpr int rootPathRole = Qt::UserRole;
constexpr int removableRole = Qt::UserRole + 1;

} // namespace

DriveSelector::DriveSelector(QWidget *parent) : QComboBox(parent), m_mountTable(new MountTableWatcher(this))
{
    // Screen readers name the selector by its caption and leave out what it shows: its
    // description tells the volume shown.
    connect(this, &QComboBox::currentTextChanged, this, &QWidget::setAccessibleDescription);
    // Shown while no volume is: after the card has gone, the save dialog opens where it opens
    // without a card, and the window must not look as if that were the card.
    setPlaceholderText(u"Keine CF-Card gewählt"_s);
    const QList<Mount> mounts = parseMountTable(m_mountTable->read());
    const QList<CardVolume> volumes = cardVolumes(mounts);
    listVolumes(volumes, mountPointOf(QDir::currentPath(), mounts));
    // Started from a fixed disk with one card in the computer: that card is the one meant.
    if (!showsRemovableVolume()) {
        QStringList removable;
        for (const CardVolume &volume : volumes) {
            if (volume.kind == CardVolume::Kind::Removable)
                removable.append(volume.rootPath);
        }
        if (removable.size() == 1)
            setCurrentIndex(findData(removable.first(), rootPathRole));
    }

    connect(this, &QComboBox::activated, this, [this] { m_userPicked = true; });
    connect(m_mountTable, &MountTableWatcher::changed, this, &DriveSelector::followMountTable);
}

QString DriveSelector::cardRoot() const
{
    QString root = currentData(rootPathRole).toString();
    if (root.isEmpty() || root.endsWith(u'/'))
        return root;
    return root + u'/';
}

void DriveSelector::listVolumes(const QList<CardVolume> &volumes, const QString &rootToShow)
{
    clear();
    for (const CardVolume &volume : volumes) {
        const QString text = volume.label.isEmpty() ? volume.rootPath : volume.rootPath + u" ["_s + volume.label + u']';
        addItem(m_icons.icon(volume.kind, *style()), text, volume.rootPath);
        setItemData(count() - 1, volume.kind == CardVolume::Kind::Removable, removableRole);
    }
    setCurrentIndex(rootToShow.isEmpty() ? -1 : findData(rootToShow, rootPathRole));
}

void DriveSelector::followMountTable()
{
    QStringList listedBefore;
    for (int item = 0; item < count(); ++item)
        listedBefore.append(itemData(item, rootPathRole).toString());
    const QList<CardVolume> volumes = cardVolumes(parseMountTable(m_mountTable->read()));
    listVolumes(volumes, currentData(rootPathRole).toString());
    // The volume the user picked is gone; what shows now is nobody's choice.
    if (currentIndex() < 0)
        m_userPicked = false;
    if (m_userPicked || showsRemovableVolume())
        return;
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
