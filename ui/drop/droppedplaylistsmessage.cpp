#include "droppedplaylistsmessage.h"

#include "namelist.h"
#include "ui/messages/applicationtitle.h"

#include <QFile>
#include <QMessageBox>
#include <QStringList>

using namespace Qt::StringLiterals;

void tellDroppedPlaylists(const std::vector<card::DroppedPlaylist> &playlists, QWidget *window)
{
    QStringList paragraphs;
    std::vector<std::string> unusable;
    std::size_t unusableCount = 0;
    for (const card::DroppedPlaylist &playlist : playlists) {
        const QString name = QFile::decodeName(QByteArray::fromStdString(playlist.name));
        if (playlist.reading == card::PlaylistReading::Unreadable)
            paragraphs << u"Datei %1 kann nicht gelesen werden, aus ihr wurde nichts kopiert."_s.arg(name);
        else if (playlist.reading == card::PlaylistReading::NotAPlaylist)
            paragraphs << u"Datei %1 ist keine Playliste im Format %2, aus ihr wurde nichts kopiert."_s.arg(
                name, QString::fromUtf8(card::formatName(playlist.format)));
        else if (!playlist.namesSongs)
            paragraphs << u"Die Playliste %1 nennt keinen MP3-Titel, der kopiert werden kann."_s.arg(name);
        unusable.insert(unusable.end(), playlist.unusable.begin(), playlist.unusable.end());
        unusableCount += playlist.unusableCount;
    }
    if (unusableCount > 0)
        paragraphs << u"Diese Einträge der Playliste wurden nicht kopiert, weil die Datei fehlt, kein MP3-Titel ist, "
                      u"nicht gelesen werden kann oder aus dem Netz kommt:\n\n"_s
                + nameList(unusable, unusableCount);
    if (paragraphs.isEmpty())
        return;
    QMessageBox box(QMessageBox::Information, applicationTitle(), paragraphs.join(u"\n\n"_s), QMessageBox::Ok, window);
    box.setObjectName(u"DroppedPlaylists"_s);
    box.exec();
}
