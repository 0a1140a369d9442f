#include "namelist.h"

#include <QFile>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// How many names a message names; the rest it counts.
constexpr std::size_t namedAtMost = 10;

} // namespace

QString nameList(const std::vector<std::string> &names, std::size_t count)
{
    QStringList lines;
    const std::size_t named = std::min(names.size(), namedAtMost);
    for (std::size_t k = 0; k < named; ++k)
        lines << QFile::decodeName(QByteArray::fromStdString(names[k]));
    if (count > named)
        lines << u"… und %1 weitere"_s.arg(count - named);
    return lines.join(u'\n');
}
