#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// The lines, one a line: at most ten of them, then how many more of `count` there are.
QString nameList(const QStringList &lines, std::size_t count);

// The same of names in the system's bytes.
QString nameList(const std::vector<std::string> &names, std::size_t count);

// A name in the system's bytes, as the user reads it.
QString shownName(const std::string &name);
