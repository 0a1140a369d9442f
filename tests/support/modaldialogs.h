#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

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

// The next popup: a context menu.
inline void whenPopupOpens(std::function<void(QWidget *)> act)
{
    whenShown(&QApplication::activePopupWidget, std::move(act));
}
