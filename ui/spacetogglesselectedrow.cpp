/*
 * Filters the list's key presses ahead of the list itself and flips the check state of the
 * selected row. Being the list's child, the filter is deleted with it.
 */
#include "spacetogglesselectedrow.h"

#include <QKeyEvent>
#include <QListWidget>

SpaceTogglesSelectedRow::SpaceTogglesSelectedRow(QListWidget *list) : QObject(list), m_list(list)
{
    list->installEventFilter(this);
}

bool SpaceTogglesSelectedRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_list || event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Space && key != Qt::Key_Select)
        return false;

    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    if (!selected.isEmpty()) {
        QListWidgetItem *row = selected.first();
        row->setCheckState(row->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    // Swallowed even without a selection; passed on, the key would reach the view's own toggling
    // of the current row.
    return true;
}
