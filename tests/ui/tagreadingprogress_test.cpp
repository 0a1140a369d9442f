// The progress dialog of a slow reading of tags: it stays away while reading is quick, comes up
// with its German texts once it takes longer, and its button stops the reading. The window behind
// it is painted all the while.

#include "modaldialogs.h"

#include "ui/tagreadingprogress.h"

#include <QAccessible>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A window that counts how often it is painted.
class PaintedWindow : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

} // namespace

class TagReadingProgressTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void quickReadingShowsNothing();
    void slowReadingShowsTheDialogAndItsButtonCancels();
    void theWindowIsPaintedWhileTheDialogWaits();

private:
    DialogAnswers m_answers;
    std::unique_ptr<PaintedWindow> m_window;
};

void TagReadingProgressTest::init()
{
    m_window = std::make_unique<PaintedWindow>();
    m_window->resize(462, 225);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TagReadingProgressTest::cleanup()
{
    m_window.reset();
    QCOMPARE(m_answers.takeUnused(), 0);
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TagReadingProgressTest::quickReadingShowsNothing()
{
    TagReadingProgress progress(m_window.get(), 2000);
    for (std::size_t read = 1; read <= 2000; ++read)
        QVERIFY(progress.advance(read));
    const auto *dialog = m_window->findChild<QProgressDialog *>();
    QVERIFY(!dialog || !dialog->isVisible());
}

void TagReadingProgressTest::slowReadingShowsTheDialogAndItsButtonCancels()
{
    // A card that needs 10 ms a song, 10 s in all: the dialog comes up as soon as that shows.
    QString title;
    QString label;
    QString barName;
    int value = -1;
    m_answers.whenModalDialogOpens([&](QWidget *shown) {
        auto *dialog = qobject_cast<QProgressDialog *>(shown);
        if (!dialog) {
            shown->close();
            return;
        }
        title = dialog->windowTitle();
        label = dialog->findChild<QLabel *>()->text();
        barName = QAccessible::queryAccessibleInterface(dialog->findChild<QProgressBar *>())->text(QAccessible::Name);
        value = dialog->value();
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text() == u"Abbrechen"_s)
                button->click();
        }
    });

    TagReadingProgress progress(m_window.get(), 1000);
    std::size_t read = 0;
    while (read < 1000 && progress.advance(++read))
        QTest::qSleep(10);

    QCOMPARE(title, u"Nach Album sortieren"_s);
    QCOMPARE(label, u"Die Angaben der Titel werden von der Karte gelesen …"_s);
    QCOMPARE(barName, u"Fortschritt des Lesens"_s);
    QVERIFY2(value > 0 && value < 100, qPrintable(QString::number(value)));
    // The reading stops with the song during which the button was pressed.
    QCOMPARE(read, std::size_t(value));
}

void TagReadingProgressTest::theWindowIsPaintedWhileTheDialogWaits()
{
    TagReadingProgress progress(m_window.get(), 2000);
    m_window->paints = 0;
    m_window->update();
    QVERIFY(progress.advance(1));
    QCOMPARE(m_window->paints, 1);
}

QTEST_MAIN(TagReadingProgressTest)
#include "tagreadingprogress_test.moc"
