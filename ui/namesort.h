#pragma once

#include <QStringList>

#include <vector>

class CheckListRows;

// The order that puts the names in natural order, as the desktop's language sorts them: numbers
// by their value ("Track 2" before "Track 10"), letters regardless of case, accented letters where
// the language puts them. Names that sort alike keep their order. order[k] is the index of the
// name that comes k-th.
std::vector<int> naturalOrder(const QStringList &names);

// Orders the rows by their files' names as the system shows them; check marks and the selection
// travel with their rows.
void sortRowsByName(CheckListRows &rows);
