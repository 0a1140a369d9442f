/*
 * Gathers what went wrong with dropped playlists into a single information box. A playlist adds at
 * most one paragraph about itself, the first that fits of unreadable, wrong format and naming no
 * song; its unusable entries go into a list shared by all the playlists, which becomes the last
 * paragraph. If no paragraph results, no box appears.
 */
#include "droppedplaylistsmessage.h"

#include "namelist.h"
#include "ui/messages/informationbox.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QString reasonText(card::UnusableEntry reason)
{
    switch (reason) {
    case card::UnusableEntry::Missing:
        return u"fehlt"_s;
    case card::UnusableEntry::NotASong:
        return u"kein MP3-Titel"_s;
    case card::UnusableEntry::Unreadable:
        return u"kann nicht gelesen werden"_s;
    case card::UnusableEntry::Stream:
        return u"kommt aus dem Netz"_s;
    }
    // Reached only by a value outside the cases above, which then gets an empty reason.
    return {};
}

} // namespace

void tellDroppedPlaylists(const std::vector<card::DroppedPlaylist> &playlists, QWidget *window)
{
    QStringList paragraphs;
    QStringList unusable;
    std::size_t unusableCount = 0;
    for (const card::DroppedPlaylist &playlist : playlists) {
        const QString name = shownName(playlist.name);
        if (playlist.reading == card::PlaylistReading::Unreadable)
            paragraphs << u"Datei %1 kann nicht gelesen werden, aus ihr wurde nichts kopiert."_s.arg(name);
        else if (playlist.reading == card::PlaylistReading::NotAPlaylist)
            paragraphs << u"Datei %1 ist keine Playliste im Format %2, aus ihr wurde nichts kopiert."_s.arg(
                name, QString::fromUtf8(card::formatName(playlist.format)));
        else if (!playlist.namesSongs)
            paragraphs << u"Die Playliste %1 nennt keinen MP3-Titel, der kopiert werden kann."_s.arg(name);
        // Both values are passed to one arg() call, so a "%2" inside a file name is not taken for
        // a placeholder.
        for (const card::UnusableNamed &entry : playlist.unusable)
            unusable << u"%1 (%2)"_s.arg(shownName(entry.name), reasonText(entry.reason));
        // Added up separately from the lines, since nameList() takes the full number and reports
        // those beyond the ones it names.
        unusableCount += playlist.unusableCount;
    }
    if (unusableCount > 0)
        paragraphs << u"Diese Einträge der Playliste wurden nicht kopiert:\n\n"_s + nameList(unusable, unusableCount);
    if (paragraphs.isEmpty())
        return;
    showInformationBox(window, u"DroppedPlaylists"_s, paragraphs.join(u"\n\n"_s));
}
