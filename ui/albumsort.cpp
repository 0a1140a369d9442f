/*
 * Turns the rows into file paths, gets an album order for them under a progress dialog, and
 * applies it.
 */
#include "albumsort.h"

#include "checklistrows.h"
#include "tagreadingprogress.h"

#include "card/albumsort.h"
#include "core/trackorder.h"

void sortRowsByAlbum(CheckListRows &rows, const std::string &cardRoot, QWidget *window)
{
    // Names are joined straight onto cardRoot, so it must end in "/"; paths[i] stands for row i.
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(rows.count()));
    for (int row = 0; row < rows.count(); ++row)
        paths.push_back(cardRoot + rows.systemName(row));

    std::optional<std::vector<int>> order;
    {
        TagReadingProgress progress(window, paths.size());
        order = card::albumOrder(paths, [&progress](std::size_t read) { return progress.advance(read); });
    }
    if (order)
        core::reorderRows(rows, *order);
}
