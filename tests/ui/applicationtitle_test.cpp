/*
 * Checks how a program's title follows from the path it was started by, first over a table of
 * paths and then for the test's own process.
 */
#include "ui/messages/applicationtitle.h"

#include <QTest>

using namespace Qt::StringLiterals;

class ApplicationTitleTest : public QObject
{
    Q_OBJECT

private slots:
    void titleRule_data();
    void titleRule();
    void theRunningProgramIsTitledByTheNameItWasStartedUnder();
};

void ApplicationTitleTest::titleRule_data()
{
    QTest::addColumn<QString>("startedAs");
    QTest::addColumn<QString>("title");

    QTest::newRow("plain") << u"vt-playlist"_s << u"vt-playlist"_s;
    QTest::newRow("with a folder") << u"/usr/bin/vt-playlist"_s << u"vt-playlist"_s;
    // The first letter keeps its case, as the plain row's small v shows, and the rest becomes
    // small.
    QTest::newRow("mixed case") << u"./VT-PlayList"_s << u"Vt-playlist"_s;
    // The name ends at its first dot, not its last: "Vt", not "Vt.playlist".
    QTest::newRow("dots") << u"/opt/Vt.Playlist.bin"_s << u"Vt"_s;
}

void ApplicationTitleTest::titleRule()
{
    QFETCH(QString, startedAs);
    QFETCH(QString, title);
    QCOMPARE(applicationTitle(startedAs), title);
}

void ApplicationTitleTest::theRunningProgramIsTitledByTheNameItWasStartedUnder()
{
    // Holds as long as the test's executable bears this name.
    QCOMPARE(applicationTitle(), u"applicationtitle_test"_s);
}

QTEST_GUILESS_MAIN(ApplicationTitleTest)
#include "applicationtitle_test.moc"
