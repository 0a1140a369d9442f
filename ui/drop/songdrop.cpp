/*
 * Carries out a drop of files onto the track list: it collects the songs, copies them to the card
 * and lists those that arrived. dropSongs() gives SlowCardWork two functions: the first does the
 * slow reading and writing and reports progress, the second takes its result, updates the rows and
 * then raises the failure or shows the messages. The card is checked between collecting and
 * copying, so a refusal comes before anything is written. The helpers above turn progress,
 * failures and passed-over files into the user's text.
 */
#include "songdrop.h"

#include "droppedplaylistsmessage.h"
#include "namelist.h"
#include "ui/messages/informationbox.h"
#include "ui/tracklist/checklistrows.h"
#include "ui/work/slowcardwork.h"
#include "ui/work/workprogress.h"

#include "card/fat/cardfolder.h"
#include "card/songs/cardroom.h"
#include "card/songs/droppedfiles.h"
#include "card/songs/songcopy.h"
#include "core/amounttext.h"
#include "core/droppedrows.h"
#include "core/failure.h"

#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// At least one of the two lists must hold names, as dropSongs() ensures; otherwise the box would
// come up empty.
void tellPassedOver(const std::vector<std::string> &others, const std::vector<std::string> &unreadable, QWidget *window)
{
    QStringList parts;
    if (!others.empty())
        parts << u"Diese Dateien sind keine MP3-Titel und wurden nicht kopiert:\n\n"_s
                + nameList(others, others.size());
    if (!unreadable.empty())
        parts << u"Diese Titel und Ordner konnten nicht gelesen werden und wurden nicht kopiert:\n\n"_s
                + nameList(unreadable, unreadable.size());
    showInformationBox(window, u"PassedOverFiles"_s, parts.join(u"\n\n"_s));
}

// The walk through the dropped folders first, then the songs' tags.
WorkProgress::Step collectingStep(const card::Collecting &collecting)
{
    // Until the first file has been read the number found is shown, afterwards the number read.
    return {collecting.read == 0 ? u"Die Titel werden zusammengestellt … (%1 Dateien gefunden)"_s.arg(collecting.found)
                                 : u"Die Titel werden zusammengestellt … (%1 Dateien gelesen)"_s.arg(collecting.read)};
}

QString amount(std::uint64_t bytes)
{
    return QString::fromStdString(core::amountText(bytes));
}

// "noch etwa 3 Minuten", "noch etwa 40 Sekunden": whole minutes once there are two of them.
QString timeLeft(std::uint64_t seconds)
{
    // Rounded to the nearest minute: 90 seconds give (90 + 30) / 60 = 2 and 150 give 3, while 89
    // are still told in seconds. The limit of 90 means "1 Minuten" cannot occur.
    if (seconds >= 90)
        return u"noch etwa %1 Minuten"_s.arg((seconds + 30) / 60);
    return seconds == 1 ? u"noch etwa 1 Sekunde"_s : u"noch etwa %1 Sekunden"_s.arg(seconds);
}

WorkProgress::Step copyStep(const card::CopyProgress &copy)
{
    // The name is filled in last: a later arg() would replace a "%1" that happens to be in a file
    // name.
    QString text = u"Titel %1 von %2: %3\n"_s.arg(copy.song)
                       .arg(copy.songs)
                       .arg(QFile::decodeName(QByteArray::fromStdString(copy.name)));
    if (copy.converting)
        text += u"Wird umgewandelt: "_s;
    text += u"%1 von %2 kopiert"_s.arg(amount(copy.bytesCopied), amount(copy.bytesTotal));
    // The remaining time is optional, and the text ends after the amounts when there is none.
    if (copy.secondsLeft)
        text += u", "_s + timeLeft(*copy.secondsLeft);
    return {text, copy.bytesCopied, copy.bytesTotal};
}

// The songs that are on a card taken away during the copy, listed or not.
std::string takenAwayText(const card::SongCopyResult &copy)
{
    // Needs copy.failure to be set, since its text opens the message. Listed and unlisted songs
    // are put together, as both are on the card.
    std::vector<std::string> onCard;
    for (const card::SongOnCard &song : copy.songs)
        onCard.push_back(song.longName);
    onCard.insert(onCard.end(), copy.unlisted.begin(), copy.unlisted.end());
    if (onCard.empty())
        return *copy.failure + ": Keiner der Titel ist auf der Karte";
    const QString text = QString::fromStdString(*copy.failure) + u". Diese Titel sind auf der Karte:\n\n"_s
        + nameList(onCard, onCard.size());
    return text.toStdString();
}

} // namespace

void checkSongsMayGoOnto(const card::CardRoot &cardRoot, std::optional<card::VolumeId> cardVolume)
{
    // Returning means that the songs may go on. A new CardPlace value needs a case of its own
    // here, or it would pass as allowed.
    switch (cardRoot.placeFor(cardVolume)) {
    case card::CardPlace::OnTheCard:
        return;
    case card::CardPlace::CardGone:
        throw core::Failure(
            "Unter " + cardRoot.path()
            + " ist die durchsuchte Karte nicht mehr eingehängt: Die Titel können nicht kopiert werden");
    case card::CardPlace::ComputersOwnVolume:
        throw core::Failure("Das Laufwerk " + cardRoot.path()
                            + " ist keine CF-Card: Die Titel können nicht kopiert werden");
    }
}

void dropSongs(CheckListRows &rows, const std::string &cardRoot, std::optional<card::VolumeId> cardVolume,
               const QByteArrayList &paths, int gap, SlowCardWork &work)
{
    std::vector<std::string> dropped;
    for (const QByteArray &path : paths)
        dropped.push_back(path.toStdString());

    // What the first function hands to the second; copy keeps its default value when nothing was
    // copied.
    struct Dropped
    {
        // None when the user stopped the drop before its songs were collected.
        std::optional<card::DroppedFiles> files;
        card::SongCopyResult copy;
    };
    // Up at once: it keeps the window from a second drop or a scan while the card is written.
    const WorkLook look{.objectName = u"SongCopyProgress"_s,
                        .title = u"Titel auf die Karte kopieren"_s,
                        .firstText = u"Die Titel werden zusammengestellt …"_s,
                        .barName = u"Fortschritt des Kopierens"_s,
                        .stoppingText = u"Das Kopieren wird abgebrochen …"_s,
                        .showsAtOnce = true};
    QWidget *window = work.window();
    // The first function owns copies of its inputs and touches no list row. The second holds rows
    // by reference, so the list must still exist when it runs.
    work.run(
        look,
        [dropped = std::move(dropped), cardRoot, cardVolume](WorkProgress &progress) {
            Dropped result;
            result.files = card::collectDroppedFiles(
                dropped, [&progress](const card::Collecting &now) { return progress.report(collectingStep(now)); });
            // With no song to copy the card is not even opened; the second function can still tell
            // of passed-over files and playlists.
            if (!result.files || result.files->songs.empty())
                return result;
            // Opened and checked at the last moment, since the songs' tags may take long to read;
            // from here on the card is reached only through the folder opened now.
            const card::CardRoot root(cardRoot);
            checkSongsMayGoOnto(root, cardVolume);
            // Checked for all the songs together before the first is written, so that a card too
            // small is left as it was.
            card::checkRoomFor(root, result.files->songs);
            result.copy =
                card::copySongs(root, *card::openCardFolder(root), result.files->songs,
                                [&progress](const card::CopyProgress &now) { return progress.report(copyStep(now)); });
            return result;
        },
        [&rows, gap, window](const Dropped &result, bool stopped) {
            if (!result.files)
                return;
            const card::SongCopyResult &copy = result.copy;
            std::vector<core::DroppedSong> songs;
            for (const card::SongOnCard &song : copy.songs)
                songs.push_back({song.shortName, song.longName});
            // Done before the failures are raised, so that songs completed before an early end are
            // listed. The gap is limited to the present number of rows: a gap of 12 in a list of 8
            // becomes 8, the end.
            core::placeDroppedSongs(rows, std::min(gap, rows.count()), songs);

            // Asked before the plain failure, which would otherwise be raised without naming the
            // songs on the card.
            if (copy.cardTakenAway)
                throw core::Failure(takenAwayText(copy));
            if (copy.failure)
                throw core::Failure(*copy.failure);
            // After a cancelled copy the completed songs are listed, but no messages follow.
            if (stopped)
                return;
            // Songs can turn out unreadable while being collected or while being copied; both
            // groups go into one list.
            std::vector<std::string> unreadable = result.files->unreadable;
            unreadable.insert(unreadable.end(), copy.unreadable.begin(), copy.unreadable.end());
            if (!result.files->others.empty() || !unreadable.empty())
                tellPassedOver(result.files->others, unreadable, window);
            tellDroppedPlaylists(result.files->playlists, window);
        });
}
