#include "naturalorder.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>

namespace card {

namespace {

// The indexes of the values, ordered by the values; equal ones keep their order.
template<typename Value, typename Less>
std::vector<int> stableOrder(const std::vector<Value> &values, Less less)
{
    std::vector<int> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&values, &less](int a, int b) {
        return less(values[static_cast<std::size_t>(a)], values[static_cast<std::size_t>(b)]);
    });
    return order;
}

} // namespace

std::vector<int> naturalRanks(const QStringList &names, const QLocale &language)
{
    // Under the C locale Qt compares code points, with no numbers and no language at all; the
    // common order that most languages build on stands in for it.
    QCollator collator(language.language() == QLocale::C ? QLocale(QLocale::English) : language);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);

    // One key a name: comparing keys is much cheaper than comparing the names again and again.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(static_cast<std::size_t>(names.size()));
    for (const QString &name : names)
        keys.push_back(collator.sortKey(name));

    const std::vector<int> order =
        stableOrder(keys, [](const QCollatorSortKey &a, const QCollatorSortKey &b) { return a.compare(b) < 0; });
    std::vector<int> ranks(keys.size());
    int rank = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const auto index = static_cast<std::size_t>(order[k]);
        if (k > 0 && keys[static_cast<std::size_t>(order[k - 1])].compare(keys[index]) != 0)
            ++rank;
        ranks[index] = rank;
    }
    return ranks;
}

std::vector<int> naturalOrder(const QStringList &names, const QLocale &language)
{
    return stableOrder(naturalRanks(names, language), std::less<int>());
}

} // namespace card
