#include "namelist.h"

#include <QFile>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// How many names a message names; the rest it counts.
constexpr std::size_t namedAtMost = 10;

} // namespace

QString nameList(const std::vector<std::string> &names)
{
    QStringList lines;
    for (std::size_t k = 0; k < std::min(names.size(), namedAtMost); ++k)
        lines << QFile::decodeName(QByteArray::fromStdString(names[k]));
    if (names.size() > namedAtMost)
        lines << u"… und %1 weitere"_s.arg(names.size() - namedAtMost);
    return lines.join(u'\n');
}
