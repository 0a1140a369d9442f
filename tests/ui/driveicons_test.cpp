// The drive selector's pictures, set beside what is there without the program: the style's own
// pictures where the desktop has no icon theme, the theme's files where it has one.

#include "ui/volumes/driveicons.h"

#include <QApplication>
#include <QStyle>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(CardVolume::Kind)

class DriveIconsTest : public QObject
{
    Q_OBJECT

private slots:
    void withoutIconThemeTheStylesOwn_data();
    void withoutIconThemeTheStylesOwn();
    void withIconThemeTheThemesFiles_data();
    void withIconThemeTheThemesFiles();
};

namespace {

QImage drawn(const QIcon &icon, int size)
{
    return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

void DriveIconsTest::withoutIconThemeTheStylesOwn_data()
{
    QTest::addColumn<CardVolume::Kind>("kind");
    QTest::addColumn<QStyle::StandardPixmap>("stylesOwn");

    QTest::newRow("removable") << CardVolume::Kind::Removable << QStyle::SP_DriveFDIcon;
    QTest::newRow("fixed") << CardVolume::Kind::Fixed << QStyle::SP_DriveHDIcon;
    QTest::newRow("optical") << CardVolume::Kind::Optical << QStyle::SP_DriveCDIcon;
    QTest::newRow("network") << CardVolume::Kind::Network << QStyle::SP_DriveNetIcon;
    QTest::newRow("RAM") << CardVolume::Kind::Ram << QStyle::SP_DriveHDIcon;
}

void DriveIconsTest::withoutIconThemeTheStylesOwn()
{
    QFETCH(CardVolume::Kind, kind);
    QFETCH(QStyle::StandardPixmap, stylesOwn);
    // What Qt names when the desktop names no theme.
    QIcon::setThemeName(u"hicolor"_s);

    DriveIcons icons;
    const QIcon picture = icons.icon(kind, *QApplication::style());
    const QIcon expected = QApplication::style()->standardIcon(stylesOwn);
    // The selector's size, and those of a screen with twice and eight times the pixels.
    for (const int size : {16, 32, 128})
        QCOMPARE(drawn(picture, size), drawn(expected, size));
}

void DriveIconsTest::withIconThemeTheThemesFiles_data()
{
    QTest::addColumn<CardVolume::Kind>("kind");
    QTest::addColumn<QString>("themeFile");

    const QString adwaita = u"/usr/share/icons/Adwaita/"_s;
    QTest::newRow("removable") << CardVolume::Kind::Removable << adwaita + u"16x16/devices/drive-removable-media.png"_s;
    QTest::newRow("fixed") << CardVolume::Kind::Fixed << adwaita + u"16x16/devices/drive-harddisk.png"_s;
    QTest::newRow("optical") << CardVolume::Kind::Optical << adwaita + u"512x512/devices/drive-optical.png"_s;
    QTest::newRow("network") << CardVolume::Kind::Network << adwaita + u"16x16/places/folder-remote.png"_s;
    // The theme has no picture of memory: the style's picture of a fixed disk, which is the theme's.
    QTest::newRow("RAM") << CardVolume::Kind::Ram << adwaita + u"16x16/devices/drive-harddisk.png"_s;
}

void DriveIconsTest::withIconThemeTheThemesFiles()
{
    QFETCH(CardVolume::Kind, kind);
    QFETCH(QString, themeFile);
    QVERIFY2(QFile::exists(themeFile), qPrintable(themeFile + u" is missing: the test needs adwaita-icon-theme"_s));
    // A desktop's settings; the offscreen platform looks in no folder of themes by itself.
    QIcon::setThemeSearchPaths({u"/usr/share/icons"_s});
    QIcon::setThemeName(u"Adwaita"_s);

    DriveIcons icons;
    QCOMPARE(drawn(icons.icon(kind, *QApplication::style()), 16), drawn(QIcon(themeFile), 16));
}

QTEST_MAIN(DriveIconsTest)
#include "driveicons_test.moc"
