// The window tests' answers to dialogs: an answer left over from one test is counted, and acts on
// no later dialog.

#include "modaldialogs.h"

#include <QMessageBox>
#include <QTest>

using namespace Qt::StringLiterals;

class ModalDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void aLeftOverAnswerIsCountedAndActsNoMore();
};

void ModalDialogsTest::aLeftOverAnswerIsCountedAndActsNoMore()
{
    DialogAnswers answers;
    QStringList seen;
    const auto note = [&seen](QWidget *box) {
        seen << static_cast<QMessageBox *>(box)->text();
        box->close();
    };
    answers.whenModalDialogsOpen({note, note});
    QMessageBox::information(nullptr, u"test"_s, u"first"_s);
    QCOMPARE(seen, QStringList{u"first"_s});
    QCOMPARE(answers.takeUnused(), 1);

    // The next dialog gets the answer given for it, not the one left over.
    QString text;
    answers.whenModalDialogOpens(recordText(text));
    QMessageBox::information(nullptr, u"test"_s, u"second"_s);
    QCOMPARE(text, u"second"_s);
    QCOMPARE(seen, QStringList{u"first"_s});
    QCOMPARE(answers.takeUnused(), 0);
}

QTEST_MAIN(ModalDialogsTest)
#include "modaldialogs_test.moc"
