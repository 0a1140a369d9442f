#pragma once

#include "menukeys.h"
#include "modaldialogs.h"

#include "ui/tracklist/tracklistwidget.h"
#include "ui/window/main.h"
#include "ui/work/slowcardwork.h"
#include "ui/work/workprogressdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QMimeData>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

// What the save dialog showed when it opened, and what came after it.
struct SaveDialogSeen
{
    QString folder;
    QString name;
    QString replaceQuestion;
    QString errorBox;
};

// What opens after the save dialog has been answered.
struct AfterSaveDialog
{
    bool replaceQuestion = false; // answered Yes
    bool errorBox = false;        // read and closed
};

// The modal dialog up over the window, unless it is the one of the window's card work, which may
// come up before a dialog that a test answers.
inline QWidget *modalDialogOfAnAction()
{
    QWidget *shown = QApplication::activeModalWidget();
    return qobject_cast<WorkProgressDialog *>(shown) ? nullptr : shown;
}

// Presses the save dialog's accept button: with an existing file it asks before replacing it.
inline void acceptSaveDialog(QFileDialog *dialog)
{
    static_cast<QDialog *>(dialog)->accept();
}

// The program's window as its tests drive it: its controls by name, the list's rows as text, a
// volume picked in the selector, the list's menu and the save dialog.
class MainFormDriver
{
public:
    explicit MainFormDriver(TMainForm &form, DialogAnswers &answers) : m_form(form), m_answers(answers) {}

    template<typename Widget = QWidget>
    Widget *control(const char *name) const
    {
        return m_form.findChild<Widget *>(QString::fromLatin1(name));
    }
    TrackListWidget *list() const { return control<TrackListWidget>("CheckListBox"); }
    QComboBox *selector() const { return control<QComboBox>("DriveComboBox"); }
    // Clicks the button, and waits until the card work it started has ended.
    void click(const char *button) const
    {
        QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton);
        waitForCardWork();
    }

    // Waits until the window's card work, and what comes after it, has ended: the window then
    // takes input again. Card work of a test may wait on a held card for a long while.
    void waitForCardWork() const
    {
        const auto *work = m_form.findChild<SlowCardWork *>(QStringLiteral("SlowCardWork"));
        if (!work)
            qFatal("the window has no card work");
        if (!QTest::qWaitFor([work] { return !work->isRunning(); }, 120000))
            qFatal("the window's card work never ends");
    }

    // "[x] NAME" or "[ ] NAME" for every row, top down.
    QStringList rows() const
    {
        QStringList shown;
        for (int row = 0; row < list()->count(); ++row) {
            const QListWidgetItem *item = list()->item(row);
            shown << (item->checkState() == Qt::Checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] "))
                    + item->text();
        }
        return shown;
    }

    // Waits until the selector lists the volume, then shows it; false when it never comes.
    bool showVolume(const QString &rootPath) const
    {
        if (!QTest::qWaitFor([&] { return selector()->findData(rootPath) >= 0; }))
            return false;
        selector()->setCurrentIndex(selector()->findData(rootPath));
        return true;
    }

    // Shows the volume and presses "CF-Card durchsuchen".
    bool scanVolume(const QString &rootPath) const
    {
        if (!showVolume(rootPath))
            return false;
        click("BtnRead");
        return true;
    }

    // Opens the list's menu with `open` (the Menu key when none is given) and chooses the entry
    // with the keyboard; "" closes the menu. Returns the entries the menu offered.
    QStringList chooseInMenu(const QString &entry, const std::function<void()> &open = {}) const
    {
        QStringList seen;
        m_answers.whenPopupOpens([&seen, entry](QWidget *popup) {
            auto *menu = qobject_cast<QMenu *>(popup);
            if (!menu) {
                popup->close();
                return;
            }
            seen = menuEntries(menu);
            pickWithKeyboard(menu, entry);
        });
        // The menu runs an event loop of its own; it has closed when this returns.
        if (open) {
            open();
        } else {
            list()->setFocus();
            QTest::keyClick(list(), Qt::Key_Menu);
        }
        waitForCardWork();
        return seen;
    }

    // Drops the files at the URLs into the gap above the row given (below the last row for the
    // count), as a file manager offering every action does, and lets the window take them up.
    // True when the list accepted them as a copy.
    bool dropUrls(const QList<QUrl> &urls, int gap) const
    {
        QMimeData data;
        data.setUrls(urls);

        // Into the upper half of the row below the gap, or below the last row.
        QPoint at(20, list()->viewport()->height() - 4);
        if (gap < list()->count())
            at = list()->visualItemRect(list()->item(gap)).topLeft() + QPoint(20, 2);
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list()->viewport(), &enter);
        QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list()->viewport(), &move);
        QDropEvent dropped(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list()->viewport(), &dropped);
        // The window takes up the files once the drop event has returned.
        QCoreApplication::processEvents();
        waitForCardWork();
        return move.isAccepted() && move.dropAction() == Qt::CopyAction && dropped.isAccepted()
            && dropped.dropAction() == Qt::CopyAction;
    }

    // Presses "Playliste auf Karte schreiben" and answers the save dialog with `answer`, then the
    // dialogs that `after` expects.
    SaveDialogSeen writeThroughDialog(const std::function<void(QFileDialog *)> &answer,
                                      AfterSaveDialog after = {}) const
    {
        // Shared with the answers: one left unused outlives this call, until the test's cleanup.
        const auto seen = std::make_shared<SaveDialogSeen>();
        std::vector<DialogAnswer> answers = {[seen, answer](QWidget *opened) {
            auto *dialog = qobject_cast<QFileDialog *>(opened);
            if (!dialog) {
                opened->close();
                return;
            }
            seen->folder = dialog->directory().absolutePath();
            seen->name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
            answer(dialog);
        }};
        if (after.replaceQuestion) {
            answers.push_back([seen](QWidget *question) {
                if (auto *box = qobject_cast<QMessageBox *>(question))
                    seen->replaceQuestion = box->text();
                answerYes(question);
            });
        }
        if (after.errorBox) {
            answers.push_back([seen](QWidget *box) { recordText(seen->errorBox)(box); });
        }
        m_answers.whenModalDialogsOpen(std::move(answers), &modalDialogOfAnAction);
        click("BtnWrite");
        return *seen;
    }

private:
    TMainForm &m_form;
    DialogAnswers &m_answers;
};
