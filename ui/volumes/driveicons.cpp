#include "driveicons.h"

#include "ui/icons/pngpicture.h"

#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

struct Pictures
{
    QString themeName;
    QStyle::StandardPixmap standard;
    // The style's own picture: the files Qt's styles draw it from, and the sizes they take.
    QLatin1StringView builtInFile;
    QList<int> builtInSizes = {16};
};

Pictures picturesOf(CardVolume::Kind kind)
{
    switch (kind) {
    case CardVolume::Kind::Removable:
        return {u"drive-removable-media"_s, QStyle::SP_DriveFDIcon, "floppy"_L1};
    case CardVolume::Kind::Optical:
        return {u"drive-optical"_s, QStyle::SP_DriveCDIcon, "cdr"_L1, {16, 32, 128}};
    case CardVolume::Kind::Network:
        return {u"folder-remote"_s, QStyle::SP_DriveNetIcon, "networkdrive"_L1};
    case CardVolume::Kind::Ram:
        // The freedesktop naming has no picture of memory; a name a theme lacks sends Qt through
        // every theme it inherits from and every shorter form of the name, which costs more than
        // building the rest of the window.
        return {u"drive-harddisk"_s, QStyle::SP_DriveHDIcon, "harddrive"_L1};
    case CardVolume::Kind::Fixed:
        break;
    }
    return {u"drive-harddisk"_s, QStyle::SP_DriveHDIcon, "harddrive"_L1};
}

// Qt names "hicolor", the theme that all others build on, when the desktop names no theme; it holds
// programs' own icons and no pictures of drives, so looking there would only find nothing, slowly.
bool desktopHasIconTheme()
{
    const QString theme = QIcon::themeName();
    return !theme.isEmpty() && theme != "hicolor"_L1;
}

// The style's own picture, without the style's look in the icon theme; none where Qt keeps its
// pictures elsewhere.
QIcon builtInPicture(const Pictures &pictures)
{
    QIcon icon;
    for (const int size : pictures.builtInSizes) {
        const QString file = ":/qt-project.org/styles/commonstyle/images/"_L1 + pictures.builtInFile + u'-'
            + QString::number(size) + ".png"_L1;
        const QPixmap picture = pngPicture(file);
        if (!picture.isNull())
            icon.addPixmap(picture);
    }
    return icon;
}

} // namespace

QIcon DriveIcons::icon(CardVolume::Kind kind, const QStyle &style)
{
    const auto found = m_found.constFind(kind);
    if (found != m_found.constEnd())
        return *found;
    const Pictures pictures = picturesOf(kind);
    QIcon icon = desktopHasIconTheme() ? QIcon::fromTheme(pictures.themeName) : builtInPicture(pictures);
    // The style's picture is asked for only where the theme has none: the style, too, looks in the theme.
    if (icon.isNull())
        icon = style.standardIcon(pictures.standard);
    m_found.insert(kind, icon);
    return icon;
}
