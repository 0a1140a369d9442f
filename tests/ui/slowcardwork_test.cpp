// Slow card work off the window's thread: the window's own timers go on running while the work
// waits, the dialog comes up only when the work takes longer than a moment (or at once where asked),
// shows what the work reports, and its "Abbrechen" asks the work to stop; work that cannot stop has
// no button. What the work raises reaches the window's thread.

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

private:
    DialogAnswers m_answers;
    std::unique_ptr<QWidget> m_window;
};

void SlowCardWorkTest::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(462, 225);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void SlowCardWorkTest::cleanup()
{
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
    runSlowCardWork(m_window.get(), lookNow, [&firstTurn](WorkProgress &) { waitFor(firstTurn); });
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
    runSlowCardWork(m_window.get(), look, [&](WorkProgress &progress) {
        while (progress.report({u"Titel 1 von 4"_s, 250, 1000}))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++reports;
        stopped = progress.stopAsked();
    });

    QCOMPARE(shown.title, u"Titel der Arbeit"_s);
    QCOMPARE(shown.text, u"Titel 1 von 4"_s);
    QCOMPARE(shown.barName, u"Fortschritt der Arbeit"_s);
    QCOMPARE(shown.barValue * 4, shown.barMaximum);
    QVERIFY(shown.hasButton);
    QVERIFY2(ticksWhenShown > 5, qPrintable(QString::number(ticksWhenShown)));
    QCOMPARE(textAfterPress, u"Die Arbeit wird abgebrochen …"_s);
    QVERIFY(!buttonAfterPress);
    QVERIFY(stopped);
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
    runSlowCardWork(m_window.get(), save, [&](WorkProgress &progress) {
        waitFor(released);
        stopAsked = progress.stopAsked();
    });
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
    const std::string failure = failureOf([this] {
        runSlowCardWork(m_window.get(), look,
                        [](WorkProgress &) { throw core::Failure("Die Karte kann nicht gelesen werden"); });
    });
    QCOMPARE(failure, std::string("Die Karte kann nicht gelesen werden"));
}

QTEST_MAIN(SlowCardWorkTest)
#include "slowcardwork_test.moc"
