#include "playlistlocation.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

// The root of the volume that holds the folder, without a trailing "/" but for the root itself.
QString volumeRootOf(const QString &folder)
{
    return QDir::cleanPath(QStorageInfo(folder).rootPath());
}

} // namespace

PlaylistLocation::PlaylistLocation(QString defaultName) : m_filePath(std::move(defaultName)) {}

void PlaylistLocation::remember(const QString &filePath)
{
    m_filePath = filePath;
    m_volumeRoot = volumeRootOf(QFileInfo(filePath).absolutePath());
}

QString PlaylistLocation::folderFor(const QString &shownRoot) const
{
    if (shownRoot.isEmpty())
        return QDir::currentPath();
    // A card unmounted since may leave its empty mount folder behind, on another volume: the
    // folder must still be on the volume the file went to.
    QString folder = QFileInfo(m_filePath).absolutePath();
    if (!m_volumeRoot.isEmpty() && QDir::cleanPath(shownRoot) == m_volumeRoot && QFileInfo(folder).isDir()
        && volumeRootOf(folder) == m_volumeRoot)
        return folder;
    return shownRoot;
}

QString PlaylistLocation::fileName() const
{
    return QFileInfo(m_filePath).fileName();
}
