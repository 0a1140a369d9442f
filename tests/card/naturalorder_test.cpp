/*
 * Checks the order in which file names are listed: numbers by value, letters by the rules of a
 * language. naturalOrder returns indexes into the given list, not sorted names, and naturalRanks
 * returns a place for each name, the same one for names that sort alike. The data function
 * supplies languages and lists to the first test; the others cover the language used when none is
 * given, and ties.
 */
#include "card/order/naturalorder.h"

#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

class NaturalOrderTest : public QObject
{
    Q_OBJECT

private slots:
    void naturalOrder_data();
    void naturalOrder();
    void theDesktopsOrderWhateverLanguageTheProgramSpeaks();
    void namesThatSortAlikeShareTheirPlace();
};

// Qt Test pairs this with naturalOrder() by the _data suffix and runs that test once for each row.
void NaturalOrderTest::naturalOrder_data()
{
    QTest::addColumn<QLocale>("language");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sorted");

    const QLocale german(QLocale::German, QLocale::Germany);
    QTest::newRow("numbers by their value")
        << german << QStringList{u"Track 10.mp3"_s, u"Track 2.mp3"_s, u"Track 1.mp3"_s, u"Track 02b.mp3"_s}
        << QStringList{u"Track 1.mp3"_s, u"Track 2.mp3"_s, u"Track 02b.mp3"_s, u"Track 10.mp3"_s};
    // "b.mp3" and "B.MP3" sort alike and keep the order they were given in.
    QTest::newRow("letters regardless of case") << german << QStringList{u"b.mp3"_s, u"C.MP3"_s, u"a.mp3"_s, u"B.MP3"_s}
                                                << QStringList{u"a.mp3"_s, u"b.mp3"_s, u"B.MP3"_s, u"C.MP3"_s};
    QTest::newRow("umlauts beside their letter in German")
        << german << QStringList{u"Zoo.mp3"_s, u"Ärger.mp3"_s, u"Apfel.mp3"_s, u"Bach.mp3"_s, u"Öde.mp3"_s}
        << QStringList{u"Apfel.mp3"_s, u"Ärger.mp3"_s, u"Bach.mp3"_s, u"Öde.mp3"_s, u"Zoo.mp3"_s};
    QTest::newRow("after Z in Swedish") << QLocale(QLocale::Swedish, QLocale::Sweden)
                                        << QStringList{u"Zoo.mp3"_s, u"Ärger.mp3"_s, u"Apfel.mp3"_s}
                                        << QStringList{u"Apfel.mp3"_s, u"Zoo.mp3"_s, u"Ärger.mp3"_s};
    QTest::newRow("the C locale still sorts numbers and letters")
        << QLocale::c() << QStringList{u"track 10.MP3"_s, u"Ärger.mp3"_s, u"TRACK 9.mp3"_s, u"apfel.mp3"_s}
        << QStringList{u"apfel.mp3"_s, u"Ärger.mp3"_s, u"TRACK 9.mp3"_s, u"track 10.MP3"_s};
    QTest::newRow("short names and empty ones")
        << german << QStringList{u"TRACK10.MP3"_s, QString(), u"TRACK9.MP3"_s, u"MYFAVO~1.MP3"_s}
        << QStringList{QString(), u"MYFAVO~1.MP3"_s, u"TRACK9.MP3"_s, u"TRACK10.MP3"_s};
}

void NaturalOrderTest::naturalOrder()
{
    QFETCH(QLocale, language);
    QFETCH(QStringList, names);
    QFETCH(QStringList, sorted);

    QStringList result;
    for (int index : card::naturalOrder(names, language))
        result.append(names.at(index));
    QCOMPARE(result, sorted);
}

void NaturalOrderTest::theDesktopsOrderWhateverLanguageTheProgramSpeaks()
{
    // Swedish puts "Ä" after "Z"; the desktop that runs the tests is not Swedish.
    const QStringList names = {u"Zoo.mp3"_s, u"Ärger.mp3"_s, u"Apfel.mp3"_s};
    // A check of the test's own ground: if the desktop sorted these names as Swedish does, the
    // last comparison would prove nothing.
    QCOMPARE_NE(card::naturalOrder(names, QLocale(QLocale::Swedish)), card::naturalOrder(names, QLocale::system()));
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    const std::vector<int> order = card::naturalOrder(names);
    // Reset before comparing, because a failing QCOMPARE returns at once and would leave the
    // Swedish default to the tests that follow.
    QLocale::setDefault(QLocale::system());
    QCOMPARE(order, card::naturalOrder(names, QLocale::system()));
}

void NaturalOrderTest::namesThatSortAlikeShareTheirPlace()
{
    const QStringList names = {u"b.mp3"_s, u"Track 10.mp3"_s, u"B.MP3"_s,
                               u"a.mp3"_s, u"track 10.MP3"_s, u"Track 9.mp3"_s};
    // "a" gets 0, both spellings of "b" get 1, "Track 9" gets 2 and both of "Track 10" get 3. A
    // shared place leaves no gap after it.
    QCOMPARE(card::naturalRanks(names), (std::vector<int>{1, 3, 1, 0, 3, 2}));
}

// Runs without a graphical application object, so no display is needed.
QTEST_GUILESS_MAIN(NaturalOrderTest)
#include "naturalorder_test.moc"
