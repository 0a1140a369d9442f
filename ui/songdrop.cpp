/*
 * Takes dropped paths through gathering, copying and listing. The gathering and the copying run
 * through runOffTheWindowThread() and report to one progress dialog, whose answers tell them
 * whether to go on; the card is checked between the two. What was copied enters the rows before a
 * failure is raised or a message shown, so the list matches the card even when the copy ended
 * early.
 */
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

void tellPassedOver(const std::vector<std::string> &others, const std::vector<std::string> &unreadable, QWidget *window)
{
    // A heading appears only for a list that has names; the caller makes sure that at least one
    // has.
    QStringList parts;
    if (!others.empty())
        parts << u"Diese Dateien sind keine MP3-Titel und wurden nicht kopiert:\n\n"_s
                + nameList(others, others.size());
    if (!unreadable.empty())
        parts << u"Diese Titel und Ordner konnten nicht gelesen werden und wurden nicht kopiert:\n\n"_s
                + nameList(unreadable, unreadable.size());
    QMessageBox box(QMessageBox::Information, applicationTitle(), parts.join(u"\n\n"_s), QMessageBox::Ok, window);
    box.setObjectName(u"PassedOverFiles"_s);
    box.exec();
}

} // namespace

void checkSongsMayGoOnto(const std::string &cardRoot, std::optional<card::VolumeId> cardVolume)
{
    // No volume counts as a card that is gone, so placeOf() is asked only with a volume to
    // compare.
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
               const QByteArrayList &paths, int gap, QWidget *window)
{
    std::vector<std::string> dropped;
    for (const QByteArray &path : paths)
        dropped.push_back(path.toStdString());

    // Both outlive the block below, whose end takes the progress dialog down before any message
    // box opens or rows change.
    std::optional<card::DroppedFiles> files;
    card::SongCopyResult copy;
    {
        SongCopyProgress progress(window);
        runOffTheWindowThread([&] {
            files = card::collectDroppedFiles(
                dropped, [&progress](const card::Collecting &now) { return progress.gathered(now); });
        });
        // Gathering that gave no result ends the drop here, with nothing copied, listed or
        // reported.
        if (!files)
            return;
        if (!files->songs.empty()) {
            // Checked at the last moment: the songs' tags may take long to read.
            checkSongsMayGoOnto(cardRoot, cardVolume);
            // Needs the gathered songs, and comes before copySongs() so that a Failure from here
            // leaves the card unwritten.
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
    // The gap was counted before the work began. Should the list be shorter by now, the songs go
    // to its end: gap 12 with 9 rows becomes 9.
    core::placeDroppedSongs(rows, std::min(gap, rows.count()), songs);

    if (copy.failure)
        throw core::Failure(*copy.failure);
    // Songs can prove unreadable while gathering or only while copying; the user gets both in one
    // list.
    std::vector<std::string> unreadable = files->unreadable;
    unreadable.insert(unreadable.end(), copy.unreadable.begin(), copy.unreadable.end());
    if ((!files->others.empty() || !unreadable.empty()) && !copy.cancelled)
        tellPassedOver(files->others, unreadable, window);
    if (!copy.cancelled)
        tellDroppedPlaylists(files->playlists, window);
}
