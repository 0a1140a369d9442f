// The error box: the text it makes of a failure, and the box that shows it.

#include "modaldialogs.h"

#include "core/failure.h"
#include "ui/messages/errorbox.h"

#include <QMessageBox>
#include <QTest>

#include <new>
#include <stdexcept>

using namespace Qt::StringLiterals;

// Makes std::exception_ptr a type that Qt's meta-type system knows, so that the "raised" column
// can hold it and QFETCH can take it out again.
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

// A failure and the text the box shows for it.
void failureTexts()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("shown");

    // In these rows a full stop is added after a letter or a digit alone: "Fehler 5" becomes
    // "Fehler 5.", while a full stop, a bracket or a space at the end leaves the text as it was.
    // Empty text stays empty rather than becoming a lone full stop.
    QTest::newRow("ends in a letter") << u"Stream-Write-Fehler"_s << u"Stream-Write-Fehler."_s;
    QTest::newRow("ends in a full stop") << u"Schon fertig."_s << u"Schon fertig."_s;
    QTest::newRow("ends in a bracket") << u"Fehler (E:)"_s << u"Fehler (E:)"_s;
    QTest::newRow("ends in a space") << u"Fehler "_s << u"Fehler "_s;
    QTest::newRow("ends in a digit") << u"Fehler 5"_s << u"Fehler 5."_s;
    QTest::newRow("empty") << QString() << QString();
}

} // namespace

class ErrorBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void textRule_data() { failureTexts(); }
    void textRule();
    void textOfWhatWasRaised_data();
    void textOfWhatWasRaised();
    void boxShowsTheTextAsACriticalMessage_data() { failureTexts(); }
    void boxShowsTheTextAsACriticalMessage();

private:
    DialogAnswers m_answers;
};

void ErrorBoxTest::cleanup()
{
    // Qt Test runs this after each data row, so an answer left over from a box that did not open
    // fails the row it was meant for.
    QCOMPARE(m_answers.takeUnused(), 0);
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void ErrorBoxTest::textRule()
{
    QFETCH(QString, failure);
    QFETCH(QString, shown);
    QCOMPARE(errorBoxText(failure), shown);
}

void ErrorBoxTest::textOfWhatWasRaised_data()
{
    QTest::addColumn<std::exception_ptr>("raised");
    QTest::addColumn<QString>("shown");

    QTest::newRow("a failure") << std::make_exception_ptr(core::Failure("Datei ä.mp3 kann nicht gelesen werden"))
                               << u"Datei ä.mp3 kann nicht gelesen werden"_s;
    QTest::newRow("memory exhausted") << std::make_exception_ptr(std::bad_alloc())
                                      << u"Der Vorgang wurde abgebrochen: Der Arbeitsspeicher reicht nicht aus"_s;
    // The exception's own text names a library function, and none of it may reach the user: the
    // general sentence stands in for it.
    QTest::newRow("a library's exception")
        << std::make_exception_ptr(std::length_error("vector::_M_realloc_insert"))
        << u"Der Vorgang wurde abgebrochen: Ein unerwarteter Fehler ist aufgetreten"_s;
    // An int does not derive from std::exception, so a handler for that class alone would miss it.
    QTest::newRow("no exception at all") << std::make_exception_ptr(42)
                                         << u"Der Vorgang wurde abgebrochen: Ein unerwarteter Fehler ist aufgetreten"_s;
}

void ErrorBoxTest::textOfWhatWasRaised()
{
    QFETCH(std::exception_ptr, raised);
    QFETCH(QString, shown);
    QCOMPARE(failureText(raised), shown);
}

void ErrorBoxTest::boxShowsTheTextAsACriticalMessage()
{
    QFETCH(QString, failure);
    QFETCH(QString, shown);

    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // Has to be set up before showErrorBox: the comparisons right after that call read what this
    // lambda stored by reference while the box was open.
    m_answers.whenModalDialogOpens([&](QWidget *opened) {
        auto *box = qobject_cast<QMessageBox *>(opened);
        if (box) {
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->standardButtons();
        }
        // Closed whatever its type, so a dialog that is no QMessageBox fails the comparisons below
        // instead of staying open.
        opened->close();
    });
    showErrorBox(nullptr, failure);

    QCOMPARE(text, shown);
    QCOMPARE(title, u"errorbox_test"_s);
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, QMessageBox::Ok);
}

QTEST_MAIN(ErrorBoxTest)
#include "errorbox_test.moc"
