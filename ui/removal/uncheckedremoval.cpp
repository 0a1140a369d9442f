/*
 * Deletes the songs of unticked rows in two jobs run through the window's card work. The first
 * opens the card and checks the songs; its completion handler asks the user and starts the second,
 * which deletes through the root and folder already open. The second's handler takes the rows away
 * and then reports, by a message box or a thrown failure. Songs are passed around as indices into
 * one list built at the start.
 */
#include "uncheckedremoval.h"

#include "ui/drop/namelist.h"
#include "ui/messages/applicationtitle.h"
#include "ui/messages/informationbox.h"
#include "ui/tracklist/checklistrows.h"
#include "ui/work/slowcardwork.h"

#include "card/fat/cardfolder.h"
#include "card/fat/cardroot.h"
#include "card/songs/songremoval.h"
#include "core/amounttext.h"
#include "core/failure.h"

#include <QMessageBox>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Kept as UTF-8 bytes because it ends both a QString in the message box and a std::string in the
// failure.
constexpr const char *stillInThePlaylist = "Die Playliste auf der Karte nennt sie noch, bis sie neu geschrieben wird.";

// Each entry of which must be a valid index into songs; {0, 2} gives the first and third names, in
// that order.
std::vector<std::string> namesOf(const std::vector<card::SongToRemove> &songs, const std::vector<std::size_t> &which)
{
    std::vector<std::string> names;
    names.reserve(which.size());
    for (const std::size_t song : which)
        names.push_back(songs[song].name);
    return names;
}

bool userAgrees(const std::vector<card::SongToRemove> &songs, const card::RemovalCheck &check, QWidget *window)
{
    // The two texts go into one arg call, which fills both places in a single pass, so a "%1"
    // within a song's name stays as it is.
    const QString text =
        u"Diese %1 Titel werden von der Karte gelöscht und geben %2 frei:\n\n%3\n\nLöschen?"_s.arg(check.present.size())
            .arg(QString::fromStdString(core::amountText(check.bytesFreed)),
                 nameList(namesOf(songs, check.present), check.present.size()));
    QMessageBox box(QMessageBox::Question, applicationTitle(), text, QMessageBox::Yes | QMessageBox::No, window);
    // Pressing Enter at once must not delete anything.
    box.setDefaultButton(QMessageBox::No);
    box.setObjectName(u"RemovalQuestion"_s);
    return box.exec() == QMessageBox::Yes;
}

void tellRemoved(const std::vector<card::SongToRemove> &songs, const card::RemovalResult &result, QWidget *window)
{
    QStringList paragraphs;
    if (!result.removed.empty())
        paragraphs << u"%1 Titel sind von der Karte gelöscht. "_s.arg(result.removed.size())
                + QString::fromUtf8(stillInThePlaylist);
    if (!result.changed.empty())
        paragraphs << u"Diese Titel stehen auf der Karte nicht mehr so, wie die Liste sie zeigt, und wurden nicht "
                      u"gelöscht:\n\n"_s
                + nameList(namesOf(songs, result.changed), result.changed.size());
    showInformationBox(window, u"SongsRemoved"_s, paragraphs.join(u"\n\n"_s));
}

} // namespace

void removeUncheckedSongs(CheckListRows &rows, const std::string &cardRoot, std::optional<card::VolumeId> cardVolume,
                          SlowCardWork &work)
{
    // Runs parallel to songs: with rows 1 and 4 unticked, index 1 in a removal result means row 4.
    // Both lists must grow together.
    std::vector<int> unticked;
    std::vector<card::SongToRemove> songs;
    for (int row = 0; row < rows.count(); ++row) {
        if (rows.isChecked(row))
            continue;
        unticked.push_back(row);
        songs.push_back({rows.systemName(row), rows.name(row)});
    }
    // With every row ticked, the card is not touched and no dialog appears.
    if (songs.empty())
        return;

    // The folder opened here is the one the songs are removed from, after the question too: a card
    // mounted at its path meanwhile is never touched.
    struct Checked
    {
        // Shared because the result is copied into the second job, where each copy must keep the
        // same root and folder open.
        std::shared_ptr<card::CardRoot> root;
        std::shared_ptr<card::CardFolder> folder;
        card::RemovalCheck check;
    };
    const WorkLook checking{.objectName = u"SongRemovalCheck"_s,
                            .title = u"Titel von der Karte löschen"_s,
                            .firstText = u"Die Titel auf der Karte werden geprüft …"_s,
                            .barName = u"Fortschritt der Prüfung"_s};
    work.run(
        checking,
        [cardRoot, cardVolume, songs](WorkProgress &) {
            Checked checked;
            checked.root = std::make_shared<card::CardRoot>(cardRoot);
            checked.folder = card::openCardFolder(*checked.root);
            checked.check = card::checkSongsToRemove(*checked.root, *checked.folder, cardVolume, songs);
            return checked;
        },
        [&rows, &work, cardVolume, songs, unticked](const Checked &checked, bool) {
            // When none of the songs is present there is nothing to ask, yet the removal still
            // runs, so that rows of songs already gone can leave the list.
            if (!checked.check.present.empty() && !userAgrees(songs, checked.check, work.window()))
                return;
            const WorkLook removing{.objectName = u"SongRemovalProgress"_s,
                                    .title = u"Titel von der Karte löschen"_s,
                                    .firstText = u"Die Titel werden von der Karte gelöscht …"_s,
                                    .barName = u"Fortschritt des Löschens"_s};
            work.run(
                removing,
                [checked, cardVolume, songs](WorkProgress &) {
                    // Gets the full list rather than just the songs found present, so that the
                    // indices in its result still fit unticked.
                    return card::removeSongs(*checked.root, *checked.folder, cardVolume, songs);
                },
                [&rows, window = work.window(), songs, unticked](const card::RemovalResult &result, bool) {
                    // From the bottom up, so that the rows still to go keep their places.
                    for (auto song = result.removed.rbegin(); song != result.removed.rend(); ++song)
                        rows.removeRow(unticked[*song]);
                    // Comes after the rows have left, so the list matches the card even on
                    // failure. The throw skips tellRemoved, hence the count and the playlist
                    // reminder in its text.
                    if (result.failure)
                        throw core::Failure(*result.failure + ". " + std::to_string(result.removed.size()) + " von "
                                            + std::to_string(songs.size()) + " Titeln sind gelöscht. "
                                            + stillInThePlaylist);
                    tellRemoved(songs, result, window);
                });
        });
}
