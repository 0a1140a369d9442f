#include "namesort.h"

#include "checklistrows.h"

#include "core/trackorder.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>

std::vector<int> naturalOrder(const QStringList &names)
{
    // Under the C locale Qt compares code points, with no numbers and no language at all; the
    // common order that most languages build on stands in for it.
    QLocale language;
    if (language.language() == QLocale::C)
        language = QLocale(QLocale::English);
    QCollator collator(language);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);

    // One key a name: comparing keys is much cheaper than comparing the names again and again.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(static_cast<std::size_t>(names.size()));
    for (const QString &name : names)
        keys.push_back(collator.sortKey(name));

    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
        return keys[static_cast<std::size_t>(a)].compare(keys[static_cast<std::size_t>(b)]) < 0;
    });
    return order;
}

void sortRowsByName(CheckListRows &rows)
{
    QStringList names;
    for (int row = 0; row < rows.count(); ++row)
        names.append(rows.systemName(row));
    core::reorderRows(rows, naturalOrder(names));
}
