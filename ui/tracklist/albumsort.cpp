/*
 * Gathers the path of each row's file, has the songs ordered within the card work, and rearranges
 * the rows once that work reports back. The work gets copies of the paths and the text and does
 * not touch the rows; only the closing function does.
 */
#include "albumsort.h"

#include "checklistrows.h"
#include "ui/work/slowcardwork.h"
#include "ui/work/workprogress.h"

#include "card/order/songsbyalbum.h"
#include "core/trackorder.h"

using namespace Qt::StringLiterals;

void sortRowsByAlbum(CheckListRows &rows, const std::string &cardRoot, SlowCardWork &work)
{
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(rows.count()));
    // Paths go in row order, so a song's index is its row. Root and name are joined as they are:
    // cardRoot must end in a separator.
    for (int row = 0; row < rows.count(); ++row)
        paths.push_back(cardRoot + rows.systemName(row));

    const WorkLook look{.objectName = u"TagReadingProgress"_s,
                        .title = u"Nach Album sortieren"_s,
                        .firstText = u"Die Angaben der Titel werden von der Karte gelesen …"_s,
                        .barName = u"Fortschritt des Lesens"_s,
                        .stoppingText = u"Das Lesen wird abgebrochen …"_s};
    work.run(
        look,
        [paths = std::move(paths), text = look.firstText](WorkProgress &progress) {
            return card::orderSongsByAlbum(paths, [&](std::size_t read) {
                return progress.report({text, read, paths.size()});
            });
        },
        [&rows](const std::optional<std::vector<int>> &order, bool stopped) {
            // Without a stop an order has to be there: value() throws if it is not.
            if (!stopped)
                core::reorderRows(rows, order.value());
        });
}
