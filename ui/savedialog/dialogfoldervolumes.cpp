#include "dialogfoldervolumes.h"

#include <QDir>
#include <QFile>

void DialogFolderVolumes::shown(const QString &folder)
{
    const QString path = QDir::cleanPath(folder);
    m_volumes.insert(path, card::volumeOf(QFile::encodeName(path).toStdString()));
}

std::optional<card::VolumeId> DialogFolderVolumes::volumeWhenShown(const QString &folder) const
{
    const QString path = QDir::cleanPath(folder);
    if (const std::optional<card::VolumeId> shown = m_volumes.value(path))
        return shown;
    return card::volumeOf(QFile::encodeName(path).toStdString());
}
