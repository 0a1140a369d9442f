/*
 * Lists the rows' file names in row order, ranks them and rearranges the rows to match.
 */
#include "namesort.h"

#include "checklistrows.h"

#include "card/order/naturalorder.h"
#include "core/trackorder.h"

void sortRowsByName(CheckListRows &rows)
{
    QStringList names;
    for (int row = 0; row < rows.count(); ++row)
        names.append(rows.systemNameText(row));
    core::reorderRows(rows, card::naturalOrder(names));
}
