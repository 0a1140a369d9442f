/*
 * Sets one tick state on the whole list, through the TrackList interface alone.
 */
#include "trackchecks.h"

#include "tracklist.h"

namespace core {

void checkAllRows(TrackList &rows, bool checked)
{
    const int count = rows.count();
    for (int row = 0; row < count; ++row)
        rows.setChecked(row, checked);
}

} // namespace core
