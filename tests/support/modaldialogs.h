#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

// Acts on the next widget that `find` finds as soon as it is up, from within that widget's own
// event loop. The action only records what it sees and closes the widget: a failing check inside
// a nested event loop would leave the widget open and the test hanging, so the checks come after.
inline void whenShown(QWidget *(*find)(), std::function<void(QWidget *)> act, int attemptsLeft = 200)
{
    QTimer::singleShot(10, [find, act = std::move(act), attemptsLeft]() mutable {
        QWidget *shown = find();
        if (shown && shown->isVisible())
            act(shown);
        else if (attemptsLeft > 0)
            whenShown(find, std::move(act), attemptsLeft - 1);
    });
}

// The next modal dialog: a file dialog, a question, an error box.
inline void whenModalDialogOpens(std::function<void(QWidget *)> act)
{
    whenShown(&QApplication::activeModalWidget, std::move(act));
}

// What a test does with a dialog once it is up.
using DialogAnswer = std::function<void(QWidget *)>;

// The next modal dialogs in turn, one answer each: a file dialog, then the question it asks, then
// the error box. Each answer closes its dialog or opens the next one, often from within its own
// call (accepting a file dialog asks its question before it returns), so the wait for the next
// dialog starts before an answer runs.
inline void whenModalDialogsOpen(std::vector<DialogAnswer> answers)
{
    if (answers.empty())
        return;
    DialogAnswer first = std::move(answers.front());
    answers.erase(answers.begin());
    whenModalDialogOpens([first = std::move(first), rest = std::move(answers)](QWidget *dialog) {
        whenModalDialogsOpen(rest);
        first(dialog);
    });
}

// Answers a question with Yes; anything else that opens in its place is closed.
inline void answerYes(QWidget *question)
{
    auto *box = qobject_cast<QMessageBox *>(question);
    if (box && box->button(QMessageBox::Yes))
        box->button(QMessageBox::Yes)->click();
    else
        question->close();
}

// The next popup: a context menu.
inline void whenPopupOpens(std::function<void(QWidget *)> act)
{
    whenShown(&QApplication::activePopupWidget, std::move(act));
}
