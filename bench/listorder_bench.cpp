// How long the list's context menu takes to put 2,000 rows in order: sorting them by name, and
// taking the order of a playlist of 2,000 records read from a file. Each is timed in the window's
// own list, shown, with the list laid out and painted again afterwards; the rows are shuffled
// before every run. Prints the medians against the goal.

#include "ui/tracklist/checklistrows.h"
#include "ui/tracklist/namesort.h"
#include "ui/tracklist/tracklistwidget.h"
#include "ui/window/main.h"

#include "card/fat/cardroot.h"
#include "card/playerplaylist/playlistreader.h"
#include "card/playerplaylist/playlistwriter.h"
#include "core/playlistformat.h"
#include "core/trackorder.h"

#include "scratchfolder.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

namespace {

constexpr int rowCount = 2000;
constexpr int runs = 15;
constexpr double goalMilliseconds = 50;

double medianMilliseconds(CheckListRows &rows, std::mt19937 &random, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        std::vector<int> shuffled(rowCount);
        std::iota(shuffled.begin(), shuffled.end(), 0);
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        core::reorderRows(rows, shuffled);
        QCoreApplication::processEvents();

        QElapsedTimer timer;
        timer.start();
        work();
        QCoreApplication::processEvents();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void report(const char *what, double milliseconds)
{
    std::printf("%-48s median of %d: %6.1f ms (goal < %.0f ms)\n", what, runs, milliseconds, goalMilliseconds);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    TMainForm form;
    form.show();
    CheckListRows rows(form.findChild<TrackListWidget *>(QStringLiteral("CheckListBox")));

    // Names as an album gives them: numbers, mixed case, umlauts; a short alias for each.
    const char *words[] = {"Ärger", "apfel", "Zebra", "öde", "Track", "Bach"};
    for (int row = 0; row < rowCount; ++row) {
        char shortName[16];
        std::snprintf(shortName, sizeof shortName, "T%05d~1.MP3", row);
        const std::string longName = std::string(words[row % 6]) + " " + std::to_string(row * 7919 % rowCount) + ".mp3";
        rows.append(shortName, longName);
        rows.setChecked(row, true);
    }

    std::mt19937 random(2000);
    report("sort 2,000 rows by name:", medianMilliseconds(rows, random, [&rows] { sortRowsByName(rows); }));

    const ScratchFolder folder;
    const std::string playlist = (folder.path() / "PLAYLIST.DAT").string();
    card::writePlaylistFile(playlist, core::playlistFile(rows));
    // As the window takes it: the card's root folder opened, then the playlist read through it.
    const std::string cardRoot = folder.path().string() + "/";
    report("take the order of a 2,000-record playlist:", medianMilliseconds(rows, random, [&rows, &cardRoot] {
               core::takePlaylistOrder(rows, card::readPlaylist(card::CardRoot(cardRoot), "PLAYLIST.DAT").value());
           }));
    return 0;
}
