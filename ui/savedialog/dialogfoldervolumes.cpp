/*
 * Remembers volumes under cleaned paths, so "/media/card/" and "/media/card" share one entry.
 */
#include "dialogfoldervolumes.h"

#include <QDir>
#include <QFile>

void DialogFolderVolumes::shown(const QString &folder)
{
    shown(folder, card::volumeOf(QFile::encodeName(QDir::cleanPath(folder)).toStdString()));
}

void DialogFolderVolumes::shown(const QString &folder, std::optional<card::VolumeId> volume)
{
    m_volumes.insert(QDir::cleanPath(folder), volume);
}

std::optional<card::VolumeId> DialogFolderVolumes::volumeWhenShown(const QString &folder) const
{
    const QString path = QDir::cleanPath(folder);
    // An unknown folder and one remembered without a volume both give nothing here, and both are
    // looked up anew.
    if (const std::optional<card::VolumeId> shown = m_volumes.value(path))
        return shown;
    return card::volumeOf(QFile::encodeName(path).toStdString());
}
