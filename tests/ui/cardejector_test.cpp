// Ejecting the card through the desktop's disk service. The service is a stand-in that speaks
// UDisks2's interface on a private system bus of the test's own (a real udisksd needs udev and a
// kernel with a FAT driver, neither of which the test machine has); what it is asked to do is
// noted, and an unmount it is asked for unmounts the real volume, so that the window sees the
// card leave as it would.

#include "eventloopticks.h"
#include "mainformdriver.h"
#include "modaldialogs.h"
#include "tmpfsmount.h"

#include "core/failure.h"
#include "ui/volumes/cardejector.h"
#include "ui/window/main.h"
#include "ui/work/workprogress.h"

#include <QComboBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString busy = u"org.freedesktop.UDisks2.Error.DeviceBusy"_s;
const QString notAuthorized = u"org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain"_s;
const QString failed = u"org.freedesktop.UDisks2.Error.Failed"_s;
const QString ejectEntry = u"Karte auswerfen"_s;

// Calls a method of the stand-in's own, which sets it up and tells what it was asked.
QStringList callMock(const QString &method, const QVariantList &arguments = {})
{
    QDBusMessage request = QDBusMessage::createMethodCall(u"org.freedesktop.UDisks2"_s, u"/org/freedesktop/UDisks2"_s,
                                                          u"org.freedesktop.DBus.Mock"_s, method);
    request.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::systemBus().call(request);
    if (reply.type() != QDBusMessage::ReplyMessage)
        qFatal("the disk service's stand-in refuses %s: %s", qPrintable(method), qPrintable(reply.errorMessage()));
    return reply.arguments().value(0).toStringList();
}

void addCard(const QString &name, const QString &mountPoint, const QString &unmountError = {},
             const QString &powerOffError = {}, bool canPowerOff = true)
{
    callMock(u"AddCard"_s, {name, mountPoint, unmountError, powerOffError, canPowerOff});
}

// The failure's text, or "" when ejecting succeeds.
QString ejectFailure(const QString &cardRoot)
{
    WorkProgress progress;
    std::optional<QString> ended;
    ejectCard(cardRoot, progress, [&ended](const std::optional<core::Failure> &failure) {
        ended = failure ? QString::fromUtf8(failure->what()) : QString();
    });
    if (!QTest::qWaitFor([&ended] { return ended.has_value(); }, 20000))
        return u"the eject never ended"_s;
    return *ended;
}

} // namespace

class CardEjectorTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void ejectsTheShownCardFromTheMenu_data();
    void ejectsTheShownCardFromTheMenu();
    void whatTheServiceIsAskedAndWhatTheUserIsTold_data();
    void whatTheServiceIsAskedAndWhatTheUserIsTold();
    void aSlowUnmountLeavesTheWindowRunningAndTheWaitCanBeStopped();
    // Stops the service: the last test.
    void withoutTheService();

private:
    QProcess m_bus;
    QProcess m_service;
    DialogAnswers m_answers;
};

void CardEjectorTest::initTestCase()
{
    m_bus.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
    QVERIFY2(m_bus.waitForStarted(), "dbus-daemon cannot start (test.sh installs dbus)");
    QTRY_VERIFY(m_bus.canReadLine());
    const QByteArray address = m_bus.readLine().trimmed();
    // Before anything in the process opens the system bus.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);

    m_service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_service.start(u"/usr/bin/python3"_s,
                    {u"-m"_s, u"dbusmock"_s, u"--system"_s, u"--template"_s, QFINDTESTDATA("udisks2_mock.py")});
    QVERIFY2(m_service.waitForStarted(), "python3 cannot start (test.sh installs python3-dbusmock)");
    QTRY_VERIFY_WITH_TIMEOUT(
        QDBusConnection::systemBus().interface()->isServiceRegistered(u"org.freedesktop.UDisks2"_s), 20000);
}

void CardEjectorTest::cleanup()
{
    if (m_service.state() == QProcess::Running)
        callMock(u"RemoveCards"_s);
    QCOMPARE(m_answers.takeUnused(), 0);
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void CardEjectorTest::cleanupTestCase()
{
    for (QProcess *process : {&m_service, &m_bus}) {
        process->terminate();
        process->waitForFinished();
    }
}

void CardEjectorTest::ejectsTheShownCardFromTheMenu_data()
{
    QTest::addColumn<QString>("unmountError");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("stillListed");

    QTest::newRow("ejected") << QString() << QStringList{u"Unmount sdc"_s, u"PowerOff sdc"_s}
                             << u"Die Karte ist ausgeworfen und kann gezogen werden."_s << false;
    QTest::newRow("busy") << busy << QStringList{u"Unmount sdc"_s}
                          << u"Die Karte wird noch benutzt und kann nicht ausgeworfen werden."_s << true;
}

void CardEjectorTest::ejectsTheShownCardFromTheMenu()
{
    QFETCH(QString, unmountError);
    QFETCH(QStringList, calls);
    QFETCH(QString, box);
    QFETCH(bool, stillListed);

    TmpfsMount card;
    QVERIFY2(card.isMounted(), qPrintable(card.error()));
    addCard(u"sdb"_s, u"/media/anna/OTHER"_s);
    addCard(u"sdc"_s, card.rootPath(), unmountError);

    auto form = std::make_unique<TMainForm>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    MainFormDriver window(*form, m_answers);
    QVERIFY(window.showVolume(card.rootPath()));
    QComboBox *selector = window.selector();

    // The entry comes after the list's own entries, before taking songs off, and it needs no scan:
    // only a card.
    QString shownBox;
    // The box, not the eject's own dialog, which a loaded machine may show first.
    m_answers.whenShown(&modalDialogOfAnAction, recordText(shownBox));
    const QStringList entries = window.chooseInMenu(ejectEntry);

    QCOMPARE(entries.value(entries.size() - 2), ejectEntry);
    QCOMPARE(callMock(u"Calls"_s), calls);
    QTRY_COMPARE(selector->findData(card.rootPath()) >= 0, stillListed);
    QCOMPARE(selector->currentData().toString().isEmpty(), !stillListed);
    QCOMPARE(shownBox, box);
    if (stillListed)
        return;

    // The selector says that no card is shown, and the save dialog opens where it opens without a
    // card, in the program's current folder, not in the folder the card left behind.
    QCOMPARE(selector->currentIndex(), -1);
    QCOMPARE(selector->placeholderText(), u"Keine CF-Card gewählt"_s);
    const SaveDialogSeen seen = window.writeThroughDialog([](QFileDialog *dialog) { dialog->reject(); });
    QCOMPARE(seen.folder, QDir::currentPath());
}

void CardEjectorTest::whatTheServiceIsAskedAndWhatTheUserIsTold_data()
{
    QTest::addColumn<QString>("unmountError");
    QTest::addColumn<QString>("powerOffError");
    QTest::addColumn<bool>("canPowerOff");
    QTest::addColumn<QString>("cardRoot");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("failure");

    const QString root = u"/media/anna/CARD/"_s;
    QTest::newRow("a reader that powers off")
        << QString() << QString() << true << root << QStringList{u"Unmount sdc"_s, u"PowerOff sdc"_s} << QString();
    QTest::newRow("a drive that ejects instead")
        << QString() << QString() << false << root << QStringList{u"Unmount sdc"_s, u"Eject sdc"_s} << QString();
    QTest::newRow("busy") << busy << QString() << true << root << QStringList{u"Unmount sdc"_s}
                          << u"Die Karte wird noch benutzt und kann nicht ausgeworfen werden"_s;
    QTest::newRow("not allowed") << notAuthorized << QString() << true << root << QStringList{u"Unmount sdc"_s}
                                 << u"Das Auswerfen der Karte ist nicht erlaubt"_s;
    QTest::newRow("the unmount fails otherwise") << failed << QString() << true << root << QStringList{u"Unmount sdc"_s}
                                                 << u"Die Karte kann nicht ausgehängt werden"_s;
    QTest::newRow("the reader stays on") << QString() << failed << true << root
                                         << QStringList{u"Unmount sdc"_s, u"PowerOff sdc"_s}
                                         << u"Die Karte ist ausgehängt und kann gezogen werden, nur das "
                                            "Kartenlesegerät lässt sich nicht ausschalten"_s;
    QTest::newRow("a volume the service does not know")
        << QString() << QString() << true << u"/media/anna/CAR/"_s << QStringList()
        << u"Die Karte ist kein Laufwerk, das sich auswerfen lässt"_s;
}

void CardEjectorTest::whatTheServiceIsAskedAndWhatTheUserIsTold()
{
    QFETCH(QString, unmountError);
    QFETCH(QString, powerOffError);
    QFETCH(bool, canPowerOff);
    QFETCH(QString, cardRoot);
    QFETCH(QStringList, calls);
    QFETCH(QString, failure);

    addCard(u"sdb"_s, u"/media/anna/CARD/MORE"_s);
    addCard(u"sdc"_s, u"/media/anna/CARD"_s, unmountError, powerOffError, canPowerOff);
    addCard(u"sdd"_s, u"/media/anna/CARD2"_s);

    QCOMPARE(ejectFailure(cardRoot), failure);
    QCOMPARE(callMock(u"Calls"_s), calls);
}

void CardEjectorTest::aSlowUnmountLeavesTheWindowRunningAndTheWaitCanBeStopped()
{
    TmpfsMount card;
    QVERIFY2(card.isMounted(), qPrintable(card.error()));
    addCard(u"sdc"_s, card.rootPath());
    const QTemporaryDir scratch;
    const QString gate = scratch.filePath(u"unmount may go on"_s);
    callMock(u"HoldUnmounts"_s, {gate});

    auto form = std::make_unique<TMainForm>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    MainFormDriver window(*form, m_answers);
    QVERIFY(window.showVolume(card.rootPath()));

    const EventLoopTicks ticks;
    QString dialogName;
    QString title;
    int ticksWhileWaiting = 0;
    m_answers.whenModalDialogOpens([&](QWidget *dialog) {
        dialogName = dialog->objectName();
        title = dialog->windowTitle();
        ticksWhileWaiting = ticks.count();
        if (auto *button = dialog->findChild<QPushButton *>())
            button->click();
    });
    window.chooseInMenu(ejectEntry);

    QCOMPARE(dialogName, u"CardEjectProgress"_s);
    QCOMPARE(title, u"Karte auswerfen"_s);
    QVERIFY2(ticksWhileWaiting > 5, qPrintable(QString::number(ticksWhileWaiting)));
    // No box says that the card may be pulled: the program no longer knows. When the service has
    // finished after all, the card leaves the selector as ever.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(QFile(gate).open(QIODevice::WriteOnly));
    QCOMPARE(callMock(u"Calls"_s), QStringList{u"Unmount sdc"_s});
    QTRY_VERIFY(window.selector()->findData(card.rootPath()) < 0);
}

void CardEjectorTest::withoutTheService()
{
    m_service.terminate();
    QVERIFY(m_service.waitForFinished());
    QCOMPARE(ejectFailure(u"/media/anna/CARD/"_s),
             u"Die Karte kann nicht ausgeworfen werden: Der Dienst UDisks2 des Systems läuft nicht"_s);
}

int main(int argc, char *argv[])
{
    // The stand-in unmounts in the test's own mount table, which no other program sees.
    return runWithOwnMountTable<CardEjectorTest>(argc, argv);
}

#include "cardejector_test.moc"
