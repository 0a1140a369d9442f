#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

// What a test does with a dialog once it is up. The answer only records what it sees and closes
// the dialog: a failing check inside the dialog's own event loop would leave it open and the test
// hanging, so the checks come after.
using DialogAnswer = std::function<void(QWidget *)>;

// The answers a test gives to the dialogs and menus it opens, each acting on its widget as soon as
// it is up, from within that widget's own event loop. The test owns them: its cleanup() takes the
// answers left unused, and a test whose dialog never came fails there, while no answer of it is
// left to act on the next test's dialog.
class DialogAnswers : public QObject
{
public:
    // The next widget that `find` finds; an answer whose widget does not come within ten seconds
    // stays unused (a slow card may keep a dialog back for seconds).
    void whenShown(QWidget *(*find)(), DialogAnswer answer)
    {
        ++m_unused;
        wait(find, std::move(answer), m_round, 1000);
    }

    // The next modal dialog: a file dialog, a question, an error box.
    void whenModalDialogOpens(DialogAnswer answer) { whenShown(&QApplication::activeModalWidget, std::move(answer)); }

    // The next modal dialogs in turn, one answer each: a file dialog, then the question it asks,
    // then the error box; each the next widget that `find` finds. Each answer closes its dialog or
    // opens the next one, often from within its own call (accepting a file dialog asks its
    // question before it returns), so the wait for the next dialog starts before an answer runs.
    void whenModalDialogsOpen(std::vector<DialogAnswer> answers, QWidget *(*find)() = &QApplication::activeModalWidget)
    {
        if (answers.empty())
            return;
        DialogAnswer first = std::move(answers.front());
        answers.erase(answers.begin());
        whenShown(find, [this, find, first = std::move(first), rest = std::move(answers)](QWidget *dialog) {
            whenModalDialogsOpen(rest, find);
            first(dialog);
        });
    }

    // The next popup: a context menu.
    void whenPopupOpens(DialogAnswer answer) { whenShown(&QApplication::activePopupWidget, std::move(answer)); }

    // Forgets the answers not used yet, so that none of them acts any more, and says how many
    // there were.
    int takeUnused()
    {
        ++m_round;
        return std::exchange(m_unused, 0);
    }

private:
    void wait(QWidget *(*find)(), DialogAnswer answer, int round, int attemptsLeft)
    {
        QTimer::singleShot(10, this, [this, find, answer = std::move(answer), round, attemptsLeft]() mutable {
            if (round != m_round)
                return;
            QWidget *shown = find();
            if (shown && shown->isVisible()) {
                --m_unused;
                answer(shown);
            } else if (attemptsLeft > 0) {
                wait(find, std::move(answer), round, attemptsLeft - 1);
            }
        });
    }

    int m_unused = 0;
    int m_round = 0; // answers given before the last takeUnused() belong to an earlier round
};

// Answers a question with Yes; anything else that opens in its place is closed.
inline void answerYes(QWidget *question)
{
    auto *box = qobject_cast<QMessageBox *>(question);
    if (box && box->button(QMessageBox::Yes))
        box->button(QMessageBox::Yes)->click();
    else
        question->close();
}

// An answer that notes the text of an error box and closes it.
inline DialogAnswer recordText(QString &shown)
{
    return [&shown](QWidget *box) {
        if (auto *message = qobject_cast<QMessageBox *>(box))
            shown = message->text();
        box->close();
    };
}
