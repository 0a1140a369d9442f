// The track list as the window holds it, in its list control: the table of what every track list
// does (run on the list in memory too), and what only this one does with a card's code page.

#include "tracklistcases.h"

#include "card/fat/codepage.h"
#include "ui/tracklist/checklistrows.h"
#include "ui/tracklist/tracklistwidget.h"

#include <QTest>

using namespace Qt::StringLiterals;

class CheckListRowsTest : public QObject
{
    Q_OBJECT

private slots:
    void behavesAsEveryTrackList_data();
    void behavesAsEveryTrackList();
    void showsTheCardsBytesThroughItsCodePage();
};

void CheckListRowsTest::behavesAsEveryTrackList_data()
{
    QTest::addColumn<int>("index");
    const std::vector<TrackListCase> cases = trackListCases();
    for (std::size_t index = 0; index < cases.size(); ++index)
        QTest::newRow(cases[index].what) << int(index);
}

void CheckListRowsTest::behavesAsEveryTrackList()
{
    QFETCH(int, index);
    const TrackListCase listCase = trackListCases().at(std::size_t(index));
    TrackListWidget widget;
    CheckListRows list(&widget);
    listCase.act(list);
    QCOMPARE(trackListState(list), listCase.expected);
}

void CheckListRowsTest::showsTheCardsBytesThroughItsCodePage()
{
    TrackListWidget widget;
    CheckListRows list(&widget);
    list.setCodePage(card::CodePage("CP850", "UTF-8"));
    list.append("M\x9aLLER~1.MP3", "Müller.mp3");
    list.append("PLAIN.MP3", "");

    QCOMPARE(widget.item(0)->text(), u"MÜLLER~1.MP3"_s);
    QCOMPARE(list.name(0), std::string("M\x9aLLER~1.MP3"));
    // The long name for screen readers and the name sorting goes by, where there is one.
    QCOMPARE(widget.item(0)->data(Qt::AccessibleDescriptionRole).toString(), u"Müller.mp3"_s);
    QCOMPARE(list.systemNameText(0), u"Müller.mp3"_s);
    QCOMPARE(list.systemName(0), std::string("Müller.mp3"));
    QCOMPARE(list.systemNameText(1), u"PLAIN.MP3"_s);
    QCOMPARE(list.systemName(1), std::string("PLAIN.MP3"));

    // Moved, the row keeps its bytes and its names.
    list.moveRow(0, 1);
    QCOMPARE(list.name(1), std::string("M\x9aLLER~1.MP3"));
    QCOMPARE(widget.item(1)->text(), u"MÜLLER~1.MP3"_s);
    QCOMPARE(list.systemNameText(1), u"Müller.mp3"_s);

    // A card mounted iocharset=iso8859-1 hands its long names over in Latin-1: the row keeps
    // those bytes, by which the file is opened, and shows them as text.
    list.setCodePage(card::CodePage("CP850", "ISO-8859-1"));
    list.append("F\x9aR~1.MP3", "F\xfcr Elise.mp3");
    QCOMPARE(list.systemName(2), std::string("F\xfcr Elise.mp3"));
    QCOMPARE(list.systemNameText(2), u"Für Elise.mp3"_s);
}

QTEST_MAIN(CheckListRowsTest)
#include "checklistrows_test.moc"
