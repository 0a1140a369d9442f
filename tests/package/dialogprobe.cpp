// Preloaded into the installed program by the package test, to read Qt's own texts from the real
// window as a user sees them. Once the window is up it presses "Playliste auf Karte schreiben",
// prints the save dialog's title, labels and buttons, the columns of the files in the current
// folder as the dialog shows them, and whether they are wide enough to read; then it asks the
// dialog to replace PLAYLIST.DAT there, prints the question and its buttons, answers "no", cancels
// the dialog and ends the program. Nothing is written.

#include "filedialogrows.h"
#include "modaldialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>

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

void printColumns(const QTreeView *view)
{
    const QAbstractItemModel *model = view->model();
    const int columns = model->columnCount(view->rootIndex());
    QStringList texts;
    for (int column = 0; column < columns; ++column)
        texts << model->headerData(column, Qt::Horizontal).toString();
    print("columns", texts.join(u'|'));
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        texts.clear();
        for (int column = 0; column < columns; ++column)
            texts << model->index(row, column, view->rootIndex()).data().toString();
        print("row", texts.join(u'|'));
    }
    // The date column takes what the others leave. The widths the texts need, as the view measures
    // them (public only for views in general), and within the view as the dialog first shows it.
    const QAbstractItemView *measured = view;
    const QHeaderView *header = view->header();
    texts.clear();
    for (int column = 1; column < columns; ++column) {
        if (header->sectionSize(column) < measured->sizeHintForColumn(column)
            || header->sectionViewportPosition(column) + header->sectionSize(column) > view->viewport()->width())
            texts << model->headerData(column, Qt::Horizontal).toString();
    }
    print("too narrow", texts.isEmpty() ? u"none"_s : texts.join(u'|'));
}

void replacePlaylist(QFileDialog *dialog);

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

    dialog->setDirectory(QDir::current());
    auto *view = dialog->findChild<QTreeView *>(u"treeView"_s);
    const int files = static_cast<int>(QDir::current().entryList(QDir::Files).size());
    auto *waiting = new QTimer(dialog);
    QObject::connect(waiting, &QTimer::timeout, dialog, [dialog, view, files, waiting, attempts = 1000]() mutable {
        if (!allRowsShown(view, files) && --attempts > 0)
            return;
        waiting->stop();
        printColumns(view);
        replacePlaylist(dialog);
    });
    waiting->start(20);
}

void replacePlaylist(QFileDialog *dialog)
{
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
