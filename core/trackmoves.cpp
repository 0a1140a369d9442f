#include "trackmoves.h"

#include "tracklist.h"

namespace core {

void swapRows(TrackList &rows, int first, int second)
{
    const std::string firstName = rows.name(first);
    const bool firstChecked = rows.isChecked(first);
    const int selected = rows.selectedRow();

    rows.setName(first, rows.name(second));
    rows.setChecked(first, rows.isChecked(second));
    rows.setName(second, firstName);
    rows.setChecked(second, firstChecked);

    if (selected == first)
        rows.setSelectedRow(second);
    else if (selected == second)
        rows.setSelectedRow(first);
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
