#pragma once

#include <QAction>
#include <QMenu>
#include <QStringList>
#include <QTest>

// An entry's text as the menu shows it, without the "&" that marks its key.
inline QString shownText(const QAction *entry)
{
    QString text = entry->text();
    const qsizetype mark = text.indexOf(u'&');
    return mark < 0 ? text : text.remove(mark, 1);
}

// A menu's entries in their order; a greyed-out one in brackets.
inline QStringList menuEntries(const QMenu *menu)
{
    QStringList entries;
    for (const QAction *entry : menu->actions())
        entries << (entry->isEnabled() ? shownText(entry) : u'(' + shownText(entry) + u')');
    return entries;
}

// Walks down an open menu with the arrow key to the entry with the text and presses Return, as a
// user without a mouse would. Where no entry that can be chosen has the text, Escape closes the menu.
inline void pickWithKeyboard(QMenu *menu, const QString &text)
{
    for (qsizetype step = 0; step <= menu->actions().size(); ++step) {
        if (menu->activeAction() && shownText(menu->activeAction()) == text) {
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
        QTest::keyClick(menu, Qt::Key_Down);
    }
    QTest::keyClick(menu, Qt::Key_Escape);
}
