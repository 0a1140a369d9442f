// Slow card work off the window's thread: the window's own timers go on running while the work
// waits, and its input is held; the dialog comes up only when the work takes longer than a moment
// (or at once where asked), shows what the work reports, and its "Abbrechen" asks the work to
// stop; work that cannot stop has no button. What comes after the work runs on the window's
// thread, told whether the user stopped it; what the work raises reaches the window's error box.
// An ending of work that has ended is dropped, and a window closed while its work runs waits for
// the work and runs nothing after it.

#include "eventloopticks.h"
#include "failuretext.h"
#include "modaldialogs.h"

#include "core/failure.h"
#include "ui/work/slowcardwork.h"
#include "ui/work/workprogress.h"

#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

const WorkLook look{.objectName = u"Work"_s,
                    .title = u"Titel der Arbeit"_s,
                    .firstText = u"Die Arbeit beginnt …"_s,
                    .barName = u"Fortschritt der Arbeit"_s,
                    .stoppingText = u"Die Arbeit wird abgebrochen …"_s};

// Waits, as slow work waits on a card, until the flag is set.
void waitFor(const std::atomic_bool &flag)
{
    while (!flag)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// What a dialog showed when its answer came.
struct Shown
{
    QString title;
    QString text;
    QString barName;
    int barValue = -1;
    int barMaximum = -1;
    bool hasButton = false;
};

Shown whatIsShown(QWidget *dialog)
{
    Shown shown;
    shown.title = dialog->windowTitle();
    shown.text = dialog->findChild<QLabel *>()->text();
    const auto *bar = dialog->findChild<QProgressBar *>();
    shown.barName = QAccessible::queryAccessibleInterface(const_cast<QProgressBar *>(bar))->text(QAccessible::Name);
    shown.barValue = bar->value();
    shown.barMaximum = bar->maximum();
    shown.hasButton = dialog->findChild<QPushButton *>() != nullptr;
    return shown;
}

} // namespace

class SlowCardWorkTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theDialogComesOnlyWhenTheWorkTakesLonger_data();
    void theDialogComesOnlyWhenTheWorkTakesLonger();
    void theWindowRunsOnAndAbbrechenStopsTheWork();
    void workThatCannotStopHasNoButtonAndEscapeDoesNothing();
    void whatTheWorkRaisesReachesTheWindow();
    void inputToTheWindowIsHeldWhileTheWorkRuns();
    void anEndingOfWorkThatHasEndedIsDropped();
    void aWindowClosedWhileItsWorkRunsWaitsForItAndRunsNothingAfter();

private:
    // Waits until the work and what comes after it have ended.
    void waitForTheWork() const
    {
        QVERIFY(QTest::qWaitFor([this] { return !m_work->isRunning(); }, 20000));
    }

    DialogAnswers m_answers;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<SlowCardWork> m_work;
    // The texts of the failures that reached the window.
    QStringList m_failures;
};

void SlowCardWorkTest::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(462, 225);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_failures.clear();
    m_work = std::make_unique<SlowCardWork>(m_window.get(), [this](const std::function<void()> &then) {
        try {
            then();
        } catch (const core::Failure &failure) {
            m_failures << QString::fromUtf8(failure.what());
        }
    });
}

void SlowCardWorkTest::cleanup()
{
    m_work.reset();
    m_window.reset();
    QCOMPARE(m_answers.takeUnused(), 0);
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void SlowCardWorkTest::theDialogComesOnlyWhenTheWorkTakesLonger_data()
{
    QTest::addColumn<bool>("showsAtOnce");
    QTest::newRow("after a moment") << false;
    QTest::newRow("at once") << true;
}

void SlowCardWorkTest::theDialogComesOnlyWhenTheWorkTakesLonger()
{
    QFETCH(bool, showsAtOnce);
    WorkLook lookNow = look;
    lookNow.showsAtOnce = showsAtOnce;
    // The first turn of the window's event loop during the work: the work ends there, quick as a
    // save onto a fast card.
    std::atomic_bool firstTurn = false;
    bool dialogAtFirstTurn = false;
    QTimer::singleShot(0, m_window.get(), [&] {
        const QWidget *dialog = QApplication::activeModalWidget();
        dialogAtFirstTurn = dialog && dialog->objectName() == u"Work"_s && dialog->isVisible();
        firstTurn = true;
    });
    m_work->run(lookNow, [&firstTurn](WorkProgress &) { waitFor(firstTurn); });
    QVERIFY(m_work->isRunning());
    waitForTheWork();
    QCOMPARE(dialogAtFirstTurn, showsAtOnce);
    QVERIFY(!m_window->findChild<QDialog *>());
}

void SlowCardWorkTest::theWindowRunsOnAndAbbrechenStopsTheWork()
{
    const EventLoopTicks ticks;

    Shown shown;
    QString textAfterPress;
    bool buttonAfterPress = true;
    int ticksWhenShown = 0;
    m_answers.whenModalDialogOpens([&](QWidget *dialog) {
        shown = whatIsShown(dialog);
        ticksWhenShown = ticks.count();
        auto *button = dialog->findChild<QPushButton *>();
        button->click();
        textAfterPress = dialog->findChild<QLabel *>()->text();
        buttonAfterPress = button->isEnabled();
    });
    int reports = 0;
    bool stopped = false;
    bool stoppedAfter = false;
    m_work->run(
        look,
        [&](WorkProgress &progress) {
            while (progress.report({u"Titel 1 von 4"_s, 250, 1000}))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++reports;
            stopped = progress.stopAsked();
        },
        [&](bool stoppedNow) { stoppedAfter = stoppedNow; });
    waitForTheWork();

    QCOMPARE(shown.title, u"Titel der Arbeit"_s);
    QCOMPARE(shown.text, u"Titel 1 von 4"_s);
    QCOMPARE(shown.barName, u"Fortschritt der Arbeit"_s);
    QCOMPARE(shown.barValue * 4, shown.barMaximum);
    QVERIFY(shown.hasButton);
    QVERIFY2(ticksWhenShown > 5, qPrintable(QString::number(ticksWhenShown)));
    QCOMPARE(textAfterPress, u"Die Arbeit wird abgebrochen …"_s);
    QVERIFY(!buttonAfterPress);
    QVERIFY(stopped);
    QVERIFY(stoppedAfter);
    QCOMPARE(reports, 1);
}

void SlowCardWorkTest::workThatCannotStopHasNoButtonAndEscapeDoesNothing()
{
    WorkLook save = look;
    save.stoppingText.clear();
    std::atomic_bool released = false;
    Shown shown;
    bool visibleAfterEscape = false;
    bool visibleAfterClose = false;
    m_answers.whenModalDialogOpens([&](QWidget *dialog) {
        shown = whatIsShown(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        visibleAfterEscape = dialog->isVisible();
        dialog->close();
        visibleAfterClose = dialog->isVisible();
        released = true;
    });
    bool stopAsked = true;
    m_work->run(save, [&](WorkProgress &progress) {
        waitFor(released);
        stopAsked = progress.stopAsked();
    });
    waitForTheWork();
    QVERIFY(!shown.hasButton);
    QCOMPARE(shown.text, u"Die Arbeit beginnt …"_s);
    // Before any report the bar cannot tell how far the work is.
    QCOMPARE(shown.barMaximum, 0);
    QVERIFY(visibleAfterEscape);
    QVERIFY(visibleAfterClose);
    QVERIFY(!stopAsked);
}

void SlowCardWorkTest::whatTheWorkRaisesReachesTheWindow()
{
    bool after = false;
    m_work->run(
        look, [](WorkProgress &) -> int { throw core::Failure("Die Karte kann nicht gelesen werden"); },
        [&after](int, bool) { after = true; });
    waitForTheWork();
    // And so does what comes after raises.
    m_work->run(
        look, [](WorkProgress &) { return 2; },
        [](int songs, bool) { throw core::Failure(std::to_string(songs) + " Titel sind zu groß"); });
    waitForTheWork();
    QCOMPARE(m_failures, (QStringList{u"Die Karte kann nicht gelesen werden"_s, u"2 Titel sind zu groß"_s}));
    QVERIFY(!after);
}

void SlowCardWorkTest::inputToTheWindowIsHeldWhileTheWorkRuns()
{
    auto *button = new QPushButton(u"U"_s, m_window.get());
    button->setGeometry(10, 10, 80, 25);
    button->show();
    const QSignalSpy clicks(button, &QPushButton::clicked);
    std::atomic_bool released = false;
    int clicksWhileHeld = -1;
    // Before the dialog is up, and with it up.
    QTimer::singleShot(50, m_window.get(), [&] { QTest::mouseClick(button, Qt::LeftButton); });
    m_answers.whenModalDialogOpens([&](QWidget *) {
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClick(button, Qt::Key_Space);
        clicksWhileHeld = int(clicks.count());
        released = true;
    });
    m_work->run(look, [&released](WorkProgress &) { waitFor(released); });
    waitForTheWork();
    QCOMPARE(clicksWhileHeld, 0);
    QCOMPARE(clicks.count(), 0);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
}

void SlowCardWorkTest::anEndingOfWorkThatHasEndedIsDropped()
{
    SlowCardWork::Ending first;
    m_work->start(look, [&first](WorkProgress &, SlowCardWork::Ending ending) { first = std::move(ending); });
    QVERIFY(m_work->isRunning());
    QStringList after;
    first([&after](bool stopped) { after << (stopped ? u"first stopped"_s : u"first"_s); });
    waitForTheWork();

    SlowCardWork::Ending second;
    m_work->start(look, [&second](WorkProgress &, SlowCardWork::Ending ending) { second = std::move(ending); });
    // The first work's ending once more, as a late answer of a service would call it.
    first([&after](bool) { after << u"first again"_s; });
    QTest::qWait(20);
    QVERIFY(m_work->isRunning());
    second([&after](bool) { after << u"second"_s; });
    waitForTheWork();
    QCOMPARE(after, (QStringList{u"first"_s, u"second"_s}));
}

void SlowCardWorkTest::aWindowClosedWhileItsWorkRunsWaitsForItAndRunsNothingAfter()
{
    std::atomic_bool started = false;
    std::atomic_bool ended = false;
    bool after = false;
    m_work->run(
        look,
        [&](WorkProgress &progress) {
            started = true;
            while (progress.report({u"Titel 1 von 4"_s, 250, 1000}))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Still busy a while, as the song being copied is finished.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ended = true;
        },
        [&after](bool) { after = true; });
    waitFor(started);
    m_work.reset();
    QVERIFY(ended);
    QCoreApplication::processEvents();
    QVERIFY(!after);
}

QTEST_MAIN(SlowCardWorkTest)
#include "slowcardwork_test.moc"
