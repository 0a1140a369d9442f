#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Acts on the next modal dialog as soon as it is up, from within the dialog's own event loop.
// The action only records what it sees and closes the dialog: a failing check inside a nested
// event loop would leave the dialog open and the test hanging, so the checks come after exec().
inline void whenModalDialogOpens(std::function<void(QWidget *)> act, int attemptsLeft = 200)
{
    QTimer::singleShot(10, [act = std::move(act), attemptsLeft]() mutable {
        QWidget *dialog = QApplication::activeModalWidget();
        if (dialog && dialog->isVisible())
            act(dialog);
        else if (attemptsLeft > 0)
            whenModalDialogOpens(std::move(act), attemptsLeft - 1);
    });
}
