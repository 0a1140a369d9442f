#pragma once

#include "cardvolumes.h"

#include <QHash>
#include <QIcon>

class QStyle;

// The small picture of each kind of volume in the drive selector: the icon theme's where the
// desktop has chosen one, otherwise the style's own. Each kind's is looked up once and kept, since
// a look in an icon theme reads the theme's whole index first, which costs more than building the
// rest of the window.
class DriveIcons
{
public:
    QIcon icon(CardVolume::Kind kind, const QStyle &style);

private:
    QHash<CardVolume::Kind, QIcon> m_found;
};
