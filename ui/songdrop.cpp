#include "songdrop.h"

#include "applicationtitle.h"
#include "checklistrows.h"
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

// How many of the files passed over the message names; the rest it counts.
constexpr std::size_t namedAtMost = 10;

// The names, the first of them in full, the rest counted.
QString listed(const std::vector<std::string> &names)
{
    QStringList shown;
    for (std::size_t k = 0; k < std::min(names.size(), namedAtMost); ++k)
        shown << QFile::decodeName(QByteArray::fromStdString(names[k]));
    if (names.size() > namedAtMost)
        shown << u"… und %1 weitere"_s.arg(names.size() - namedAtMost);
    return shown.join(u'\n');
}

void tellPassedOver(const std::vector<std::string> &others, const std::vector<std::string> &unreadable, QWidget *window)
{
    QStringList parts;
    if (!others.empty())
        parts << u"Diese Dateien sind keine MP3-Titel und wurden nicht kopiert:\n\n"_s + listed(others);
    if (!unreadable.empty())
        parts << u"Diese Titel und Ordner konnten nicht gelesen werden und wurden nicht kopiert:\n\n"_s
                + listed(unreadable);
    QMessageBox box(QMessageBox::Information, applicationTitle(), parts.join(u"\n\n"_s), QMessageBox::Ok, window);
    box.setObjectName(u"PassedOverFiles"_s);
    box.exec();
}

} // namespace

void dropSongs(CheckListRows &rows, const std::string &cardRoot, const QByteArrayList &paths, int gap, QWidget *window)
{
    std::vector<std::string> dropped;
    for (const QByteArray &path : paths)
        dropped.push_back(path.toStdString());

    std::optional<card::DroppedFiles> files;
    card::SongCopyResult copy;
    {
        SongCopyProgress progress(window);
        runOffTheWindowThread([&] {
            files = card::collectDroppedFiles(
                dropped, [&progress](const card::Collecting &now) { return progress.gathered(now); });
        });
        if (!files)
            return;
        if (!files->songs.empty()) {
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
    std::vector<std::string> unreadable = files->unreadable;
    unreadable.insert(unreadable.end(), copy.unreadable.begin(), copy.unreadable.end());
    if ((!files->others.empty() || !unreadable.empty()) && !copy.cancelled)
        tellPassedOver(files->others, unreadable, window);
}
