#pragma once

#include <QLocale>
#include <QStringList>

#include <vector>

namespace card {

// The order that puts the names in natural order, as the language sorts them (by default the
// desktop's, whatever language the program speaks): numbers by their value ("Track 2" before
// "Track 10"), letters regardless of case, accented letters where the language puts them. Names that sort alike keep
// their order. order[k] is the index of the name that comes k-th.
std::vector<int> naturalOrder(const QStringList &names, const QLocale &language = QLocale::system());

// Each name's place in that order, counted from 0; names that sort alike share their place.
std::vector<int> naturalRanks(const QStringList &names, const QLocale &language = QLocale::system());

} // namespace card
