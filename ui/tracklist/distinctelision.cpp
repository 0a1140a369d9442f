#include "distinctelision.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool isWordEnd(QChar c)
{
    return c.isSpace() || c == u'-' || c == u'_' || c == u'.' || c == u',';
}

// The length of the start the name shares with any of the others, back to the end of its last
// whole word: a number or word cut in two would read as another.
qsizetype sharedWords(const QString &name, const QStringList &others)
{
    qsizetype shared = 0;
    for (const QString &other : others) {
        const qsizetype most = std::min(name.size(), other.size());
        qsizetype same = 0;
        while (same < most && name[same] == other[same])
            ++same;
        shared = std::max(shared, same);
    }
    while (shared > 0 && !isWordEnd(name[shared - 1]))
        --shared;
    // Never the whole name: a name that is all shared start is the other's start, and says so.
    return shared < name.size() ? shared : 0;
}

} // namespace

QString distinctlyElided(const QString &name, const QStringList &neighbours, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(name) <= width)
        return name;
    // What a name says least is its end, most often the ".mp3" that every row shares, and the
    // start it shares with the rows around it; what tells it apart stands right after that start.
    const qsizetype shared = sharedWords(name, neighbours);
    if (shared == 0)
        return metrics.elidedText(name, Qt::ElideRight, width);
    const QString ellipsis = u"…"_s;
    const QString rest = name.mid(shared);
    const int room = width - metrics.horizontalAdvance(ellipsis);
    if (room <= 0)
        return metrics.elidedText(name, Qt::ElideRight, width);
    return ellipsis + metrics.elidedText(rest, Qt::ElideRight, room);
}
