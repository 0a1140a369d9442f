// Preloaded into the installed program by the package test, to read Qt's own texts from the real
// window as a user sees them. Once the window is up it presses "Playliste auf Karte schreiben",
// prints the save dialog's title, labels and buttons, asks the dialog to replace PLAYLIST.DAT in
// the current folder, prints the question and its buttons, answers "no", cancels the dialog and
// ends the program. Nothing is written.

#include "modaldialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The probe's answers; they live as long as the application.
DialogAnswers *answers = nullptr;

void print(const char *what, const QString &text)
{
    std::printf("%s: %s\n", what, qUtf8Printable(QString(text).replace(u'\n', u' ')));
}

void printButtons(const char *what, const QWidget *dialog)
{
    QStringList texts;
    for (const QAbstractButton *button : dialog->findChild<QDialogButtonBox *>()->buttons())
        texts << button->text();
    texts.sort();
    print(what, texts.join(u'|'));
}

void readSaveDialog(QWidget *shown)
{
    auto *dialog = qobject_cast<QFileDialog *>(shown);
    if (!dialog) {
        print("unexpected", shown->windowTitle());
        shown->close();
        QApplication::exit(1);
        return;
    }
    print("title", dialog->windowTitle());
    for (const char *label : {"lookInLabel", "fileNameLabel"})
        print("label", dialog->findChild<QLabel *>(QString::fromLatin1(label))->text());
    printButtons("buttons", dialog);

    answers->whenModalDialogOpens([dialog](QWidget *question) {
        print("question", static_cast<QMessageBox *>(question)->text());
        printButtons("answers", question);
        static_cast<QMessageBox *>(question)->button(QMessageBox::No)->click();
        QTimer::singleShot(0, dialog, [dialog] {
            dialog->reject();
            std::fflush(stdout);
            QApplication::exit(0);
        });
    });
    dialog->selectFile(QDir::current().absoluteFilePath(u"PLAYLIST.DAT"_s));
    // As the "Speichern" button does.
    static_cast<QDialog *>(dialog)->accept();
}

QWidget *shownMainWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == u"MainForm"_s && window->isVisible())
            return window;
    }
    return nullptr;
}

void pressWrite(QWidget *mainWindow)
{
    answers->whenModalDialogOpens(readSaveDialog);
    mainWindow->findChild<QPushButton *>(u"BtnWrite"_s)->click();
}

// Runs as the application object is made, before the window exists; the rest waits for the
// event loop.
void startProbe()
{
    answers = new DialogAnswers;
    answers->setParent(qApp);
    QMetaObject::invokeMethod(
        qApp, [] { answers->whenShown(shownMainWindow, pressWrite); }, Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startProbe)
