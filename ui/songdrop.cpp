#include "songdrop.h"

#include "applicationtitle.h"
#include "checklistrows.h"
#include "droppedplaylistsmessage.h"
#include "namelist.h"
#include "offthread.h"
#include "songcopyprogress.h"

#include "card/songcopy.h"
#include "core/droppedrows.h"
#include "core/failure.h"

#include <QFile>
#include <QMessageBox>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

void tellPassedOver(const std::vector<std::string> &others, QWidget *window)
{
    QMessageBox box(QMessageBox::Information, applicationTitle(),
                    u"Diese Dateien sind keine MP3-Titel und wurden nicht kopiert:\n\n"_s
                        + nameList(others, others.size()),
                    QMessageBox::Ok, window);
    box.setObjectName(u"PassedOverFiles"_s);
    box.exec();
}

} // namespace

void checkSongsMayGoOnto(const std::string &cardRoot, std::optional<card::VolumeId> cardVolume)
{
    switch (cardVolume ? card::placeOf(cardRoot, *cardVolume) : card::CardPlace::CardGone) {
    case card::CardPlace::OnTheCard:
        return;
    case card::CardPlace::CardGone:
        throw core::Failure(
            "Unter " + cardRoot
            + " ist die durchsuchte Karte nicht mehr eingehängt: Die Titel können nicht kopiert werden");
    case card::CardPlace::ComputersOwnVolume:
        throw core::Failure("Das Laufwerk " + cardRoot + " ist keine CF-Card: Die Titel können nicht kopiert werden");
    }
}

void dropSongs(CheckListRows &rows, const std::string &cardRoot, std::optional<card::VolumeId> cardVolume,
               const QStringList &paths, int gap, QWidget *window)
{
    std::vector<std::string> dropped;
    for (const QString &path : paths)
        dropped.push_back(QFile::encodeName(path).toStdString());

    std::optional<card::DroppedFiles> files;
    card::SongCopyResult copy;
    {
        SongCopyProgress progress(window);
        runOffTheWindowThread([&] {
            files =
                card::collectDroppedFiles(dropped, [&progress](std::size_t read) { return progress.gathered(read); });
        });
        if (!files)
            return;
        if (!files->songs.empty()) {
            // Checked at the last moment: the songs' tags may take long to read.
            checkSongsMayGoOnto(cardRoot, cardVolume);
            card::checkRoomFor(cardRoot, files->songs);
            runOffTheWindowThread([&] {
                copy = card::copySongs(cardRoot, files->songs,
                                       [&progress](const card::CopyProgress &now) { return progress.copied(now); });
            });
        }
    }

    std::vector<core::DroppedSong> songs;
    for (const card::SongOnCard &song : copy.songs)
        songs.push_back({song.shortName, song.longName});
    core::placeDroppedSongs(rows, std::min(gap, rows.count()), songs);

    if (copy.failure)
        throw core::Failure(*copy.failure);
    if (!files->others.empty() && !copy.cancelled)
        tellPassedOver(files->others, window);
    if (!copy.cancelled)
        tellDroppedPlaylists(files->playlists, window);
}
