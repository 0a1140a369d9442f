/*
 * Turns names into message text, one a line, and cuts long lists short; the overload for byte
 * names decodes no more than can be shown and hands over the full count.
 */
#include "namelist.h"

#include "card/text/namedatmost.h"

#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

QString nameList(const QStringList &lines, std::size_t count)
{
    const std::size_t named = std::min(static_cast<std::size_t>(lines.size()), card::namedAtMost);
    QStringList shown = lines.first(static_cast<qsizetype>(named));
    // With ten lines shown and a count of 25, the last line tells of 15 more.
    if (count > named)
        shown << u"… und %1 weitere"_s.arg(count - named);
    return shown.join(u'\n');
}

QString nameList(const std::vector<std::string> &names, std::size_t count)
{
    QStringList lines;
    for (std::size_t k = 0; k < std::min(names.size(), card::namedAtMost); ++k)
        lines << shownName(names[k]);
    return nameList(lines, count);
}

QString shownName(const std::string &name)
{
    return QFile::decodeName(QByteArray::fromStdString(name));
}
