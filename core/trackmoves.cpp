#include "trackmoves.h"

#include "tracklist.h"

#include <algorithm>

namespace core {

void swapRows(TrackList &rows, int first, int second)
{
    if (first == second)
        return;
    // Rows carry more than a name and a mark, so they trade places whole.
    const int top = std::min(first, second);
    const int bottom = std::max(first, second);
    rows.moveRow(bottom, top);
    rows.moveRow(top + 1, bottom);
}

void moveSelectedUp(TrackList &rows)
{
    const int selected = rows.selectedRow();
    if (selected <= 0)
        return;
    swapRows(rows, selected, selected - 1);
}

void moveSelectedDown(TrackList &rows)
{
    const int selected = rows.selectedRow();
    if (selected == -1 || selected >= rows.count() - 1)
        return;
    swapRows(rows, selected, selected + 1);
}

} // namespace core
