// The rows as the window paints them: the short name the player knows, and after it the file's long
// name where it differs, dimmer, cut where the row ends; in a light and in a dark colour scheme.
// What screen readers hear and what the playlist holds stay as they were.

#include "card/playerplaylist/playlistwriter.h"
#include "core/playlistformat.h"
#include "ui/tracklist/checklistrows.h"
#include "ui/tracklist/distinctelision.h"
#include "ui/tracklist/songlengthreader.h"
#include "ui/tracklist/tracklistwidget.h"
#include "ui/window/main.h"

#include "filecontent.h"
#include "playlistbytes.h"
#include "scratchfolder.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

// How far a pixel's colour is from the background's: 0 where nothing is painted.
int inkOf(QRgb pixel, QColor background)
{
    return std::abs(qRed(pixel) - background.red()) + std::abs(qGreen(pixel) - background.green())
        + std::abs(qBlue(pixel) - background.blue());
}

// The row's pixels to the right of the check box, where the names are.
struct RowInk
{
    int lastColumn = -1; // the rightmost column with ink, in the row's own coordinates
    QImage picture;
};

RowInk inkOfRow(const QImage &viewport, QRect row, int from, QColor background)
{
    RowInk ink;
    ink.picture = viewport.copy(row);
    for (int x = from; x < row.width(); ++x) {
        for (int y = 0; y < row.height(); ++y) {
            if (inkOf(ink.picture.pixel(x, y), background) > 0)
                ink.lastColumn = x;
        }
    }
    return ink;
}

int strongestInk(const QImage &picture, int from, int to, QColor background)
{
    int strongest = 0;
    for (int x = from; x < to; ++x) {
        for (int y = 0; y < picture.height(); ++y)
            strongest = std::max(strongest, inkOf(picture.pixel(x, y), background));
    }
    return strongest;
}

QPalette darkPalette()
{
    QPalette dark(QColor(0xe0, 0xe0, 0xe0), QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
    dark.setColor(QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
    return dark;
}

} // namespace

class TrackRowsTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty()); }
    void aLongNameThatDiffersIsPaintedAfterTheShortName_data();
    void aLongNameThatDiffersIsPaintedAfterTheShortName();
    void theRowsTextsForScreenReadersAndThePlaylistStayAsTheyWere();
    void longNamesAreCutWhereTheySayTheLeast_data();
    void longNamesAreCutWhereTheySayTheLeast();
    void rowsOfNamesThatShareTheirStartDifferInThePicture();
};

void TrackRowsTest::aLongNameThatDiffersIsPaintedAfterTheShortName_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TrackRowsTest::aLongNameThatDiffersIsPaintedAfterTheShortName()
{
    QFETCH(bool, dark);
    TMainForm form;
    if (dark)
        form.setPalette(darkPalette());
    auto *list = form.findChild<TrackListWidget *>(u"CheckListBox"_s);
    CheckListRows rows(list);
    const QString longName = u"Alte Viertel – Live im Großen Saal 1998.mp3"_s;
    rows.append("ALTVIE~1.MP3", longName.toStdString());
    list->item(0)->setData(songLengthRole, qint64{187400});
    rows.append("ALTVIE~1.MP3", "");
    // The same name in other letters' case is no other name on FAT.
    rows.append("B.MP3", "b.mp3");
    rows.append("B.MP3", "");
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    const QImage viewport = list->viewport()->grab().toImage();
    const QColor background = list->palette().color(QPalette::Active, QPalette::Base);
    // Right of the check box: the check box is the same in every row.
    const int names = list->fontMetrics().height() + 2;
    const RowInk withLongName = inkOfRow(viewport, list->visualItemRect(list->item(0)), names, background);
    const RowInk shortOnly = inkOfRow(viewport, list->visualItemRect(list->item(1)), names, background);
    QVERIFY(shortOnly.lastColumn > names);

    // The short name is painted as before; the long name after it, dimmer, up to the row's end,
    // where it is cut.
    const int shortEnd = shortOnly.lastColumn + 1;
    QCOMPARE(withLongName.picture.copy(0, 0, shortEnd, withLongName.picture.height()),
             shortOnly.picture.copy(0, 0, shortEnd, shortOnly.picture.height()));
    QVERIFY2(withLongName.lastColumn > list->viewport()->width() - 20,
             qPrintable(u"the long name ends at %1"_s.arg(withLongName.lastColumn)));
    const int shortInk = strongestInk(shortOnly.picture, names, shortEnd, background);
    const int longInk = strongestInk(withLongName.picture, shortEnd, withLongName.picture.width(), background);
    QVERIFY2(longInk > shortInk / 3 && longInk < shortInk * 9 / 10,
             qPrintable(u"the long name's ink %1, the short name's %2"_s.arg(longInk).arg(shortInk)));

    QCOMPARE(viewport.copy(list->visualItemRect(list->item(2))), viewport.copy(list->visualItemRect(list->item(3))));

    // The tooltip holds the whole long name and the song's length.
    const QPoint onRow = list->visualItemRect(list->item(0)).center();
    QHelpEvent help(QEvent::ToolTip, onRow, list->viewport()->mapToGlobal(onRow));
    QApplication::sendEvent(list->viewport(), &help);
    QTRY_COMPARE(QToolTip::text(), longName + u"\nLänge: 3:07"_s);
    QToolTip::hideText();
}

void TrackRowsTest::theRowsTextsForScreenReadersAndThePlaylistStayAsTheyWere()
{
    TMainForm form;
    auto *list = form.findChild<TrackListWidget *>(u"CheckListBox"_s);
    CheckListRows rows(list);
    rows.append("ALTVIE~1.MP3", "Alte Viertel.mp3");
    rows.append("ALTVIE~2.MP3", "Alte Viertel 2.mp3");
    rows.setChecked(0, true);
    rows.setChecked(1, true);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QAccessibleInterface *row = QAccessible::queryAccessibleInterface(list)->child(0);
    QVERIFY(row);
    QCOMPARE(row->text(QAccessible::Name), u"ALTVIE~1.MP3"_s);
    QCOMPARE(row->text(QAccessible::Description), u"Alte Viertel.mp3"_s);
    QCOMPARE(list->item(1)->text(), u"ALTVIE~2.MP3"_s);

    const ScratchFolder card;
    const std::string playlist = (card.path() / "PLAYLIST.DAT").string();
    card::writePlaylistFile(playlist, core::playlistFile(rows));
    QCOMPARE(fileContent(playlist), playlistBytes({"ALTVIE~1.MP3", "ALTVIE~2.MP3"}));
}

void TrackRowsTest::longNamesAreCutWhereTheySayTheLeast_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("neighbours");
    QTest::addColumn<QString>("shown"); // "*" for what an ellipsis stands for

    QTest::newRow("fits") << u"Lied.mp3"_s << QStringList{u"Lied 2.mp3"_s} << u"Lied.mp3"_s;
    QTest::newRow("the words shared with the row above")
        << u"Kleines Lied Nummer 57.mp3"_s << QStringList{u"Kleines Lied Nummer 56.mp3"_s} << u"…57.mp3"_s;
    QTest::newRow("the words shared with the row below")
        << u"Kleines Lied Nummer 7.mp3"_s << QStringList{u"Anderes.mp3"_s, u"Kleines Lied Nummer 8.mp3"_s}
        << u"…7.mp3"_s;
    // "Nummer 1" and "Nummer 10" share "Nummer 1", but the number is no word of both.
    QTest::newRow("a number is never cut in two")
        << u"Kleines Lied Nummer 10.mp3"_s << QStringList{u"Kleines Lied Nummer 1.mp3"_s} << u"…10.mp3"_s;
    // The end that every song shares, ".mp3", says the least.
    QTest::newRow("nothing shared: cut at the end")
        << u"Ein sehr langer Titel ohne Nachbarn.mp3"_s << QStringList{u"Zebra.mp3"_s} << u"Ein sehr*"_s;
    QTest::newRow("what is left after the shared words still too long")
        << u"Album - Ein sehr langer Titel ohne Ende.mp3"_s << QStringList{u"Album - Zweiter.mp3"_s} << u"…Ein*"_s;
}

void TrackRowsTest::longNamesAreCutWhereTheySayTheLeast()
{
    QFETCH(QString, name);
    QFETCH(QStringList, neighbours);
    QFETCH(QString, shown);

    QFont font(u"DejaVu Sans"_s);
    font.setPixelSize(11);
    const QFontMetrics metrics(font);
    // Room for "Kleines Lied" and a little more, as after a short name in the window's list.
    const int width = metrics.horizontalAdvance(u"Kleines Lied"_s);
    const QString elided = distinctlyElided(name, neighbours, metrics, width);
    QVERIFY2(metrics.horizontalAdvance(elided) <= width, qPrintable(elided));
    const qsizetype cut = shown.indexOf(u'*');
    if (cut < 0) {
        QCOMPARE(elided, shown);
    } else {
        QVERIFY2(elided.startsWith(shown.left(cut)) && elided.endsWith(QStringView(shown).mid(cut + 1))
                     && elided.contains(u'…'),
                 qPrintable(elided));
    }
}

// A hundred songs of one series, as a card of them lists them: every row of the window tells its
// song apart in the picture itself, with the same short name in each, and the tooltip keeps the
// whole name.
void TrackRowsTest::rowsOfNamesThatShareTheirStartDifferInThePicture()
{
    TMainForm form;
    auto *list = form.findChild<TrackListWidget *>(u"CheckListBox"_s);
    CheckListRows rows(list);
    for (int i = 1; i <= 100; ++i)
        rows.append("KLEINE~1.MP3", u"Kleines Lied Nummer %1.mp3"_s.arg(i).toStdString());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    for (const int shownFrom : {0, 45, 99}) {
        list->scrollToItem(list->item(shownFrom));
        QApplication::processEvents();
        const QImage viewport = list->viewport()->grab().toImage();
        QSet<QByteArray> pictures;
        int visible = 0;
        for (int row = 0; row < list->count(); ++row) {
            const QRect place = list->visualItemRect(list->item(row));
            if (!list->viewport()->rect().contains(place))
                continue;
            ++visible;
            const QImage picture = viewport.copy(place);
            pictures.insert(QByteArray(reinterpret_cast<const char *>(picture.constBits()), picture.sizeInBytes()));
        }
        QVERIFY(visible > 10);
        QCOMPARE(pictures.size(), visible);
    }

    const QPoint onRow = list->visualItemRect(list->item(99)).center();
    QHelpEvent help(QEvent::ToolTip, onRow, list->viewport()->mapToGlobal(onRow));
    QApplication::sendEvent(list->viewport(), &help);
    // The whole name, then the song's length.
    QTRY_VERIFY2(QToolTip::text().startsWith(u"Kleines Lied Nummer 100.mp3\n"_s), qPrintable(QToolTip::text()));
    QToolTip::hideText();
}

QTEST_MAIN(TrackRowsTest)
#include "trackrows_test.moc"
